// The download orchestrator: which fetchers it makes, its tick, the read
// state it passes on, and what the fetchers do without a site address; the
// sites file and the retry wait.
#include <QtTest>

#include <memory>
#include <stdexcept>
#include <vector>

#include "FetchTestKit.h"
#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "net/WinSockHttpVClient.h"
#include "platform/Barrier.h"
#include "support/StringListKey.h"
#include "tv/GetTvAnalog.h"
#include "tv/GetTvChCs.h"
#include "tv/GetTvCs.h"
#include "tv/GetTvRetry.h"
#include "tv/GetTvSchedule.h"
#include "tv/GetTvSites.h"

using namespace fetchtest;

namespace {

// A fetcher that counts its ticks, and throws when told to.
class TCountingFetcher : public TGetTvStanderd {
public:
    // The tick count goes to an int the test owns, so it can be read whatever becomes of the
    // fetcher. Once owner's timer is seen enabled during a tick, timerWasOn stays true.
    TCountingFetcher(int& ticks, bool throws, TGetTvSchedule* owner) : ticks_(ticks), throws_(throws), owner_(owner) {}
    void Tick() override
    {
        ++ticks_;
        timerWasOn = timerWasOn || owner_->Timer.Enabled();
        if (throws_)
            throw std::runtime_error("broken page");
    }
    bool timerWasOn = false;

private:
    int& ticks_;
    bool throws_;
    TGetTvSchedule* owner_;
};

}  // namespace

// Drives TGetTvSchedule with a test model, mostly under manual time: the fetchers it creates, its
// tick, its read state and how fetchers behave when a site is missing or down.
class TestFetchSchedule : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        platform::SetManualTime(true);
        SetClock(2004, 12, 14, 13, 0);
    }
    // Also removes the exception reporter that the tick test installs.
    void cleanup()
    {
        platform::SetManualTime(false);
        platform::ClearNowForTest();
        platform::SetExceptionReporter(nullptr);
    }

    // Sources are expected in the order stations first use them, scanning stations in list order.
    // Within one station the grid comes before SkyPerfecTV!, as "cg" shows, and hidden stations
    // count like visible ones.
    void fetchersFollowTheFirstUseOfEachSource_data()
    {
        QTest::addColumn<QString>("stations");   // per station: g (grid), c (SkyPerfecTV!), d (110), - none; ! hidden
        QTest::addColumn<QByteArrayList>("sources");   // source names (Shift_JIS bytes)
        QTest::newRow("110 first, then the grid") << "d g g" << QByteArrayList{"スカパー! 110", "ON TV JAPAN"};
        QTest::newRow("no source flag") << "- -" << QByteArrayList{};
        QTest::newRow("hidden stations count") << "!c" << QByteArrayList{"スカパー"};
        QTest::newRow("all three") << "g c d c" << QByteArrayList{"ON TV JAPAN", "スカパー", "スカパー! 110"};
        QTest::newRow("grid before sheet within a station") << "cg" << QByteArrayList{"ON TV JAPAN", "スカパー"};
    }
    void fetchersFollowTheFirstUseOfEachSource()
    {
        QFETCH(QString, stations);
        QFETCH(QByteArrayList, sources);
        TProgramFolder folder;
        TTestModel model;
        // Each space-separated token becomes one station, whose flags come from the letters in it.
        for (const QString& s : stations.split(' ')) {
            TDataTvChannelItem* st = model.Channel.Items.Add();
            st->Visible = !s.contains('!');
            st->UseTvGuide = s.contains('g');
            st->UseCsAnalog = s.contains('c');
            st->UseCsDigital = s.contains('d');
        }
        TGetTvSchedule orchestrator;
        orchestrator.DM = &model;
        // One fetcher per source in use, each pointed at the orchestrator and at the model's
        // schedule items. The timer is left stopped, with a 100 ms interval.
        orchestrator.CreateFetchers();
        QByteArrayList made;
        for (const auto& f : orchestrator.Fetchers) {
            made << QByteArray::fromStdString(f->SourceName);
            QCOMPARE(f->Owner, &orchestrator);
            QCOMPARE(f->Store, &model.Schedule.Items);
        }
        QCOMPARE(made, sources);
        QVERIFY(!orchestrator.Timer.Enabled());
        QCOMPARE(orchestrator.Timer.Interval(), 100);
        // Making them again replaces them.
        orchestrator.CreateFetchers();
        QCOMPARE(int(orchestrator.Fetchers.size()), sources.size());
    }

    // One fetcher throws on every tick and the other never does. Each of three 100 ms ticks still
    // runs both and reports the exception once, and the timer keeps running.
    void tickRunsEveryFetcherEvenWhenOneThrows()
    {
        int reports = 0;
        platform::SetExceptionReporter([&](const std::string&) { ++reports; });
        TTestModel model;
        TGetTvSchedule orchestrator;
        orchestrator.DM = &model;
        int broken = 0, good = 0;
        orchestrator.Fetchers.push_back(std::make_unique<TCountingFetcher>(broken, true, &orchestrator));
        // A raw pointer is kept so that timerWasOn can be read after Fetchers has taken ownership.
        auto* second = new TCountingFetcher(good, false, &orchestrator);
        orchestrator.Fetchers.emplace_back(second);
        orchestrator.Start();
        for (int i = 0; i < 3; ++i)
            platform::AdvanceManualTime(100);
        QCOMPARE(broken, 3);
        QCOMPARE(good, 3);
        QCOMPARE(reports, 3);
        QVERIFY(orchestrator.Timer.Enabled());
        // The orchestrator's timer is off while its fetchers tick.
        QVERIFY(!second->timerWasOn);   // a tick never runs inside another
        orchestrator.FreeFetchers();
        QVERIFY(!orchestrator.Timer.Enabled());
        QVERIFY(orchestrator.Fetchers.empty());
    }

    // Three stations, one per source, and two read days. The first orchestrator marks grid page 0
    // read and saves one section per fetcher. A second orchestrator over the same model must see
    // that flag again.
    void readStatePassesThroughEveryFetcher()
    {
        TProgramFolder folder;
        TTestModel model;
        AddTvGuideStation(model.Channel, "A", 1024);
        AddCsStation(model.Channel, "B", 101, 1);
        AddCsStation(model.Channel, "C", 201, 2);
        model.ReadDayValue = 2;
        TStringListKey file;
        {
            TGetTvSchedule orchestrator;
            orchestrator.DM = &model;
            orchestrator.CreateFetchers();
            orchestrator.PrepareRun();
            auto* grid = dynamic_cast<TGetTvAnalog*>(orchestrator.Fetchers[0].get());
            // Moving to the next page is what leaves page 0 marked as read.
            grid->NextPage();
            QVERIFY(orchestrator.SaveReadState(file));
        }
        QCOMPARE(file.SectionCount(), 3);
        QCOMPARE(file.SectionName(0), std::string("TvA"));
        QCOMPARE(file.SectionName(1), std::string("TvCsA"));
        QCOMPARE(file.SectionName(2), std::string("TvCs110"));
        TGetTvSchedule again;
        again.DM = &model;
        again.CreateFetchers();
        // The state is loaded after CreateFetchers and before PrepareRun, and the read flag
        // survives PrepareRun. Two read days give 10 grid pages and 2 sheet pages.
        QVERIFY(again.LoadReadState(file));
        again.PrepareRun();
        auto* grid = dynamic_cast<TGetTvAnalog*>(again.Fetchers[0].get());
        QCOMPARE(grid->Pages.Count(), 10);
        QVERIFY(grid->Pages.GetItem(0)->Readed);
        QVERIFY(!grid->Pages.GetItem(1)->Readed);
        QCOMPARE(dynamic_cast<TGetTvCs*>(again.Fetchers[1].get())->Pages.Count(), 2);
    }

    // Each row leaves the OnTvJapan key with no usable address. PORT is replaced with the fake's
    // real port, so only the flaw the row names makes the address unusable.
    void aSourceWithoutSiteReportsOneErrorAndFetchesNothing_data()
    {
        QTest::addColumn<QByteArray>("sites");   // the lines of sites.ini, "none" for no file
        QTest::newRow("no sites file") << QByteArray("none");
        QTest::newRow("key missing") << QByteArray("SkyPerfecTV=127.0.0.1:PORT\r\n");
        QTest::newRow("empty") << QByteArray("OnTvJapan=\r\n");
        QTest::newRow("port 0") << QByteArray("OnTvJapan=127.0.0.1:0\r\n");
        QTest::newRow("blank inside") << QByteArray("OnTvJapan=127.0.0.1 evil:PORT\r\n");
    }
    void aSourceWithoutSiteReportsOneErrorAndFetchesNothing()
    {
        QFETCH(QByteArray, sites);
        testhelpers::TFakeOnTvSite site;
        QVERIFY(site.Listen());
        std::string lines = sites == "none" ? std::string() : sites.toStdString();
        // Only the first PORT is replaced.
        std::size_t at = lines.find("PORT");
        if (at != std::string::npos)
            lines.replace(at, 4, std::to_string(site.Port()));
        TProgramFolder folder(lines);
        TTestModel model;
        AddTvGuideStation(model.Channel, "A", 1024);
        TGetTvSchedule orchestrator;
        orchestrator.DM = &model;
        orchestrator.CreateFetchers();
        auto* grid = dynamic_cast<TGetTvAnalog*>(orchestrator.Fetchers.at(0).get());
        QVERIFY(!grid->Site().Valid);
        int errors = 0;
        // Every error from the grid must carry kTvErrorNoSite.
        grid->OnError = [&](TGetTvStanderd*, int code) {
            ++errors;
            QCOMPARE(code, kTvErrorNoSite);
        };
        orchestrator.PrepareRun();
        orchestrator.Start();
        // Fifty 100 ms ticks, 5 s of manual time, still give exactly one error, leave the fetcher
        // idle at page 0, and send nothing to the fake.
        for (int i = 0; i < 50; ++i) {
            platform::AdvanceManualTime(100);
            platform::ProcessPendingEvents();
        }
        QCOMPARE(errors, 1);
        QVERIFY(!grid->Busy);
        QCOMPARE(grid->PageIndex, 0);
        QCOMPARE(site.Requests().size(), std::size_t(0));

        // A station-list fetcher ends every request with one error, from the loop.
        TGetTvChCs list;
        int listErrors = 0, done = 0;
        list.OnError = [&](TGetTvListFetcher*) { ++listErrors; };
        list.OnDone = [&](TGetTvListFetcher*) { ++done; };
        if (list.Site().Valid)
            return;   // the SkyPerfecTV! row has its address
        list.Request();
        // Request itself raises nothing; the error comes only once events are processed.
        QCOMPARE(listErrors, 0);
        QVERIFY(platform::ProcessEventsUntil([&] { return listErrors == 1; }, 20000));
        list.Request();
        QVERIFY(platform::ProcessEventsUntil([&] { return listErrors == 2; }, 20000));
        QCOMPARE(done, 0);
    }

    // A site down for the whole run: after three records passed over in a
    // row its fetcher stops, with one more error for the site and no further
    // request, minutes into the run instead of hours; the other fetcher reads
    // all its pages, and the next run tries the site again.
    void aSiteThatStaysDownIsGivenUpAndTheOthersGoOn()
    {
        testhelpers::TFakeOnTvSite down;
        testhelpers::TFakeSkyPerfectSite up;
        QVERIFY(down.Listen() && up.Listen());
        // Every request to this site is closed with no answer, while the SkyPerfecTV! fake answers
        // normally.
        down.FaultFor = [](const testhelpers::TFakeHttpRequest&) { return testhelpers::TFakeHttpFault::CloseEmpty; };
        TProgramFolder folder(SitesLine("OnTvJapan", down.Address()) + SitesLine("SkyPerfecTV", up.Address()));
        TTestModel model;
        // Seven read days give more than 20 grid pages, far more than the fetcher should try
        // before giving up.
        model.ReadDayValue = 7;
        AddTvGuideStation(model.Channel, "A", 1024);
        AddCsStation(model.Channel, "CS", 101, 1);
        TGetTvSchedule orchestrator;
        orchestrator.DM = &model;
        orchestrator.CreateFetchers();
        auto* grid = dynamic_cast<TGetTvAnalog*>(orchestrator.Fetchers.at(0).get());
        auto* sheets = dynamic_cast<TGetTvCs*>(orchestrator.Fetchers.at(1).get());
        QVERIFY(grid && sheets);
        int gridErrors = 0, sheetErrors = 0;
        std::vector<int> gridCodes;
        grid->OnError = [&](TGetTvStanderd*, int code) {
            ++gridErrors;
            gridCodes.push_back(code);
        };
        sheets->OnError = [&](TGetTvStanderd*, int) { ++sheetErrors; };
        orchestrator.PrepareRun();
        QVERIFY(grid->Pages.Count() > 20);   // a week of grid pages
        orchestrator.Start();
        int elapsed = 0;
        auto inFlight = [&] { return grid->Client.Busy() || sheets->Client.Busy(); };
        // Runs until the grid fetcher has given up and the sheet fetcher has passed its last page,
        // with at most 10 minutes of manual time. elapsed counts 100 ms per step.
        QVERIFY(RunManual([&] { return grid->SiteGivenUp() && sheets->PageIndex >= sheets->Pages.Count(); },
                          10 * 60 * 1000, inFlight, [&] { elapsed += 100; }));
        QVERIFY2(elapsed <= 4 * 60 * 1000, qPrintable(QString::number(elapsed)));
        // One error per record passed over, then one for the site.
        QCOMPARE(gridErrors, TGetTvStanderd::kSiteGiveUps + 1);
        QCOMPARE(gridCodes.back(), kTvErrorSiteGivenUp);
        for (int i = 0; i < TGetTvStanderd::kSiteGiveUps; ++i)
            QCOMPARE(gridCodes[static_cast<size_t>(i)], int(TWinSockHttpVClient::kErrorNoAnswer));
        // Each record passed over was tried kRecordAttempts times, and there are no requests
        // beyond these.
        QCOMPARE(int(down.Requests().size()), TGetTvStanderd::kSiteGiveUps * TGetTvStanderd::kRecordAttempts);
        // The page index stops just past the records passed over, and no page is marked read.
        QCOMPARE(grid->PageIndex, TGetTvStanderd::kSiteGiveUps);
        for (int i = 0; i < grid->Pages.Count(); ++i)
            QVERIFY(!grid->Pages.GetItem(i)->Readed);
        QCOMPARE(sheetErrors, 0);
        for (int i = 0; i < sheets->Pages.Count(); ++i)
            QVERIFY(sheets->Pages.GetItem(i)->Readed);

        // An hour later nothing more has been asked or raised.
        RunManual([] { return false; }, 60 * 60 * 1000, inFlight, nullptr, 60000);
        QCOMPARE(int(down.Requests().size()), TGetTvStanderd::kSiteGiveUps * TGetTvStanderd::kRecordAttempts);
        QCOMPARE(gridErrors, TGetTvStanderd::kSiteGiveUps + 1);

        // A new run asks the site again.
        down.FaultFor = nullptr;
        orchestrator.PrepareRun();
        QVERIFY(!grid->SiteGivenUp());
        QVERIFY(RunManual([&] { return grid->PageIndex >= grid->Pages.Count() && !grid->Busy; }, 10 * 60 * 1000,
                          inFlight));
        QCOMPARE(gridErrors, TGetTvStanderd::kSiteGiveUps + 1);
        QVERIFY(grid->Pages.GetItem(0)->Readed);
    }

    void siteAddresses_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << QByteArray("www.example.jp") << true << QByteArray("www.example.jp") << 80;
        QTest::newRow("host and port") << QByteArray(" 127.0.0.1:8080 ") << true << QByteArray("127.0.0.1") << 8080;
        QTest::newRow("empty") << QByteArray("") << false << QByteArray("") << 80;
        QTest::newRow("only a port") << QByteArray(":80") << false << QByteArray("") << 80;
        QTest::newRow("port too big") << QByteArray("a.jp:65536") << false << QByteArray("") << 80;
        QTest::newRow("port not a number") << QByteArray("a.jp:8o") << false << QByteArray("") << 80;
        QTest::newRow("empty port") << QByteArray("a.jp:") << false << QByteArray("") << 80;
        QTest::newRow("line break") << QByteArray("a.jp\r\nX-Evil: 1") << false << QByteArray("") << 80;
        QTest::newRow("slash") << QByteArray("a.jp/path") << false << QByteArray("") << 80;
    }
    void siteAddresses()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, host);
        QFETCH(int, port);
        TGetTvSiteAddress a = ParseTvSiteAddress(text.toStdString());
        QCOMPARE(a.Valid, valid);
        // Host and port are compared only for valid rows.
        if (valid) {
            QCOMPARE(QByteArray::fromStdString(a.Host), host);
            QCOMPARE(a.Port, port);
        }
    }

    // The sites.ini in the data directory must give a parseable address for each of the three
    // sources in its Sites section.
    void shippedSitesFileNamesEverySource()
    {
        std::string bytes;
        QVERIFY(platform::ReadWholeFile(std::string(TIVALO_DATA_DIR) + "/sites.ini", bytes));
        TStringListKey key;
        key.LoadFromStrings(TStringListKey::SplitFileText(bytes));
        const TStringListEx* section = key.GetSection("Sites");
        QVERIFY(section);
        for (TGetTvSite s : {TGetTvSite::OnTvJapan, TGetTvSite::SkyPerfecTV, TGetTvSite::SkyPerfecTV110})
            QVERIFY(ParseTvSiteAddress(section->ReadString(GetTvSiteKey(s), "")).Valid);
    }

    // Each failure doubles the wait from 1000 ms, so after 32000 the next doubling to 64000 is
    // capped at 60000. Each wait is checked to run its callback exactly when it ends, never a
    // millisecond earlier.
    void retryWaitGrowsFromOneSecondToOneMinute()
    {
        TGetTvRetryDelay delay;
        std::vector<int> waits;
        for (int i = 0; i < 9; ++i) {
            // NextDelayMs, read before Failed, is the wait that Failed then uses.
            waits.push_back(delay.NextDelayMs());
            int ran = 0;
            delay.Failed([&] { ++ran; });
            QVERIFY(delay.Waiting());
            platform::AdvanceManualTime(waits.back() - 1);
            QCOMPARE(ran, 0);   // never at once, never early
            platform::AdvanceManualTime(1);
            QCOMPARE(ran, 1);
            QVERIFY(!delay.Waiting());
        }
        QCOMPARE(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000}));
        // Success resets the wait to 1000 ms, and Cancel drops a pending callback so that it never
        // runs.
        delay.Succeeded();
        QCOMPARE(delay.NextDelayMs(), 1000);
        int ran = 0;
        delay.Failed([&] { ++ran; });
        delay.Cancel();
        platform::AdvanceManualTime(5000);
        QCOMPARE(ran, 0);
    }
};

QTEST_MAIN(TestFetchSchedule)
#include "test_fetchschedule.moc"
