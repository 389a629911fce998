// The main window: start-up with and without settings, the views filled on
// the first show, the menus with their hidden commands, and the teardown
// order (the station order file before the programme cache).
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <stdexcept>

#include "MainTestKit.h"
#include "app/DataCursorTv.h"
#include "platform/Barrier.h"
#include "ui/FormConfig.h"
#include "ui/FormDefine.h"
#include "ui/FormVersion.h"
#include "ui/FrameRdRecList.h"
#include "ui/FrameTvPaper.h"
#include "views/PanelRdList.h"
#include "views/PanelTvList.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using namespace maintest;

namespace {

int ListReads(const TRecorderEmulator& e)
{
    return e.CountRequests("program.htm");
}

int Position(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

}  // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DM = nullptr; }

    void startWithoutSettings()
    {
        TMainWorld w;
        auto form = std::make_unique<TFormMain>();
        QVERIFY(DM == form->Dm.get());
        QVERIFY(!DM->ConfigLoaded());
        form->show();
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(DM->DataRd->Items.Count(), 0);
        QCOMPARE(Programmes(*form->Main->TvPaper->Data), 0);
        QVERIFY(!form->Main->RdRecList->List->DataRd);
        QCOMPARE(form->windowTitle(), QStringLiteral("Tivalo"));
        QCOMPARE(form->Main->PCtrl->tabText(0), QString::fromUtf16(u"ＴＶ番組表"));
        QCOMPARE(form->Main->PCtrl->tabText(1), QString::fromUtf16(u"録画予約一覧"));
        QCOMPARE(form->PanelWebCM->height(), 94);
        form.reset();
        QVERIFY(!platform::FileExists(TDM::TvTempFileName()));
    }

    // Recorders but no station: the first show neither fills the guide
    // nor asks a recorder for anything.
    void emptyStationTableAsksNothing()
    {
        TMainWorld w;
        w.WriteConfig(2, false);
        auto form = std::make_unique<TFormMain>();
        form->show();
        uitest::WaitFor([] { return false; }, 300);
        QCOMPARE(DM->DataRd->Items.Count(), 2);
        QCOMPARE(w.X5.Requests().size() + w.XD91.Requests().size(), size_t(0));
        QVERIFY(!form->Main->RdRecList->List->DataRd);
    }

    // The first show fills the guide from the store and reads every
    // recorder's list; the reservations reach the list page.
    void firstShowFillsTheViews()
    {
        TMainWorld w;
        w.WriteConfig(2);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60),
                                TMainWorld::Programme("昼の番組", kEtv, 2, 30)});
        w.X5.AddEntry(TMainWorld::Entry("予約Ａ", 3));
        w.XD91.AddEntry(TMainWorld::Entry("予約Ｂ", 4, true));
        auto form = std::make_unique<TFormMain>();
        QCOMPARE(form->size(), QSize(870, 500));
        form->showMaximized();
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QVERIFY(uitest::WaitFor([&] { return List(0).Count() == 1 && List(1).Count() == 1 && AllIdle(); }));
        QCOMPARE(ListReads(w.X5), 1);
        QCOMPARE(ListReads(w.XD91), 1);
        QCOMPARE(Programmes(*form->Main->TvPaper->Data), 2);
        QCOMPARE(form->Main->TvPaper->List->ListView->Items.Count(), 2);
        QCOMPARE(form->Main->RdRecList->List->ListView->Items.Count(), 2);

        // A second show (as after the settings dialog) reads them again.
        form->hide();
        form->showMaximized();
        QVERIFY(form->windowState() & Qt::WindowMaximized);
        QVERIFY(uitest::WaitFor([&] { return ListReads(w.X5) == 2 && ListReads(w.XD91) == 2 && AllIdle(); }));
        uitest::SavePng(form.get(), "main_first_show");
    }

    void closingWritesTheStationOrderBeforeTheCache()
    {
        TMainWorld w;
        w.WriteConfig(1);
        TMainWorld::WriteCache({TMainWorld::Programme("朝の番組", kNhk, 1, 60)});
        auto form = std::make_unique<TFormMain>();
        form->show();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        TRenameLog renames(GetTempFolder());
        form.reset();
        const std::vector<std::string> names = renames.Names();
        const int order = Position(names, "tmp_TvProgramColumn.ini");
        const int cache = Position(names, "tmp_tv.ini");
        QVERIFY(order >= 0);
        QVERIFY(cache >= 0);
        QVERIFY(order < cache);
        QCOMPARE(apptest::SectionLines(TPanelTvProgramColumnConfig::GetFileName(), "TvProgColumnChannel"), 2);
    }

    // Cancel leaves the settings file, the recorder set and the views as
    // they were.
    void settingsCancelled()
    {
        TMainWorld w;
        w.WriteConfig(2);
        TFormMain form;
        form.showMaximized();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        const std::string before = apptest::ReadBytes(TDataConfig::GetFileName());
        // Marked through its own copy of the settings: a driver built anew
        // lacks the mark even at the same address.
        constexpr int kKeptDriver = -314159;
        Rd(0).GetConfig()->LineBsAnalog = kKeptDriver;
        const int reads = ListReads(w.X5);
        TModalScript<TFormConfig> cancel([](TFormConfig* d) { d->BtnCancel->click(); });
        form.MenuFileConfigTvCh->trigger();
        QCOMPARE(cancel.count, 1);
        uitest::WaitFor([] { return false; }, 200);
        QCOMPARE(apptest::ReadBytes(TDataConfig::GetFileName()), before);
        QCOMPARE(Rd(0).GetConfig()->LineBsAnalog, kKeptDriver);
        QCOMPARE(ListReads(w.X5), reads);
        QVERIFY(form.isVisible());
    }

    // OK: the settings are taken over and written, the recorder set is
    // rebuilt, the grid gets one column per visible station again, every
    // recorder reads its list again (asked twice in a row, the second
    // request takes the place of the first) and the window is back,
    // maximised.
    void settingsTakenOver()
    {
        TMainWorld w;
        w.WriteConfig(2);
        TFormMain form;
        form.showMaximized();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        TPanelTvProgramColumnConfig& columns = *form.Main->TvPaper->Config;
        columns.Items.Delete(0);
        // The old driver is marked through its own copy of the settings (a
        // field only carried): a driver built anew from the settings lacks
        // the mark, whatever address it was given.
        constexpr int kOldDriver = -271828;
        Rd(0).GetConfig()->LineBsAnalog = kOldDriver;
        const int x5 = ListReads(w.X5), xd91 = ListReads(w.XD91);
        TModalScript<TFormConfig> ok([](TFormConfig* d) {
            fetchtest::AddTvGuideStation(d->Config->Channel, "ＴＢＳ", 1027, "0130", 0)->UseTvGuide = false;
            d->BtnOk->click();
        });
        form.MenuFileConfigTvCh->trigger();
        QCOMPARE(ok.count, 1);
        QVERIFY(form.isVisible());
        QVERIFY(form.windowState() & Qt::WindowMaximized);
        QCOMPARE(DM->Config->Channel.Items.Count(), 3);
        QVERIFY(apptest::ReadBytes(TDataConfig::GetFileName()).find("ＴＢＳ") != std::string::npos);
        QVERIFY(platform::FileExists(TDataRd::InfoFileName()));
        QVERIFY(Rd(0).Driver());
        QVERIFY(Rd(0).GetConfig()->LineBsAnalog != kOldDriver);
        QCOMPARE(columns.Items.Count(), 3);
        QVERIFY(uitest::WaitFor([&] { return ListReads(w.X5) > x5 && ListReads(w.XD91) > xd91 && AllIdle(); }, 10000));
    }

    // A settings file that cannot be written is reported; a handler that
    // fails on the way still brings the window back, and the failure is
    // reported.
    void settingsFailuresBringTheWindowBack()
    {
        TMainWorld w;
        w.WriteConfig(1);
        TFormMain form;
        form.showMaximized();
        QVERIFY(uitest::WaitFor([] { return AllIdle(); }));
        QVERIFY(platform::RemoveFile(TDataConfig::GetFileName()));
        QVERIFY(platform::MakeFolders(TDataConfig::GetFileName() + "/"));
        TModalScript<TFormConfig> ok([](TFormConfig* d) { d->BtnOk->click(); });
        {
            uitest::TMessageLog boxes;
            form.MenuFileConfigTvCh->trigger();
            QCOMPARE(boxes.texts.size(), size_t(1));
            QVERIFY(form.isVisible());
        }

        std::vector<std::string> reports;
        platform::SetExceptionReporter([&](const std::string& m) { reports.push_back(m); });
        SetMessageDialogFunc([](const TMessageDialogRequest&) -> QMessageBox::StandardButton {
            throw std::runtime_error("box failed");
        });
        form.MenuFileConfigTvCh->trigger();
        SetMessageDialogFunc(nullptr);
        platform::SetExceptionReporter(nullptr);
        QCOMPARE(ok.count, 2);
        QVERIFY(form.isVisible());
        QCOMPARE(reports.size(), size_t(1));
        QVERIFY(reports[0].find("box failed") != std::string::npos);
    }

    // The definition editor writes define.ini on OK only.
    void definitionEditor()
    {
        TMainWorld w;
        TFormMain form;
        const std::string file = w.folder.Path() + "define.ini";
        {
            TFileMark mark(file);
            QVERIFY(mark.Marked());
            TModalScript<TFormDefine> cancel([](TFormDefine* d) { d->BtnCancel->click(); });
            form.MenuFileDefine->trigger();
            QCOMPARE(cancel.count, 1);
            QVERIFY(!mark.Replaced());
        }
        {
            TFileMark mark(file);
            TModalScript<TFormDefine> ok([](TFormDefine* d) { d->BtnOk->click(); });
            form.MenuFileDefine->trigger();
            QCOMPARE(ok.count, 1);
            QVERIFY(mark.Replaced());
        }
    }

    void menus()
    {
        TMainWorld w;
        TFormMain form;
        QCOMPARE(Captions(form.MenuFile),
                 (std::vector<std::string>{"RDをデザインする", "環境設定", "終了"}));
        QVERIFY(!form.N1->menuAction()->isVisible());
        QVERIFY(form.MenuRd->menuAction()->isVisible());
        QVERIFY(Captions(form.MenuRd).empty());
        QCOMPARE(form.MenuRd->actions().size(), 3);
        QCOMPARE(Captions(form.MenuHelp), (std::vector<std::string>{"バージョン情報"}));

        TModalScript<TFormVersion> about([](TFormVersion* box) { box->BtnClose->click(); });
        form.MenuHelpVersion->trigger();
        QCOMPARE(about.count, 1);

        form.show();
        form.MenuFileClose->trigger();
        QVERIFY(!form.isVisible());
    }

    // The hidden recorder-file commands: the reservation lists saved to and
    // loaded from rdrec.ini, the recorder sections to test.ini; a missing
    // rdrec.ini is reported and leaves every list as it is.
    void hiddenRecorderFileCommands()
    {
        TMainWorld w;
        w.WriteConfig(2);
        w.X5.AddEntry(TMainWorld::Entry("予約Ａ", 3));
        w.XD91.AddEntry(TMainWorld::Entry("予約Ｂ", 4, true));
        w.XD91.AddEntry(TMainWorld::Entry("予約Ｃ", 6, true));
        TFormMain form;
        form.show();
        QVERIFY(uitest::WaitFor([&] { return List(0).Count() == 1 && List(1).Count() == 2 && AllIdle(); }));

        uitest::TMessageLog boxes;
        form.MenuRdRecLoad->trigger();
        QCOMPARE(boxes.texts.size(), size_t(1));
        QCOMPARE(List(0).Count(), 1);
        QCOMPARE(List(1).Count(), 2);

        form.MenuRdRecSave->trigger();
        QVERIFY(platform::FileExists(TFormMain::RdRecIniFileName()));
        List(1).Clear();
        form.MenuRdRecLoad->trigger();
        QCOMPARE(List(1).Count(), 2);
        QCOMPARE(List(1).GetItem(1)->Title, std::string("予約Ｃ"));

        form.MenuRdConfigSave->trigger();
        QCOMPARE(apptest::SectionNames(TFormMain::TestIniFileName()),
                 (std::vector<std::string>{"RD_Config", "RD_Config_0", "RD_Chanel_0", "RD_Config_1", "RD_Chanel_1"}));
        QCOMPARE(boxes.texts.size(), size_t(1));

        // A folder in place of the files: both commands report it.
        QVERIFY(platform::RemoveFile(TFormMain::RdRecIniFileName()));
        QVERIFY(platform::MakeFolders(TFormMain::RdRecIniFileName() + "/"));
        form.MenuRdRecSave->trigger();
        QCOMPARE(boxes.texts.size(), size_t(2));
        form.MenuRdRecLoad->trigger();
        QCOMPARE(boxes.texts.size(), size_t(3));
        QCOMPARE(List(1).Count(), 2);
    }

    void hiddenProgrammeCommands()
    {
        TMainWorld w;
        w.WriteConfig(0);
        TMainWorld::WriteCache({TMainWorld::Programme("一", kNhk, 1, 60), TMainWorld::Programme("二", kNhk, 2, 60),
                                TMainWorld::Programme("三", kEtv, 1, 60)});
        TFormMain form;
        form.show();
        TDataTvScheduleItemsPlus& store = DM->TvSchedule->Items;
        QCOMPARE(store.Count(), 3);
        form.MenuTvDelete->trigger();
        QCOMPARE(store.Count(), 3);
        DM->CursorTv->SetItem(store.GetItem(1));
        form.MenuTvDelete->trigger();
        QCOMPARE(store.Count(), 2);
        QVERIFY(!DM->CursorTv->Item);
        QCOMPARE(Programmes(*form.Main->TvPaper->Data), 2);
        form.MenuTvClear->trigger();
        QCOMPARE(store.Count(), 0);
        QCOMPARE(Programmes(*form.Main->TvPaper->Data), 0);
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
