// The box of a failed add, change or delete tells what became of the write,
// against the loopback recorder emulator: a failure before the write
// request went out (connections refused from the first request on, or
// from the write's own connection) says that nothing was written; a write
// request that went out and got no answer (reset, silence until the
// client's time-out) says that it may have been carried out; a refused user
// name or password is told as such. A recorder that refuses the write
// request itself with a challenge (the credentials, or a scheme the client
// does not speak) did not carry it out: nothing was written. With the
// replay switch on, a page file that cannot be read is told in the
// request's one box, by its path and why.
#include <QtTest>

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <string>

#include "UiTestKit.h"
#include "net/WinSockHttpVClient.h"
#include "platform/Barrier.h"
#include "platform/Cp932.h"
#include "platform/Files.h"
#include "platform/SockErrors.h"
#include "platform/Timer.h"
#include "recorder/RdTestKit.h"
#include "support/FileLocations.h"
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
    // The reads are answered; the write request is challenged again after
    // its answer (the recorder's password changed in between).
    CredentialsRefusedAtTheWrite,
    // The same with a Digest recorder that calls every refused answer stale:
    // the client answers once more, and is refused again.
    StaleRefusalsAtTheWrite,
    // The write request is challenged for a scheme the client does not speak.
    UnknownSchemeAtTheWrite,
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

// The requests for a page that came to the recorder, challenged ones
// included.
int RequestsFor(const TRecorderEmulator& emu, const std::string& path)
{
    int n = 0;
    for (const auto& r : emu.Requests())
        if (r.Target.find(path) != std::string::npos) ++n;
    return n;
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
Q_DECLARE_METATYPE(TEmuAuth)

class TestRdRecFailure : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { platform::SetManualTime(false); }

    void boxTellsWhatBecameOfTheWrite_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<TFault>("fault");
        QTest::addColumn<TEmuAuth>("auth");
        QTest::addColumn<int>("writeSends");     // times the write request came to the recorder
        QTest::addColumn<bool>("entriesKept");   // the recorder's entries are as before
        QTest::addColumn<QByteArray>("text");    // Shift_JIS
        const std::string badCredentials = "録画機がユーザー名またはパスワードを受け付けませんでした。\n"
                                           "録画機の設定のユーザー名とパスワードを確かめてください。";
        for (int o = 0; o < 3; ++o) {
            const TOperation& op = kOperations[o];
            const auto row = [&](const char* fault, TFault f, TEmuAuth auth, int sends, bool kept,
                                 const std::string& text) {
                QTest::addRow("%s %s", op.name, fault)
                    << o << f << auth << sends << kept << QByteArray::fromStdString(text);
            };
            const TEmuAuth basic = TEmuAuth::Basic;
            row("refused from the start", TFault::RefusedFromTheStart, basic, 0, true,
                NothingWritten(op, NoConnection(platform::kWsaEConnRefused)));
            row("silence from the start", TFault::SilenceFromTheStart, basic, 0, true,
                NothingWritten(op, NoConnection(platform::kWsaETimedOut)));
            row("refused at the write", TFault::RefusedAtTheWrite, basic, 0, true,
                NothingWritten(op, NoConnection(platform::kWsaEConnRefused)));
            // The emulator carries the write out before it resets.
            row("reset after the write", TFault::ResetAfterTheWrite, basic, 1, false,
                Unsure(op, platform::kWsaEConnReset));
            row("silence after the write", TFault::SilenceAfterTheWrite, basic, 1, true,
                Unsure(op, platform::kWsaETimedOut));
            row("bad password", TFault::BadPassword, basic, 0, true, NothingWritten(op, badCredentials));
            // Basic: sent with the credentials, challenged, answered, challenged.
            row("credentials refused at the write", TFault::CredentialsRefusedAtTheWrite, basic, 2, true,
                NothingWritten(op, badCredentials));
            // Digest: sent bare, challenged, answered, challenged.
            row("credentials refused at the write (Digest)", TFault::CredentialsRefusedAtTheWrite,
                TEmuAuth::Digest, 2, true, NothingWritten(op, badCredentials));
            row("credentials refused at the write (Digest, stale)", TFault::StaleRefusalsAtTheWrite,
                TEmuAuth::Digest, 3, true, NothingWritten(op, badCredentials));
            row("unknown scheme at the write", TFault::UnknownSchemeAtTheWrite, basic, 1, true,
                NothingWritten(op, NoConnection(TWinSockHttpVClient::kErrorAuthScheme)));
        }
    }
    void boxTellsWhatBecameOfTheWrite()
    {
        QFETCH(int, operation);
        QFETCH(TFault, fault);
        QFETCH(TEmuAuth, auth);
        QFETCH(int, writeSends);
        QFETCH(bool, entriesKept);
        QFETCH(QByteArray, text);
        const TOperation& op = kOperations[operation];
        std::unique_ptr<TRecorderEmulator> emu = rdtest::MakeEmulator(rdtest::kEngineX5);
        emu->SetAuth(auth, "user", "pass");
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
        case TFault::CredentialsRefusedAtTheWrite:
        case TFault::StaleRefusalsAtTheWrite:
            // The last read before the write is answered; from the write on
            // the recorder wants another password.
            emu->BeforeRequest("/proginfo.htm", [&] {
                emu->SetAuth(auth, "user", "changed");
                emu->SetStaleOnRefusal(fault == TFault::StaleRefusalsAtTheWrite);
            });
            break;
        case TFault::UnknownSchemeAtTheWrite:
            emu->BeforeRequest("/proginfo.htm", [&] { emu->SetAuth(TEmuAuth::Negotiate); });
            break;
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
        QCOMPARE(RequestsFor(*emu, op.writePath), writeSends);
        QCOMPARE(Titles(*emu) == before, entriesKept);
    }

    // With the replay switch on, a page file that cannot be read gives one
    // box, the request's own: it names the file by its path and says why it
    // could not be read, and nothing else is reported. A list page that
    // cannot be read after the replayed write is told as a list read that
    // failed after the write was sent.
    void aReplayPageThatCannotBeReadGivesOneBox_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("fault");   // 0 no replay folder, 1 no list page, 2 FIFO as list page,
                                          // 3 list page unreadable after the write
        QTest::addColumn<QString>("reason");
        QTest::newRow("add, no replay folder") << 0 << 0 << QString::fromUtf16(u"フォルダーが見つかりません");
        QTest::newRow("change, no list page") << 1 << 1 << QString::fromUtf16(u"ファイルがありません");
        QTest::newRow("delete, FIFO as list page")
            << 2 << 2 << QString::fromUtf16(u"名前付きパイプなど、通常のファイルではないものがあります");
        QTest::newRow("add, list page unreadable after the write")
            << 0 << 3 << QString::fromUtf16(u"アクセスが許可されていません");
    }
    void aReplayPageThatCannotBeReadGivesOneBox()
    {
        QFETCH(int, operation);
        QFETCH(int, fault);
        QFETCH(QString, reason);
        const TOperation& op = kOperations[operation];
        rdtest::TProgramFolder folder;
        std::unique_ptr<TRecorderEmulator> emu = rdtest::MakeEmulator(rdtest::kEngineX5);
        const std::string id = std::to_string(emu->PageId());
        const std::string replay = GetDebugReadFolder("居間");
        const std::string frame = replay + platform::Utf8FromCp932(RdStepPageName(rsFrameCheck)) + ".html";
        const std::string list = replay + platform::Utf8FromCp932(RdStepPageName(rsRecReserveList)) + ".html";
        if (fault >= 1) folder.WriteReplay("居間", RdStepPageName(rsFrameCheck), emu->PageFor(rdtest::FramePath(rdtest::kEngineX5)));
        if (fault == 1) QVERIFY(platform::FileExists(frame) && !platform::PathExists(list));
        if (fault == 2) QCOMPARE(::mkfifo(list.c_str(), 0600), 0);
        int listReads = 0;
        if (fault == 3) {
            // Every page of an add; the list page reads once, then fails.
            folder.WriteReplay("居間", RdStepPageName(rsRecReserveList), emu->PageFor(rdtest::ListPath(*emu)));
            folder.WriteReplay("居間", RdStepPageName(rsSelectReserve), "selected\r\n");
            emu->PageFor("/program/" + id + "/b_proginfo.htm?3");
            folder.WriteReplay("居間", RdStepPageName(rsOpenEntryForm), emu->PageFor("/program/" + id + "/proginfo.htm"));
            platform::SetReadFaultForTest([list, &listReads](const std::string& path) {
                return path == list && ++listReads > 1 ? EACCES : 0;
            });
        }
        emu->ClearRequests();
        const std::string failed = fault == 0 ? frame : list;
        const std::string why = "RDエミュレートで読み込むページのファイル " + platform::Cp932FromUtf8(failed) +
                                " を読み込めませんでした（" + platform::FromQString(reason) + "）。";
        const std::string text =
            fault == 3 ? std::string("録画機「居間」に") + op.sent + "を送りましたが、その後で予約一覧を取得できませんでした。\n" +
                             why + "\n予約一覧を取得し直してください。"
                       : std::string("録画機「居間」") + op.failed + "\n" + why;

        TRecorder rd(rdtest::kEngineX5, emu->Port(), "居間");
        rd.Rd.GetConfig()->DebugRead = true;
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        uitest::TMessageLog boxes;
        TDataRdRecReserveItem item;
        item.Title = "追加";
        item.ChannelStr = "4";
        item.BCMedhiaStr = "0";
        rdtest::SetOneTime(item, 2004, 5, 21, 19, 0, 20, 0);
        QVERIFY(StartRdRequest(rd.Rd, op.request, nullptr, nullptr, [&](TGetRd& r) {
            if (op.request == TRdRecRequest::Add)
                r.AddRecReserve(item);
            else if (op.request == TRdRecRequest::Change)
                r.ChangeRecReserve(0, item);
            else
                r.DeleteRecReserve(0);
        }));
        const bool told = uitest::WaitFor([&] { return !boxes.texts.empty() && !rd.Driver().Running(); }, 15000);
        platform::ProcessPendingEvents();
        platform::SetReadFaultForTest(nullptr);
        platform::SetExceptionReporter(nullptr);
        if (fault == 2) QVERIFY(platform::RemoveFile(list));
        QVERIFY2(told, "no failure box");
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(reports.size(), size_t(0));
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        QCOMPARE(QString::fromStdString(platform::Utf8FromCp932(boxes.texts[0])),
                 QString::fromStdString(platform::Utf8FromCp932(text)));
        if (fault == 3) QCOMPARE(listReads, 2);
        QCOMPARE(emu->ConnectionCount(), 0);
    }
};

QTEST_MAIN(TestRdRecFailure)
#include "test_rdrecfailure.moc"
