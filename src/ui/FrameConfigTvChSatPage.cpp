/*
 * Builds the common layout of the satellite source pages and the first steps of a reload. The
 * constructor stacks a station sheet (an optional genre box, the check list, the reload button)
 * and a wait sheet from BuildWaitSheet inside PCtrl, and routes the button to the derived Reload.
 * BeginReload empties the list, the candidates and the grid fetcher's items before the derived
 * page makes its requests. FollowPages then lets each fetched page move the bar.
 */
#include "ui/FrameConfigTvChSatPage.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/Cp932.h"
#include "ui/FrameConfigTvChSheets.h"
#include "ui/UiKit.h"

using platform::ToQString;

TFrameConfigTvChSatPage::TFrameConfigTvChSatPage(const std::string& cacheName, int barMax, bool genres,
                                                 QWidget* parent)
    : TFrameConfigTvChPage(cacheName, parent)
{
    PCtrl = new QStackedWidget(this);
    TabSheetCh = new QWidget;
    auto* chLayout = new QVBoxLayout(TabSheetCh);
    // Without genres, GroupBox1 and CBoxGenre stay nullptr, so derived pages must test them.
    if (genres) {
        GroupBox1 = new QGroupBox(ToQString("ジャンル"), TabSheetCh);
        CBoxGenre = new QComboBox(GroupBox1);
        (new QVBoxLayout(GroupBox1))->addWidget(CBoxGenre);
        chLayout->addWidget(GroupBox1);
    }
    GroupBox2 = new QGroupBox(ToQString("チャンネル一覧"), TabSheetCh);
    ChkLBoxCh = new QListWidget(GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(ChkLBoxCh);
    // Stretch 1 gives the check list all of the sheet's extra height.
    chLayout->addWidget(GroupBox2, 1);
    PanelMenu = new QWidget(TabSheetCh);
    BtnReLoad = new QPushButton(ToQString("読み込み直す"), PanelMenu);
    auto* menu = new QHBoxLayout(PanelMenu);
    menu->setContentsMargins(0, 0, 0, 0);
    menu->addStretch(1);
    menu->addWidget(BtnReLoad);
    chLayout->addWidget(PanelMenu);

    TConfigTvChWaitSheet wait = BuildWaitSheet(barMax);
    TabSheetWait = wait.Sheet;
    Label1 = wait.Label1;
    PBar = wait.PBar;

    PCtrl->addWidget(TabSheetCh);
    PCtrl->addWidget(TabSheetWait);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PCtrl);

    connect(BtnReLoad, &QPushButton::clicked, this, ui::Guarded([this] { Reload(); }));
}

void TFrameConfigTvChSatPage::BeginReload(TGetTvOnTvJapanEx& grid)
{
    {
        // The inner scope ends the blocker right after clear.
        QSignalBlocker block(ChkLBoxCh);
        ChkLBoxCh->clear();
    }
    Candidates.Items.Clear();
    // The grid fetcher gathers over its requests: this run's stations only.
    grid.Items.Clear();
    PBar->setValue(PBar->minimum());
    ShowSheet(TabSheetWait);
    // Marks the run as pending until the derived page takes its end.
    waiting_ = true;
}

void TFrameConfigTvChSatPage::FollowPages(TGetTvOnTvJapanEx& grid)
{
    // grid is captured by reference, so the fetcher must outlive this handler. SetProgress clamps
    // PageIndex into 0..barMax, so more pages than barMax leave the bar full.
    grid.OnPage = ui::Guarded([this, &grid](TGetTvListFetcher*) { SetProgress(PBar, grid.PageIndex); });
}
