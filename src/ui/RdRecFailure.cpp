#include "ui/RdRecFailure.h"

#include <QPointer>
#include <QWidget>

#include "net/WinSockHttpVClient.h"
#include "platform/Dispatch.h"
#include "recorder/GetRd.h"
#include "ui/MessageDialog.h"

namespace {

// What was asked, as the first line of the box says it after the recorder.
const char* Failed(TRdRecRequest request)
{
    switch (request) {
    case TRdRecRequest::Add: return "の予約を追加できませんでした。";
    case TRdRecRequest::Detail: return "から変更する予約を読み込めませんでした。";
    case TRdRecRequest::Change: return "の予約を変更できませんでした。";
    case TRdRecRequest::Delete: return "の予約を削除できませんでした。";
    }
    return "";
}

const char* Named(TRdRecRequest request)
{
    switch (request) {
    case TRdRecRequest::Add: return "予約の追加";
    case TRdRecRequest::Detail:
    case TRdRecRequest::Change: return "予約の変更";
    case TRdRecRequest::Delete: return "予約の削除";
    }
    return "";
}

const char* const kNothingWritten = "録画機には何も書き込んでいません。";

std::string Reason(TRdRecRequest request, const TRdFailure& failure)
{
    const int code = failure.Code;
    // A read writes nothing; every other request failed before anything
    // was written (the write that may have been carried out is told apart).
    const std::string nothing = request == TRdRecRequest::Detail ? std::string() : std::string("\n") + kNothingWritten;
    switch (code) {
    case kRdErrorEntryNotFound:
        if (request == TRdRecRequest::Add)
            return std::string("録画機が予約を受け付けませんでした（録画機が処理中か、録画機側で操作されています）。\n") +
                   kNothingWritten + "予約一覧を取得し直してください。";
        return std::string("録画機の予約が表示している予約と一致しません（録画機側で変更されたか、録画機が処理中です）。\n") +
               kNothingWritten + "予約一覧を取得し直してください。";
    case kRdErrorReplayMissing:
        return RdReplayMissingText(failure);
    case kRdErrorStepFailed:
        return "録画機に送る内容を作れませんでした（エラー番号 " + std::to_string(code) + "）。" + nothing;
    case TWinSockHttpVClient::kErrorAuthRejected:
        return "録画機がユーザー名またはパスワードを受け付けませんでした。\n"
               "録画機の設定のユーザー名とパスワードを確かめてください。" +
               nothing;
    default:
        return "録画機と通信できませんでした（エラー番号 " + std::to_string(code) + "）。" + nothing;
    }
}

std::string RecorderName(const TGetRd& rd)
{
    const TDataConfigRdItem* config = rd.GetConfig();
    return config ? config->Name : std::string();
}

// The boxes of failures reported from drivers' callbacks wait here for the
// event loop.
platform::TMessageTarget& Reports()
{
    static platform::TMessageTarget reports;
    return reports;
}

}  // namespace

std::string RdRecFailureText(TRdRecRequest request, const std::string& recorder, const TRdFailure& failure)
{
    // Written, but the list read after it gave no list: not a failure of
    // the write.
    if (failure.Write == TRdWriteState::Written || failure.Code == kRdErrorListNotRead) {
        const std::string replay =
            failure.Code == kRdErrorReplayMissing ? RdReplayMissingText(failure) + "\n" : std::string();
        return "録画機「" + recorder + "」に" + Named(request) +
               "を送りましたが、その後で予約一覧を取得できませんでした。\n" + replay + "予約一覧を取得し直してください。";
    }
    // The write went out and its answer never came: the recorder may have
    // carried it out.
    if (failure.Write == TRdWriteState::Unsure && request != TRdRecRequest::Detail)
        return "録画機「" + recorder + "」に" + Named(request) + "を送りましたが、録画機から返事がありませんでした（エラー番号 " +
               std::to_string(failure.Code) + "）。\n書き込まれたかどうかは、予約一覧を取得し直して確かめてください。";
    return "録画機「" + recorder + "」" + Failed(request) + "\n" + Reason(request, failure);
}

std::string RdRecUnsupportedText(TRdRecRequest request, const std::string& recorder, const std::string& model)
{
    return "録画機「" + recorder + "」の機種（" + model + "）では、" + Named(request) + "はできません。";
}

bool StartRdRequest(TGetRd& rd, TRdRecRequest request, QWidget* owner, TGetRdFinishEvent finish,
                    const std::function<void(TGetRd&)>& start)
{
    TGetRdStanderd* driver = rd.Driver();
    if (driver) {
        const QPointer<QWidget> parent(owner);
        const std::string recorder = RecorderName(rd);
        driver->OnFinish = std::move(finish);
        driver->OnError = [parent, recorder, request](TGetRdStanderd* sender, int code) {
            TRdFailure failure = sender ? sender->LastFailure() : TRdFailure();
            failure.Code = code;
            const std::string text = RdRecFailureText(request, recorder, failure);
            Reports().Post([parent, text] { ShowMessageDialog(parent.data(), TMsgDlgType::Warning, text); });
        };
        start(rd);
        // An operation that starts takes both handlers off the driver.
        if (!driver->OnError) return true;
        driver->OnFinish = nullptr;
        driver->OnError = nullptr;
    }
    const TDataConfigRdItem* config = rd.GetConfig();
    ShowMessageDialog(owner, TMsgDlgType::Warning,
                      RdRecUnsupportedText(request, RecorderName(rd), config ? config->MatineCode : std::string()));
    return false;
}
