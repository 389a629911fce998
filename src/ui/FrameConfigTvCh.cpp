#include "ui/FrameConfigTvCh.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "platform/Cp932.h"
#include "ui/ConfigTvChEdit.h"
#include "ui/FrameConfigTvChBsD.h"
#include "ui/FrameConfigTvChCATV.h"
#include "ui/FrameConfigTvChCs.h"
#include "ui/FrameConfigTvChUv.h"
#include "ui/UiKit.h"

using platform::ToQString;

namespace {

// A sheet holding one page that fills it.
QWidget* MakeSheet(QWidget* page)
{
    auto* sheet = new QWidget;
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return sheet;
}

}  // namespace

TFrameConfigTvCh::TFrameConfigTvCh(QWidget* parent) : QWidget(parent)
{
    Label1 = new QLabel(ToQString("受信放送形態"), this);
    ChkLBoxMode = new QListWidget(this);
    ChkLBoxMode->setFixedWidth(160);
    for (int i = 0; i < kConfigTvChKinds; ++i) {
        auto* item = new QListWidgetItem(ToQString(ConfigTvChKind(i).Caption), ChkLBoxMode);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }

    UvPage = std::make_unique<TFrameConfigTvChUv>();
    Cs110Page = std::make_unique<TFrameConfigTvChCs>(TFrameConfigTvChCs::kCs110);
    CsPage = std::make_unique<TFrameConfigTvChCs>(TFrameConfigTvChCs::kCs);
    BsDPage = std::make_unique<TFrameConfigTvChBsD>();
    CatvPage = std::make_unique<TFrameConfigTvChCATV>();

    PCtrlTabs = new QTabBar(this);
    PCtrlTabs->setDrawBase(false);
    PCtrlTabs->setExpanding(false);
    PCtrl = new QStackedWidget(this);
    TabSheetUV = MakeSheet(UvPage.get());
    TabSheetBSD = MakeSheet(BsDPage.get());
    TabSheetCS = MakeSheet(CsPage.get());
    TabSheetCS110 = MakeSheet(Cs110Page.get());
    TabSheetCATV = MakeSheet(CatvPage.get());
    for (int i = 0; i < kConfigTvChKinds; ++i) {
        PCtrl->addWidget(Sheet(i));
        PCtrlTabs->addTab(ToQString(ConfigTvChKind(i).SheetCaption));
        PCtrlTabs->setTabVisible(i, false);
    }
    // A tab bar always has a current tab: while the active sheet's own tab
    // is hidden, a tab that never shows is the current one, so that no
    // shown tab is marked.
    PCtrlTabs->addTab(QString());
    PCtrlTabs->setTabVisible(kNoTab, false);
    PCtrlTabs->setCurrentIndex(kNoTab);

    auto* left = new QVBoxLayout;
    left->addWidget(Label1);
    left->addWidget(ChkLBoxMode, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    right->addWidget(PCtrlTabs);
    right->addWidget(PCtrl, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);

    auto warningOpen = std::make_shared<bool>(false);
    for (int i = 0; i < kConfigTvChKinds; ++i) {
        Page(i)->OnChanged = [this](TFrameConfigTvChPage*) { PageChanged(); };
        Page(i)->ShareWarning(warningOpen);
    }

    connect(ChkLBoxMode, &QListWidget::currentRowChanged, this,
            ui::Guarded([this](int row) { KindClicked(row); }));
    connect(ChkLBoxMode, &QListWidget::itemClicked, this,
            ui::Guarded([this](QListWidgetItem* item) { KindClicked(ChkLBoxMode->row(item)); }));
    connect(ChkLBoxMode, &QListWidget::itemChanged, this,
            ui::Guarded([this](QListWidgetItem*) { UpdateTabs(); }));
    connect(PCtrlTabs, &QTabBar::tabBarClicked, this,
            ui::Guarded([this](int index) { KindClicked(index); }));
}

TFrameConfigTvCh::~TFrameConfigTvCh()
{
    for (QObject* child : findChildren<QObject*>())
        child->blockSignals(true);
    CatvPage.reset();
    BsDPage.reset();
    CsPage.reset();
    Cs110Page.reset();
    UvPage.reset();
}

QWidget* TFrameConfigTvCh::Sheet(int item) const
{
    QWidget* const sheets[kConfigTvChKinds] = {TabSheetUV, TabSheetBSD, TabSheetCS, TabSheetCS110, TabSheetCATV};
    return item >= 0 && item < kConfigTvChKinds ? sheets[item] : nullptr;
}

TFrameConfigTvChPage* TFrameConfigTvCh::Page(int item) const
{
    TFrameConfigTvChPage* const pages[kConfigTvChKinds] = {UvPage.get(), BsDPage.get(), CsPage.get(),
                                                           Cs110Page.get(), CatvPage.get()};
    return item >= 0 && item < kConfigTvChKinds ? pages[item] : nullptr;
}

int TFrameConfigTvCh::ActiveSheet() const
{
    return PCtrl->currentIndex();
}

void TFrameConfigTvCh::SetActiveSheet(int item)
{
    if (!Sheet(item))
        return;
    PCtrl->setCurrentIndex(item);
    // A sheet whose tab is hidden is active all the same, with no tab
    // marked.
    MarkActiveTab();
}

void TFrameConfigTvCh::MarkActiveTab()
{
    QSignalBlocker block(PCtrlTabs);
    const int active = ActiveSheet();
    PCtrlTabs->setCurrentIndex(PCtrlTabs->isTabVisible(active) ? active : kNoTab);
}

void TFrameConfigTvCh::ShowConfig()
{
    for (int i = 0; i < kConfigTvChKinds; ++i)
        Page(i)->Channel = Channel;
    UpdateModeChecks();
    UvPage->Load();
    Cs110Page->Load();
    CsPage->Load();
    BsDPage->Load();
    CatvPage->Load();
    SetActiveSheet(0);
}

void TFrameConfigTvCh::UpdateModeChecks()
{
    std::array<bool, kConfigTvChKinds> used{};
    if (Channel)
        used = ConfigTvChKindsInUse(Channel->Items);
    QSignalBlocker block(ChkLBoxMode);
    for (int i = 0; i < kConfigTvChKinds; ++i)
        ChkLBoxMode->item(i)->setCheckState(used[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
}

void TFrameConfigTvCh::UpdateTabs()
{
    QSignalBlocker block(PCtrlTabs);
    // Only the tabs that change: a call that changes nothing drops the
    // bar's pending re-layout of the ones that did (Qt 6.4), and with no
    // shown tab current nothing else lays the bar out again.
    for (int i = 0; i < kConfigTvChKinds; ++i) {
        const bool shown = ChkLBoxMode->item(i)->checkState() == Qt::Checked;
        if (PCtrlTabs->isTabVisible(i) != shown)
            PCtrlTabs->setTabVisible(i, shown);
    }
    // The bar's height changes when its first tab shows or its last hides.
    PCtrlTabs->updateGeometry();
    // Hiding the current tab makes the bar pick a shown one.
    MarkActiveTab();
}

void TFrameConfigTvCh::PageChanged()
{
    UpdateModeChecks();
}

void TFrameConfigTvCh::KindClicked(int item)
{
    SetActiveSheet(item);
}
