// The station tab (kinds of reception, their tabs and sheets) and its
// terrestrial page, against the loopback OnTV Japan site.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QtTest>

#include "ConfigTvChKit.h"
#include "ui/ConfigTvChEdit.h"
#include "ui/FrameConfigTvCh.h"
#include "ui/FrameConfigTvChBsD.h"
#include "ui/FrameConfigTvChCATV.h"
#include "ui/FrameConfigTvChCs.h"
#include "ui/FrameConfigTvChUv.h"

using namespace tvchtest;

namespace {

using TStrings = std::vector<std::string>;

TDataTvChannelItem* AddStation(TDataTvChannel& table, const std::string& name, int mode, int channelTv, int channelEx,
                               const std::string& adr, int page, bool visible)
{
    TDataTvChannelItem* s = table.Items.Add();
    s->Name = name;
    s->Mode = static_cast<TTvChannelMode>(mode);
    s->ChannelTv = channelTv;
    s->ChannelEx = channelEx;
    s->AdrNo = adr;
    s->PageNo = page;
    s->Visible = visible;
    s->UseTvGuide = true;
    return s;
}

// A terrestrial station as the selector of area adr lists it.
TDataTvChannelItem* AddUv(TDataTvChannel& table, const std::string& name, int channelTv, const std::string& adr,
                          int page, bool visible)
{
    return AddStation(table, name, 0, channelTv, -1, adr, page, visible);
}

// The areas 東京 (0130), 神奈川 (0140) and 千葉 (0150); 神奈川 has a grid
// page of five stations (A1..A5) and one of two (B1, B2), 千葉 one of two
// (C1, C2).
void ServeAreas(TSites& sites)
{
    sites.onTv.SetAreaPage(TFakeOnTvSite::AreaPage({{"130", "東京"}, {"140", "神奈川"}, {"150", "千葉"}}));
    std::vector<TOnTvOption> kanagawa;
    for (int i = 1; i <= 5; ++i)
        kanagawa.push_back(TOnTvOption{"A" + std::to_string(i), "0140", "1", std::to_string(1000 + i)});
    kanagawa.push_back(TOnTvOption{"B1", "0140", "2", "2001"});
    kanagawa.push_back(TOnTvOption{"B2", "0140", "2", "2002"});
    sites.onTv.SetGridPage("0140", 1, "", "", SelectorPage(kanagawa));
    sites.onTv.SetGridPage("0150", 1, "", "",
                           SelectorPage({TOnTvOption{"C1", "0150", "1", "3001"}, TOnTvOption{"C2", "0150", "1", "3002"}}));
    sites.onTv.SetGridPage("0130", 1, "", "", SelectorPage({TOnTvOption{"T1", "0130", "1", "4001"}}));
}

// A terrestrial page on table, loaded until its first station list is in.
struct TUvPage {
    TFrameConfigTvChUv page;
    explicit TUvPage(TDataTvChannel& table)
    {
        page.Channel = &table;
        page.resize(500, 350);
        page.Load();
    }
    bool Idle() const { return !page.AreaFetcher.Running() && !page.StationFetcher.Running(); }
    bool Settled() { return Pump([this] { return Idle(); }); }
};

}  // namespace

class TestConfigTvCh : public QObject {
    Q_OBJECT

private slots:
    void init() { InitClock(); }
    void cleanup() { CleanupClock(); }

    void kindsInUseFollowTheStationsModes_data()
    {
        QTest::addColumn<std::vector<int>>("modes");
        QTest::addColumn<std::vector<bool>>("kinds");
        QTest::newRow("none") << std::vector<int>{} << std::vector<bool>{false, false, false, false, false};
        QTest::newRow("terrestrial and BS digital")
            << std::vector<int>{0, 3} << std::vector<bool>{true, true, false, false, false};
        QTest::newRow("each kind") << std::vector<int>{4, 2, 1, 3, 0} << std::vector<bool>{true, true, true, true, true};
        QTest::newRow("SkyPerfecTV!110 twice") << std::vector<int>{2, 2} << std::vector<bool>{false, false, false, true, false};
        QTest::newRow("an unknown mode counts for none")
            << std::vector<int>{7, 1, 255} << std::vector<bool>{false, false, true, false, false};
    }
    void kindsInUseFollowTheStationsModes()
    {
        QFETCH(std::vector<int>, modes);
        QFETCH(std::vector<bool>, kinds);
        TSites sites;
        TMessageLog log;
        TDataTvChannel table;
        for (size_t i = 0; i < modes.size(); ++i)
            AddStation(table, "S" + std::to_string(i), modes[i], int(i) + 1, int(i) + 100, "9999", 0, i % 2 == 0);
        TFrameConfigTvCh frame;
        frame.Channel = &table;
        frame.ShowConfig();
        QCOMPARE(RowChecks(frame.ChkLBoxMode), kinds);
        // Checks never show a tab by themselves.
        for (int i = 0; i < kConfigTvChKinds; ++i)
            QVERIFY(!frame.PCtrlTabs->isTabVisible(i));
        QCOMPARE(frame.ActiveSheet(), 0);
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetUV);
        QCOMPARE(table.Items.Count(), int(modes.size()));
    }

    void tabsFollowTheUsersChecksAndAClickShowsAnySheet()
    {
        TSites sites;
        TMessageLog log;
        TDataTvChannel table;
        AddUv(table, "T1", 4001, "0130", 0, true);
        AddStation(table, "BS1", 3, 101, 101, "3001", 0, true);
        TFrameConfigTvCh frame;
        frame.Channel = &table;
        frame.resize(620, 360);
        frame.ShowConfig();
        frame.show();
        QCOMPARE(RowChecks(frame.ChkLBoxMode), (std::vector<bool>{true, true, false, false, false}));

        // A click on the (unchecked) SkyPerfecTV! item shows its sheet with
        // no tab to show it by.
        QTest::mouseClick(frame.ChkLBoxMode->viewport(), Qt::LeftButton, {},
                          frame.ChkLBoxMode->visualItemRect(frame.ChkLBoxMode->item(2)).center());
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetCS);
        QVERIFY(!frame.PCtrlTabs->isTabVisible(2));

        // The user checks the kinds: the tabs follow; the table does not.
        frame.ChkLBoxMode->item(3)->setCheckState(Qt::Checked);
        QCOMPARE(frame.PCtrlTabs->isTabVisible(0), true);
        QCOMPARE(frame.PCtrlTabs->isTabVisible(1), true);
        QCOMPARE(frame.PCtrlTabs->isTabVisible(2), false);
        QCOMPARE(frame.PCtrlTabs->isTabVisible(3), true);
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetCS);   // hiding others moves no sheet
        QCOMPARE(table.Items.Count(), 2);
        frame.ChkLBoxMode->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(!frame.PCtrlTabs->isTabVisible(0));
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetCS);
        QCOMPARE(table.Items.Count(), 2);

        // A click on a tab shows its sheet.
        QTest::mouseClick(frame.PCtrlTabs, Qt::LeftButton, {}, frame.PCtrlTabs->tabRect(1).center());
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetBSD);
        QCOMPARE(frame.PCtrlTabs->currentIndex(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        uitest::SavePng(&frame, "tvch_frame_tabs");
        QCOMPARE(frame.PCtrlTabs->height(), frame.PCtrlTabs->sizeHint().height());   // the bar shows

        // A page's change sets the checks from the table again, tabs stay.
        Pump([&] { return !frame.UvPage->StationFetcher.Running() && !frame.UvPage->AreaFetcher.Running(); });
        table.Items.Delete(1);
        frame.UvPage->OnChanged(frame.UvPage.get());
        QCOMPARE(RowChecks(frame.ChkLBoxMode), (std::vector<bool>{true, false, false, false, false}));
        QVERIFY(frame.PCtrlTabs->isTabVisible(1));
        QVERIFY(frame.PCtrlTabs->isTabVisible(3));
        // Hiding the active sheet's tab leaves the sheet active.
        frame.ChkLBoxMode->item(1)->setCheckState(Qt::Checked);
        frame.ChkLBoxMode->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!frame.PCtrlTabs->isTabVisible(1));
        QCOMPARE(frame.PCtrl->currentWidget(), frame.TabSheetBSD);
        QCOMPARE(frame.ActiveSheet(), 1);
        QCOMPARE(table.Items.Count(), 1);
        QCOMPARE(frame.Sheet(4), frame.TabSheetCATV);
        QCOMPARE(frame.Page(4), static_cast<TFrameConfigTvChPage*>(frame.CatvPage.get()));
    }

    void theFirstAreaInUseIsSelectedAndListed()
    {
        TSites sites;
        ServeAreas(sites);
        TMessageLog log;
        TDataTvChannel table;
        AddUv(table, "C1", 3001, "0150", 0, false);   // an area whose stations are all invisible
        AddUv(table, "A2", 1002, "0140", 0, true);
        AddUv(table, "A1", 1001, "0140", 0, false);
        TUvPage p(table);
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetCh);   // the empty list at first
        // The request that the areas start shows the wait sheet.
        QWidget* sheetAfterAreas = nullptr;
        auto areasDone = p.page.AreaFetcher.OnDone;
        p.page.AreaFetcher.OnDone = [&](TGetTvListFetcher* f) {
            areasDone(f);
            sheetAfterAreas = p.page.PCtrl->currentWidget();
        };
        QVERIFY(p.Settled());
        QCOMPARE(sheetAfterAreas, p.page.TabSheetWait);
        QCOMPARE(RowTexts(p.page.ChkLBoxAdr), (TStrings{"東京", "神奈川", "千葉"}));
        QCOMPARE(RowChecks(p.page.ChkLBoxAdr), (std::vector<bool>{false, true, true}));
        QCOMPARE(p.page.ChkLBoxAdr->currentRow(), 1);
        QCOMPARE(sites.onTv.GridRequests().size(), size_t(1));
        QCOMPARE(sites.onTv.GridRequests().at(0), std::string("0140/1/20041214/0907"));
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetCh);
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"A1", "A2", "A3", "A4", "A5", "B1", "B2"}));
        QCOMPARE(RowChecks(p.page.ChkLBoxCh), (std::vector<bool>{false, true, false, false, false, false, false}));
        QCOMPARE(p.page.ChkLBoxCh->currentRow(), 1);
        QVERIFY(log.texts.empty());
        uitest::SavePng(&p.page, "tvch_terrestrial");

        // After a station change the areas count visible stations only.
        ClickCheck(p.page.ChkLBoxCh, 2);
        QCOMPARE(RowChecks(p.page.ChkLBoxAdr), (std::vector<bool>{false, true, false}));
    }

    void aStationBringsItsGridPageAndTheLastVisibleOneTakesItOut()
    {
        TSites sites;
        ServeAreas(sites);
        TMessageLog log;
        TDataTvChannel table;
        AddUv(table, "C1", 3001, "0150", 0, true);
        AddUv(table, "B1", 2001, "0140", 1, true);   // 神奈川 is in use through its second grid page
        TUvPage p(table);
        QVERIFY(p.Settled());
        int changes = 0;
        p.page.OnChanged = [&](TFrameConfigTvChPage*) { ++changes; };
        QCOMPARE(RowChecks(p.page.ChkLBoxCh), (std::vector<bool>{false, false, false, false, false, true, false}));

        // A3 brings A1..A5, only A3 visible.
        ClickCheck(p.page.ChkLBoxCh, 2);
        QCOMPARE(changes, 1);
        QCOMPARE(Names(table.Items), (TStrings{"C1", "B1", "A3", "A1", "A2", "A4", "A5"}));
        QCOMPARE(VisibleNames(table.Items), (TStrings{"C1", "B1", "A3"}));
        for (int i = 2; i < 7; ++i) {
            QCOMPARE(table.Items.GetItem(i)->AdrNo, std::string("0140"));
            QCOMPARE(table.Items.GetItem(i)->PageNo, 0);
            QCOMPARE(table.Items.GetItem(i)->ChannelEx, -1);
        }
        // A5 too: already there, it only becomes visible.
        ClickCheck(p.page.ChkLBoxCh, 4);
        QCOMPARE(table.Items.Count(), 7);
        QCOMPARE(VisibleNames(table.Items), (TStrings{"C1", "B1", "A3", "A5"}));
        // Unchecking one of two visible stations hides it; the last one takes
        // the whole grid page out.
        ClickCheck(p.page.ChkLBoxCh, 2);
        QCOMPARE(table.Items.Count(), 7);
        QCOMPARE(VisibleNames(table.Items), (TStrings{"C1", "B1", "A5"}));
        ClickCheck(p.page.ChkLBoxCh, 4);
        QCOMPARE(Names(table.Items), (TStrings{"C1", "B1"}));
        // B1 alone: unchecking it removes its page, and the area is no more in use.
        ClickCheck(p.page.ChkLBoxCh, 5);
        QCOMPARE(Names(table.Items), (TStrings{"C1"}));
        QCOMPARE(RowChecks(p.page.ChkLBoxAdr), (std::vector<bool>{false, false, true}));
        QCOMPARE(changes, 5);
    }

    void aClickOnAnAreaListsItsStationsAndTheLastClickWins()
    {
        TSites sites;
        ServeAreas(sites);
        TMessageLog log;
        TDataTvChannel table;
        TUvPage p(table);
        QVERIFY(p.Settled());
        QCOMPARE(RowChecks(p.page.ChkLBoxAdr), (std::vector<bool>{false, false, false}));
        QCOMPARE(p.page.ChkLBoxAdr->currentRow(), -1);
        QVERIFY(sites.onTv.GridRequests().empty());   // no area in use: nothing fetched
        QCOMPARE(p.page.ChkLBoxCh->count(), 0);

        // 神奈川 answers slowly; 千葉 is clicked before it arrives.
        sites.onTv.QueueFault(TFakeHttpFault::Slow, 1, 300);
        p.page.ChkLBoxAdr->setCurrentRow(1);
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetWait);
        QVERIFY(platform::ProcessEventsUntil([&] { return sites.onTv.GridRequests().size() == 1; }, 20000));
        p.page.ChkLBoxAdr->setCurrentRow(2);
        QVERIFY(p.Settled());
        // 神奈川's answer has gone out (or its connection was dropped), and
        // the loop has had its chance to take it.
        QVERIFY2(platform::ProcessEventsUntil([&] { return sites.onTv.OpenConnections() == 0; }, 10000),
                 "the slow answer was never sent");
        platform::ProcessEventsUntil([] { return false; }, 100);
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"C1", "C2"}));
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetCh);

        // Checking an area's box asks for it as well and changes no station.
        ClickCheck(p.page.ChkLBoxAdr, 0);
        QVERIFY(p.Settled());
        QCOMPARE(RowTexts(p.page.ChkLBoxCh), (TStrings{"T1"}));
        QCOMPARE(p.page.ChkLBoxAdr->currentRow(), 0);
        QCOMPARE(table.Items.Count(), 0);
        QCOMPARE(sites.onTv.GridRequests().size(), size_t(3));
        QVERIFY(log.texts.empty());
    }

    void aFailedStationListLeavesTheOldRowsAsCopiesAndWarns()
    {
        TSites sites;
        ServeAreas(sites);
        TMessageLog log;
        TDataTvChannel table;
        AddUv(table, "A1", 1001, "0140", 0, true);
        TUvPage p(table);
        QVERIFY(p.Settled());
        QCOMPARE(p.page.ChkLBoxCh->count(), 7);

        // The same area again, answered without the selector every time:
        // the fetcher empties its list with each answer.
        TOnTvGrid broken;
        broken.Selector = false;
        sites.onTv.SetGridPage("0140", 1, "", "", TFakeOnTvSite::GridPage(broken));
        p.page.ChkLBoxAdr->itemClicked(p.page.ChkLBoxAdr->item(1));
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetWait);
        QVERIFY(p.Settled());
        QCOMPARE(p.page.StationFetcher.Items.Count(), 0);
        QCOMPARE(sites.onTv.GridRequests().size(), size_t(5));   // the first fetch, then four tries
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{"チャンネル取得処理中にエラーが発生しました。"}));
        QCOMPARE(log.types.at(0), TMsgDlgType::Warning);
        // The station sheet is back with the rows of the last list shown,
        // and they still work.
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetCh);
        QCOMPARE(p.page.ChkLBoxCh->count(), 7);
        ClickCheck(p.page.ChkLBoxCh, 5);
        QCOMPARE(Names(table.Items), (TStrings{"A1", "B1", "B2"}));
        QCOMPARE(table.Items.GetItem(1)->ChannelTv, 2001);
        QVERIFY(p.page.ChkLBoxAdr->isEnabled());
        QVERIFY(p.page.BtnReLoadAdr->isEnabled());
    }

    void aFailedAreaListWarnsAndReloadAsksAgain()
    {
        TSites sites;
        ServeAreas(sites);
        TMessageLog log;
        TDataTvChannel table;
        sites.onTv.QueueFault(TFakeHttpFault::CloseEmpty);
        TUvPage p(table);
        QVERIFY(p.Settled());
        QVERIFY(Pump([&] { return !log.texts.empty(); }));
        QCOMPARE(log.texts, (TStrings{"地域一覧の取得中にエラーが発生しました。"}));
        QCOMPARE(p.page.ChkLBoxAdr->count(), 0);
        QCOMPARE(p.page.PCtrl->currentWidget(), p.page.TabSheetCh);

        QTest::mouseClick(p.page.BtnReLoadAdr, Qt::LeftButton);
        QVERIFY(Pump([&] { return p.page.ChkLBoxAdr->count() == 3; }));
        QVERIFY(p.Settled());
        QCOMPARE(log.texts.size(), size_t(1));
    }
};

QTEST_MAIN(TestConfigTvCh)
#include "test_config_tvch.moc"
