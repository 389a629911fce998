// The BS digital, SkyPerfecTV! and SkyPerfecTV!110 station pages against
// the loopback OnTV Japan and SkyPerfecTV! sites: fetching, merging, the
// station list caches, genres and the check rules.
#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include "ConfigTvChKit.h"
#include "support/StringListKey.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/FrameConfigTvChBsD.h"
#include "ui/FrameConfigTvChCATV.h"
#include "ui/FrameConfigTvChCs.h"
#include "ui/FrameConfigTvChUv.h"

using namespace tvchtest;

namespace {

using TStrings = std::vector<std::string>;

// BS digital: BS1..BS3 on grid page 1, BS4 on page 2.
void ServeBs(TSites& sites)
{
    // Each HeaderPage triple gives a station's name, its ChannelTv and its ChannelEx. BS1, for
    // example, becomes ChannelTv 101 and ChannelEx 101 under AdrNo "3001".
    sites.onTv.SetGridPage("3001", 1, "", "",
                           HeaderPage({{"BS1", "101", "101"}, {"BS2", "102", "102"}, {"BS3", "103", "103"}}));
    // A second grid page, so the BS fetch must follow pages. BS4 ends up with PageNo 1, because
    // PageNo counts from 0.
    sites.onTv.SetGridPage("3001", 2, "", "", HeaderPage({{"BS4", "104", "104"}}));
}

// SkyPerfecTV!: the list has 映画A, 映画B (映画) and 音楽A (音楽); the grid
// knows 映画A and グリッドX, which the list lacks.
void ServeCs(TSites& sites)
{
    // Each TSkySection's title becomes the GenreName of its stations, and each number becomes
    // their ChannelEx (映画B gets 301 and 映画).
    sites.sky.SetChannelPage(TFakeSkyPerfectSite::ChannelPage(
        {TSkySection{"映画", {{"300", "映画A"}, {"301", "映画B"}}}, TSkySection{"音楽", {{"310", "音楽A"}}}}));
    // The grid writes 映画Ａ with a full-width letter, yet the merge yields one 映画A row carrying the
    // list's name, ChannelEx 300 and the grid's ChannelTv 5300. グリッドX has no list entry, so it is
    // kept as a grid-only station.
    sites.onTv.SetGridPage("1000", 1, "", "", HeaderPage({{"映画Ａ", "5300", "300"}, {"グリッドX", "5999", "999"}}));
}

// SkyPerfecTV!110: N1, N2 (ニュース); the grid knows N1.
void ServeCs110(TSites& sites)
{
    // The SkyPerfecTV!110 list comes from its own site. Its stations end with Mode 2, where the
    // SkyPerfecTV! page's get Mode 1.
    sites.sky110.SetChannelPage(
        TFakeSkyPerfectSite::Channel110Page({TSkySection{"ニュース", {{"1", "N1"}, {"2", "N2"}}}}));
    // Only N1 is on the grid, so only N1 gets a ChannelTv (7001) and UseTvGuide.
    sites.onTv.SetGridPage("3003", 1, "", "", HeaderPage({{"N1", "7001", "1"}}));
}

// A SkyPerfecTV! page runs two fetches side by side: the station list through a pointer and the
// grid as a member. It is idle only when neither is running.
bool Idle(TFrameConfigTvChCs& p)
{
    return !p.ListFetcher->Running() && !p.GridFetcher.Running();
}

// Joins the temp folder and a cache name, with no separator added. Tests use it to look for the
// station list caches the pages write.
std::string CacheFile(const char* name)
{
    return GetTempFolder() + name;
}

}  // namespace

class TestConfigTvChSat : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each slot and cleanup after it, so every test gets its own
    // InitClock/CleanupClock pair.
    void init() { InitClock(); }
    void cleanup() { CleanupClock(); }

    // Opens the whole station tab with no cache present, so every satellite page has to fetch. It
    // then opens the tab a second time to show the caches are used.
    void withoutCachesAllFetchesStartAndEachCacheIsWrittenOnce()
    {
        TSites sites;
        ServeBs(sites);
        ServeCs(sites);
        ServeCs110(sites);
        TMessageLog log;
        TDataTvChannel table;
        std::string csBytes;
        // The SkyPerfecTV! grid answers slowly, so its list is complete first.
        sites.onTv.FaultFor = [](const testhelpers::TFakeHttpRequest& r) {
            return r.Param("tikicd") == "1000" && r.Param("page") == "1" ? TFakeHttpFault::Slow
                                                                          : TFakeHttpFault::None;
        };
        {
            // The frame lives in its own scope, so it is destroyed before the log is checked and
            // before the second opening.
            TFrameConfigTvCh frame;
            frame.Channel = &table;
            frame.ShowConfig();
            QVERIFY(frame.BsDPage->Fetcher.Running());
            QVERIFY(frame.CsPage->ListFetcher->Running());
            QVERIFY(frame.CsPage->GridFetcher.Running());
            QVERIFY(frame.Cs110Page->ListFetcher->Running());
            QVERIFY(frame.Cs110Page->GridFetcher.Running());
            // While their fetches run, all three satellite pages show the wait sheet instead of
            // the station list.
            QCOMPARE(frame.BsDPage->PCtrl->currentWidget(), frame.BsDPage->TabSheetWait);
            QCOMPARE(frame.CsPage->PCtrl->currentWidget(), frame.CsPage->TabSheetWait);
            QCOMPARE(frame.Cs110Page->PCtrl->currentWidget(), frame.Cs110Page->TabSheetWait);
            frame.resize(620, 380);
            frame.SetActiveSheet(2);
            uitest::SavePng(&frame, "tvch_cs_wait");

            // The list has finished but the grid has not. No SkyPerfecTV! cache exists yet, which
            // shows the cache is written only after both halves are merged.
            QVERIFY(Pump([&] { return frame.CsPage->ListDone; }));
            QVERIFY(!frame.CsPage->GridDone);
            QVERIFY(!platform::FileExists(CacheFile("tmp_ChSkyPerfect.ini")));
            QVERIFY(Pump([&] {
                return Idle(*frame.CsPage) && Idle(*frame.Cs110Page) && !frame.BsDPage->Fetcher.Running();
            }));
            // The wait sheet gives way to the station sheet only once both fetches have ended.
            QCOMPARE(frame.CsPage->PCtrl->currentWidget(), frame.CsPage->TabSheetCh);
            QCOMPARE(RowTexts(frame.BsDPage->ChkLBoxCh), (TStrings{"BS1", "BS2", "BS3", "BS4"}));
            // The merged order is the list's stations in list order, followed by the grid-only
            // ones.
            QCOMPARE(RowTexts(frame.CsPage->ChkLBoxCh), (TStrings{"映画A", "映画B", "音楽A", "グリッドX"}));
            QCOMPARE(RowTexts(frame.Cs110Page->ChkLBoxCh), (TStrings{"N1", "N2"}));
            frame.SetActiveSheet(1);
            uitest::SavePng(&frame, "tvch_bsdigital");
            frame.SetActiveSheet(3);
            uitest::SavePng(&frame, "tvch_cs110");
            // Each fake site counts requests it did not expect. Zero means every query the pages
            // sent was one the sites serve.
            QCOMPARE(sites.onTv.BadQueries() + sites.sky.BadQueries() + sites.sky110.BadQueries(), 0);

            // Each cache is written once: a removed one does not come back.
            for (const char* name : {"tmp_ChBsDigital.ini", "tmp_ChSkyPerfect.ini", "tmp_ChSkyPerfect110.ini"}) {
                QVERIFY2(platform::FileExists(CacheFile(name)), name);
            }
            csBytes = ReadBytes(CacheFile("tmp_ChSkyPerfect.ini"));
            // The cache starts with a [Channel] section whose first key is Version=3, with CRLF
            // line ends.
            QVERIFY(csBytes.rfind("[Channel]\r\nVersion=3\r\n", 0) == 0);
            // Once the BS cache is deleted, nothing writes it again within 3 s unless a fetch
            // happens.
            platform::RemoveFile(CacheFile("tmp_ChBsDigital.ini"));
            Settle(3000);
            QVERIFY(!platform::FileExists(CacheFile("tmp_ChBsDigital.ini")));
            // The reload writes the BS cache again. The second opening below depends on that,
            // since it lists BS1..BS4 without fetching.
            frame.BsDPage->BtnReLoad->click();
            QVERIFY(Pump([&] { return !frame.BsDPage->Fetcher.Running(); }));
        }
        // No warning was shown during the whole first opening.
        QVERIFY(log.texts.empty());

        // The next opening lists from the caches, without a request (the
        // terrestrial page asks for its areas, as always).
        auto satelliteRequests = [&] {
            // Counts only satellite traffic: grid requests plus both SkyPerfecTV! sites. The
            // terrestrial page's area requests are left out.
            return sites.onTv.GridRequests().size() + sites.sky.Requests().size() + sites.sky110.Requests().size();
        };
        size_t requests = satelliteRequests();
        TFrameConfigTvCh frame;
        frame.Channel = &table;
        frame.ShowConfig();
        QVERIFY(!frame.BsDPage->Fetcher.Running());
        QVERIFY(!frame.CsPage->ListFetcher->Running() && !frame.CsPage->GridFetcher.Running());
        QCOMPARE(frame.CsPage->PCtrl->currentWidget(), frame.CsPage->TabSheetCh);
        QCOMPARE(RowTexts(frame.BsDPage->ChkLBoxCh), (TStrings{"BS1", "BS2", "BS3", "BS4"}));
        QCOMPARE(RowTexts(frame.CsPage->ChkLBoxCh), (TStrings{"映画A", "映画B", "音楽A", "グリッドX"}));
        QCOMPARE(RowTexts(frame.Cs110Page->ChkLBoxCh), (TStrings{"N1", "N2"}));
        Settle(1000);
        // No new satellite request was made: every page listed from its cache.
        QCOMPARE(satelliteRequests(), requests);
        // Loading from the cache does not rewrite it; the file stays byte-for-byte the same.
        QCOMPARE(ReadBytes(CacheFile("tmp_ChSkyPerfect.ini")), csBytes);
    }

    void theMergedListIsTheSameWhicheverFetchEndsFirst_data()
    {
        QTest::addColumn<bool>("listSlow");
        // listSlow true slows the SkyPerfecTV! list, so the grid finishes first. false slows the
        // grid instead.
        QTest::newRow("the grid ends first") << true;
        QTest::newRow("the list ends first") << false;
    }
    void theMergedListIsTheSameWhicheverFetchEndsFirst()
    {
        QFETCH(bool, listSlow);
        TSites sites;
        ServeCs(sites);
        TMessageLog log;
        TDataTvChannel table;
        // Slows one answer on one site so that the other fetch ends first.
        if (listSlow)
            sites.sky.QueueFault(TFakeHttpFault::Slow, 1, 300);
        else
            sites.onTv.QueueFault(TFakeHttpFault::Slow, 1, 300);
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs);
        page.Channel = &table;
        bool gridFirst = false;
        // Wraps the page's own OnDone handler. It records whether the grid had already finished,
        // then calls the original so the merge still happens.
        auto listDone = page.ListFetcher->OnDone;
        page.ListFetcher->OnDone = [&](TGetTvListFetcher* f) {
            gridFirst = page.GridDone;
            listDone(f);
        };
        page.Load();
        QVERIFY(Pump([&] { return Idle(page); }));
        // Confirms the two data rows really reached the merge in opposite orders.
        QCOMPARE(gridFirst, listSlow);

        struct TWant {
            const char* name;
            int channelEx, channelTv;
            const char* genre;
            const char* adr;
            bool tvGuide, csAnalog;
        };
        // Stations only on the list have ChannelTv 0, an empty AdrNo and no TV guide flag. The
        // grid-only station has an empty genre and no CsAnalog flag. 映画A carries both halves.
        const TWant want[] = {
            {"映画A", 300, 5300, "映画", "1000", true, true},
            {"映画B", 301, 0, "映画", "", false, true},
            {"音楽A", 310, 0, "音楽", "", false, true},
            {"グリッドX", 999, 5999, "", "1000", true, false},
        };
        QCOMPARE(page.Candidates.Items.Count(), 4);
        for (int i = 0; i < 4; ++i) {
            const TDataTvChannelItem& c = *page.Candidates.Items.GetItem(i);
            QCOMPARE(c.Name, std::string(want[i].name));
            QCOMPARE(c.ChannelEx, want[i].channelEx);
            QCOMPARE(c.ChannelTv, want[i].channelTv);
            QCOMPARE(c.GenreName, std::string(want[i].genre));
            QCOMPARE(c.AdrNo, std::string(want[i].adr));
            QCOMPARE(c.UseTvGuide, want[i].tvGuide);
            QCOMPARE(c.UseCsAnalog, want[i].csAnalog);
            // Every candidate on a kCs page has Mode 1.
            QCOMPARE(int(c.Mode), 1);
        }
        // The cache holds the list shown.
        TStringListKey key;
        // Reloads the written cache through the same key format the page uses and compares station
        // names and order.
        QVERIFY(key.LoadFromFile(CacheFile("tmp_ChSkyPerfect.ini")));
        TDataTvChannel cached;
        QVERIFY(cached.LoadFromKey(key));
        QCOMPARE(Names(cached.Items), Names(page.Candidates.Items));
        // The cache file holds exactly one section.
        QCOMPARE(key.SectionCount(), 1);
        QVERIFY(log.texts.empty());
    }

    void genresFilterTheListAndAnEmptyGenreShowsAll()
    {
        TSites sites;
        ServeCs(sites);
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs);
        page.Channel = &table;
        page.resize(420, 380);
        page.Load();
        QVERIFY(Pump([&] { return Idle(page); }));
        // The genre box starts with すべて表示, then the genres in list order, then an empty entry for
        // the grid-only station's empty genre. It starts on すべて表示.
        QCOMPARE(uitest::Lines(page.CBoxGenre), (TStrings{"すべて表示", "映画", "音楽", ""}));
        QCOMPARE(page.CBoxGenre->currentIndex(), 0);
        uitest::SavePng(&page, "tvch_cs");

        // Picking a genre shows only that genre's stations: 映画 gives two rows, 音楽 gives one.
        uitest::Pick(page.CBoxGenre, 1);
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"映画A", "映画B"}));
        uitest::Pick(page.CBoxGenre, 2);
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"音楽A"}));
        // A check in a filtered list finds its own candidate.
        ClickCheck(page.ChkLBoxCh, 0);
        QCOMPARE(Names(table.Items), (TStrings{"音楽A"}));
        QCOMPARE(table.Items.GetItem(0)->ChannelEx, 310);
        QVERIFY(table.Items.GetItem(0)->Visible);
        // The station known to the grid only is under "すべて表示" and
        // under its own, empty, genre.
        uitest::Pick(page.CBoxGenre, 3);
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"映画A", "映画B", "音楽A", "グリッドX"}));
        // The check survives the change of filter: 音楽A, now row 2, is still checked.
        QCOMPARE(RowChecks(page.ChkLBoxCh), (std::vector<bool>{false, false, true, false}));
        uitest::Pick(page.CBoxGenre, 0);
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"映画A", "映画B", "音楽A", "グリッドX"}));
    }

    // On the SkyPerfecTV!110 page, unchecking removes a station from the table, and checking it
    // again appends it at the end.
    void aSkyPerfecTvStationCheckedAgainComesLast()
    {
        TSites sites;
        ServeCs110(sites);
        TMessageLog log;
        TDataTvChannel table;
        fetchtest::AddCsStation(table, "N2", 2, 2, true);
        fetchtest::AddCsStation(table, "SameNumberOtherService", 1, 1, true);   // Mode 1: not N1
        // A terrestrial station that the satellite page must leave alone.
        fetchtest::AddTvGuideStation(table, "地上", 1024);
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs110);
        page.Channel = &table;
        int changes = 0;
        page.OnChanged = [&](TFrameConfigTvChPage*) { ++changes; };
        page.Load();
        QVERIFY(Pump([&] { return Idle(page); }));
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"N1", "N2"}));
        // N2 comes up checked because the table already holds it. The Mode 1 entry with number 1
        // does not check N1, whose Mode on this page is 2.
        QCOMPARE(RowChecks(page.ChkLBoxCh), (std::vector<bool>{false, true}));

        // Unchecking N2 removes it from the table instead of hiding it.
        ClickCheck(page.ChkLBoxCh, 1);
        QCOMPARE(Names(table.Items), (TStrings{"SameNumberOtherService", "地上"}));
        ClickCheck(page.ChkLBoxCh, 1);
        // Checked again, N2 is appended after the other entries, with the page's Mode 2, its genre
        // and the CsDigital flag.
        QCOMPARE(Names(table.Items), (TStrings{"SameNumberOtherService", "地上", "N2"}));
        const TDataTvChannelItem& n2 = *table.Items.GetItem(2);
        QVERIFY(n2.Visible);
        QCOMPARE(int(n2.Mode), 2);
        QCOMPARE(n2.GenreName, std::string("ニュース"));
        QVERIFY(n2.UseCsDigital);
        // N1 comes with the grid's keys; a hidden N1 is shown again in place.
        ClickCheck(page.ChkLBoxCh, 0);
        // The N1 entry takes the grid's ChannelTv 7001 and the TV guide flag from its merged
        // candidate.
        QCOMPARE(table.Items.GetItem(3)->ChannelTv, 7001);
        QVERIFY(table.Items.GetItem(3)->UseTvGuide);
        table.Items.GetItem(3)->Visible = false;
        // Unchecking N1 through the item alone removes its entry, even though the entry was
        // hidden: the count goes from 4 to 3.
        page.ChkLBoxCh->item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(table.Items.Count(), 3);
        // Puts back a hidden copy of N1's candidate. The next check must show that entry instead
        // of adding a second one.
        table.Items.Add()->Assign(*page.Candidates.Items.GetItem(0));
        table.Items.GetItem(3)->Visible = false;
        ClickCheck(page.ChkLBoxCh, 0);
        QCOMPARE(table.Items.Count(), 4);
        QVERIFY(table.Items.GetItem(3)->Visible);
        // Five check changes (three clicks on N2/N1, the programmatic uncheck, the last click)
        // each fire OnChanged once.
        QCOMPARE(changes, 5);
    }

    void bsDigitalCompanionsComeOnlyFromAFetch()
    {
        TSites sites;
        ServeBs(sites);
        TMessageLog log;
        {
            // A hand-built BS cache with BS4 on PageNo 1. Because the cache exists, Load lists
            // from it without fetching.
            TDataTvChannel cache;
            for (int i = 1; i <= 4; ++i) {
                TDataTvChannelItem* s = cache.Items.Add();
                s->Name = "BS" + std::to_string(i);
                s->ChannelTv = 100 + i;
                s->ChannelEx = 100 + i;
                s->Mode = tcmBsDigital;
                s->AdrNo = "3001";
                s->PageNo = i == 4 ? 1 : 0;
                s->UseTvGuide = true;
            }
            TStringListKey key;
            cache.SaveToKey(key);
            QVERIFY(key.SaveToFile(CacheFile("tmp_ChBsDigital.ini")));
        }
        TDataTvChannel table;
        TFrameConfigTvChBsD page;
        page.Channel = &table;
        page.Load();
        QVERIFY(!page.Fetcher.Running());
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"BS1", "BS2", "BS3", "BS4"}));
        // From the cache: only the station itself.
        ClickCheck(page.ChkLBoxCh, 1);
        QCOMPARE(Names(table.Items), (TStrings{"BS2"}));
        ClickCheck(page.ChkLBoxCh, 1);
        QCOMPARE(table.Items.Count(), 0);

        // After a reload: its grid page's companions too.
        QTest::mouseClick(page.BtnReLoad, Qt::LeftButton);
        // A reload clears the list and switches to the wait sheet until the fetch ends.
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetWait);
        QCOMPARE(page.ChkLBoxCh->count(), 0);
        QVERIFY(Pump([&] { return !page.Fetcher.Running(); }));
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetCh);
        ClickCheck(page.ChkLBoxCh, 1);
        // After a fetch, checking BS2 also adds BS1 and BS3, the stations on its grid page, as
        // hidden entries. BS4 is on page 2 and is not added.
        QCOMPARE(Names(table.Items), (TStrings{"BS2", "BS1", "BS3"}));
        QCOMPARE(VisibleNames(table.Items), (TStrings{"BS2"}));

        // A second reload: the same stations once.
        page.Reload();
        QVERIFY(Pump([&] { return !page.Fetcher.Running(); }));
        // The second fetch holds four stations, not eight: results do not pile up across reloads.
        QCOMPARE(page.Fetcher.Items.Count(), 4);
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"BS1", "BS2", "BS3", "BS4"}));
        // Only BS2 shows as checked; the hidden companions BS1 and BS3 stay unchecked.
        QCOMPARE(RowChecks(page.ChkLBoxCh), (std::vector<bool>{false, true, false, false}));
        // BS4 is appended. Checking BS1 shows its existing hidden entry in place, so no duplicate
        // BS1 or BS3 appears.
        ClickCheck(page.ChkLBoxCh, 3);
        ClickCheck(page.ChkLBoxCh, 0);
        QCOMPARE(Names(table.Items), (TStrings{"BS2", "BS1", "BS3", "BS4"}));
        QCOMPARE(VisibleNames(table.Items), (TStrings{"BS2", "BS1", "BS4"}));
        QVERIFY(log.texts.empty());
    }

    void aListPageWithoutMarkersEndsTheWaitWithAWarning()
    {
        TSites sites;
        ServeCs(sites);
        // A list page without the expected markers cannot be parsed, so the list fetch fails.
        sites.sky.SetChannelPage("<html><body>maintenance</body></html>");
        // The grid answers long after the list has failed (its waits of 1,
        // 2 and 4 s pass in a few steps of manual time).
        sites.onTv.QueueFault(TFakeHttpFault::Slow, 1, 1500);
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs);
        page.Channel = &table;
        page.Load();
        QVERIFY(Pump([&] { return !page.ListFetcher->Running(); }, 8000, 1000));
        QVERIFY(page.GridFetcher.Running());
        // Four requests: the first try plus retries after each of the 1, 2 and 4 s waits.
        QCOMPARE(sites.sky.Requests().size(), size_t(4));
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{"チャンネル取得処理中にエラーが発生しました。"}));
        // The failed list ends the wait with an empty station sheet and one warning.
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetCh);
        QCOMPARE(page.ChkLBoxCh->count(), 0);
        // The grid's late answer is not taken, and no cache is written.
        QVERIFY(Pump([&] { return !page.GridFetcher.Running(); }));
        Settle(500);
        // The grid finishes afterwards, but its result is dropped: no candidates, no rows, no
        // cache and no second warning.
        QVERIFY(!page.GridDone);
        QCOMPARE(page.Candidates.Items.Count(), 0);
        QCOMPARE(page.ChkLBoxCh->count(), 0);
        QVERIFY(!platform::FileExists(CacheFile("tmp_ChSkyPerfect.ini")));
        QCOMPARE(log.texts.size(), size_t(1));

        // 読み込み直す works again.
        ServeCs(sites);
        // With a readable list served again, a reload clears the failed state and fetches, fills
        // and caches normally.
        page.BtnReLoad->click();
        QCOMPARE(page.PCtrl->currentWidget(), page.TabSheetWait);
        QVERIFY(Pump([&] { return Idle(page); }));
        QCOMPARE(page.ChkLBoxCh->count(), 4);
        QVERIFY(platform::FileExists(CacheFile("tmp_ChSkyPerfect.ini")));
    }

    void aGridFailureShowsTheCandidatesAsTheyStand()
    {
        TSites sites;
        ServeCs110(sites);
        TOnTvGrid notAGrid;
        // Without its start marker, the grid page cannot be read, so the grid fetch fails.
        notAGrid.StartMarker = false;
        sites.onTv.SetGridPage("3003", 1, "", "", TFakeOnTvSite::GridPage(notAGrid));
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs110);
        page.Channel = &table;
        page.Load();
        QVERIFY(Pump([&] { return Idle(page) && !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{"チャンネル取得処理中にエラーが発生しました。"}));
        // The list-only candidates are still shown: N1 and N2 without grid keys.
        QCOMPARE(RowTexts(page.ChkLBoxCh), (TStrings{"N1", "N2"}));
        // Only すべて表示 and ニュース; there is no empty-genre entry, because no grid-only station exists.
        QCOMPARE(page.CBoxGenre->count(), 2);
        // A failed grid means no SkyPerfecTV!110 cache is written.
        QVERIFY(!platform::FileExists(CacheFile("tmp_ChSkyPerfect110.ini")));
    }

    // The grid fails while the SkyPerfecTV! list is still on its way: the
    // wait ends with one warning, and the list that comes later is not
    // taken, nor is a second warning shown when it fails too.
    void aListEndingAfterTheGridFailedIsNotTaken_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::newRow("the list comes") << false;
        QTest::newRow("the list fails too") << true;
    }
    void aListEndingAfterTheGridFailedIsNotTaken()
    {
        QFETCH(bool, listFails);
        TSites sites;
        ServeCs(sites);
        if (listFails)
            sites.sky.SetChannelPage("<html><body>maintenance</body></html>");
        TOnTvGrid notAGrid;
        notAGrid.StartMarker = false;
        sites.onTv.SetGridPage("1000", 1, "", "", TFakeOnTvSite::GridPage(notAGrid));
        // The slow list makes sure the grid fails first.
        sites.sky.QueueFault(TFakeHttpFault::Slow, 1, 3000);
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvChCs page(TFrameConfigTvChCs::kCs);
        page.Channel = &table;
        page.Load();
        QVERIFY(Pump([&] { return !page.GridFetcher.Running(); }, 8000, 1000));
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QVERIFY2(page.ListFetcher->Running(), "the list must still be on its way when the grid has failed");
        // Waits for the late list to end, whether it succeeds or fails.
        QVERIFY(Pump([&] { return !page.ListFetcher->Running(); }, 60000, 100));
        Settle(500);
        QCOMPARE(log.texts, (TStrings{"チャンネル取得処理中にエラーが発生しました。"}));
        // Whether the list arrives or fails too, it is not taken and the single warning stays
        // single.
        QVERIFY(!page.ListDone);
        QCOMPARE(page.Candidates.Items.Count(), 0);
        QCOMPARE(page.ChkLBoxCh->count(), 0);
        QVERIFY(!platform::FileExists(CacheFile("tmp_ChSkyPerfect.ini")));
    }

    void aGridLongerThanTheBarKeepsTheBarFull()
    {
        TSites sites;
        for (int page = 1; page <= 5; ++page)
            sites.onTv.SetGridPage("3001", page, "", "",
                                   HeaderPage({{"BS" + std::to_string(page), std::to_string(100 + page),
                                                std::to_string(100 + page)}}));
        TMessageLog log;
        TDataTvChannel table;
        TFrameConfigTvChBsD page;
        page.Channel = &table;
        std::vector<int> bar;
        // Chains the page's own OnPage handler first, so the bar value recorded is the one that
        // handler just set.
        auto onPage = page.Fetcher.OnPage;
        page.Fetcher.OnPage = [&](TGetTvListFetcher* f) {
            onPage(f);
            bar.push_back(page.PBar->value());
        };
        page.Load();
        QVERIFY(Pump([&] { return !page.Fetcher.Running(); }));
        // The bar's maximum is 3, so pages 4 and 5 keep it at 3 instead of going past it.
        QCOMPARE(bar, (std::vector<int>{1, 2, 3, 3, 3}));
        QCOMPARE(page.PBar->maximum(), 3);
        QCOMPARE(page.ChkLBoxCh->count(), 5);
        // The fifth grid page's station has PageNo 4, since pages count from 0.
        QCOMPARE(page.Candidates.Items.GetItem(4)->PageNo, 4);
    }
};

// QTEST_MAIN builds the application object and runs every private slot of the class.
QTEST_MAIN(TestConfigTvChSat)
#include "test_config_tvch_sat.moc"
