/*
 * Drives the terrestrial source page with two fetchers. Load asks AreaFetcher for the areas;
 * AreasDone lists them, checks those the table already uses and requests the stations of the first
 * such area. StationFetcher's answer goes into shown_ and is listed with each row checked by the
 * table's Visible flag. Area clicks, current-row changes and area checks all lead to
 * RequestStations. Station checks edit Channel->Items through the grid-page helpers, then
 * recompute the area checks and raise OnChanged.
 */
#include "ui/FrameConfigTvChUv.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "platform/Cp932.h"
#include "ui/ConfigTvChEdit.h"
#include "ui/UiKit.h"

using platform::ToQString;

const char TFrameConfigTvChUv::kAreaErrorText[] = "地域一覧の取得中にエラーが発生しました。";

// The empty cache name makes CachePath empty, so this page never reads or writes a cache.
TFrameConfigTvChUv::TFrameConfigTvChUv(QWidget* parent) : TFrameConfigTvChPage(std::string(), parent)
{
    GroupBox1 = new QGroupBox(ToQString("地域"), this);
    ChkLBoxAdr = new QListWidget(GroupBox1);
    BtnReLoadAdr = new QPushButton(ToQString("再読込"), GroupBox1);
    auto* areaLayout = new QVBoxLayout(GroupBox1);
    areaLayout->addWidget(ChkLBoxAdr);
    areaLayout->addWidget(BtnReLoadAdr);
    GroupBox1->setFixedWidth(150);

    PCtrl = new QStackedWidget(this);
    TabSheetCh = new QWidget;
    GroupBox2 = new QGroupBox(ToQString("放送局一覧"), TabSheetCh);
    ChkLBoxCh = new QListWidget(GroupBox2);
    (new QVBoxLayout(GroupBox2))->addWidget(ChkLBoxCh);
    (new QVBoxLayout(TabSheetCh))->addWidget(GroupBox2);
    TabSheetWait = new QWidget;
    WaitLabel = new QLabel(ToQString("放送局一覧情報を取得しています。"), TabSheetWait);
    WaitLabel->setAlignment(Qt::AlignCenter);
    WaitLabel->setFrameShape(QFrame::Panel);
    WaitLabel->setFrameShadow(QFrame::Raised);
    (new QVBoxLayout(TabSheetWait))->addWidget(WaitLabel);
    PCtrl->addWidget(TabSheetCh);
    PCtrl->addWidget(TabSheetWait);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(GroupBox1);
    layout->addWidget(PCtrl, 1);

    AreaFetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { AreasDone(); });
    AreaFetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { AreasFailed(); });
    StationFetcher.OnDone = ui::Guarded([this](TGetTvListFetcher*) { StationsDone(); });
    StationFetcher.OnError = ui::Guarded([this](TGetTvListFetcher*) { StationsFailed(); });

    // Clicking the row that is already current emits no currentRowChanged, so itemClicked is
    // connected as well to catch that click.
    connect(ChkLBoxAdr, &QListWidget::currentRowChanged, this,
            ui::Guarded([this](int row) { AreaRowClicked(row); }));
    connect(ChkLBoxAdr, &QListWidget::itemClicked, this,
            ui::Guarded([this](QListWidgetItem* item) { AreaRowClicked(ChkLBoxAdr->row(item)); }));
    OnItemChecked(ChkLBoxAdr, [this](QListWidgetItem* item) { AreaChecked(item); });
    OnItemChecked(ChkLBoxCh, [this](QListWidgetItem* item) { StationChecked(item); });
    // A fresh area answer ends in AreasDone, which rebuilds the area list and its codes.
    connect(BtnReLoadAdr, &QPushButton::clicked, this, ui::Guarded([this] { AreaFetcher.Request(); }));
}

TFrameConfigTvChUv::~TFrameConfigTvChUv()
{
    // Runs before the members are destroyed, so no list signal reaches a handler during teardown.
    QuietWidgets();
}

void TFrameConfigTvChUv::Load()
{
    // ShowStations runs at once on the empty shown_, leaving PCtrl on the station sheet while the
    // areas load.
    AreaFetcher.Request();
    ShowStations();
}

void TFrameConfigTvChUv::AreasDone()
{
    ShowAreas();
}

void TFrameConfigTvChUv::AreasFailed()
{
    PostWarning(kAreaErrorText);
    // A running station request will redraw the list when it ends; otherwise the list is redrawn
    // now.
    if (!StationFetcher.Running())
        ShowStations();
}

void TFrameConfigTvChUv::StationsDone()
{
    // Row keys index shown_, not the fetcher's list, which changes with its next answer.
    shown_.AssignItems(&StationFetcher.Items);
    ShowStations();
}

void TFrameConfigTvChUv::StationsFailed()
{
    PostWarning(kFetchErrorText);
    // On failure shown_ is kept, so the previous area's stations are listed again.
    ShowStations();
}

void TFrameConfigTvChUv::ShowAreas()
{
    int first = -1;
    {
        QSignalBlocker block(ChkLBoxAdr);
        ChkLBoxAdr->clear();
        areaCodes_.clear();
        for (int i = 0; i < AreaFetcher.Items.Count(); ++i) {
            const TGetTvAnalogAdrItem& area = *AreaFetcher.Items.GetItem(i);
            // Each area is checked when the table already holds a station of that code.
            bool used = Channel && ConfigTvChAreaInUse(Channel->Items, area.Code, false);
            AddCheckRow(ChkLBoxAdr, area.Name, used, i);
            // areaCodes_ grows in step with the rows, so row key i always finds its code at index
            // i.
            areaCodes_.push_back(area.Code);
            if (used && first < 0)
                first = i;
        }
        // Set under the blocker, so currentRowChanged does not fire and the one request is made
        // below. Example: areas A, B, C with only B in use give first = 1, row 1 current and a
        // request for B.
        if (first >= 0)
            ChkLBoxAdr->setCurrentRow(first);
    }
    if (first >= 0)
        RequestStations(first);
}

void TFrameConfigTvChUv::RequestStations(int row)
{
    // A row without a usable key, or one beyond areaCodes_, requests nothing.
    int key = RowKey(ChkLBoxAdr->item(row));
    if (key < 0 || key >= static_cast<int>(areaCodes_.size()))
        return;
    const std::string code = areaCodes_[static_cast<size_t>(key)];
    if (StationFetcher.Running() && StationFetcher.Area == code)
        return;   // one user action reports itself as click, current row and check
    ShowSheet(TabSheetWait);
    StationFetcher.Request(code);
}

void TFrameConfigTvChUv::AreaRowClicked(int row)
{
    if (row >= 0)
        RequestStations(row);
}

void TFrameConfigTvChUv::AreaChecked(QListWidgetItem* item)
{
    // An item not in the list gives -1 and is ignored.
    int row = ChkLBoxAdr->row(item);
    if (row < 0)
        return;
    {
        // Blocked so that making the checked row current does not call AreaRowClicked; the request
        // is made once below.
        QSignalBlocker block(ChkLBoxAdr);
        ChkLBoxAdr->setCurrentRow(row);
    }
    RequestStations(row);
}

void TFrameConfigTvChUv::ShowStations()
{
    QSignalBlocker block(ChkLBoxCh);
    ChkLBoxCh->clear();
    int first = -1;
    for (int i = 0; i < shown_.Count(); ++i) {
        const TDataTvChannelItem& s = *shown_.GetItem(i);
        // A station not found in the table, or a missing table, gives -1 and an unchecked row.
        int index = Channel ? Channel->Items.IndexOfChannel(s) : -1;
        bool checked = index >= 0 && Channel->Items.GetItem(index)->Visible;
        AddCheckRow(ChkLBoxCh, s.Name, checked, i);
        if (checked && first < 0)
            first = i;
    }
    // Still under the blocker held for the whole function, so no handler sees this change.
    if (first >= 0)
        ChkLBoxCh->setCurrentRow(first);
    ShowSheet(TabSheetCh);
}

void TFrameConfigTvChUv::StationChecked(QListWidgetItem* item)
{
    int key = RowKey(item);
    // Keys outside shown_ and a missing table are ignored, and OnChanged is not raised.
    if (!Channel || key < 0 || key >= shown_.Count())
        return;
    const TDataTvChannelItem& s = *shown_.GetItem(key);
    if (RowChecked(item))
        CheckGroupStation(Channel->Items, s, &shown_);
    else
        UncheckGroupStation(Channel->Items, s);
    // After each station edit the area checks are recomputed from the table.
    UpdateAreaChecks();
    Changed();
}

void TFrameConfigTvChUv::UpdateAreaChecks()
{
    QSignalBlocker block(ChkLBoxAdr);
    for (int i = 0; i < ChkLBoxAdr->count(); ++i) {
        QListWidgetItem* item = ChkLBoxAdr->item(i);
        int key = RowKey(item);
        // Rows without a usable key keep their check state as it is.
        if (key < 0 || key >= static_cast<int>(areaCodes_.size()))
            continue;
        bool used = Channel && ConfigTvChAreaInUse(Channel->Items, areaCodes_[static_cast<size_t>(key)], true);
        item->setCheckState(used ? Qt::Checked : Qt::Unchecked);
    }
}
