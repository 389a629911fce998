// The recorder driver's step machine against the loopback recorder
// emulator: completion, retries, writes never sent twice, entries that
// moved, abandoned and destroyed operations, handlers, page capture and
// replay, authentication, and the facade's engines.
#include "RdTestKit.h"

#include "platform/Barrier.h"
#include "recorder/GetRdX5.h"
#include "recorder/GetRdXD91.h"
#include "recorder/GetRdXS48.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

using namespace rdtest;
using testhelpers::TEmuAuth;

namespace {

QByteArray Qb(const std::string& s) { return QByteArray::fromStdString(s); }

void AddGenerations()
{
    QTest::addColumn<int>("engine");
    QTest::newRow("X5") << kEngineX5;
    QTest::newRow("H1") << kEngineH1;
    QTest::newRow("XD91") << kEngineXD91;
}

}  // namespace

class TestGetRdSteps : public QObject {
    Q_OBJECT

private slots:
    void init() { platform::SetExceptionReporter(nullptr); }
    void cleanup() { platform::SetExceptionReporter(nullptr); }

    void listReadFinishesOnceAfterTheListIsParsed_data() { AddGenerations(); }
    void listReadFinishesOnceAfterTheListIsParsed()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        TOutcome outcome;
        int seenWhenFinished = -1;
        rd.Rd.SetOnFinish([&](TGetRdStanderd*) {
            ++outcome.finished;
            seenWhenFinished = rd.List.Items.Count();
        });
        rd.Rd.GetRecReserveList();
        QCOMPARE(outcome.finished, 0);   // never inside the call
        QVERIFY(platform::ProcessEventsUntil([&] { return outcome.finished > 0; }, 5000));
        Settle();
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(seenWhenFinished, 3);
        QCOMPARE(Targets(*emu), (std::vector<std::string>{"GET " + FramePath(engine), "GET " + ListPath(*emu)}));
        QCOMPARE(rd.Entry(0).Title, std::string("朝のニュース"));
        QCOMPARE(rd.Entry(1).DateTime.DateTimeStart.Mode, std::uint8_t(10));
        QCOMPARE(rd.Entry(2).DateTime.DateTimeStop.Hour, 1);
        QVERIFY(!rd.Driver().OnFinish);
    }

    // Two failed requests use up the operation's retries; the third failure
    // ends it with OnError and leaves no handler behind.
    void retriesAreSharedByTheOperation_data() { AddGenerations(); }
    void retriesAreSharedByTheOperation()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        emu->AddFault(TEmuFault::Reset, FramePath(engine));
        emu->AddFault(TEmuFault::Reset, ListPath(*emu));
        emu->AddFault(TEmuFault::Reset, SelectPath(engine, *emu));
        TRecorder rd(engine, emu->Port());
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRdInfo(); });
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(emu->CountRequests(FramePath(engine)), 2);
        QCOMPARE(emu->CountRequests(ListPath(*emu)), 2);
        QCOMPARE(emu->CountRequests(SelectPath(engine, *emu)), 1);
        QVERIFY(!rd.Driver().OnFinish);
        QVERIFY(!rd.Driver().OnError);
        QVERIFY(!rd.Driver().Running());

        // The next operation runs with no handler of the failed one.
        rd.Rd.GetRecReserveList();
        QVERIFY(platform::ProcessEventsUntil([&] { return !rd.Driver().Running(); }, 5000));
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(rd.List.Items.Count(), 3);
    }

    void aStepIsSentAtMostThreeTimes()
    {
        auto emu = MakeEmulator(kEngineX5);
        emu->AddFault(TEmuFault::CloseEmpty, FramePath(kEngineX5), 5);
        TRecorder rd(kEngineX5, emu->Port());
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRecReserveList(); });
        QCOMPARE(outcome.failed, 1);
        Settle();
        QCOMPARE(emu->CountRequests(FramePath(kEngineX5)), 3);
        QCOMPARE(emu->CountRequests(ListPath(*emu)), 0);
    }

    // The recorder took the post and then reset the connection: the post is
    // not sent again and the operation fails.
    void aResetAfterAPostIsNotFollowedByASecondPost_data() { AddGenerations(); }
    void aResetAfterAPostIsNotFollowedByASecondPost()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        emu->ClearRequests();
        emu->AddFault(TEmuFault::Reset, "entry.htm");
        TDataRdRecReserveItem item;
        item.Title = "追加";
        item.DateTime.DateTimeStart.SetMode(2);
        item.DateTime.DateTimeStart.Hour = 9;
        item.DateTime.DateTimeStop.Assign(item.DateTime.DateTimeStart);
        item.DateTime.DateTimeStop.Hour = 10;
        const TOutcome outcome = rd.Run([&] { rd.Rd.AddRecReserve(item); });
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, 10054);   // the write step's own failure: the network's code
        Settle();
        QCOMPARE(emu->CountRequests("entry.htm", "POST"), 1);
        QCOMPARE(Targets(*emu).back().substr(0, 4), std::string("POST"));
        QCOMPARE(static_cast<int>(emu->Entries().size()), 4);
    }

    // A post whose connection was refused never reached the recorder: it is
    // sent again within the operation's retries.
    void aRefusedPostIsRetried_data() { AddGenerations(); }
    void aRefusedPostIsRetried()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        emu->OnRequest = [&](const testhelpers::TEmuRequest& r) {
            if (r.Path.find("info.htm") != std::string::npos && r.Path.find("b_") == std::string::npos)
                emu->SetRefusing(true);   // from the entry form on, connections are refused
        };
        TDataRdRecReserveItem item;
        item.Title = "再送";
        item.DateTime.DateTimeStart.SetMode(8);
        const TOutcome outcome = rd.Run([&] { rd.Rd.AddRecReserve(item); });
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, 10061);
        QCOMPARE(rd.Driver().RetryCount, 2);
        QCOMPARE(emu->CountRequests("entry.htm"), 0);
        emu->OnRequest = nullptr;
        emu->SetRefusing(false);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
    }

    // The entry was copied from the list the caller saw; an entry appeared
    // before it on the recorder since. The delete still hits that entry.
    void aMovedEntryIsTheOneDeleted_data() { AddGenerations(); }
    void aMovedEntryIsTheOneDeleted()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        const int movedId = emu->Entries()[1].Id;
        emu->AddEntry(Entry("臨時ニュース", "1NHK総合", "2004/05/17", 6, 0, 6, 30), 0);
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.DeleteRecReserve(1); });
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(static_cast<int>(emu->Entries().size()), 3);
        QCOMPARE(emu->Entries()[0].Title, std::string("臨時ニュース"));
        QCOMPARE(emu->Entries()[1].Title, std::string("朝のニュース"));
        QCOMPARE(emu->Entries()[2].Title, std::string("映画"));
        const std::string select = SelectPath(engine, *emu) + "?" +
                                   (IsXd91(engine) ? std::to_string(movedId) + "&3" : std::string("2"));
        QCOMPARE(emu->CountRequests(select), 1);
        QCOMPARE(rd.List.Items.Count(), 3);   // the list read at the end
    }

    void anEntryThatIsGoneOrAmbiguousDeletesNothing_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<bool>("ambiguous");
        for (int engine : {kEngineX5, kEngineXD91}) {
            const char* g = IsXd91(engine) ? "XD91" : "X5";
            QTest::addRow("%s vanished", g) << engine << false;
            QTest::addRow("%s twice", g) << engine << true;
        }
    }
    void anEntryThatIsGoneOrAmbiguousDeletesNothing()
    {
        QFETCH(int, engine);
        QFETCH(bool, ambiguous);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        if (ambiguous) {
            TEmuEntry copy = emu->Entries()[1];
            copy.Id = 0;
            emu->AddEntry(Entry("臨時ニュース", "1NHK総合", "2004/05/17", 6, 0, 6, 30), 0);
            emu->AddEntry(copy);
        } else {
            emu->RemoveEntry(1);
        }
        const size_t before = emu->Entries().size();
        emu->ClearRequests();
        const TOutcome outcome = rd.Run([&] { rd.Rd.DeleteRecReserve(1); });
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorEntryNotFound);
        Settle();
        QCOMPARE(emu->CountRequests("delete.htm"), 0);
        QCOMPARE(emu->CountRequests(SelectPath(engine, *emu)), 0);
        QCOMPARE(emu->Entries().size(), before);
    }

    void anIndexOutsideTheListReadsLikeGetRdInfo_data() { AddGenerations(); }
    void anIndexOutsideTheListReadsLikeGetRdInfo()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        emu->ClearRequests();
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(7); }).finished, 1);
        const std::string select = SelectPath(engine, *emu) + "?" +
                                   (IsXd91(engine) ? std::to_string(emu->Entries()[0].Id) + "&1" : std::string("0"));
        QCOMPARE(emu->CountRequests(select), 1);
        QCOMPARE(rd.Driver().ReserveIndex, 0);

        // A delete needs an entry to match: nothing is deleted.
        emu->ClearRequests();
        QCOMPARE(rd.Run([&] { rd.Rd.DeleteRecReserve(-1); }).failed, 1);
        QCOMPARE(emu->CountRequests("delete.htm"), 0);
        QCOMPARE(static_cast<int>(emu->Entries().size()), 3);
    }

    // A detail read starts from a new working reservation: nothing of the
    // one posted before survives in the fields the pages do not give.
    void aDetailReadStartsFromANewReservation_data() { AddGenerations(); }
    void aDetailReadStartsFromANewReservation()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        TDataRdRecReserveItem& old = *rd.Driver().RecReserveItem;
        old.HighRateSaved = true;
        old.AutoDel = true;
        old.SportExt = 3;
        old.BCMedhiaStr = "10";
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(1); }).finished, 1);
        const TDataRdRecReserveItem& item = *rd.Driver().RecReserveItem;
        QCOMPARE(item.Title, std::string("ドラマ"));
        QCOMPARE(item.DateTime.DateTimeStart.Mode, std::uint8_t(10));
        QCOMPARE(item.DateTime.DateTimeStart.Hour, 21);
        QVERIFY(!item.HighRateSaved);
        QVERIFY(!item.AutoDel);
        QCOMPARE(item.SportExt, std::uint8_t(0));
        if (!IsXd91(engine))
            QCOMPARE(item.BCMedhiaStr, std::string());
    }

    // Operation B starts while A's list answer is late: A is abandoned, and
    // its late page is never taken for one of B's.
    void anOperationStartedMeanwhileAbandonsTheRunningOne_data() { AddGenerations(); }
    void anOperationStartedMeanwhileAbandonsTheRunningOne()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        emu->AddFault(TEmuFault::Slow, ListPath(*emu), 1, 400);
        TRecorder rd(engine, emu->Port());
        int finishedA = 0, finishedB = 0;
        rd.Rd.SetOnFinish([&](TGetRdStanderd*) { ++finishedA; });
        rd.Rd.GetRecReserveList();
        QVERIFY(platform::ProcessEventsUntil([&] { return emu->CountRequests(ListPath(*emu)) == 1; }, 5000));
        rd.Rd.SetOnFinish([&](TGetRdStanderd*) { ++finishedB; });
        rd.Rd.GetRdInfo();
        QVERIFY(platform::ProcessEventsUntil([&] { return finishedB > 0; }, 5000));
        Settle(700);   // A's late answer has had its chance
        QCOMPARE(finishedA, 0);
        QCOMPARE(finishedB, 1);
        for (const auto& r : emu->Requests())
            QVERIFY2(r.Target.find("/0/") == std::string::npos, r.Target.c_str());
        QCOMPARE(rd.List.Items.Count(), 3);
        QVERIFY(rd.Info.Genre.Items.Count() > 0);
    }

    // An abandoned operation's handler goes with it: it is not called when
    // an operation started without a handler of its own finishes.
    void anAbandonedHandlerIsNotCalledForTheNextOperation()
    {
        auto emu = MakeEmulator(kEngineX5);
        emu->AddFault(TEmuFault::Slow, ListPath(*emu), 1, 400);
        TRecorder rd(kEngineX5, emu->Port());
        int finishedA = 0;
        rd.Rd.SetOnFinish([&](TGetRdStanderd*) { ++finishedA; });
        rd.Rd.GetRecReserveList();
        QVERIFY(platform::ProcessEventsUntil([&] { return emu->CountRequests(ListPath(*emu)) == 1; }, 5000));
        rd.Rd.GetRdInfo();
        QVERIFY(platform::ProcessEventsUntil([&] { return !rd.Rd.Driver()->Running(); }, 5000));
        Settle(700);
        QCOMPARE(finishedA, 0);
        QVERIFY(rd.Info.Genre.Items.Count() > 0);   // the second operation did finish
    }

    // A channel view taken from the option set never outlives the channels
    // a later entry-page read replaces.
    void reReadChannelsLeaveNoStaleView_data() { AddGenerations(); }
    void reReadChannelsLeaveNoStaleView()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        TRecorder rd(engine, emu->Port());
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        int channels = 0;
        for (int kind = 0; kind < 8 && channels == 0; ++kind)
            channels = rd.Info.Channel.ItemsOfMode(kind).Count();
        QVERIFY(channels > 0);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        QCOMPARE(rd.Info.Channel.ItemsEx.Count(), 0);
    }

    void destroyingADriverWithARequestInFlightGivesNoCallback()
    {
        auto emu = MakeEmulator(kEngineX5);
        emu->AddFault(TEmuFault::Slow, FramePath(kEngineX5), 1, 200);
        auto rd = std::make_unique<TRecorder>(kEngineX5, emu->Port());
        TOutcome outcome;
        rd->Arm(outcome);
        rd->Rd.GetRecReserveList();
        QVERIFY(platform::ProcessEventsUntil([&] { return emu->CountRequests(FramePath(kEngineX5)) == 1; }, 5000));
        rd.reset();
        Settle(500);
        QCOMPARE(outcome.finished + outcome.failed, 0);
        QVERIFY(platform::ProcessEventsUntil([&] { return emu->OpenConnections() == 0; }, 5000));
    }

    // Both handlers are taken before the finish handler runs, so it may
    // start the next operation with a handler of its own.
    void aFinishHandlerMayStartTheNextOperation()
    {
        auto emu = MakeEmulator(kEngineX5);
        TRecorder rd(kEngineX5, emu->Port());
        int first = 0, second = 0;
        rd.Rd.SetOnFinish([&](TGetRdStanderd*) {
            ++first;
            rd.Rd.SetOnFinish([&](TGetRdStanderd*) { ++second; });
            rd.Rd.GetRdInfo();
        });
        rd.Rd.GetRecReserveList();
        QVERIFY(platform::ProcessEventsUntil([&] { return second > 0; }, 5000));
        Settle();
        QCOMPARE(first, 1);
        QCOMPARE(second, 1);
    }

    void authenticationIsAnswered_data()
    {
        QTest::addColumn<int>("engine");
        QTest::addColumn<int>("auth");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("X5 Basic") << kEngineX5 << int(TEmuAuth::Basic) << "secret" << true;
        QTest::newRow("X5 Digest") << kEngineX5 << int(TEmuAuth::Digest) << "secret" << true;
        QTest::newRow("XD91 Digest") << kEngineXD91 << int(TEmuAuth::Digest) << "secret" << true;
        QTest::newRow("XD91 Digest wrong") << kEngineXD91 << int(TEmuAuth::Digest) << "wrong" << false;
    }
    void authenticationIsAnswered()
    {
        QFETCH(int, engine);
        QFETCH(int, auth);
        QFETCH(QString, password);
        QFETCH(bool, ok);
        auto emu = MakeEmulator(engine);
        emu->SetAuth(static_cast<TEmuAuth>(auth), "rduser", "secret");
        TRecorder rd(engine, emu->Port());
        rd.Rd.GetConfig()->User = "rduser";
        rd.Rd.GetConfig()->Password = password.toStdString();
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRecReserveList(); });
        QCOMPARE(outcome.finished, ok ? 1 : 0);
        QCOMPARE(outcome.failed, ok ? 0 : 1);
        QCOMPARE(rd.List.Items.Count(), ok ? 3 : 0);
    }

    void pagesWithBareLineFeedsReadTheSame_data() { AddGenerations(); }
    void pagesWithBareLineFeedsReadTheSame()
    {
        QFETCH(int, engine);
        std::vector<std::vector<int>> counts;
        for (bool lfOnly : {false, true}) {
            auto emu = MakeEmulator(engine);
            emu->SetLfOnly(lfOnly);
            TRecorder rd(engine, emu->Port());
            QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
            QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
            counts.push_back({rd.List.Items.Count(), rd.Info.Genre.Items.Count(), rd.Info.Channel.Items.Count(),
                              rd.Info.Rate.Items.Count(), rd.Info.Folder.Items.Count(),
                              rd.Info.BCMedhia.Items.Count(), rd.Info.DvdChapter.Items.Count()});
            QCOMPARE(rd.Entry(2).Title, std::string("映画"));
        }
        QCOMPARE(counts[1], counts[0]);
        QCOMPARE(counts[0][0], 3);
        QVERIFY(counts[0][2] > 0);
    }

    // Pages without their markers: the frame page gives page id 0, the list
    // page is no list (the operation fails, the list keeps what it held),
    // and the entry page fills no option with a caption.
    void pagesWithoutTheirMarkersGiveNothing_data() { AddGenerations(); }
    void pagesWithoutTheirMarkersGiveNothing()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        emu->SetMissingMarkers(true);
        TRecorder rd(engine, emu->Port());
        rd.List.Items.Add(std::make_unique<TDataRdRecReserveItem>())->Title = "old";
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRdInfo(); });
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorEntryNotFound);
        QCOMPARE(rd.List.Items.Count(), 1);
        QCOMPARE(rd.Entry(0).Title, std::string("old"));
        QCOMPARE(emu->Requests()[1].Target, std::string("/program/0/program.htm"));
        QCOMPARE(static_cast<int>(emu->Requests().size()), 2);

        // The list page of the recorder's own id is no list either.
        std::unique_ptr<TGetRdStanderd> probe;
        const std::string id = std::to_string(emu->PageId());
        if (IsXd91(engine)) {
            auto p = std::make_unique<TProbe<TGetRdXD91>>();
            p->OwnList.Items.Add(std::make_unique<TDataRdRecReserveItem>());
            p->ReceiveRecReserveList(emu->PageFor(ListPath(*emu)));
            QCOMPARE(p->OwnList.Items.Count(), 1);
            p->ReceiveRecReserveDetail(emu->PageFor("/reserve/" + id + "/rsvinfo.htm?" + std::to_string(emu->Entries()[1].Id) + "&2"));
            probe = std::move(p);
        } else {
            auto p = std::make_unique<TProbe<TGetRdX5>>();
            p->OwnList.Items.Add(std::make_unique<TDataRdRecReserveItem>());
            p->ReceiveRecReserveList(emu->PageFor(ListPath(*emu)));
            QCOMPARE(p->OwnList.Items.Count(), 1);
            emu->PageFor("/program/" + id + "/b_proginfo.htm?1");
            p->ReceiveRecReserveDetail(emu->PageFor("/program/" + id + "/proginfo.htm"));
            probe = std::move(p);
        }
        const TDataRdRecReserveInfo& info = *probe->Info;
        for (const auto* items : {static_cast<const TDataRdRecReserveListItemsEx*>(&info.Genre.Items),
                                  static_cast<const TDataRdRecReserveListItemsEx*>(&info.Channel.Items),
                                  static_cast<const TDataRdRecReserveListItemsEx*>(&info.Rate.Items)})
            for (int i = 0; i < items->Count(); ++i)
                QCOMPARE(items->GetItem(i)->NameInfo, std::string());
    }

    // Pages are dumped as CR LF lines under the recorder's name; the entry
    // form's page replaces the entry page's (they share a name), and the
    // writing steps dump nothing.
    void pagesAreCapturedUnderTheRecorderName()
    {
        TProgramFolder folder;
        auto emu = MakeEmulator(kEngineX5);
        emu->SetLfOnly(true);
        TRecorder rd(kEngineX5, emu->Port());
        rd.Rd.GetConfig()->DebugWrite = true;
        QCOMPARE(rd.Run([&] { rd.Rd.GetRdInfo(); }).finished, 1);
        TDataRdRecReserveItem item;
        item.DateTime.DateTimeStart.SetMode(8);
        item.DateTime.DateTimeStop.SetMode(8);
        item.Title = "書き込み";
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);

        const std::string dumps = folder.Program + "debug/Living/";
        std::string bytes;
        for (int step : {rsFrameCheck, rsRecReserveList, rsSelectReserve, rsRecReserveDetail}) {
            const std::string file = dumps + platform::Utf8FromCp932(RdStepPageName(step)) + ".html";
            QVERIFY2(platform::ReadWholeFile(file, bytes), file.c_str());
            QVERIFY(bytes.find("\r\n") != std::string::npos);
        }
        // The entry page of the add operation (a new, empty entry) is the last one written.
        platform::ReadWholeFile(dumps + platform::Utf8FromCp932(RdStepPageName(rsOpenEntryForm)) + ".html", bytes);
        QVERIFY(bytes.find("value=\"\" maxlength") != std::string::npos);
        QCOMPARE(static_cast<int>(QDir(QString::fromStdString(dumps)).entryList(QDir::Files).size()), 4);
    }

    // With the replay switch nothing goes on the network; the pages come
    // from the replay folder beside the program folder, from the loop.
    void aReplayedOperationNeedsNoRecorder_data() { AddGenerations(); }
    void aReplayedOperationNeedsNoRecorder()
    {
        QFETCH(int, engine);
        TProgramFolder folder;
        auto emu = MakeEmulator(engine);
        const std::string id = std::to_string(emu->PageId());
        const bool xd = IsXd91(engine);
        folder.WriteReplay("Living", RdStepPageName(rsFrameCheck), emu->PageFor(FramePath(engine)));
        folder.WriteReplay("Living", RdStepPageName(rsRecReserveList), emu->PageFor(ListPath(*emu)));
        folder.WriteReplay("Living", RdStepPageName(rsSelectReserve), "selected\r\n");
        std::string entry;
        if (xd) {
            entry = emu->PageFor("/reserve/" + id + "/rsvinfo.htm?" + std::to_string(emu->Entries()[1].Id) + "&2");
        } else {
            emu->PageFor("/program/" + id + "/b_proginfo.htm?1");   // selects entry 1
            entry = emu->PageFor("/program/" + id + "/proginfo.htm");
        }
        folder.WriteReplay("Living", RdStepPageName(rsRecReserveDetail), entry);
        // The entry form an add opens is a blank entry's; steps 4 and 5 share
        // one page file, written before the add.
        std::string blank;
        if (xd) {
            blank = emu->PageFor("/reserve/" + id + "/rsvinfo.htm?0&4");
        } else {
            emu->PageFor("/program/" + id + "/b_proginfo.htm?3");
            blank = emu->PageFor("/program/" + id + "/proginfo.htm");
        }
        emu->ClearRequests();

        TRecorder rd(engine, emu->Port());
        rd.Rd.GetConfig()->DebugRead = true;
        rd.Rd.GetConfig()->Port = 1;   // nothing listens there
        TOutcome outcome;
        rd.Arm(outcome);
        rd.Rd.GetRecReserveList();
        QVERIFY(!outcome.Ended());   // never inside the call
        QVERIFY(platform::ProcessEventsUntil([&] { return outcome.Ended(); }, 5000));
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(rd.List.Items.Count(), 3);
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveDetail(1); }).finished, 1);
        QCOMPARE(rd.Driver().RecReserveItem->Title, std::string("ドラマ"));
        QVERIFY(rd.Info.Channel.Items.Count() > 0);
        TDataRdRecReserveItem item;
        item.Assign(*rd.Driver().RecReserveItem);
        QCOMPARE(rd.Run([&] { rd.Rd.ChangeRecReserve(1, item); }).finished, 1);
        QCOMPARE(rd.Run([&] { rd.Rd.DeleteRecReserve(1); }).finished, 1);
        // The replayed entry page shows entry 1: an add would write over it.
        TOutcome add = rd.Run([&] { rd.Rd.AddRecReserve(item); });
        QCOMPARE(add.failed, 1);
        QCOMPARE(add.code, kRdErrorEntryNotFound);
        folder.WriteReplay("Living", RdStepPageName(rsOpenEntryForm), blank);
        QCOMPARE(rd.Run([&] { rd.Rd.AddRecReserve(item); }).finished, 1);
        QCOMPARE(emu->ConnectionCount(), 0);
    }

    // A replayed page that cannot be read fails the operation and is told
    // once, in Japanese, naming the file by its path and why it could not be
    // read: to the operation's OnError when it has one (LastFailure carries
    // the file, and nothing is reported besides), else through the reporter.
    void aMissingReplayPageIsToldOnce_data()
    {
        QTest::addColumn<int>("place");       // 0 no replay folder, 1 no frame page, 2 no list page, 3 FIFO as list page
        QTest::addColumn<bool>("handled");    // the operation has an OnError
        QTest::addColumn<QString>("reason");
        const char* places[] = {"no replay folder", "no frame page", "no list page", "FIFO as list page"};
        const char16_t* reasons[] = {u"フォルダーが見つかりません", u"ファイルがありません", u"ファイルがありません",
                                     u"名前付きパイプなど、通常のファイルではないものがあります"};
        for (int place = 0; place < 4; ++place)
            for (bool handled : {true, false})
                QTest::addRow("%s, %s", places[place], handled ? "OnError" : "no OnError")
                    << place << handled << QString::fromUtf16(reasons[place]);
    }
    void aMissingReplayPageIsToldOnce()
    {
        QFETCH(int, place);
        QFETCH(bool, handled);
        QFETCH(QString, reason);
        TProgramFolder folder;
        auto emu = MakeEmulator(kEngineX5);
        const std::string replay = GetDebugReadFolder("居間");
        const int step = place >= 2 ? rsRecReserveList : rsFrameCheck;
        const std::string page = replay + platform::Utf8FromCp932(RdStepPageName(step)) + ".html";
        if (place >= 1) QVERIFY(platform::MakeFolders(replay));
        if (place >= 2) folder.WriteReplay("居間", RdStepPageName(rsFrameCheck), emu->PageFor(FramePath(kEngineX5)));
        if (place == 3) QCOMPARE(::mkfifo(page.c_str(), 0600), 0);
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        TRecorder rd(kEngineX5, 1, "居間");
        rd.Rd.GetConfig()->DebugRead = true;

        const std::string why = "RDエミュレートで読み込むページのファイル " + platform::Cp932FromUtf8(page) +
                                " を読み込めませんでした（" + platform::FromQString(reason) + "）。";
        if (handled) {
            const TOutcome outcome = rd.Run([&] { rd.Rd.GetRecReserveList(); });
            QCOMPARE(outcome.failed, 1);
            QCOMPARE(outcome.code, kRdErrorReplayMissing);
            const TRdFailure& failure = rd.Driver().LastFailure();
            QCOMPARE(failure.Step, step);
            QCOMPARE(Qb(failure.ReplayFile), Qb(platform::Cp932FromUtf8(page)));
            QCOMPARE(Qb(RdReplayMissingText(failure)), Qb(why));
        } else {
            rd.Rd.GetRecReserveList();
            QVERIFY(platform::ProcessEventsUntil([&] { return !rd.Driver().Running(); }, 5000));
        }
        platform::ProcessPendingEvents();
        platform::SetExceptionReporter(nullptr);
        QCOMPARE(static_cast<int>(reports.size()), handled ? 0 : 1);
        if (!handled) QCOMPARE(Qb(reports[0]), Qb("録画機「居間」の予約一覧の取得を中止しました。\n" + why));
        QVERIFY(!rd.Driver().OnFinish && !rd.Driver().OnError);
        QCOMPARE(emu->ConnectionCount(), 0);
        if (place == 3) QVERIFY(platform::RemoveFile(page));
    }

    // A post that cannot be built (a one-time date that is no date) fails
    // its step: the error is reported once through the barrier, nothing is
    // posted, nothing is thrown inside the call that started the operation.
    void aPostThatCannotBeBuiltFailsItsStep_data() { AddGenerations(); }
    void aPostThatCannotBeBuiltFailsItsStep()
    {
        QFETCH(int, engine);
        auto emu = MakeEmulator(engine);
        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        TRecorder rd(engine, emu->Port());
        TDataRdRecReserveItem item;
        item.Title = "日付なし";
        TOutcome outcome;
        rd.Arm(outcome);
        bool threw = false;
        try {
            rd.Rd.AddRecReserve(item);
        } catch (...) {
            threw = true;
        }
        QVERIFY(!threw);
        QCOMPARE(outcome.failed, 0);
        QVERIFY(platform::ProcessEventsUntil([&] { return outcome.Ended(); }, 5000));
        Settle();
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.code, kRdErrorStepFailed);
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(static_cast<int>(reports.size()), 1);
        QVERIFY(!rd.Driver().Running());
        QCOMPARE(emu->CountRequests("entry.htm"), 0);
        QCOMPARE(static_cast<int>(emu->Entries().size()), 3);
    }

    // A recorder name with path parts still dumps inside the program's debug
    // folder and replays from inside the replay folder.
    void aRecorderNameCannotLeaveItsFolder()
    {
        TProgramFolder folder;
        auto emu = MakeEmulator(kEngineX5);
        TRecorder rd(kEngineX5, emu->Port(), "../../out");
        rd.Rd.GetConfig()->DebugWrite = true;
        QCOMPARE(rd.Run([&] { rd.Rd.GetRecReserveList(); }).finished, 1);
        const QStringList inDebug = QDir(QString::fromStdString(folder.Program + "debug")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(inDebug.size(), 1);
        QVERIFY(!inDebug[0].contains('/'));
        QVERIFY(!QDir(QString::fromStdString(folder.Root + "out")).exists());
        QVERIFY(!QDir(QString::fromStdString(folder.Program + "out")).exists());
        const std::string replay = GetDebugReadFolder("../../out");
        QVERIFY(replay.rfind(folder.Root + "Debug/Debug_", 0) == 0);
        QVERIFY(replay.find("/../") == std::string::npos);
    }

    void theEngineChoosesTheDriver()
    {
        TGetRd rd;
        QVERIFY(!rd.Driver());
        rd.GetRecReserveList();   // no driver: nothing happens
        const struct { int engine; bool x5, h1, h1ex, xs48, xd91; } table[] = {
            {0, true, false, false, false, false}, {1, true, true, false, false, false},
            {2, true, false, false, false, false}, {3, true, true, true, false, false},
            {4, false, false, false, true, false}, {5, false, false, false, false, true},
        };
        for (const auto& row : table) {
            rd.SetEngine(row.engine);
            TGetRdStanderd* d = rd.Driver();
            QVERIFY(d);
            QCOMPARE(rd.Engine(), TRdEngine(row.engine));
            QCOMPARE(dynamic_cast<TGetRdX5*>(d) != nullptr, row.x5);
            QCOMPARE(dynamic_cast<TGetRdH1*>(d) != nullptr, row.h1);
            QCOMPARE(dynamic_cast<TGetRdH1Ex*>(d) != nullptr, row.h1ex);
            QCOMPARE(dynamic_cast<TGetRdXS48*>(d) != nullptr, row.xs48);
            QCOMPARE(dynamic_cast<TGetRdXD91*>(d) != nullptr, row.xd91);
        }
        rd.SetEngine(6);
        QVERIFY(!rd.Driver());
        QVERIFY(!rd.GetInfo());
        std::string text = "unchanged";
        rd.MakeMailCommand(TDataRdRecReserveItem(), text);
        QCOMPARE(text, std::string("unchanged"));
    }

    // RD-XS48 reads the frame page and stops at the list step for good.
    void theXs48ReadsOnlyTheFramePage()
    {
        auto emu = MakeEmulator(kEngineXD91);
        TRecorder rd(kEngineXS48, emu->Port());
        auto keep = std::make_unique<TDataRdRecReserveItem>();
        keep->Title = "残る";
        rd.List.Items.Add(std::move(keep));
        const TOutcome outcome = rd.Run([&] { rd.Rd.GetRecReserveList(); }, 800);
        QVERIFY(!outcome.Ended());
        QCOMPARE(Targets(*emu), std::vector<std::string>{"GET /reserve/b_rsv.htm"});
        QCOMPARE(static_cast<TGetRdXS48&>(rd.Driver()).PageId, emu->PageId());
        QCOMPARE(rd.List.Items.Count(), 1);
        rd.Rd.GetRdInfo();
        rd.Rd.DeleteRecReserve(0);
        Settle();
        QCOMPARE(static_cast<int>(emu->Requests().size()), 1);
    }
};

QTEST_MAIN(TestGetRdSteps)
#include "test_getrdsteps.moc"
