#include "recorder/GetRdStanderd.h"

#include "net/WinSockHttpVClient.h"
#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "recorder/RdPageText.h"
#include "support/DateTimeCtrl.h"
#include "support/FileErrors.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"

#include <cerrno>
#include <exception>

namespace {

bool IsWriteStep(int step)
{
    return step == rsAddRecReserve || step == rsChangeRecReserve || step == rsDeleteRecReserve;
}

bool SameDateTime(const TDataRdRecReserveDateTimeEx& a, const TDataRdRecReserveDateTimeEx& b)
{
    return a.Mode == b.Mode && a.Year == b.Year && a.Month == b.Month && a.Day == b.Day && a.Hour == b.Hour &&
           a.Minute == b.Minute;
}

bool IsRealDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

}  // namespace

std::string RdStepPageName(int step)
{
    switch (step) {
    case rsFrameCheck:
        return "フレームチェック";
    case rsRecReserveList:
        return "録画予約リスト取得";
    case rsSelectReserve:
        return "予約詳細取得１";
    case rsRecReserveDetail:
    case rsOpenEntryForm:
        return "予約一覧基本情報取得";
    default:
        return std::string();
    }
}

std::string RdReplayMissingText(const TRdFailure& failure)
{
    return "RDエミュレートで読み込むページのファイル " + failure.ReplayFile + " を読み込めませんでした（" +
           failure.ReplayReason + "）。";
}

const char* TGetRdStanderd::OperationName(TRdOperation operation)
{
    switch (operation) {
    case TRdOperation::List: return "予約一覧の取得";
    case TRdOperation::Add: return "予約の追加";
    case TRdOperation::Detail: return "予約の読み込み";
    case TRdOperation::Info: return "情報の取得";
    case TRdOperation::Change: return "予約の変更";
    case TRdOperation::Delete: return "予約の削除";
    }
    return "操作";
}

bool RdSameListEntry(const TDataRdRecReserveItem& a, const TDataRdRecReserveItem& b)
{
    return a.Execution == b.Execution && a.Title == b.Title && a.Channel == b.Channel &&
           a.Encoder == b.Encoder && SameDateTime(a.DateTime.DateTimeStart, b.DateTime.DateTimeStart) &&
           SameDateTime(a.DateTime.DateTimeStop, b.DateTime.DateTimeStop);
}

bool RdIsBlankEntry(const TRdShownEntry& shown)
{
    if (!shown.IsEntryPage || !RdRemoveBr(shown.Title).empty())
        return false;
    const bool dated = shown.Mode > 0 || (shown.Mode == 0 && IsRealDate(shown.Year, shown.Month, shown.Day));
    return !dated;
}

bool RdShowsEntry(const TRdShownEntry& shown, const TDataRdRecReserveItem& entry)
{
    if (!shown.IsEntryPage || RdRemoveBr(shown.Title) != entry.Title)
        return false;
    if (shown.ShowsSchedule) {
        const auto& start = entry.DateTime.DateTimeStart;
        const auto& stop = entry.DateTime.DateTimeStop;
        if (shown.Mode != start.Mode)
            return false;
        if (start.Mode == 0 && (shown.Year != start.Year || shown.Month != start.Month || shown.Day != start.Day))
            return false;
        if (shown.StartHour != start.Hour || shown.StartMinute != start.Minute || shown.StopHour != stop.Hour ||
            shown.StopMinute != stop.Minute)
            return false;
    }
    if (shown.ShowsChannel && RdRemoveBlanks(shown.Channel) != RdRemoveBlanks(entry.Channel))
        return false;
    return true;
}

TGetRdStanderd::TGetRdStanderd() : RecReserveItem(std::make_unique<TDataRdRecReserveItem>())
{
    MakeClient();
}

TGetRdStanderd::~TGetRdStanderd()
{
    // The client goes first: nothing of a request in flight arrives later.
    HttpClient.reset();
}

void TGetRdStanderd::MakeClient()
{
    HttpClient = std::make_unique<TWinSockHttpVClient>();
    HttpClient->Port = 80;
    HttpClient->OnReceive = [this](TWinSockHttpVClient&, const std::string& body) { ReceivePage(body); };
    HttpClient->OnError = [this](TWinSockHttpVClient&, int code) { HttpClientError(code); };
}

// --- operations ---

void TGetRdStanderd::Abandon()
{
    if (pending_) {
        // The client carries one request at a time: a fresh client drops the
        // old request, and none of its events can come any more.
        MakeClient();
    }
    pending_ = false;
    running_ = false;
    verifyTarget_ = false;
    target_.reset();
    runFinish_ = nullptr;
    runError_ = nullptr;
    ++serial_;
}

void TGetRdStanderd::CopyTarget(int index)
{
    if (const TDataRdRecReserveItem* entry = RecReserveAt(index)) {
        target_ = std::make_unique<TDataRdRecReserveItem>();
        target_->AssignBasic(*entry);
    }
    verifyTarget_ = true;
}

void TGetRdStanderd::Begin(TRdOperation operation)
{
    Steps.SetItems(OperationSteps(operation));
    kind_ = operation;
    checkBlankForm_ = operation == TRdOperation::Add;
    // A detail read of an entry checks its page too: the editor opens on
    // what it reads, and a later change posts that over the entry.
    checkShownEntry_ = operation == TRdOperation::Detail || operation == TRdOperation::Change ||
                       operation == TRdOperation::Delete;
    changing_ = operation == TRdOperation::Change;
    written_ = false;
    writeUnanswered_ = false;
    ++operation_;
    FormFields.Clear();
    StepIndex = 0;
    RetryCount = 0;
    running_ = true;
    runFinish_ = std::move(OnFinish);
    runError_ = std::move(OnError);
    OnFinish = nullptr;
    OnError = nullptr;
    starting_ = true;
    StartCurrentStep();
    starting_ = false;
}

void TGetRdStanderd::GetRecReserveList()
{
    if (OperationSteps(TRdOperation::List).empty())
        return;
    Abandon();
    Begin(TRdOperation::List);
}

void TGetRdStanderd::AddRecReserve(const TDataRdRecReserveItem& item)
{
    if (OperationSteps(TRdOperation::Add).empty())
        return;
    Abandon();
    auto copy = std::make_unique<TDataRdRecReserveItem>();
    copy->Assign(item);
    RecReserveItem = std::move(copy);
    Begin(TRdOperation::Add);
}

void TGetRdStanderd::GetRecReserveDetail(int index)
{
    if (OperationSteps(TRdOperation::Detail).empty())
        return;
    Abandon();
    const TDataRdRecReserveItem* entry = RecReserveAt(index);
    if (!entry) {
        // Not an entry of the list: read the way GetRdInfo does.
        ReserveIndex = 0;
        Begin(TRdOperation::Info);
        return;
    }
    ReserveIndex = index;
    // A fresh working reservation: nothing of an earlier one survives.
    RecReserveItem = std::make_unique<TDataRdRecReserveItem>();
    RecReserveItem->AssignBasic(*entry);
    CopyTarget(index);
    Begin(TRdOperation::Detail);
}

void TGetRdStanderd::GetRdInfo()
{
    if (OperationSteps(TRdOperation::Info).empty())
        return;
    Abandon();
    ReserveIndex = 0;
    Begin(TRdOperation::Info);
}

void TGetRdStanderd::ChangeRecReserve(int index, const TDataRdRecReserveItem& item)
{
    if (OperationSteps(TRdOperation::Change).empty())
        return;
    Abandon();
    auto copy = std::make_unique<TDataRdRecReserveItem>();
    copy->Assign(item);
    RecReserveItem = std::move(copy);
    ReserveIndex = index;
    // The entry is the one of the list the caller saw, whatever the edits
    // in item; without one the check after the re-read fails the operation
    // before anything is written.
    CopyTarget(index);
    Begin(TRdOperation::Change);
}

void TGetRdStanderd::DeleteRecReserve(int index)
{
    if (OperationSteps(TRdOperation::Delete).empty())
        return;
    Abandon();
    ReserveIndex = index;
    // Without an entry to match, the check after the re-read fails the
    // operation before anything is deleted.
    if (const TDataRdRecReserveItem* entry = RecReserveAt(index)) {
        RecReserveItem = std::make_unique<TDataRdRecReserveItem>();
        RecReserveItem->AssignBasic(*entry);
    }
    CopyTarget(index);
    Begin(TRdOperation::Delete);
}

std::vector<std::uint8_t> TGetRdStanderd::WebOperationSteps(TRdOperation operation, std::uint8_t selectStep)
{
    switch (operation) {
    case TRdOperation::List: return {rsFrameCheck, rsRecReserveList};
    case TRdOperation::Add:
        return {rsFrameCheck, rsRecReserveList, rsSelectNewEntry, selectStep, rsOpenEntryForm, rsAddRecReserve,
                rsRecReserveList};
    case TRdOperation::Detail:
    case TRdOperation::Info: return {rsFrameCheck, rsRecReserveList, selectStep, rsRecReserveDetail};
    case TRdOperation::Change:
        // The change reads the list again and selects and checks its entry
        // before it posts: the recorder's selection of an earlier read may
        // point at another entry by now.
        return {rsFrameCheck, rsRecReserveList, selectStep, rsRecReserveDetail, rsChangeRecReserve, rsRecReserveList};
    case TRdOperation::Delete:
        return {rsFrameCheck, rsRecReserveList, selectStep, rsRecReserveDetail, rsDeleteRecReserve,
                rsRecReserveList};
    }
    return {};
}

void TGetRdStanderd::MakeMailCommand(const TDataRdRecReserveItem&, std::string&) {}

TRdShownEntry TGetRdStanderd::ReadShownEntry(const std::string&) const { return TRdShownEntry(); }

// --- the step machine ---

void TGetRdStanderd::StartSelectNewEntry()
{
    ReserveIndex = RecReserveCount();
}

void TGetRdStanderd::StartCurrentStep()
{
    const int step = Steps.GetItem(StepIndex);
    const std::uint64_t operation = operation_;
    try {
        switch (step) {
        case rsFrameCheck: StartFrameCheck(); break;
        case rsRecReserveList: StartRecReserveList(); break;
        case rsSelectReserve: StartSelectReserve(); break;
        case rsRecReserveDetail: StartRecReserveDetail(); break;
        case rsOpenEntryForm: StartOpenEntryForm(); break;
        case rsAddRecReserve: StartAddRecReserve(); break;
        case rsNotifyReserveItem: StartNotifyReserveItem(); break;
        case rsChangeRecReserve: StartChangeRecReserve(); break;
        case rsDeleteRecReserve: StartDeleteRecReserve(); break;
        case rsSelectNewEntry:
            StartSelectNewEntry();
            NextStep();
            break;
        case rsSelectReserveById: StartSelectReserveById(); break;
        default: break;
        }
    } catch (...) {
        // A step that cannot be built (a date that is no date) ends the
        // operation; the error is reported by the barrier of the event.
        // The first step runs inside the call that starts the operation:
        // there the failure and the error go to the loop instead.
        if (starting_) {
            posts_.Post([this, operation, error = std::current_exception()] {
                if (operation == operation_ && running_)
                    FailOperation(kRdErrorStepFailed);
                std::rethrow_exception(error);
            });
            return;
        }
        if (operation == operation_ && running_)
            FailOperation(kRdErrorStepFailed);
        throw;
    }
}

void TGetRdStanderd::NextStep()
{
    ++StepIndex;
    if (StepIndex < Steps.Count())
        StartCurrentStep();
    else
        Finish();
}

void TGetRdStanderd::Finish()
{
    running_ = false;
    verifyTarget_ = false;
    target_.reset();
    TGetRdFinishEvent handler = std::move(runFinish_);
    runFinish_ = nullptr;
    runError_ = nullptr;
    if (handler)
        handler(this);
}

bool TGetRdStanderd::EndFailed(int code, const std::string& replayFile, const std::string& replayReason)
{
    failure_.Code = code;
    failure_.Step = Steps.GetItem(StepIndex);
    failure_.Write = written_           ? TRdWriteState::Written
                     : writeUnanswered_ ? TRdWriteState::Unsure
                                        : TRdWriteState::NotWritten;
    failure_.ReplayFile = replayFile;
    failure_.ReplayReason = replayReason;
    running_ = false;
    verifyTarget_ = false;
    target_.reset();
    TGetRdErrorEvent handler = std::move(runError_);
    runError_ = nullptr;
    runFinish_ = nullptr;
    if (!handler)
        return false;
    handler(this, code);
    return true;
}

// --- requests ---

void TGetRdStanderd::HttpGet(const std::string& path) { Send(path, false); }
void TGetRdStanderd::HttpPost(const std::string& path) { Send(path, true); }

void TGetRdStanderd::Send(const std::string& path, bool post)
{
    pending_ = true;
    const std::uint64_t serial = ++serial_;
    if (Config.DebugRead) {
        posts_.Post([this, serial] { LoadEmulatedPage(serial); });
        return;
    }
    HttpClient->Port = Config.Port;
    HttpClient->Host = Config.Host;
    HttpClient->Path = path;
    HttpClient->Params.Assign(FormFields);
    HttpClient->User = Config.User;
    HttpClient->Password = Config.Password;
    if (post)
        HttpClient->Post();
    else
        HttpClient->Get();
}

void TGetRdStanderd::LoadEmulatedPage(std::uint64_t serial)
{
    if (serial != serial_ || !pending_)
        return;
    const std::string name = RdStepPageName(Steps.GetItem(StepIndex));
    std::string page;
    if (!name.empty()) {
        const std::string folder = GetDebugReadFolder(Config.Name);
        const std::string path = folder + platform::Utf8FromCp932(name) + ".html";
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) {
            const int error = platform::LastFileError();
            pending_ = false;
            // A missing file in a folder that is there is told as such; a
            // missing folder, and every other error, by the file error's reason.
            const std::string reason = error == ENOENT && platform::FolderExists(folder)
                                           ? std::string("ファイルがありません")
                                           : FileErrorReason(error);
            // Told once: by the operation's handler, or here when it has
            // none (a replay page that cannot be read never goes silent).
            if (!EndFailed(kRdErrorReplayMissing, platform::Cp932FromUtf8(path), reason)) {
                platform::ReportException("録画機「" + Config.Name + "」の" + OperationName(kind_) + "を中止しました。\n" +
                                          RdReplayMissingText(failure_));
            }
            return;
        }
        for (const std::string& line : TStringListKey::SplitFileText(bytes))
            page += line + "\r\n";
    }
    ReceivePage(page);
}

void TGetRdStanderd::CapturePage(const std::string& body) const
{
    const std::string name = RdStepPageName(Steps.GetItem(StepIndex));
    if (!Config.DebugWrite || name.empty())
        return;
    std::string text;
    for (const std::string& line : TStringListKey::SplitFileText(body))
        text += line + "\r\n";
    platform::ReplaceFileAtomic(GetDebugWriteFolder(Config.Name) + platform::Utf8FromCp932(name) + ".html", text);
}

void TGetRdStanderd::ReceivePage(const std::string& body)
{
    if (!pending_ || !running_)
        return;
    pending_ = false;
    CapturePage(body);
    const int step = Steps.GetItem(StepIndex);
    const std::uint64_t operation = operation_;
    if (IsWriteStep(step))
        written_ = true;
    switch (step) {
    case rsFrameCheck: ReceiveFrameCheck(body); break;
    case rsRecReserveList: ReceiveRecReserveList(body); break;
    case rsSelectReserve: ReceiveSelectReserve(body); break;
    case rsRecReserveDetail:
        if (!CheckPage(step, body)) {
            PageNotUsable();
            return;
        }
        if (!changing_)
            ReceiveRecReserveDetail(body);
        break;
    case rsOpenEntryForm: ReceiveOpenEntryForm(body); break;
    case rsAddRecReserve: ReceiveAddRecReserve(body); break;
    case rsChangeRecReserve: ReceiveChangeRecReserve(body); break;
    case rsDeleteRecReserve: ReceiveDeleteRecReserve(body); break;
    case rsSelectReserveById: ReceiveSelectReserveById(body); break;
    default: break;
    }
    // A receive operation may have failed the operation, or a handler of the
    // list's events may have started another one.
    if (operation != operation_ || !running_)
        return;
    if (step == rsRecReserveList && verifyTarget_) {
        verifyTarget_ = false;
        if (!ResolveTarget()) {
            FailOperation(kRdErrorEntryNotFound);
            return;
        }
    }
    if (step == rsOpenEntryForm && !CheckPage(step, body)) {
        PageNotUsable();
        return;
    }
    NextStep();
}

bool TGetRdStanderd::CheckPage(int step, const std::string& body) const
{
    if (step == rsOpenEntryForm && checkBlankForm_)
        return RdIsBlankEntry(ReadShownEntry(body));
    if (step == rsRecReserveDetail && checkShownEntry_)
        return target_ && RdShowsEntry(ReadShownEntry(body), *target_);
    return true;
}

bool TGetRdStanderd::ResolveTarget()
{
    if (!target_)
        return false;
    if (const TDataRdRecReserveItem* entry = RecReserveAt(ReserveIndex))
        if (RdSameListEntry(*entry, *target_))
            return true;
    int found = -1;
    for (int i = 0; i < RecReserveCount(); ++i) {
        if (RdSameListEntry(*RecReserveAt(i), *target_)) {
            if (found >= 0)
                return false;   // more than one: which one is meant cannot be told
            found = i;
        }
    }
    if (found < 0)
        return false;
    ReserveIndex = found;
    return true;
}

void TGetRdStanderd::HttpClientError(int code)
{
    if (!pending_ || !running_)
        return;
    pending_ = false;
    RequestFailed(code);
}

void TGetRdStanderd::RequestFailed(int code)
{
    const int step = Steps.GetItem(StepIndex);
    // Once a writing request reached the socket the recorder may have carried
    // it out even though no answer came: it is never sent a second time.
    const bool mayHaveWritten = IsWriteStep(step) && HttpClient && HttpClient->RequestSent();
    if (!mayHaveWritten && RetryCount < 2) {
        ++RetryCount;
        StartCurrentStep();
        return;
    }
    // A recorder that challenged the answered credentials again, or asked
    // for a scheme the client does not speak, answered the write with a
    // refusal: it did not carry it out.
    const bool refused = code == TWinSockHttpVClient::kErrorAuthRejected ||
                         code == TWinSockHttpVClient::kErrorAuthScheme;
    writeUnanswered_ = mayHaveWritten && !refused;
    FailOperation(written_ ? kRdErrorListNotRead : code);
}

void TGetRdStanderd::PageNotUsable()
{
    FailOperation(written_ ? kRdErrorListNotRead : kRdErrorEntryNotFound);
}

// --- the reservation list ---

void TGetRdStanderd::ClearRecReserve()
{
    if (RecReserve)
        RecReserve->Items.Clear();
}

void TGetRdStanderd::AddToRecReserve(std::unique_ptr<TDataRdRecReserveItem> item)
{
    if (RecReserve)
        RecReserve->Items.Add(std::move(item));
}

int TGetRdStanderd::RecReserveCount() const
{
    return RecReserve ? RecReserve->Items.Count() : 0;
}

TDataRdRecReserveItem* TGetRdStanderd::RecReserveAt(int index) const
{
    if (!RecReserve || index < 0 || index >= RecReserve->Items.Count())
        return nullptr;
    return RecReserve->Items.GetItem(index);
}
