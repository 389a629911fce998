/*
 * Builds the whole grid control as child widgets and lays them out by hand: the channel header,
 * hour axis, body, two scroll bars and four zoom buttons. The configuration given to SetConfig is
 * shared by the header, axis and body, which read FirstColumn, TopHour and the cell sizes from it.
 * The scroll bars write those positions through HorzScroll and VertScroll. The zoom buttons change
 * ColCount or RowCount, after which the ranges and cell sizes are recomputed. Resizes are merged
 * into one queued run of Relayout and Rebase, and an event filter on every part sends wheel turns
 * to hour scrolling and body presses to the selection cursors.
 */
#include "views/PanelTvProgramColumn.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "app/DataCursorRd.h"
#include "app/DataCursorTv.h"
#include "platform/Barrier.h"
#include "platform/Canvas.h"
#include "support/Color.h"
#include "tv/DataTvChannel.h"
#include "views/PanelTvProgramColumnClientEvent.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using platform::TCanvas;
using platform::TRect;

namespace {

// Qt reports an ordinary wheel notch as 120 units of angleDelta, so one notch moves one hour.
constexpr int kWheelStep = 120;   // wheel units per hour

// Gives nullptr when the data module or its configuration is absent, so the column is skipped
// rather than drawn.
const TDataTvChannelItem* FindStation(int channelTv, int channelEx)
{
    if (!DM || !DM->Config) return nullptr;
    return DM->Config->Channel.Items.FindChannel(channelTv, channelEx);
}

// After filling and outlining the cell, it leaves the brush clear and the font white and bold,
// which is the state both label painters write their text in.
void BlueCell(TCanvas& canvas, const TRect& rect)
{
    canvas.SetBrushStyle(platform::TBrushStyle::Solid);
    canvas.SetBrushColor(clBlue);
    canvas.SetPenColor(clBlack);
    canvas.Rectangle(rect);
    canvas.SetBrushStyle(platform::TBrushStyle::Clear);
    canvas.SetFontColor(clWhite);
    canvas.SetFontBold(true);
}

}  // namespace

// --- header and axis ---

TPanelTvProgramColumnChannel::TPanelTvProgramColumnChannel(QWidget* parent) : QWidget(parent) {}

// Header cell i shows configuration item FirstColumn + i. Items past the list, and channels the
// station list does not know, are left unpainted.
void TPanelTvProgramColumnChannel::paintEvent(QPaintEvent*)
{
    platform::RunGuarded([this] {
        if (!config_) return;
        QPainter painter(this);
        TCanvas canvas(painter);
        const int w = config_->ColumnWidth;
        for (int i = 0; i < config_->ColCount; ++i) {
            const int c = config_->FirstColumn + i;
            if (c < 0 || c >= config_->Items.Count()) continue;
            const TPanelTvProgramColumnConfigItem* column = config_->Items.GetItem(c);
            const TDataTvChannelItem* station = FindStation(column->ChannelTv, column->ChannelEx);
            if (!station) continue;
            // A top of -1 puts the cell's upper outline just above the widget.
            const TRect cell{i * w, -1, (i + 1) * w, height()};
            BlueCell(canvas, cell);
            canvas.SetClipRect(cell);
            // The name is centred: in a 100-pixel cell a 40-pixel name starts 30 pixels in. The
            // clip keeps a longer name inside its own column.
            canvas.TextOut(cell.Left + w / 2 - canvas.TextWidth(station->Name) / 2, cell.Top + 2, station->Name);
            canvas.SetClipRect(std::nullopt);
        }
    });
}

TPanelTvProgramColumnTime::TPanelTvProgramColumnTime(QWidget* parent) : QWidget(parent) {}

void TPanelTvProgramColumnTime::paintEvent(QPaintEvent*)
{
    platform::RunGuarded([this] {
        if (!config_) return;
        QPainter painter(this);
        TCanvas canvas(painter);
        const int h = config_->HourHeight;
        const int h0 = config_->BaseTime.Hour + config_->TopHour;
        for (int i = 0; i < config_->RowCount; ++i) {
            BlueCell(canvas, {0, i * h, width(), (i + 1) * h});
            // Row i shows the hour of day of range hour TopHour + i, counted from BaseTime's hour.
            // With hour 5 and TopHour 30, row 2 shows 37 % 24 = 13. The + 24 and % 24 map a
            // negative sum such as -1 to 23.
            canvas.TextOut(3, i * h + h / 2, std::to_string(((h0 + i) % 24 + 24) % 24));
        }
    });
}

// --- TPanelTvProgramColumn ---

TPanelTvProgramColumn::TPanelTvProgramColumn(QWidget* parent) : QWidget(parent)
{
    Body = new TPanelTvProgramColumnClientEvent(this);
    TimeAxis = new TPanelTvProgramColumnTime(this);
    ChannelHeader = new TPanelTvProgramColumnChannel(this);
    BottomStrip = new QWidget(this);
    RightStrip = new QWidget(this);
    HorzBar = new QScrollBar(Qt::Horizontal, BottomStrip);
    VertBar = new QScrollBar(Qt::Vertical, RightStrip);
    ColZoomOutButton = new QPushButton(QStringLiteral("-"), BottomStrip);
    ColZoomInButton = new QPushButton(QStringLiteral("+"), BottomStrip);
    RowZoomOutButton = new QPushButton(QStringLiteral("-"), RightStrip);
    RowZoomInButton = new QPushButton(QStringLiteral("+"), RightStrip);
    // One step of either bar is one column or one hour. The 0..0 range stays until UpdateHorzRange
    // and UpdateVertRange set the maximum.
    for (QScrollBar* bar : {HorzBar, VertBar}) {
        bar->setRange(0, 0);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    const std::pair<QPushButton*, int> zoom[] = {
        {ColZoomOutButton, 0}, {ColZoomInButton, 1}, {RowZoomOutButton, 2}, {RowZoomInButton, 3}};
    for (auto [button, tag] : zoom) {
        // A click leaves the keyboard focus where it was, for example on the vertical bar after
        // FocusGrid.
        button->setFocusPolicy(Qt::NoFocus);
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20.
        connect(button, &QPushButton::clicked, this, [this, tag = tag] {
            platform::RunGuarded([&] { ZoomClick(tag); });
        });
    }
    // valueChanged also fires when setMaximum clamps the value, or when SetVertPosition or
    // GoToTime sets it. Every position change therefore passes through HorzScroll or VertScroll.
    connect(HorzBar, &QScrollBar::valueChanged, this,
            [this](int v) { platform::RunGuarded([&] { HorzScroll(v); }); });
    connect(VertBar, &QScrollBar::valueChanged, this,
            [this](int v) { platform::RunGuarded([&] { VertScroll(v); }); });
    // Wheel turns over any part take the grid's road; presses and menu
    // requests over the body select.
    for (QWidget* part : std::initializer_list<QWidget*>{Body, TimeAxis, ChannelHeader, BottomStrip, RightStrip,
                                                         HorzBar, VertBar, ColZoomOutButton, ColZoomInButton,
                                                         RowZoomOutButton, RowZoomInButton})
        part->installEventFilter(this);
}

TPanelTvProgramColumn::~TPanelTvProgramColumn() = default;

void TPanelTvProgramColumn::SetConfig(TPanelTvProgramColumnConfig* config)
{
    config_ = config;
    ChannelHeader->SetConfig(config);
    TimeAxis->SetConfig(config);
    Body->SetConfig(config);
}

void TPanelTvProgramColumn::SetData(TPanelTvProgramColumnData* data)
{
    data_ = data;
    Body->SetData(data);
}

// A non-zero pending_ means a run is already posted, so later calls only add their bits. Several
// resizes in one turn of the loop give one layout and one reload.
void TPanelTvProgramColumn::Schedule(unsigned work)
{
    const bool posted = pending_ != 0;
    pending_ |= work;
    if (posted) return;
    QMetaObject::invokeMethod(this, [this] { platform::RunGuarded([this] { RunPending(); }); }, Qt::QueuedConnection);
}

void TPanelTvProgramColumn::RunPending()
{
    // pending_ is cleared before the work, so work scheduled during it posts a fresh run. Layout
    // runs first so the reload sees the new view size. After a direct call, the queued run finds
    // nothing to do.
    const unsigned work = pending_;
    pending_ = 0;
    if (work & kLayout) Relayout();
    if (work & kReload) Rebase();
}

void TPanelTvProgramColumn::resizeEvent(QResizeEvent*)
{
    platform::RunGuarded([this] { Schedule(kLayout | kReload); });
}

// The body gets what the axis, header and strips leave: a 500 by 400 widget gives a 464 by 364
// body at (20, 20). The sizes never go below zero.
void TPanelTvProgramColumn::Relayout()
{
    const int vw = std::max(0, width() - kStrip - kAxisWidth);
    const int vh = std::max(0, height() - kStrip - kHeaderHeight);
    Body->setGeometry(kAxisWidth, kHeaderHeight, vw, vh);
    BottomStrip->setGeometry(kAxisWidth, kHeaderHeight + vh, vw, kStrip);
    RightStrip->setGeometry(kAxisWidth + vw, kHeaderHeight, kStrip, vh);
    TimeAxis->setGeometry(0, kHeaderHeight, kAxisWidth, vh);
    ChannelHeader->setGeometry(kAxisWidth, 0, vw, kHeaderHeight);
    // Inside the strips the buttons sit at the far end, "-" outermost.
    const int buttons = std::min(vw, 2 * kZoomButtonWidth);
    // With a 464-pixel strip the bar takes 404 pixels, "+" takes 404..433 and "-" takes 434..463.
    // A strip under 60 pixels is shared by the buttons alone.
    HorzBar->setGeometry(0, 0, vw - buttons, kStrip);
    ColZoomInButton->setGeometry(vw - buttons, 0, buttons / 2, kStrip);
    ColZoomOutButton->setGeometry(vw - buttons / 2, 0, buttons / 2, kStrip);
    const int bh = std::min(vh / 2, RowZoomInButton->sizeHint().height());
    VertBar->setGeometry(0, 0, kStrip, vh - 2 * bh);
    RowZoomInButton->setGeometry(0, vh - 2 * bh, kStrip, bh);
    RowZoomOutButton->setGeometry(0, vh - bh, kStrip, bh);
    // Child geometry is set even without a configuration. The view size is stored before
    // ChangeColumns and ChangeRows because UpdateCellSizes divides it.
    if (!config_) return;
    config_->ViewHeight = vh;
    config_->ViewWidth = vw;
    ChangeColumns();
    ChangeRows();
}

void TPanelTvProgramColumn::UpdateCellSizes()
{
    if (!config_) return;
    // Sizes are whole pixels: 464 pixels over 6 columns gives 77, and 2 pixels stay unused. The
    // floor of 1 covers a zero count or a collapsed view, which Ready would reject.
    config_->ColumnWidth = std::max(1, config_->ViewWidth / std::max(1, config_->ColCount));
    config_->HourHeight = std::max(1, config_->ViewHeight / std::max(1, config_->RowCount));
}

void TPanelTvProgramColumn::Reload()
{
    Rebase();
}

void TPanelTvProgramColumn::Rebase()
{
    if (!config_) return;
    // The general settings are used when present; otherwise the configuration's own ReadDay and
    // OldDay are applied again.
    const int readDay = DM && DM->Config ? DM->Config->Normal.ReadDayClamped() : config_->ReadDay;
    const int oldDay = DM && DM->Config ? DM->Config->Normal.OldDayClamped() : config_->OldDay;
    // BaseTime becomes the current hour on the hour, oldDay days back: at 14:35 with oldDay 1 it
    // is 14:00 the day before.
    TDateTimeCtrl base;
    base.SetNow();
    base.Minute = 0;
    base.Second = 0;
    base.DecDay(oldDay);
    config_->BaseTime = base;
    config_->SetReadDay(readDay);
    config_->SetOldDay(oldDay);
    config_->UpdateWindow();
    // The ranges follow the new day counts because the vertical maximum comes from RangeDays.
    // TopHour is kept and is only clamped if the range shrank.
    UpdateVertRange();
    UpdateHorzRange();
    TimeAxis->update();
    ChannelHeader->update();
    Body->Rebuild();
}

void TPanelTvProgramColumn::ChangeColumns()
{
    if (!config_) return;
    UpdateHorzRange();
    UpdateCellSizes();
    ChannelHeader->update();
    Body->Rebuild();
}

void TPanelTvProgramColumn::ChangeRows()
{
    if (!config_) return;
    UpdateVertRange();
    UpdateCellSizes();
    config_->UpdateWindow();
    TimeAxis->update();
    Body->Rebuild();
}

void TPanelTvProgramColumn::UpdateVertRange()
{
    if (!config_) return;
    // The top hour runs from 0 to the range's hours minus the visible rows: 8 days and 6 rows give
    // 0..186. A clamp of the current value reaches VertScroll through valueChanged.
    const int m = config_->RangeDays() * 24 - config_->RowCount;
    // An empty range goes back to the top (which scrolls when it was not there).
    VertBar->setMaximum(std::max(0, m));
    VertBar->setVisible(m > 0);
}

void TPanelTvProgramColumn::UpdateHorzRange()
{
    if (!config_) return;
    const int m = config_->Items.Count() - config_->ColCount;
    HorzBar->setMaximum(std::max(0, m));
    HorzBar->setVisible(m >= 1);
}

// "-" adds 2 while the count is under 10, showing more and smaller cells. "+" removes 2 while it
// is over 4. From an even count, the count stays within 4..10.
void TPanelTvProgramColumn::ZoomClick(int tag)
{
    if (!config_) return;
    switch (tag) {
    case 0:
        if (config_->ColCount < 10) {
            config_->ColCount += 2;
            ChangeColumns();
        }
        break;
    case 1:
        if (config_->ColCount > 4) {
            config_->ColCount -= 2;
            ChangeColumns();
        }
        break;
    case 2:
        if (config_->RowCount < 10) {
            config_->RowCount += 2;
            ChangeRows();
        }
        break;
    case 3:
        if (config_->RowCount > 4) {
            config_->RowCount -= 2;
            ChangeRows();
        }
        break;
    default: break;
    }
}

void TPanelTvProgramColumn::HorzScroll(int position)
{
    if (!config_) return;
    // Going from first column 3 to 5 with 77-pixel columns moves the body by -154, to the left.
    // FirstColumn changes first, so the strip the scroll exposes paints with the new origin.
    const int moved = (config_->FirstColumn - position) * config_->ColumnWidth;
    config_->FirstColumn = position;
    ChannelHeader->update();
    Body->ScrollWindow(moved, 0);
}

void TPanelTvProgramColumn::VertScroll(int position)
{
    if (!config_) return;
    // Works like the horizontal case but in hours. Only vertical changes are reported through
    // OnScroll.
    const int moved = (config_->TopHour - position) * config_->HourHeight;
    config_->SetTopHour(position);
    TimeAxis->update();
    Body->ScrollWindow(0, moved);
    if (OnScroll) OnScroll(this);
}

int TPanelTvProgramColumn::GetTopHour() const
{
    return config_ ? config_->TopHour : 0;
}

void TPanelTvProgramColumn::SetVertPosition(int value)
{
    VertBar->setValue(value);
}

void TPanelTvProgramColumn::GoToTime(const TDateTimeCtrl& dateTime)
{
    GoToTarget = dateTime;
    if (!config_ || dateTime.Minute != 0 || dateTime.Second != 0) return;
    TDateTimeCtrl start(config_->BaseTime);
    start.Minute = 0;
    start.Second = 0;
    long long minutes = 0;
    // Minutes are counted from BaseTime's hour: BaseTime at 05:00 and a target at 07:00 the next
    // day give 1560 minutes, which is hour 26. A target before the range or past its end changes
    // nothing, and an hour beyond the bar's maximum is held to it.
    if (!GridMinutesBetween(start, dateTime, minutes) || minutes < 0) return;
    const long long hour = minutes / 60;
    if (hour > config_->RangeDays() * 24) return;
    const int k = static_cast<int>(std::min<long long>(hour, VertBar->maximum()));
    VertBar->setValue(k);
    // setValue signals only on a change. Setting TopHour and repainting here also covers a bar
    // already at k, and in that case OnScroll is not called.
    config_->SetTopHour(k);
    TimeAxis->update();
    Body->Redraw();
}

void TPanelTvProgramColumn::FocusGrid()
{
    if (!VertBar->isHidden()) VertBar->setFocus();
}

void TPanelTvProgramColumn::BodyMouseDown(int x, int y)
{
    if (!config_ || !data_) return;
    Body->PlaceWindow();
    // Body coordinates become whole-range pixels: x 10 with first column 3 of 77 pixels gives 241.
    // Cell rectangles were refreshed just above for this hit test.
    const int bx = x + config_->FirstColumn * config_->ColumnWidth;
    const int by = y + config_->TopHour * config_->HourHeight;
    if (!DM) return;
    // Both cursors are cleared first, so a press on an empty spot selects nothing. A reservation
    // wins over the programme it lies on.
    DM->CursorTv->SetItem(nullptr);
    DM->CursorRd->SetItem(nullptr);
    const TPanelTvProgramColumnHit hit = data_->HitTest(bx, by);
    if (hit.RecReserve)
        DM->CursorRd->SetItem(hit.RecReserve);
    else if (hit.Schedule)
        DM->CursorTv->SetItem(hit.Schedule);
}

void TPanelTvProgramColumn::WheelTurned(QWheelEvent* event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0) return;
    wheelRest_ += delta;
    // Partial deltas from fine-resolution wheels add up until they make a whole hour: two deltas
    // of 60 give one hour. A delta of -180 gives -1 hour and keeps -60, since division truncates
    // toward zero.
    const int hours = wheelRest_ / kWheelStep;
    wheelRest_ -= hours * kWheelStep;
    // Turned away from the user: earlier hours.
    if (hours != 0) SetVertPosition(GetTopHour() - hours);
}

void TPanelTvProgramColumn::wheelEvent(QWheelEvent* event)
{
    platform::RunGuarded([&] { WheelTurned(event); });
    event->accept();
}

bool TPanelTvProgramColumn::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    // The event is consumed, so the bars and buttons never scroll by their own step. A wheel turn
    // over any part moves hours the same way.
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        platform::RunGuarded([&] { WheelTurned(wheel); });
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (watched == Body) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            platform::RunGuarded([&] { BodyMouseDown(at.x(), at.y()); });
            // Handled here: the press must not go on to the widgets around
            // the grid, which would act on it a second time (the page opens
            // its own popup on a right press that reaches it).
            event->accept();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (watched == Body && popupMenu_) {
            const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
            platform::RunGuarded([&] { popupMenu_->popup(at); });
            return true;
        }
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
