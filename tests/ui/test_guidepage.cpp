// The guide page: its popup menu's recorder entries, a booking through the
// editor on each of three recorders, changing and deleting the selected
// reservation from the page's menu and from the reservation popup, and the
// station order dialog.
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <cerrno>

#include "MainTestKit.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "support/FileErrors.h"
#include "ui/DMMenu.h"
#include "ui/FormConfigTvProgColumnCh.h"
#include "ui/FormRdRate.h"
#include "ui/FrameRdRate.h"
#include "ui/FrameRdRec.h"
#include "ui/FrameConfigTvColumn.h"
#include "ui/FrameTvPaper.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramDateList.h"
#include "views/PanelTvProgramColumnData.h"

using namespace maintest;

namespace {

const TDataTvScheduleItem* Find(const std::string& title)
{
    for (int i = 0; i < DM->TvSchedule->Items.Count(); ++i)
        if (DM->TvSchedule->Items.GetItem(i)->Title == title) return DM->TvSchedule->Items.GetItem(i);
    return nullptr;
}

int Marks(const TPanelTvProgramColumnData& data)
{
    int n = 0;
    for (int i = 0; i < data.Items.Count(); ++i) n += data.Items.GetItem(i)->RecReserves.Count();
    return n;
}

std::vector<int> Columns(const TPanelTvProgramColumnConfig& config)
{
    std::vector<int> out;
    for (int i = 0; i < config.Items.Count(); ++i) out.push_back(config.Items.GetItem(i)->ChannelTv);
    return out;
}

// The station order dialog from the page's menu: the second station moved
// up, then OK or Cancel. Gives the number of dialogs that opened.
int MoveSecondStationUp(TFrameTvPaper& page, bool ok)
{
    TModalScript<TFormConfigTvProgColumnCh> script([ok](TFormConfigTvProgColumnCh* d) {
        d->Column->LBoxView->setCurrentRow(1);
        d->Column->BtnUp->click();
        (ok ? d->BtnOk : d->BtnCancel)->click();
    });
    page.MenuColumnConfig->trigger();
    return script.count;
}

// The window over a world with `recorders` recorders, shown, its first
// list reads done and the recorders' option lists read.
struct TGuide {
    TMainWorld w;
    std::unique_ptr<TFormMain> form;
    std::unique_ptr<TDMMenu> menu;

    explicit TGuide(int recorders, const std::function<void(TMainWorld&)>& prepare = nullptr)
    {
        w.WriteConfig(recorders);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60),
                                TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
        if (prepare) prepare(w);
        form = std::make_unique<TFormMain>();
        menu = std::make_unique<TDMMenu>(form.get());
        DMMenu = menu.get();
        form->resize(800, 600);
        form->show();
        QVERIFY2(uitest::WaitFor([] { return AllIdle(); }), "the first list reads did not end");
        ReadInfos();
    }
    ~TGuide()
    {
        menu.reset();
        form.reset();
    }
    TFrameTvPaper& Page() const { return *form->Main->TvPaper; }
    void SelectReserve(int rd, int index) const { DM->CursorRd->SetItem(List(rd).GetItem(index)); }
};

}  // namespace

class TestGuidePage : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    // One entry per recorder in configuration order, "&" shown as it is,
    // also when the menu opens again.
    void recorderEntriesAreRebuilt()
    {
        TGuide g(3);
        for (int round = 0; round < 2; ++round) {
            emit g.Page().PMenu->aboutToShow();
            QCOMPARE(Captions(g.Page().N1), (std::vector<std::string>{"居間", "寝室", "書斎&&納戸"}));
            QCOMPARE(int(g.Page().RecorderItems.size()), 3);
        }
    }

    // The editor opens on the chosen recorder; its OK books the programme
    // there, and the booking comes back in that recorder's list and as a
    // mark in the grid.
    void bookOnEachOfThreeRecorders()
    {
        TGuide g(3);
        const TDataTvScheduleItem* p = Find("朝の番組");
        QVERIFY(p);
        std::vector<int> editorRd;
        TModalScript<TFormRdRate> ok([&](TFormRdRate* editor) {
            editorRd.push_back(editor->RdIndex);
            editor->BtnOk->click();
        });
        for (int i = 0; i < 3; ++i) {
            DM->CursorTv->SetItem(const_cast<TDataTvScheduleItem*>(Find("朝の番組")));
            emit g.Page().PMenu->aboutToShow();
            g.Page().RecorderItems[static_cast<size_t>(i)]->trigger();
            QVERIFY(uitest::WaitFor([&] { return List(i).Count() == 1 && AllIdle(); }, 10000));
            QCOMPARE(List(i).GetItem(0)->Title, std::string("朝の番組"));
            QCOMPARE(int(g.w.Emulator(i).Entries().size()), 1);
        }
        QCOMPARE(editorRd, (std::vector<int>{0, 1, 2}));
        QCOMPARE(Marks(*g.Page().Data), 3);
        uitest::SavePng(g.form.get(), "guide_booked");
    }

    void nothingSelectedBooksNothing()
    {
        TGuide g(1);
        TModalScript<TFormRdRate> ok([](TFormRdRate* editor) { editor->BtnOk->click(); });
        DM->CursorTv->SetItem(nullptr);
        emit g.Page().PMenu->aboutToShow();
        g.Page().RecorderItems[0]->trigger();
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(ok.count, 0);
        QVERIFY(g.w.X5.Entries().empty());
    }

    // A booking the recorder refuses (busy, it answers the list read with
    // its notice): one box that says so, nothing written.
    void refusedBookingIsTold()
    {
        TGuide g(1);
        uitest::TMessageLog boxes;
        TModalScript<TFormRdRate> ok([](TFormRdRate* editor) { editor->BtnOk->click(); });
        g.w.X5.AddFault(testhelpers::TEmuFault::Busy, "program.htm");
        DM->CursorTv->SetItem(const_cast<TDataTvScheduleItem*>(Find("朝の番組")));
        emit g.Page().PMenu->aboutToShow();
        g.Page().RecorderItems[0]->trigger();
        QVERIFY(uitest::WaitFor([&] { return !boxes.texts.empty() && AllIdle(); }, 10000));
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(ok.count, 1);
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(boxes.types[0], TMsgDlgType::Warning);
        const std::string& text = boxes.texts[0];
        QVERIFY(text.find("録画機「居間」の予約を追加できませんでした。") == 0);
        QVERIFY(text.find("録画機が予約を受け付けませんでした") != std::string::npos);
        QCOMPARE(g.w.X5.CountRequests("entry.htm"), 0);
        QVERIFY(g.w.X5.Entries().empty());
    }

    // Change and delete from the page's menu and from the reservation
    // popup alike, each on the recorder whose list holds the reservation.
    void changeAndDeleteFromBothMenus_data()
    {
        QTest::addColumn<bool>("popup");
        QTest::newRow("page menu") << false;
        QTest::newRow("reservation popup") << true;
    }
    void changeAndDeleteFromBothMenus()
    {
        QFETCH(bool, popup);
        TGuide g(2, [](TMainWorld& w) {
            w.X5.AddEntry(TMainWorld::Entry("Ｘ５の予約", 3));
            w.XD91.AddEntry(TMainWorld::Entry("最初", 3, true));
            w.XD91.AddEntry(TMainWorld::Entry("二番目", 5, true));
        });
        QCOMPARE(List(1).Count(), 2);
        QAction* change = popup ? DMMenu->MenuRdRecChange : g.Page().MenuRdRecChange;
        QAction* remove = popup ? DMMenu->MenuRdRecDel : g.Page().MenuRdRecDel;

        TModalScript<TFormRdRate> edit([](TFormRdRate* editor) {
            QLineEdit* title = editor->CurrentPanel()->FrameRdRecTitle1->EditTitle;
            title->setText(uitest::Q("変更後"));
            title->setModified(true);
            editor->BtnOk->click();
        });
        g.SelectReserve(1, 1);
        change->trigger();
        QVERIFY(uitest::WaitFor([&] { return edit.count == 1 && AllIdle() && List(1).Count() == 2; }, 10000));
        QCOMPARE(g.w.XD91.Entries()[1].Title, std::string("変更後"));
        QCOMPARE(g.w.XD91.Entries()[0].Title, std::string("最初"));
        QCOMPARE(g.w.X5.Entries()[0].Title, std::string("Ｘ５の予約"));

        g.SelectReserve(1, 0);
        remove->trigger();
        QVERIFY(uitest::WaitFor([&] { return g.w.XD91.Entries().size() == 1 && AllIdle(); }, 10000));
        QCOMPARE(g.w.XD91.Entries()[0].Title, std::string("変更後"));
        QCOMPARE(g.w.X5.Entries().size(), size_t(1));

        // Nothing selected: neither does anything.
        DM->CursorRd->SetItem(nullptr);
        const size_t before = g.w.XD91.Requests().size() + g.w.X5.Requests().size();
        change->trigger();
        remove->trigger();
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(g.w.XD91.Requests().size() + g.w.X5.Requests().size(), before);
    }

    // With OldDay 1 the guide's range starts at this hour yesterday, for
    // the grid and the date list alike, and the grid shows the current hour
    // at the top.
    void guideStartsOldDayBack()
    {
        TMainWorld w;
        w.WriteConfig(0, true, [](TDataConfig& c) { c.Normal.OldDay = 1; });
        TFormMain form;
        form.resize(800, 600);
        form.show();
        TFrameTvPaper& page = *form.Main->TvPaper;
        const TDateTimeCtrl expected = HourFromNow(-24);
        QCOMPARE(page.Config->BaseTime.Compare(expected), 0);
        QCOMPARE(page.DateList->BaseTime.Compare(expected), 0);
        QCOMPARE(page.Column->GetTopHour(), 24);
    }

    // Showing the guide tab again gives the grid the keyboard focus.
    void guideTabFocusesTheGrid()
    {
        TMainWorld w;
        w.WriteConfig(0);
        TFormMain form;
        form.resize(800, 600);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form, 20000));
        form.Main->PCtrl->setCurrentIndex(1);
        QVERIFY(!form.Main->TvPaper->Column->isAncestorOf(QApplication::focusWidget()));
        form.Main->PCtrl->setCurrentIndex(0);
        QVERIFY(form.Main->TvPaper->Column->isAncestorOf(QApplication::focusWidget()));
    }

    // OK: the new order shows at once, is written, and the marks stay.
    // Cancel: nothing changes, nothing is written.
    void stationOrder()
    {
        TGuide g(1, [](TMainWorld& w) { w.X5.AddEntry(TMainWorld::Entry("予約", 1)); });
        QCOMPARE(Columns(*g.Page().Config), (std::vector<int>{kNhk, kEtv}));
        QCOMPARE(Marks(*g.Page().Data), 1);
        const std::string file = TPanelTvProgramColumnConfig::GetFileName();
        QVERIFY(!platform::FileExists(file));

        QCOMPARE(MoveSecondStationUp(g.Page(), false), 1);
        QCOMPARE(Columns(*g.Page().Config), (std::vector<int>{kNhk, kEtv}));
        QVERIFY(!platform::FileExists(file));

        QCOMPARE(MoveSecondStationUp(g.Page(), true), 1);
        QCOMPARE(Columns(*g.Page().Config), (std::vector<int>{kEtv, kNhk}));
        QVERIFY(g.Page().isVisible());
        TPanelTvProgramColumnConfig written;
        QVERIFY(written.LoadFromFile());
        QCOMPARE(Columns(written), (std::vector<int>{kEtv, kNhk}));
        QCOMPARE(Marks(*g.Page().Data), 1);
    }

    // The new order cannot be written (a folder stands where the file
    // goes): one box says so, and the page shows the new order again.
    void stationOrderNotWritten()
    {
        TGuide g(0);
        uitest::TMessageLog boxes;
        const std::string file = TPanelTvProgramColumnConfig::GetFileName();
        QVERIFY(platform::MakeFolders(file + "/"));
        QCOMPARE(MoveSecondStationUp(g.Page(), true), 1);
        QCOMPARE(boxes.texts, (std::vector<std::string>{SaveFailedText("放送局順のファイル temp/tmp_TvProgramColumn.ini", EISDIR)}));
        QCOMPARE(boxes.types[0], TMsgDlgType::Error);
        QVERIFY(g.Page().isVisible());
        QCOMPARE(Columns(*g.Page().Config), (std::vector<int>{kEtv, kNhk}));
        QCOMPARE(Programmes(*g.Page().Data), 2);
        uitest::SavePng(g.form.get(), "guide_order_not_written");
        QVERIFY(QDir().rmdir(QString::fromStdString(file)));
    }
};

QTEST_MAIN(TestGuidePage)
#include "test_guidepage.moc"
