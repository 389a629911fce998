// The station and area list fetchers of the settings pages against loopback
// stand-ins of the OnTV Japan, SkyPerfecTV! and SkyPerfecTV!110 sites.
#include <QtTest>

#include <memory>
#include <vector>

#include "FetchTestKit.h"
#include "helpers/FakeOnTvSite.h"
#include "helpers/FakeSkyPerfectSite.h"
#include "tv/GetTvAnalogAdr.h"
#include "tv/GetTvChCs.h"
#include "tv/GetTvChOnTvJapanUv.h"
#include "tv/GetTvOnTvJapanBloadcast.h"
#include "tv/GetTvOnTvJapanEx.h"

using namespace fetchtest;
using testhelpers::TFakeHttpFault;
using testhelpers::TFakeHttpRequest;
using testhelpers::TFakeOnTvSite;
using testhelpers::TFakeSkyPerfectSite;
using testhelpers::TOnTvGrid;
using testhelpers::TOnTvHeaderStation;
using testhelpers::TOnTvOption;
using testhelpers::TSkySection;

namespace {

// Three loopback fake sites plus a program folder whose sites file names each one under its key.
// The folder is built after Listen so each address written is the one the site listens on. As the
// last member it is destroyed before the sites.
struct TSites {
    TFakeOnTvSite onTv;
    TFakeSkyPerfectSite sky{false};
    TFakeSkyPerfectSite sky110{true};
    std::unique_ptr<TProgramFolder> folder;

    TSites()
    {
        onTv.Listen();
        sky.Listen();
        sky110.Listen();
        folder = std::make_unique<TProgramFolder>(SitesLine("OnTvJapan", onTv.Address()) +
                                                  SitesLine("SkyPerfecTV", sky.Address()) +
                                                  SitesLine("SkyPerfecTV110", sky110.Address()));
    }
};

// Counts a fetcher's end events.
struct TEnds {
    int done = 0;
    int errors = 0;
    // Replaces any OnDone or OnError the fetcher had. The handlers capture this, so a TEnds must
    // stay where it was built and outlive the fetcher's requests. Counts accumulate across
    // requests, which later checks rely on, for example done reaching 2.
    explicit TEnds(TGetTvListFetcher& f)
    {
        f.OnDone = [this](TGetTvListFetcher*) { ++done; };
        f.OnError = [this](TGetTvListFetcher*) { ++errors; };
    }
    // The total number of ends of either kind, which RunToEnd uses to see that a request has
    // finished.
    int Count() const { return done + errors; }
};

// Runs manual time until the fetcher's request has ended, then a little
// longer so that a second end event would show.
bool RunToEnd(TGetTvListFetcher& f, const TEnds& ends, int maxMs = 30000)
{
    // Waits until an end has been counted and the fetcher is no longer running. The second run
    // never stops early, so it always spends 500 ms in which a duplicate end would raise the
    // counts.
    bool ended = RunManual([&] { return ends.Count() > 0 && !f.Running(); }, maxMs, [&] { return f.Client.Busy(); });
    RunManual([] { return false; }, 500, [&] { return f.Client.Busy(); });
    return ended;
}

// One station of a grid page's header: its name, its tv code and its ex code, in that order.
TOnTvHeaderStation Header(const std::string& name, const std::string& tv, const std::string& ex)
{
    return TOnTvHeaderStation{name, tv, ex};
}

}  // namespace

// Each slot runs one list fetcher against the fake sites under manual time and checks the requests
// sent and the items parsed.
class TestFetchLists : public QObject {
    Q_OBJECT

private slots:
    // The fixed clock is where the "20041214" and "0907" in the expected queries and grid paths
    // come from.
    void init()
    {
        platform::SetManualTime(true);
        SetClock(2004, 12, 14, 9, 7);
    }
    // Restores real time and the real clock so that later tests are unaffected.
    void cleanup()
    {
        platform::SetManualTime(false);
        platform::ClearNowForTest();
    }

    // The area page repeats code 130, breaks one name with CRLF, and leaves its last link
    // unclosed. Codes come back padded to four digits (130 gives "0130"), the line break is
    // removed from the name, and the repeat is not added twice.
    void areasAreTakenOnceAndAnUnclosedLinkEndsTheList()
    {
        TSites sites;
        sites.onTv.SetAreaPage(TFakeOnTvSite::AreaPage(
            {{"130", "東京"}, {"140", "神奈\r\n川"}, {"130", "東京"}, {"150", "千葉"}}, false));
        TGetTvAnalogAdr f;
        TEnds ends(f);
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(ends.errors, 0);
        QCOMPARE(sites.onTv.BadQueries(), 0);
        const TFakeHttpRequest& r = sites.onTv.Requests().at(0);
        QCOMPARE(r.Query, std::string("s_hiduke=20041214&s_jikan=0907&tv=1&force=1"));
        QCOMPARE(f.Items.Count(), 2);   // the advert before the banner's end and the unclosed link are not areas
        QCOMPARE(f.Items.GetItem(0)->Code, std::string("0130"));
        QCOMPARE(f.Items.GetItem(0)->Name, std::string("東京"));
        QCOMPARE(f.Items.GetItem(1)->Code, std::string("0140"));
        QCOMPARE(f.Items.GetItem(1)->Name, std::string("神奈川"));
        // Asking again leaves each area once.
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(f.Items.Count(), 2);
    }

    // The first answer is held back 400 ms. The second Request, sent while it is in flight, must
    // be the only one to end, with its own two areas, while the late first answer is ignored.
    void aSecondQuickRequestAbandonsTheFirst()
    {
        TSites sites;
        sites.onTv.SetAreaPage(TFakeOnTvSite::AreaPage({{"130", "東京"}}));
        sites.onTv.QueueFault(TFakeHttpFault::Slow, 1, 400);
        TGetTvAnalogAdr f;
        TEnds ends(f);
        f.Request();
        // Real event processing until the fake has logged the first request, so the second Request
        // overlaps it.
        QVERIFY(platform::ProcessEventsUntil([&] { return sites.onTv.Requests().size() == 1; }, 20000));
        sites.onTv.SetAreaPage(TFakeOnTvSite::AreaPage({{"270", "大阪"}, {"280", "兵庫"}}));
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        platform::ProcessEventsUntil([] { return false; }, 600);   // the first answer would have come by now
        QCOMPARE(ends.done, 1);
        QCOMPARE(f.Items.Count(), 2);
        QCOMPARE(f.Items.GetItem(0)->Name, std::string("大阪"));
    }

    // Five faults are queued, yet only one request reaches the site: a failed area request ends in
    // an error without the retries the page fetchers make.
    void aFailedAreaRequestIsReportedAtOnce()
    {
        TSites sites;
        sites.onTv.QueueFault(TFakeHttpFault::CloseEmpty, 5);
        TGetTvAnalogAdr f;
        TEnds ends(f);
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
        QCOMPARE(sites.onTv.Requests().size(), std::size_t(1));
    }

    // Each selector option gives a name, an area, a page and a channel number. Page "1" maps to
    // PageNo 0 and "2" to 1, while an empty page also gives 0. An empty number gives ChannelTv 0.
    // ChannelEx is always -1 and Mode 0 for these stations.
    void terrestrialStationsComeFromTheSelector()
    {
        TSites sites;
        TOnTvGrid grid;
        grid.Options = {TOnTvOption{"ＮＨＫ総合", "0130", "1", "1024"}, TOnTvOption{"Ｅ\r\nテレ", "0130", "2", "1032"},
                        TOnTvOption{"NoPage", "0130", "", "1040"}, TOnTvOption{"NoNumber", "0130", "3", ""}};
        sites.onTv.SetGridPage("0130", 1, "", "", TFakeOnTvSite::GridPage(grid));
        TGetTvChOnTvJapanUv f;
        TEnds ends(f);
        f.Request("0130");
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(sites.onTv.BadQueries(), 0);
        QCOMPARE(sites.onTv.GridRequests().at(0), std::string("0130/1/20041214/0907"));
        QCOMPARE(f.Items.Count(), 4);
        const TDataTvChannelItem* a = f.Items.GetItem(0);
        QCOMPARE(a->Name, std::string("ＮＨＫ総合"));
        QCOMPARE(a->PageNo, 0);
        QCOMPARE(a->AdrNo, std::string("0130"));
        QCOMPARE(a->ChannelTv, 1024);
        QCOMPARE(a->ChannelEx, -1);
        QCOMPARE(int(a->Mode), 0);
        QVERIFY(a->UseTvGuide);
        QCOMPARE(a->GenreName, std::string("地上波・BS・CS"));
        QCOMPARE(f.Items.GetItem(1)->Name, std::string("Ｅテレ"));
        QCOMPARE(f.Items.GetItem(1)->PageNo, 1);
        QCOMPARE(f.Items.GetItem(2)->PageNo, 0);
        QCOMPARE(f.Items.GetItem(3)->ChannelTv, 0);

        // A selector without options: done, with no station.
        TOnTvGrid empty;
        sites.onTv.SetGridPage("0200", 1, "", "", TFakeOnTvSite::GridPage(empty));
        f.Request("0200");
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 2);
        QCOMPARE(f.Items.Count(), 0);
    }

    // Columns: how many pages without a selector come before a good page, and whether the request
    // should end in done.
    void unusablePagesAreAskedForAgainAfterAWait_data()
    {
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("done");
        QTest::newRow("four failures end in one error") << 4 << false;
        QTest::newRow("success after three failures") << 3 << true;
    }
    // Either way there are four sends, a first and three retries. With four bad pages the request
    // ends in one error; with three, the fourth page is good and the station is taken.
    void unusablePagesAreAskedForAgainAfterAWait()
    {
        QFETCH(int, failures);
        QFETCH(bool, done);
        TSites sites;
        TOnTvGrid noSelector;
        noSelector.Selector = false;
        TOnTvGrid good;
        good.Options = {TOnTvOption{"A", "0130", "1", "1024"}};
        int served = 0;
        std::vector<int> at;
        int elapsed = 0;
        // Serves the bad page for the first `failures` sends and logs the manual time of each send
        // in at.
        sites.onTv.GridPages = [&](const TFakeHttpRequest&) {
            at.push_back(elapsed);
            return TFakeOnTvSite::GridPage(++served <= failures ? noSelector : good);
        };
        TGetTvChOnTvJapanUv f;
        TEnds ends(f);
        f.Request("0130");
        // The extra callback adds 100 to elapsed on each step of the run, so at holds the manual
        // times of the sends.
        RunManual([&] { return ends.Count() > 0; }, 30000, [&] { return f.Client.Busy(); }, [&] { elapsed += 100; });
        QCOMPARE(ends.done, done ? 1 : 0);
        QCOMPARE(ends.errors, done ? 0 : 1);
        QCOMPARE(served, 4);
        // 1 s, 2 s, 4 s between the sends.
        QVERIFY(at[1] - at[0] >= 1000 && at[2] - at[1] >= 2000 && at[3] - at[2] >= 4000);
        QCOMPARE(f.Items.Count(), done ? 1 : 0);
    }

    // Header pages 1 to 3 carry stations and page 4 is empty, which ends the walk. OnPage fires
    // only for the three pages with stations, although four are asked for.
    void stationHeaderIsWalkedPageByPage()
    {
        TSites sites;
        auto page = [](std::vector<TOnTvHeaderStation> header) {
            TOnTvGrid g;
            g.Header = std::move(header);
            return TFakeOnTvSite::GridPage(g);
        };
        // "B\n" checks that the line break is removed from the name.
        sites.onTv.SetGridPage("1000", 1, "", "", page({Header("A", "5001", "101"), Header("B\n", "5002", "102")}));
        sites.onTv.SetGridPage("1000", 2, "", "", page({Header("C", "5003", "1o3")}));
        sites.onTv.SetGridPage("1000", 3, "", "", page({Header("D", "x", "104")}));
        sites.onTv.SetGridPage("1000", 4, "", "", page({}));
        TGetTvOnTvJapanEx f;
        TEnds ends(f);
        int pages = 0;
        f.OnPage = [&](TGetTvListFetcher*) { ++pages; };
        // Kind 1 asks for grid code "1000", which becomes each station's AdrNo, with Mode 1.
        f.RequestKind(1);
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(pages, 3);
        QCOMPARE(sites.onTv.GridRequests(),
                 (std::vector<std::string>{"1000/1/20041214/0907", "1000/2/20041214/0907", "1000/3/20041214/0907",
                                           "1000/4/20041214/0907"}));
        QCOMPARE(f.Items.Count(), 4);
        const TDataTvChannelItem* b = f.Items.GetItem(1);
        QCOMPARE(b->Name, std::string("B"));
        QCOMPARE(b->ChannelTv, 5002);
        QCOMPARE(b->ChannelEx, 102);
        QCOMPARE(b->AdrNo, std::string("1000"));
        QCOMPARE(int(b->Mode), 1);
        QVERIFY(b->UseTvGuide);
        QCOMPARE(f.Items.GetItem(2)->PageNo, 1);
        // The tv code "x" on page 3 likewise gives ChannelTv 0.
        QCOMPARE(f.Items.GetItem(2)->ChannelEx, -1);   // "1o3" is not a number
        QCOMPARE(f.Items.GetItem(3)->ChannelTv, 0);
        // Items is kept: asking again lists every station twice.
        f.RequestKind(1);
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(f.Items.Count(), 8);
        // A provider's stations are of Mode 4 under its own code.
        sites.onTv.SetGridPage("0567", 1, "", "", page({Header("Cable", "6001", "11")}));
        // Cleared by hand because the fetcher keeps Items across requests.
        f.Items.Clear();
        f.RequestArea("0567");
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(f.Items.Count(), 1);
        QCOMPARE(int(f.Items.GetItem(0)->Mode), 4);
        QCOMPARE(f.Items.GetItem(0)->AdrNo, std::string("0567"));
    }

    // The first page lacks the grid's start marker. Although it lists a station, it counts as a
    // failed page: it is asked for four times, then one error ends the request with no items.
    void aFirstHeaderPageWithoutTheGridIsAFailure()
    {
        TSites sites;
        TOnTvGrid broken;
        broken.StartMarker = false;
        broken.Header = {Header("A", "5001", "101")};
        sites.onTv.SetGridPage("3001", 1, "", "", TFakeOnTvSite::GridPage(broken));
        TGetTvOnTvJapanEx f;
        TEnds ends(f);
        f.RequestKind(3);
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
        QCOMPARE(sites.onTv.Requests().size(), std::size_t(4));
        QCOMPARE(f.Items.Count(), 0);
    }

    // Every page lists a station, so no empty page ever ends the walk. It stops at kMaxPages
    // requests with one item per page, which makes 100 items.
    void theHeaderWalkEndsAfterAHundredPages()
    {
        TSites sites;
        sites.onTv.GridPages = [](const TFakeHttpRequest& r) {
            TOnTvGrid g;
            g.Header = {Header("S" + r.Param("page"), "5001", "101")};
            return TFakeOnTvSite::GridPage(g);
        };
        TGetTvOnTvJapanEx f;
        TEnds ends(f);
        f.RequestKind(2);
        // 100 round trips need a longer run than the default 30 s.
        QVERIFY(RunToEnd(f, ends, 120000));
        QCOMPARE(ends.done, 1);
        QCOMPARE(sites.onTv.Requests().size(), std::size_t(TGetTvOnTvJapanEx::kMaxPages));
        QCOMPARE(f.Items.Count(), 100);
        QCOMPARE(f.Code, std::string("3003"));
    }

    // A postal code is sent in a fixed query. Each provider's name, with its line break removed,
    // goes to NameInfo and its code to Value, while NameList stays empty.
    void cableProvidersOfAPostalCode()
    {
        TSites sites;
        sites.onTv.SetProviderPage(TFakeOnTvSite::ProviderPage({{"0561", "ケーブルA"}, {"0562", "ケーブル\r\nB"}}));
        TGetTvOnTvJapanBloadcast f;
        TEnds ends(f);
        f.Request("1000001");
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(sites.onTv.Requests().at(0).Query,
                 std::string("Decode=E&s_jikan=0500&s_hiduke=20041214&hour_select=6&s_zip=1000001&x=11&y=9"));
        QCOMPARE(f.Providers.Count(), 2);
        QCOMPARE(f.Providers.GetItem(0)->NameInfo, std::string("ケーブルA"));
        QCOMPARE(f.Providers.GetItem(0)->Value, std::string("0561"));
        QCOMPARE(f.Providers.GetItem(1)->NameInfo, std::string("ケーブルB"));
        QVERIFY(f.Providers.GetItem(0)->NameList.empty());
        // No provider for the code: an error at once, without asking again.
        sites.onTv.SetProviderPage(TFakeOnTvSite::ProviderPage({}));
        f.Request("9999999");
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
        // Two requests in all, one per Request: an empty provider page is not asked for again.
        QCOMPARE(sites.onTv.Requests().size(), std::size_t(2));
    }

    // Two genre sections of three stations each. The genre name comes from the section heading.
    // "2x1" gives ChannelEx 0 and the CRLF inside a name is removed. These stations have Mode 1,
    // UseCsAnalog set and ChannelTv 0.
    void skyPerfectStationList()
    {
        TSites sites;
        std::vector<TSkySection> sections = {
            TSkySection{"映画", {{"101", "スター"}, {"102", "シネマ"}, {"103", "洋画"}}},
            TSkySection{"音楽", {{"2x1", "ミュージック"}, {"202", "歌\r\n謡"}, {"203", "ジャズ"}}}};
        sites.sky.SetChannelPage(TFakeSkyPerfectSite::ChannelPage(sections, true, true, true));
        TGetTvChCs f;
        TEnds ends(f);
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(sites.sky.Requests().at(0).Target, std::string("/prog/channel/"));
        // The last row of a section right before its end marker ends only the section.
        QCOMPARE(f.Items.Count(), 6);
        QCOMPARE(f.Items.GetItem(0)->Name, std::string("スター"));
        QCOMPARE(f.Items.GetItem(0)->ChannelEx, 101);
        QCOMPARE(f.Items.GetItem(2)->GenreName, std::string("映画"));
        QCOMPARE(f.Items.GetItem(3)->GenreName, std::string("音楽"));
        QCOMPARE(f.Items.GetItem(3)->ChannelEx, 0);
        QCOMPARE(f.Items.GetItem(4)->Name, std::string("歌謡"));
        QCOMPARE(int(f.Items.GetItem(5)->Mode), 1);
        QVERIFY(f.Items.GetItem(5)->UseCsAnalog);
        QCOMPARE(f.Items.GetItem(5)->ChannelTv, 0);

        // Without the opening list marker the page is read from its start.
        sites.sky.SetChannelPage(TFakeSkyPerfectSite::ChannelPage(sections, false, true));
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(f.Items.Count(), 6);

        // Without the closing list marker it is a failed request.
        sites.sky.ClearRequests();
        sites.sky.SetChannelPage(TFakeSkyPerfectSite::ChannelPage(sections, true, false));
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
        QCOMPARE(sites.sky.Requests().size(), std::size_t(4));
        QCOMPARE(f.Items.Count(), 0);
    }

    void skyPerfect110StationList()
    {
        TSites sites;
        std::vector<TSkySection> sections = {TSkySection{"映画", {{"201", "シネマ"}, {"202", "洋画"}}},
                                             TSkySection{"スポーツ", {{"301", "サッカー"}}}};
        sites.sky110.SetChannelPage(TFakeSkyPerfectSite::Channel110Page(sections));
        TGetTvChCs110 f;
        TEnds ends(f);
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.done, 1);
        QCOMPARE(sites.sky110.Requests().at(0).Target, std::string("/prog110/channel/index.html"));
        QCOMPARE(f.Items.Count(), 3);
        QCOMPARE(f.Items.GetItem(1)->Name, std::string("洋画"));
        QCOMPARE(f.Items.GetItem(1)->ChannelEx, 202);
        QCOMPARE(f.Items.GetItem(2)->GenreName, std::string("スポーツ"));
        QCOMPARE(int(f.Items.GetItem(2)->Mode), 2);
        QVERIFY(f.Items.GetItem(2)->UseCsDigital);

        sites.sky110.SetChannelPage(TFakeSkyPerfectSite::Channel110Page(sections, false));
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
    }

    // Each request is reset, so the fetcher sends four times, records 3 retries and ends with
    // exactly one error.
    void networkFailuresAreRetriedThreeTimes()
    {
        TSites sites;
        sites.sky.FaultFor = [](const TFakeHttpRequest&) { return TFakeHttpFault::Reset; };
        TGetTvChCs f;
        TEnds ends(f);
        f.Request();
        QVERIFY(RunToEnd(f, ends));
        QCOMPARE(ends.errors, 1);
        QCOMPARE(ends.done, 0);
        QCOMPARE(sites.sky.Requests().size(), std::size_t(4));
        QCOMPARE(f.Retries, 3);
    }
};

QTEST_MAIN(TestFetchLists)
#include "test_fetchlists.moc"
