/*
 * Builds the main window and its tabbed main page, and wires the menu commands to the model root
 * reached through the global DM. The window constructor creates the model root, points DM at it,
 * loads it and starts the downloads, then builds the pages, the banner strip and the menu.
 * Warnings gathered during start-up are joined and shown once the event loop runs. Each show of
 * the window refreshes the pages and the banner through FormShow; the settings command relies on
 * this by hiding and reshowing the window around the takeover of new settings.
 */
#include "ui/FormMain.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataCursorTv.h"
#include "app/DataDefine.h"
#include "recorder/DataRd.h"
#include "recorder/GetRd.h"
#include "platform/Files.h"
#include "support/FileErrors.h"
#include "support/FileLocations.h"
#include "support/StringListKey.h"
#include "tv/DataTvSchedule.h"
#include "ui/FormConfig.h"
#include "ui/FormDefine.h"
#include "ui/FormVersion.h"
#include "ui/FrameRdRecList.h"
#include "ui/FrameTvPaper.h"
#include "ui/FrameWebCM.h"
#include "ui/MessageDialog.h"
#include "ui/UiKit.h"
#include "views/PanelTvProgramColumnConfig.h"

namespace {

// The banner strip keeps this fixed height, and the main page takes all remaining height.
constexpr int kBannerHeight = 94;

// These are the file names put into the save and load error boxes.
const char kTestIniFile[] = "録画機の設定のファイル test.ini";
const char kRdRecFile[] = "予約情報のファイル rdrec.ini";
const char kRdRecLoadFailed[] = "予約情報のファイル rdrec.ini を読み込めませんでした。予約一覧はそのままです。";

// Adds a menu entry from a UTF-16 caption. An entry made with visible=false stays in the menu and
// stays connected, but is not shown.
QAction* AddAction(QMenu* menu, const char16_t* caption, bool visible = true)
{
    QAction* a = menu->addAction(QString::fromUtf16(caption));
    a->setVisible(visible);
    return a;
}

}  // namespace

// --- TFrameMain ---

TFrameMain::TFrameMain(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PCtrl = new QTabWidget(this);
    layout->addWidget(PCtrl);
    // The tab pages are made without a parent; addTab reparents them to the tab widget.
    TabSheetTv = new QWidget();
    TabSheetRdRec = new QWidget();
    PCtrl->addTab(TabSheetTv, QString::fromUtf16(u"ＴＶ番組表"));
    PCtrl->addTab(TabSheetRdRec, QString::fromUtf16(u"録画予約一覧"));

    auto* rdLayout = new QVBoxLayout(TabSheetRdRec);
    rdLayout->setContentsMargins(0, 0, 0, 0);
    RdRecList = new TFrameRdRecList(TabSheetRdRec);
    rdLayout->addWidget(RdRecList);

    auto* tvLayout = new QVBoxLayout(TabSheetTv);
    tvLayout->setContentsMargins(0, 0, 0, 0);
    TvPaper = new TFrameTvPaper(TabSheetTv);
    tvLayout->addWidget(TvPaper);
    PCtrl->setCurrentIndex(0);

    // Coming back to the guide tab (index 0) gives the guide its focus again; switching to the
    // reservation list does nothing here.
    connect(PCtrl, &QTabWidget::currentChanged, this, ui::Guarded([this](int index) {
                if (index == 0) TvPaper->FocusGuide();
            }));
}

TFrameMain::~TFrameMain()
{
    // The pages are deleted explicitly because the QWidget base would delete its children only
    // after this body has run, and in its own order.
    delete TvPaper;
    TvPaper = nullptr;
    delete RdRecList;
    RdRecList = nullptr;
}

void TFrameMain::UpdateView()
{
    if (DM->Config->Channel.Items.Count() == 0) return;
    RdRecList->ShowData();
    TvPaper->UpdateGuide();
    // Recorders whose entry has no driver are skipped.
    for (int i = 0; i < DM->DataRd->Items.Count(); ++i)
        if (TGetRd* rd = DM->DataRd->Items.GetItem(i)->GetRd.get()) rd->GetRecReserveList();
}

void TFrameMain::ClearGuideData()
{
    TvPaper->ClearGuideData();
}

void TFrameMain::ResetColumnConfig()
{
    TvPaper->ResetColumnConfig();
}

// --- TFormMain ---

TFormMain::TFormMain(QWidget* parent, std::vector<std::string> startNotes) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Tivalo"));
    setFont(ui::DialogFont());
    resize(870, 500);

    // DM points at the new root before Load, StartDownload and the pages below run, so anything
    // that reaches the model through DM during them finds this root.
    Dm = std::make_unique<TDM>();
    DM = Dm.get();
    Dm->Load();
    Dm->StartDownload();

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Main = new TFrameMain(client);
    // The main page has stretch 1 and the banner a fixed height, so resizing the window changes
    // only the main page.
    layout->addWidget(Main, 1);
    PanelWebCM = new QWidget(client);
    PanelWebCM->setFixedHeight(kBannerHeight);
    auto* bannerLayout = new QVBoxLayout(PanelWebCM);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    WebCM = new TFrameWebCM(PanelWebCM);
    bannerLayout->addWidget(WebCM);
    layout->addWidget(PanelWebCM);
    setCentralWidget(client);

    BuildMenu();

    // What the start found, and files that are there but could not be
    // read: told once the loop runs.
    std::vector<std::string> notes = std::move(startNotes);
    // Notes keep this order: the caller's, then the model root's, then the read note of the guide
    // grid file. They are joined with a blank line, so notes A and B give "A\n\nB".
    for (std::string& note : Dm->StartNotes()) notes.push_back(std::move(note));
    if (const std::string grid = Main->TvPaper->Config->File.ReadNote(); !grid.empty()) notes.push_back(grid);
    if (!notes.empty()) {
        std::string text;
        for (const std::string& note : notes) text += (text.empty() ? "" : "\n\n") + note;
        // The text is captured by value because the constructor's locals are gone by the time the
        // posted box opens.
        Posts.Post([this, text] { ShowMessageDialog(this, TMsgDlgType::Warning, text); });
    }
}

TFormMain::~TFormMain()
{
    delete WebCM;
    WebCM = nullptr;
    delete Main;
    Main = nullptr;
    Dm.reset();
}

void TFormMain::BuildMenu()
{
    QMenuBar* bar = menuBar();
    MenuFile = bar->addMenu(QString::fromUtf16(u"ファイル(&F)"));
    // The menu opens with a separator line; Qt would hide a leading one,
    // and without a little room above it the line falls on the menu's
    // frame.
    MenuFile->setSeparatorsCollapsible(false);
    MenuFile->setContentsMargins(0, 3, 0, 0);
    MenuFile->addSeparator();
    MenuFileDefine = AddAction(MenuFile, u"RDをデザインする");
    MenuFileConfigTvCh = AddAction(MenuFile, u"環境設定");
    MenuFile->addSeparator();
    MenuFileClose = AddAction(MenuFile, u"終了");

    N1 = bar->addMenu(QString::fromUtf16(u"番組(&T)"));
    // The programme menu is hidden through its menu-bar action, but its entries are still made and
    // connected below.
    N1->menuAction()->setVisible(false);
    MenuTvDelete = AddAction(N1, u"削除");
    MenuTvClear = AddAction(N1, u"初期化");

    MenuRd = bar->addMenu(QStringLiteral("RD(&R)"));
    MenuRdConfigSave = AddAction(MenuRd, u"設定をファイルに保存", false);
    MenuRdRecSave = AddAction(MenuRd, u"予約情報をファイルに保存", false);
    MenuRdRecLoad = AddAction(MenuRd, u"ファイルから予約情報を読込", false);

    MenuHelp = bar->addMenu(QString::fromUtf16(u"ヘルプ(&H)"));
    MenuHelpVersion = AddAction(MenuHelp, u"バージョン情報");

    // Each action is paired with its member handler and connected through ui::Guarded. The lambda
    // copies the member pointer as h and calls it on this.
    const std::pair<QAction*, void (TFormMain::*)()> handlers[] = {
        {MenuFileDefine, &TFormMain::MenuFileDefineClick},     {MenuFileConfigTvCh, &TFormMain::MenuFileConfigTvChClick},
        {MenuFileClose, &TFormMain::MenuFileCloseClick},       {MenuTvDelete, &TFormMain::MenuTvDeleteClick},
        {MenuTvClear, &TFormMain::MenuTvClearClick},           {MenuRdConfigSave, &TFormMain::MenuRdConfigSaveClick},
        {MenuRdRecSave, &TFormMain::MenuRdRecSaveClick},       {MenuRdRecLoad, &TFormMain::MenuRdRecLoadClick},
        {MenuHelpVersion, &TFormMain::MenuHelpVersionClick},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, ui::Guarded([this, h = handler] { (this->*h)(); }));
}

void TFormMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example when the window is restored
    // from minimized, and are ignored. Every show() call, including the one TShowAgain makes, runs
    // FormShow again.
    if (!event->spontaneous()) platform::RunGuarded([this] { FormShow(); });
}

void TFormMain::FormShow()
{
    Main->UpdateView();
    WebCM->ShowBanner();
}

std::string TFormMain::TestIniFileName()
{
    return GetExePath() + "test.ini";
}

std::string TFormMain::RdRecIniFileName()
{
    return GetExePath() + "rdrec.ini";
}

void TFormMain::MenuFileDefineClick()
{
    // The drivers keep the definitions they were built with until the
    // recorder set is next rebuilt.
    TFormDefine::Execute(*DM->Define, this);
}

void TFormMain::MenuFileConfigTvChClick()
{
    // The dialog edits a copy of the settings, so on cancel the model root is left untouched.
    TFormConfig dialog(DM->Define->DefineRd, this);
    dialog.Config->Assign(*DM->Config);
    if (dialog.exec() != QDialog::Accepted) return;
    // The window comes back, in the state it had, whatever happens below;
    // an error is reported by the barrier the handler runs in.
    struct TShowAgain {
        TFormMain* form;
        Qt::WindowStates state;
        ~TShowAgain()
        {
            form->setWindowState(state);
            form->show();
        }
    } again{this, windowState()};
    hide();
    Main->ClearGuideData();
    TakeOverSettings(*DM, *dialog.Config, this);
    Main->repaint();
    Main->ResetColumnConfig();
    Main->UpdateView();
}

void TFormMain::MenuFileCloseClick()
{
    close();
}

void TFormMain::MenuTvDeleteClick()
{
    // Removes the programme under the guide cursor; when no programme is there, nothing happens.
    if (TDataTvScheduleItem* programme = DM->CursorTv->Item) DM->TvSchedule->Items.Remove(programme);
}

void TFormMain::MenuTvClearClick()
{
    DM->TvSchedule->Items.Clear();
}

void TFormMain::MenuRdConfigSaveClick()
{
    // A failed config save is reported, but the recorder settings are still written to test.ini,
    // so one command can show two error boxes.
    if (!DM->SaveConfig()) ShowMessageDialog(this, TMsgDlgType::Error, DM->Config->File.SaveNote());
    TStringListKey key;
    DM->DataRd->SaveConfigToKey(key);
    if (!key.SaveToFile(TestIniFileName()))
        ShowMessageDialog(this, TMsgDlgType::Error, SaveFailedText(kTestIniFile, platform::LastFileError()));
}

void TFormMain::MenuRdRecSaveClick()
{
    TStringListKey key;
    DM->DataRd->SaveRecReserve(key);
    if (!key.SaveToFile(RdRecIniFileName()))
        ShowMessageDialog(this, TMsgDlgType::Error, SaveFailedText(kRdRecFile, platform::LastFileError()));
}

void TFormMain::MenuRdRecLoadClick()
{
    TStringListKey key;
    // When the read fails, the model's reservations are left as they are and LoadRecReserve is not
    // called.
    if (!key.LoadFromFile(RdRecIniFileName())) {
        ShowMessageDialog(this, TMsgDlgType::Error, kRdRecLoadFailed);
        return;
    }
    DM->DataRd->LoadRecReserve(key);
}

void TFormMain::MenuHelpVersionClick()
{
    TFormVersion box(this);
    box.exec();
}
