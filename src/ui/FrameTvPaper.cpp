/*
 * Builds the TV guide page. Config is read from its file when the page is made and written when it
 * is freed. Both the date list and the grid are given Config, and the grid also reads Data, which
 * ReloadData fills from the programme store and the recorders' reservations. Picking a date moves
 * the grid and the list to that time. Scrolling the grid selects its window start in the date
 * list. The grid's popup rebuilds its recorder entries each time it opens. The station order
 * dialog edits a copy of Config, and an accepted copy is applied while the page is hidden.
 */
#include "ui/FrameTvPaper.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataCursorTv.h"
#include "platform/Barrier.h"
#include "recorder/DataRd.h"
#include "tv/DataTvSchedule.h"
#include "tv/DataTvScheduleItem.h"
#include "ui/DMMenu.h"
#include "ui/FormConfigTvProgColumnCh.h"
#include "ui/MessageDialog.h"
#include "ui/RdRecCommands.h"
#include "ui/UiKit.h"
#include "views/PanelTvList.h"
#include "views/PanelTvProgramColumn.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"
#include "views/PanelTvProgramDateList.h"

namespace {

// A menu caption that shows name as it is ("&" is not a mnemonic there).
QString MenuCaption(const std::string& name)
{
    QString caption = ui::Q(name);
    // Each "&" is doubled so that a recorder named "A&B" is captioned "A&&B" and shows as "A&B",
    // with no underlined key.
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    return caption;
}

// Runs fn, then shows the widget again whatever fn did.
template <class Fn>
void WhileHidden(QWidget* widget, Fn fn)
{
    // The widget is shown again when the guard is destroyed, even if fn throws.
    struct TShowAgain {
        QWidget* w;
        ~TShowAgain() { w->show(); }
    } again{widget};
    widget->hide();
    fn();
}

}  // namespace

TFrameTvPaper::TFrameTvPaper(QWidget* parent)
    : QWidget(parent),
      Config(std::make_unique<TPanelTvProgramColumnConfig>()),
      Data(std::make_unique<TPanelTvProgramColumnData>()),
      Commands(std::make_unique<TRdRecCommands>(this))
{
    Config->LoadFromFile();
    // The columns name stations of the settings: while the settings file
    // is kept, the grid file is kept with it.
    if (DM && DM->Config && DM->Config->File.Kept()) Config->File.KeepAlong(DM->Config->File);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    DateList = new TPanelTvProgramDateList(this);
    DateList->Config = Config.get();
    DateList->OnSelect = [this](TPanelTvProgramDateList*) { platform::RunGuarded([this] { DateListSelect(); }); };
    layout->addWidget(DateList);

    PCtrlTv = new QTabWidget(this);
    layout->addWidget(PCtrlTv, 1);
    TabSheetTvGuide = new QWidget();
    TabSheetTvList = new QWidget();
    // The guide is tab 0 and the list is tab 1; the currentChanged handler below relies on this
    // order.
    PCtrlTv->addTab(TabSheetTvGuide, QString::fromUtf16(u"新聞欄形式"));
    PCtrlTv->addTab(TabSheetTvList, QString::fromUtf16(u"一覧形式"));
    PCtrlTv->setCurrentIndex(0);

    auto* guideLayout = new QVBoxLayout(TabSheetTvGuide);
    guideLayout->setContentsMargins(0, 0, 0, 0);
    Column = new TPanelTvProgramColumn(TabSheetTvGuide);
    Column->SetConfig(Config.get());
    Column->SetData(Data.get());
    Column->OnScroll = [this](TPanelTvProgramColumn*) { platform::RunGuarded([this] { GridScroll(); }); };
    guideLayout->addWidget(Column);

    auto* listLayout = new QVBoxLayout(TabSheetTvList);
    listLayout->setContentsMargins(0, 0, 0, 0);
    List = new TPanelTvList(TabSheetTvList);
    listLayout->addWidget(List);

    PMenu = new QMenu(this);
    N1 = PMenu->addMenu(QString::fromUtf16(u"録画予約"));
    MenuColumnConfig = PMenu->addAction(QString::fromUtf16(u"放送局順の設定"));
    MenuRdRecDel = PMenu->addAction(QString::fromUtf16(u"予約の削除"));
    MenuRdRecChange = PMenu->addAction(QString::fromUtf16(u"予約の変更"));
    connect(PMenu, &QMenu::aboutToShow, this, ui::Guarded([this] { PMenuPopup(); }));
    connect(MenuColumnConfig, &QAction::triggered, this, ui::Guarded([this] { MenuColumnConfigClick(); }));
    connect(MenuRdRecDel, &QAction::triggered, this, ui::Guarded([this] { MenuRdRecDelClick(); }));
    connect(MenuRdRecChange, &QAction::triggered, this, ui::Guarded([this] { MenuRdRecChangeClick(); }));
    // The grid opens PMenu as its own popup; presses on the page surface open the separate DMMenu
    // popup instead.
    Column->SetPopupMenu(PMenu);

    connect(PCtrlTv, &QTabWidget::currentChanged, this, ui::Guarded([this](int index) {
                if (index == 0) FocusGuide();
            }));
}

TFrameTvPaper::~TFrameTvPaper()
{
    // The date list and the grid hold raw pointers to Config and Data, so they are deleted before
    // either unique_ptr is reset.
    delete DateList;
    DateList = nullptr;
    delete Column;
    Column = nullptr;
    for (QAction* a : RecorderItems) delete a;
    RecorderItems.clear();
    delete List;
    List = nullptr;
    Data.reset();
    // A failed write is reported, but the configuration is still freed.
    if (!Config->SaveToFile()) platform::ReportException(Config->File.SaveNote());
    Config.reset();
}

void TFrameTvPaper::UpdateGuide()
{
    // Data is rebuilt before the grid reloads, and Config's BaseTime is copied to the date list
    // before the date list reloads.
    ReloadData();
    Column->Reload();
    DateList->BaseTime.Assign(Config->BaseTime);
    DateList->Reload();
    List->ReloadColumns();
    List->Reload();
    TDateTimeCtrl now;
    now.SetNow();
    // Minutes and seconds are cleared, so 14:37:52 becomes 14:00:00 and the grid opens at the
    // start of the hour.
    now.Minute = 0;
    now.Second = 0;
    Column->GoToTime(now);
}

void TFrameTvPaper::ClearGuideData()
{
    Data->Clear();
}

void TFrameTvPaper::ReloadData()
{
    // Clearing first keeps a second reload from adding every programme and reservation twice.
    Data->Clear();
    TDataTvScheduleItemsEx programmes;
    TDataTvScheduleItemsPlus& store = DM->TvSchedule->Items;
    // The store's items are gathered into one collection and handed to AddSchedules in a single
    // call.
    for (int i = 0; i < store.Count(); ++i) programmes.Add(store.GetItem(i));
    Data->AddSchedules(programmes);
    for (int i = 0; i < DM->DataRd->Items.Count(); ++i) {
        const TDataRdRecReserveItems& list = DM->DataRd->Items.GetItem(i)->RecReserve->Items;
        for (int j = 0; j < list.Count(); ++j) Data->AddRecReserve(list.GetItem(j));
    }
}

void TFrameTvPaper::ResetColumnConfig()
{
    Config->SetDefaultChannels();
}

void TFrameTvPaper::FocusGuide()
{
    Column->FocusGrid();
}

void TFrameTvPaper::PMenuPopup()
{
    // Entries from the previous opening are deleted, so the submenu does not grow each time it
    // opens.
    for (QAction* a : RecorderItems) delete a;
    RecorderItems.clear();
    const TDataConfigRdItems& recorders = DM->DataRd->Config.Items;
    // The count is the smaller of the two lists. With three recorders' data and two configured
    // recorders, two entries are made.
    for (int i = 0; i < DM->DataRd->Items.Count() && i < recorders.Count(); ++i) {
        QAction* entry = N1->addAction(MenuCaption(recorders.GetItem(i)->Name));
        // i is captured by value, so each entry books on its own recorder index.
        connect(entry, &QAction::triggered, this, ui::Guarded([this, i] { ReserveClick(i); }));
        RecorderItems.push_back(entry);
    }
}

void TFrameTvPaper::ReserveClick(int rd)
{
    const TDataTvScheduleItem* programme = DM->CursorTv->Item;
    // Nothing is booked while the cursor has no programme.
    if (!programme) return;
    TDataTvScheduleItem copy;
    copy.Assign(*programme);
    // BookProgramme receives a copy made by Assign, not the cursor's own item.
    Commands->BookProgramme(copy, rd);
}

void TFrameTvPaper::MenuColumnConfigClick()
{
    TFormConfigTvProgColumnCh dialog(this);
    // The dialog works on its own copy, so a cancel leaves the page's Config untouched.
    dialog.Config->Assign(*Config);
    if (dialog.exec() != QDialog::Accepted) return;
    WhileHidden(this, [&] {
        ClearGuideData();
        Config->Assign(*dialog.Config);
        // A failed save is shown, but the new configuration is still applied and the guide is
        // still rebuilt.
        if (!Config->SaveToFile()) ShowMessageDialog(this, TMsgDlgType::Error, Config->File.SaveNote());
        UpdateGuide();
    });
}

void TFrameTvPaper::MenuRdRecDelClick()
{
    Commands->DeleteSelected();
}

void TFrameTvPaper::MenuRdRecChangeClick()
{
    Commands->ChangeSelected();
}

void TFrameTvPaper::DateListSelect()
{
    const TDateTimeCtrl* time = DateList->GetSelectedTime();
    // A null selection means no date is picked, and nothing moves.
    if (!time) return;
    const TDateTimeCtrl t(*time);
    Column->GoToTime(t);
    List->GoToTime(t);
    // The grid takes the focus only while its tab is showing.
    if (PCtrlTv->currentWidget() == TabSheetTvGuide) Column->FocusGrid();
}

void TFrameTvPaper::GridScroll()
{
    DateList->SelectTime(Config->WindowStart);
}

void TFrameTvPaper::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // The page's popup needs DMMenu, and without it a right press does nothing more.
    if (event->button() != Qt::RightButton || !DMMenu) return;
    // A press that a child control left unhandled comes up here as well:
    // only one on the page's own surface opens the page's popup.
    if (childAt(event->position().toPoint())) return;
    DMMenu->PMenuRdRec->popup(event->globalPosition().toPoint() + QPoint(150, 20));
}
