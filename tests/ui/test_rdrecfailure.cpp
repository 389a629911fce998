// The box of a failed add, change or delete tells what became of the write,
// against the loopback recorder emulator: a failure before the write
// request went out (connections refused from the first request on, or
// from the write's own connection) says that nothing was written; a write
// request that went out and got no answer (reset, silence until the
// client's time-out) says that it may have been carried out; a refused user
// name or password is told as such.
#include <QtTest>

#include <memory>
#include <string>

#include "UiTestKit.h"
#include "net/WinSockHttpVClient.h"
#include "platform/SockErrors.h"
#include "platform/Timer.h"
#include "recorder/RdTestKit.h"
#include "ui/RdRecFailure.h"

using rdtest::TRecorder;
using testhelpers::TEmuAuth;
using testhelpers::TEmuFault;
using testhelpers::TRecorderEmulator;

namespace {

enum class TFault {
    RefusedFromTheStart,
    SilenceFromTheStart,   // a recorder that never answers
    RefusedAtTheWrite,
    ResetAfterTheWrite,
    SilenceAfterTheWrite,
    BadPassword,
};

struct TOperation {
    const char* name;
    TRdRecRequest request;
    const char* writePath;   // the write request's page
    const char* failed;      // the box's first line after the recorder
    const char* sent;        // what was sent, as the box names it
};

const TOperation kOperations[] = {
    {"add", TRdRecRequest::Add, "entry.htm", "の予約を追加できませんでした。", "予約の追加"},
    {"change", TRdRecRequest::Change, "entry.htm", "の予約を変更できませんでした。", "予約の変更"},
    {"delete", TRdRecRequest::Delete, "delete.htm", "の予約を削除できませんでした。", "予約の削除"},
};

std::string NothingWritten(const TOperation& op, const std::string& reason)
{
    return std::string("録画機「居間」") + op.failed + "\n" + reason + "\n録画機には何も書き込んでいません。";
}

std::string Unsure(const TOperation& op, int code)
{
    return std::string("録画機「居間」に") + op.sent + "を送りましたが、録画機から返事がありませんでした（エラー番号 " +
           std::to_string(code) + "）。\n書き込まれたかどうかは、予約一覧を取得し直して確かめてください。";
}

std::string NoConnection(int code)
{
    return "録画機と通信できませんでした（エラー番号 " + std::to_string(code) + "）。";
}

// The titles the recorder keeps.
std::vector<std::string> Titles(TRecorderEmulator& emu)
{
    std::vector<std::string> titles;
    for (const auto& e : emu.Entries()) titles.push_back(e.Title);
    return titles;
}

}  // namespace

Q_DECLARE_METATYPE(TFault)

class TestRdRecFailure : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::SetManualTime(false); }

    void boxTellsWhatBecameOfTheWrite_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<bool>("writeArrived");   // the recorder got the write request
        QTest::addColumn<QByteArray>("text");     // Shift_JIS
        for (int o = 0; o < 3; ++o) {
            const TOperation& op = kOperations[o];
            const auto row = [&](const char* fault, TFault f, bool arrived, const std::string& text) {
                QTest::addRow("%s %s", op.name, fault) << o << f << arrived << QByteArray::fromStdString(text);
            };
            row("refused from the start", TFault::RefusedFromTheStart, false,
                NothingWritten(op, NoConnection(platform::kWsaEConnRefused)));
            row("silence from the start", TFault::SilenceFromTheStart, false,
                NothingWritten(op, NoConnection(platform::kWsaETimedOut)));
            row("refused at the write", TFault::RefusedAtTheWrite, false,
                NothingWritten(op, NoConnection(platform::kWsaEConnRefused)));
            row("reset after the write", TFault::ResetAfterTheWrite, true, Unsure(op, platform::kWsaEConnReset));
            row("silence after the write", TFault::SilenceAfterTheWrite, true, Unsure(op, platform::kWsaETimedOut));
            row("bad password", TFault::BadPassword, false,
                NothingWritten(op, "録画機がユーザー名またはパスワードを受け付けませんでした。\n"
                                   "録画機の設定のユーザー名とパスワードを確かめてください。"));
        }
    }
    void boxTellsWhatBecameOfTheWrite()
    {
        QFETCH(int, operation);
        QFETCH(TFault, fault);
        QFETCH(bool, writeArrived);
        QFETCH(QByteArray, text);
        const TOperation& op = kOperations[operation];
        std::unique_ptr<TRecorderEmulator> emu = rdtest::MakeEmulator(rdtest::kEngineX5);
        emu->SetAuth(TEmuAuth::Basic, "user", "pass");
        TRecorder rd(rdtest::kEngineX5, emu->Port(), "居間");
        rd.Rd.GetConfig()->User = "user";
        rd.Rd.GetConfig()->Password = "pass";
        // The list the window shows, read before the fault.
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        QCOMPARE(rd.List.Items.Count(), 3);
        const std::vector<std::string> before = Titles(*emu);
        emu->ClearRequests();

        // The silent requests: the first request, sent three times, or the write.
        const bool fromStart = fault == TFault::SilenceFromTheStart;
        const std::string silentPath = fromStart ? rdtest::FramePath(rdtest::kEngineX5) : op.writePath;
        const int silentTimes = fromStart ? 3 : 1;
        switch (fault) {
        case TFault::RefusedFromTheStart: emu->SetRefusing(true); break;
        case TFault::RefusedAtTheWrite:
            // The last read before the write is answered; the write's own
            // connection is refused.
            emu->BeforeRequest("/proginfo.htm",
                               [&] { emu->SetRefusing(true); });
            break;
        case TFault::ResetAfterTheWrite: emu->AddFault(TEmuFault::Reset, op.writePath); break;
        case TFault::SilenceFromTheStart:
        case TFault::SilenceAfterTheWrite:
            platform::SetManualTime(true);
            emu->AddFault(TEmuFault::Silent, silentPath, silentTimes);
            break;
        case TFault::BadPassword: rd.Rd.GetConfig()->Password = "wrong"; break;
        }

        uitest::TMessageLog boxes;
        TDataRdRecReserveItem changed;
        changed.Assign(rd.Entry(1));
        changed.Title = "ドラマ２";
        TDataRdRecReserveItem booking;
        booking.Execution = true;
        booking.Title = "追加";
        booking.ChannelStr = "4";
        booking.BCMedhiaStr = "0";
        rdtest::SetOneTime(booking, 2004, 5, 21, 19, 0, 20, 0);
        const bool started = StartRdRequest(rd.Rd, op.request, nullptr, nullptr, [&](TGetRd& r) {
            if (op.request == TRdRecRequest::Add)
                r.AddRecReserve(booking);
            else if (op.request == TRdRecRequest::Change)
                r.ChangeRecReserve(1, changed);
            else
                r.DeleteRecReserve(1);
        });
        QVERIFY(started);
        if (fault == TFault::SilenceFromTheStart || fault == TFault::SilenceAfterTheWrite) {
            // Each silent request waits for the client's time-out.
            for (int n = 1; n <= silentTimes; ++n) {
                QVERIFY(uitest::WaitFor([&] { return emu->CountRequests(silentPath) == n; }, 10000));
                QVERIFY(boxes.texts.empty());
                platform::AdvanceManualTime(TWinSockHttpVClient::kIdleTimeoutMs);
            }
        }
        QVERIFY2(uitest::WaitFor([&] { return !boxes.texts.empty() && !rd.Driver().Running(); }, 15000),
                 "no failure box");
        uitest::WaitFor([] { return false; }, 100);   // a second box would come now
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        QCOMPARE(QByteArray::fromStdString(boxes.texts[0]), text);
        QCOMPARE(emu->CountRequests(op.writePath) > 0, writeArrived);
        if (!writeArrived) QCOMPARE(Titles(*emu), before);
    }
};

QTEST_MAIN(TestRdRecFailure)
#include "test_rdrecfailure.moc"
