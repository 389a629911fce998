/*
 * Edits the grid's column order in Config against the live station table. Reload rebuilds both
 * lists: the left one from Config->Items, skipping columns whose station is missing or hidden and
 * tagging each line with its column's index; the right one from every visible station not shown on
 * the left, tagged with its ChannelTv and ChannelEx. Each button edits Config and then calls
 * Reload, so the lists are always rebuilt rather than patched. FrameResize places the three panels
 * by hand on every resize.
 */
#include "ui/FrameConfigTvColumn.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "tv/DataTvChannel.h"
#include "ui/UiKit.h"
#include "views/PanelTvProgramColumnConfig.h"

namespace {

// The left and right lists share Qt::UserRole without clashing, since each reads only its own
// lines.
constexpr int kColumnRole = Qt::UserRole;       // LBoxView: position in Config->Items
constexpr int kChannelTvRole = Qt::UserRole;    // LBoxViewNon: the station's keys
constexpr int kChannelExRole = Qt::UserRole + 1;

// The list's selected line, -1 for none.
int Selected(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // Qt can keep a current item that is not selected; that counts as no selection here.
    return item && item->isSelected() ? list->row(item) : -1;
}

void Select(QListWidget* list, int row)
{
    // Rows that no longer exist, as after a removal shrinks the list, select nothing.
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
}

QPushButton* Button(const char16_t* caption, QWidget* parent)
{
    auto* b = new QPushButton(QString::fromUtf16(caption), parent);
    // Keeps these buttons from becoming a dialog's default button on focus, so Enter does not
    // press them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

int ConfigTvColumnSideWidth(int clientWidth)
{
    // Example: 400 gives 160 per side and 80 for the middle; 81 gives 0; 50 gives -15, which
    // FrameResize raises to 0.
    return (clientWidth - 80) / 2;
}

TFrameConfigTvColumn::TFrameConfigTvColumn(QWidget* parent) : QWidget(parent)
{
    PanelView = new QWidget(this);
    auto* viewLayout = new QVBoxLayout(PanelView);
    viewLayout->setContentsMargins(4, 4, 4, 4);
    GBoxView = new QGroupBox(QString::fromUtf16(u"表示する放送局"), PanelView);
    viewLayout->addWidget(GBoxView);
    auto* gViewLayout = new QVBoxLayout(GBoxView);
    LBoxView = new QListWidget(GBoxView);
    gViewLayout->addWidget(LBoxView);
    auto* moveLayout = new QHBoxLayout();
    BtnUp = Button(u"▲", GBoxView);
    BtnDown = Button(u"▼", GBoxView);
    moveLayout->addWidget(BtnUp);
    moveLayout->addWidget(BtnDown);
    gViewLayout->addLayout(moveLayout);

    PanelMenu = new QWidget(this);
    auto* menuLayout = new QVBoxLayout(PanelMenu);
    menuLayout->setContentsMargins(8, 4, 8, 4);
    BtnAdd = Button(u"<<", PanelMenu);
    BtnDel = Button(u">>", PanelMenu);
    menuLayout->addStretch();
    menuLayout->addWidget(BtnAdd);
    menuLayout->addWidget(BtnDel);
    menuLayout->addStretch();

    PanelViewNon = new QWidget(this);
    auto* nonLayout = new QVBoxLayout(PanelViewNon);
    nonLayout->setContentsMargins(4, 4, 4, 4);
    GBoxViewNon = new QGroupBox(QString::fromUtf16(u"表示しない放送局"), PanelViewNon);
    nonLayout->addWidget(GBoxViewNon);
    auto* gNonLayout = new QVBoxLayout(GBoxViewNon);
    LBoxViewNon = new QListWidget(GBoxViewNon);
    gNonLayout->addWidget(LBoxViewNon);

    connect(BtnAdd, &QPushButton::clicked, this, ui::Guarded([this] { BtnAddClick(); }));
    connect(BtnDel, &QPushButton::clicked, this, ui::Guarded([this] { BtnDelClick(); }));
    connect(BtnUp, &QPushButton::clicked, this, ui::Guarded([this] { BtnUpClick(); }));
    connect(BtnDown, &QPushButton::clicked, this, ui::Guarded([this] { BtnDownClick(); }));
    // Places the panels once before the first resizeEvent.
    FrameResize();
}

const TDataTvChannel* TFrameConfigTvColumn::Channels() const
{
    // nullptr when there is no model root or no live configuration.
    return DM && DM->Config ? &DM->Config->Channel : nullptr;
}

void TFrameConfigTvColumn::ShowConfig()
{
    Reload();
}

void TFrameConfigTvColumn::Reload()
{
    const TDataTvChannel* channels = Channels();
    // Selected rows are taken before clear so they can be restored after refilling.
    const int viewRow = Selected(LBoxView);
    const int nonRow = Selected(LBoxViewNon);
    LBoxView->clear();
    LBoxViewNon->clear();
    // Without a Config or a station table both lists stay empty.
    if (!Config || !channels) return;

    std::vector<const TDataTvChannelItem*> shown;
    for (int i = 0; i < Config->Items.Count(); ++i) {
        const TPanelTvProgramColumnConfigItem* column = Config->Items.GetItem(i);
        const TDataTvChannelItem* station = channels->Items.FindChannel(column->ChannelTv, column->ChannelEx);
        if (!station || !station->Visible) continue;
        auto* line = new QListWidgetItem(ui::Q(station->Name), LBoxView);
        // The data is the position in Config->Items, not the row: with column 1 hidden, rows 0 and
        // 1 carry 0 and 2.
        line->setData(kColumnRole, i);
        shown.push_back(station);
    }
    Select(LBoxView, viewRow);

    for (const auto& station : channels->Items) {
        if (!station->Visible) continue;
        bool isShown = false;
        // Stations are compared by address against those listed on the left, so a station with
        // several columns is still left off the right.
        for (const TDataTvChannelItem* s : shown) isShown = isShown || s == station.get();
        if (isShown) continue;
        auto* line = new QListWidgetItem(ui::Q(station->Name), LBoxViewNon);
        line->setData(kChannelTvRole, station->ChannelTv);
        line->setData(kChannelExRole, station->ChannelEx);
    }
    Select(LBoxViewNon, nonRow);
}

void TFrameConfigTvColumn::BtnAddClick()
{
    const int row = Selected(LBoxViewNon);
    if (row < 0 || !Config) return;
    const QListWidgetItem* line = LBoxViewNon->item(row);
    // The new column goes at the end of Config->Items, so Reload lists it last on the left.
    TPanelTvProgramColumnConfigItem* column = Config->Items.Add();
    column->ChannelTv = line->data(kChannelTvRole).toInt();
    column->ChannelEx = line->data(kChannelExRole).toInt();
    // The right list keeps the selected position, which now points at the station that followed.
    Reload();
}

void TFrameConfigTvColumn::BtnDelClick()
{
    const int row = Selected(LBoxView);
    if (row < 0 || !Config) return;
    // Removes the column the line carries, whatever its row.
    const int index = LBoxView->item(row)->data(kColumnRole).toInt();
    if (index >= 0 && index < Config->Items.Count()) Config->Items.Delete(index);
    Reload();
}

void TFrameConfigTvColumn::BtnUpClick()
{
    ExchangeWith(-1);
}

void TFrameConfigTvColumn::BtnDownClick()
{
    ExchangeWith(1);
}

void TFrameConfigTvColumn::ExchangeWith(int step)
{
    const int row = Selected(LBoxView);
    const int other = row + step;
    if (row < 0 || other < 0 || other >= LBoxView->count() || !Config) return;
    // The exchange happens in Config by value through kept, so columns hidden between the two stay
    // in place: rows 0 and 1 carrying 0 and 2 exchange items 0 and 2 and leave item 1 alone.
    const int a = LBoxView->item(row)->data(kColumnRole).toInt();
    const int b = LBoxView->item(other)->data(kColumnRole).toInt();
    TPanelTvProgramColumnConfigItem kept;
    kept.Assign(*Config->Items.GetItem(a));
    Config->Items.GetItem(a)->Assign(*Config->Items.GetItem(b));
    Config->Items.GetItem(b)->Assign(kept);
    // Set before Reload, so Reload's Selected reads the new row and restores it after refilling.
    LBoxView->setCurrentRow(other);
    Reload();
}

void TFrameConfigTvColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The base handler runs first; the panels then follow the new size.
    platform::RunGuarded([this] { FrameResize(); });
}

void TFrameConfigTvColumn::FrameResize()
{
    const int w = width();
    const int h = height();
    // A negative side width from a narrow frame is taken as 0.
    const int side = std::max(0, ConfigTvColumnSideWidth(w));
    PanelView->setGeometry(0, 0, side, h);
    PanelViewNon->setGeometry(w - side, 0, side, h);
    // The middle takes the rest: 401 gives sides of 160 and a middle of 81.
    PanelMenu->setGeometry(side, 0, std::max(0, w - 2 * side), h);
}
