/*
 * Implements a list control built from plain widgets. A frame holds a scroll box with two bars and
 * a clip panel; the clip panel shows an inner panel carrying the column header strip on top and
 * the row list below it. The column and row collections call back into the view to rearrange the
 * header, fix the scroll range or repaint. The row list draws rows from TopIndex down and keeps
 * the selection in ItemIndex. The vertical bar's value drives TopIndex, and the horizontal bar
 * moves the inner panel sideways. Every Qt event handler runs its body through RunGuarded.
 */
#include "views/ListViewV.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "platform/Barrier.h"
#include "support/Color.h"

using platform::RunGuarded;
using platform::TCanvas;
using platform::TOwnerDrawState;
using platform::TRect;

namespace {

// One wheel notch in Qt's eighths of a degree.
constexpr int kWheelNotch = 120;
// This is the vertical bar's page step in rows, used for clicks in the bar's track.
constexpr int kVertPageStep = 10;

// A one-pixel bevel around rect: light at the top and left, shadow at the
// bottom and right (swapped for a lowered one).
void DrawBevel(TCanvas& canvas, const TRect& r, bool lowered)
{
    const TColor light = lowered ? clBtnShadow : clBtnHighlight;
    const TColor dark = lowered ? clBtnHighlight : clBtnShadow;
    canvas.SetBrushColor(light);
    canvas.FillRect({r.Left, r.Top, r.Right, r.Top + 1});
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom});
    canvas.SetBrushColor(dark);
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
}

}  // namespace

// --- columns -------------------------------------------------------------

void TListViewVColumn::SetCaption(const std::string& caption)
{
    caption_ = caption;
    // The column's header panel has the same index as the column, so the caption is copied to that
    // panel and the panel is repainted.
    TListViewVHeaderPanel* panel = View->Header()->GetPanel(Index);
    panel->Caption = caption;
    panel->update();
}

void TListViewVColumn::SetWidth(int width)
{
    width_ = width;
    // A width change moves every panel to the right of this one and changes the inner panel's
    // width, so the whole strip is arranged again.
    View->Header()->ArrangePanels();
}

void TListViewVColumn::SetAlignment(TListViewVAlignment alignment)
{
    alignment_ = alignment;
    TListViewVHeaderPanel* panel = View->Header()->GetPanel(Index);
    panel->Alignment = alignment;
    panel->update();
}

void TListViewVColumn::Assign(const TListViewVColumn& source)
{
    MinWidth = source.MinWidth;
    MaxWidth = source.MaxWidth;
    Tag = source.Tag;
    // The setters carry the copied caption, alignment and width over to the header panel. Width
    // comes last because only it rearranges the strip.
    SetCaption(source.caption_);
    SetAlignment(source.alignment_);
    SetWidth(source.width_);
}

TListViewVColumns::~TListViewVColumns() = default;

TListViewVColumn* TListViewVColumns::Add()
{
    // The new column's Index is the count before the push. It matches the tag AddPanel gives the
    // new panel as long as panels and columns stay paired.
    items_.push_back(std::make_unique<TListViewVColumn>(View, Count()));
    TListViewVColumn* column = items_.back().get();
    TListViewVHeaderPanel* panel = View->Header()->AddPanel();
    panel->Alignment = column->GetAlignment();
    View->Header()->ArrangePanels();
    return column;
}

void TListViewVColumns::Clear()
{
    // Panels go before the columns. The strip is then arranged with no columns, so its width drops
    // to zero.
    View->Header()->ClearPanels();
    items_.clear();
    View->Header()->ArrangePanels();
}

void TListViewVColumns::BeginUpdate()
{
    // Calls nest. Only the outermost BeginUpdate hides the header, and only the matching outermost
    // EndUpdate arranges it and shows it again.
    if (updating_++ == 0) View->Header()->HoldForUpdate();
}

void TListViewVColumns::EndUpdate()
{
    // An EndUpdate with no BeginUpdate before it leaves the count at zero and does nothing.
    if (updating_ == 0 || --updating_ > 0) return;
    View->Header()->ArrangePending();
}

int TListViewVColumns::TotalWidth() const
{
    int total = 0;
    for (const auto& c : items_) total += c->GetWidth();
    return total;
}

// --- rows ----------------------------------------------------------------

void TListViewVItem::SetStrings(std::vector<std::string> strings)
{
    strings_ = std::move(strings);
    // Rows are painted from these strings, so the list is repainted after each change.
    View->RowsChanged();
}

void TListViewVItem::AddString(const std::string& text)
{
    strings_.push_back(text);
    View->RowsChanged();
}

TListViewVItems::~TListViewVItems() = default;

TListViewVItem* TListViewVItems::Add()
{
    items_.push_back(std::make_unique<TListViewVItem>(View, Count()));
    // The vertical bar is refreshed before the repaint because the new row may make scrolling
    // necessary.
    View->UpdateVertBar();
    View->RowsChanged();
    return items_.back().get();
}

void TListViewVItems::Delete(int index)
{
    DeleteRows({index});
}

void TListViewVItems::DeleteRows(const std::vector<int>& rows)
{
    // Rows must be in range and strictly ascending. Otherwise out_of_range is thrown before
    // anything is changed.
    for (size_t k = 0; k < rows.size(); ++k)
        if (rows[k] < 0 || rows[k] >= Count() || (k > 0 && rows[k] <= rows[k - 1]))
            throw std::out_of_range("TListViewVItems::Delete");
    if (rows.empty()) return;
    // The rows kept move down over the ones leaving, which are freed as
    // they are overwritten or cut off at the end.
    auto kept = items_.begin() + rows.front();
    for (size_t k = 0; k < rows.size(); ++k) {
        const auto from = items_.begin() + rows[k] + 1;
        const auto to = k + 1 < rows.size() ? items_.begin() + rows[k + 1] : items_.end();
        // Each run of kept rows between two leaving rows moves down as one block. Example: with
        // five rows and rows {1, 3}, row 2 moves to 1 and row 4 to 2, which leaves 0, 2, 4, and
        // the tail from 3 is cut off.
        kept = std::move(from, to, kept);
    }
    items_.erase(kept, items_.end());
    // The rows below the first removed one have moved, so their Index is renumbered from that
    // point.
    for (int i = rows.front(); i < Count(); ++i) items_[static_cast<size_t>(i)]->Index = i;
    TListViewVListBox* box = View->ListBox();
    if (box->ItemIndex >= 0) {
        // lower_bound counts the removed rows above the selection. With rows {1, 3}, a selection
        // of 4 becomes 2, and a selection of 3, being removed itself, becomes -1.
        const auto below = std::lower_bound(rows.begin(), rows.end(), box->ItemIndex);
        if (below != rows.end() && *below == box->ItemIndex)
            box->ItemIndex = -1;
        else
            box->ItemIndex -= static_cast<int>(below - rows.begin());
    }
    View->UpdateVertBar();
    View->RowsChanged();
}

void TListViewVItems::Clear()
{
    items_.clear();
    // Clearing also drops the selection. TopIndex returns to 0 through UpdateVertBar when the
    // range collapses.
    View->ListBox()->ItemIndex = -1;
    View->UpdateVertBar();
    View->RowsChanged();
}

// --- scroll bars ---------------------------------------------------------

TListViewVScrollBar::TListViewVScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    // The bar takes no keyboard focus, so focus stays with the row list.
    setFocusPolicy(Qt::NoFocus);
}

void TListViewVScrollBar::setVisible(bool visible)
{
    const bool was = Shown();
    QScrollBar::setVisible(visible);
    // OnVisibleChange fires only when visibility really changed. The scroll box is therefore
    // rearranged when a bar appears or disappears, not on every call.
    if (was != Shown() && OnVisibleChange) OnVisibleChange(this);
}

// --- header --------------------------------------------------------------

TListViewVPanelColumns::TListViewVPanelColumns(TListViewV* view, QWidget* parent)
    : QWidget(parent), view_(view)
{
}

TListViewVPanelColumns::~TListViewVPanelColumns() = default;

TListViewVHeaderPanel* TListViewVPanelColumns::AddPanel()
{
    auto* panel = new TListViewVHeaderPanel(this, PanelCount());
    // The new panel starts 50 pixels wide, just after the last panel; ArrangePanels later gives it
    // its column's width.
    const int left = panels_.empty() ? 0 : panels_.back()->x() + panels_.back()->width();
    panel->setGeometry(left, 0, 50, view_->HeaderHeight);
    panel->show();
    panels_.push_back(panel);
    return panel;
}

void TListViewVPanelColumns::ClearPanels()
{
    // A panel may be the one whose press is being handled (a caption click
    // that rebuilds the columns): it goes once its handler has returned.
    while (!panels_.empty()) {
        TListViewVHeaderPanel* panel = panels_.back();
        panels_.pop_back();
        panel->hide();
        panel->deleteLater();
    }
    // Any resize drag in progress ends with the panels, and its drag line is hidden.
    Dragging = false;
    view_->ScrollBox()->DragLine->hide();
}

void TListViewVPanelColumns::ArrangePanels()
{
    // Between BeginUpdate and EndUpdate the arrange is only marked as due; ArrangePending runs it
    // once at the end.
    if (view_->Columns.Updating()) {
        arrangeDue_ = true;
        return;
    }
    arrangeDue_ = false;
    int x = 0;
    // Panels and columns are paired only up to the shorter of the two counts.
    const int count = std::min(PanelCount(), view_->Columns.Count());
    placements_ += count;
    for (int i = 0; i < count; ++i) {
        const int w = view_->Columns.GetItem(i)->GetWidth();
        panels_[static_cast<size_t>(i)]->setGeometry(x, 0, w, view_->HeaderHeight);
        x += w;
    }
    // The strip and the inner panel take the columns' total width, which is what the horizontal
    // bar then scrolls over.
    setGeometry(0, 0, x, view_->HeaderHeight);
    TListViewVScrollBox* box = view_->ScrollBox();
    box->InnerPanel->resize(x, box->InnerPanel->height());
    box->Arrange();
    view_->ListBox()->update();
}

void TListViewVPanelColumns::HoldForUpdate()
{
    if (held_) return;
    held_ = true;
    // The strip remembers whether it was shown, so that ArrangePending shows it again only in that
    // case.
    shownBeforeHold_ = !isHidden();
    if (shownBeforeHold_) hide();
}

void TListViewVPanelColumns::ArrangePending()
{
    // The due arrange runs before the strip is shown again, so the strip reappears already laid
    // out.
    if (arrangeDue_) ArrangePanels();
    if (!held_) return;
    held_ = false;
    if (shownBeforeHold_) show();
}

void TListViewVPanelColumns::ResizeColumn(int index, int delta)
{
    TListViewVColumn* column = view_->Columns.GetItem(index);
    const int n = column->GetWidth() + delta;
    // The new width is held to MinWidth..MaxWidth, and a MaxWidth of 0 or less means no upper
    // limit. Example: a width of 100 dragged by -70 with MinWidth 40 ends at 40.
    if (n <= column->MinWidth)
        column->SetWidth(column->MinWidth);
    else if (column->MaxWidth > 0 && n >= column->MaxWidth)
        column->SetWidth(column->MaxWidth);
    else
        column->SetWidth(n);
}

bool TListViewVPanelColumns::InZone(const TListViewVHeaderPanel* panel, int x) const
{
    // The resize zone is the last kResizeZone pixels at the panel's right edge.
    return x > panel->width() - kResizeZone - 1;
}

void TListViewVPanelColumns::PanelMouseDown(TListViewVHeaderPanel* panel, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton) return;
    // The zone is tested again at the press, so a press near the right edge starts a width drag
    // instead of a caption click.
    InResizeZone = InZone(panel, x);
    if (InResizeZone) {
        DragStartX = x;
        DragStartY = y;
        LineShown = false;
        Dragging = true;
        return;
    }
    QPointer<TListViewVHeaderPanel> guard(panel);
    // The panel is repainted lowered at once, before OnColumnClick runs, so the press shows while
    // the handler works.
    panel->SetLowered(true);
    panel->repaint();
    if (view_->OnColumnClick) view_->OnColumnClick(view_, panel->Tag);
}

void TListViewVPanelColumns::PanelMouseMove(TListViewVHeaderPanel* panel, int x, int /*y*/)
{
    TListViewVScrollBox* box = view_->ScrollBox();
    if (!Dragging) {
        // Without a drag, a move only switches the cursor between the split arrow and the default
        // one.
        InResizeZone = InZone(panel, x);
        if (InResizeZone)
            panel->setCursor(Qt::SplitHCursor);
        else
            panel->unsetCursor();
        return;
    }
    // The line at the pointer, over header and rows, in ClipPanel's
    // coordinates.
    const int lineX = panel->x() + x;
    // InnerPanel's x is zero, or negative when the box is scrolled sideways. Adding it turns the
    // strip's x into ClipPanel's x, and the line spans the clip panel's full height.
    box->DragLine->setGeometry(lineX + box->InnerPanel->x(), 0, 1, box->ClipPanel->height());
    box->DragLine->raise();
    box->DragLine->show();
    LastLineX = lineX;
    LineShown = true;
}

void TListViewVPanelColumns::PanelMouseUp(TListViewVHeaderPanel* panel, Qt::MouseButton button, int x, int /*y*/)
{
    if (button != Qt::LeftButton) return;
    if (!Dragging) {
        // A plain caption click ends by raising the panel again.
        panel->SetLowered(false);
        return;
    }
    view_->ScrollBox()->DragLine->hide();
    LineShown = false;
    Dragging = false;
    // The pressed panel keeps receiving the mouse until release, so x stays in its own coordinates
    // even past its edge. x - DragStartX is the drag's change in width.
    ResizeColumn(panel->Tag, x - DragStartX);
    DragStartX = x;
    if (view_->OnColumnResize) view_->OnColumnResize(view_);
}

TListViewVHeaderPanel::TListViewVHeaderPanel(TListViewVPanelColumns* strip, int tag)
    : QWidget(strip), Tag(tag), strip_(strip)
{
    // Mouse tracking delivers moves with no button held, which PanelMouseMove needs to show the
    // resize cursor.
    setMouseTracking(true);
}

void TListViewVHeaderPanel::SetLowered(bool lowered)
{
    if (lowered_ == lowered) return;
    lowered_ = lowered;
    update();
}

void TListViewVHeaderPanel::paintEvent(QPaintEvent*)
{
    RunGuarded([this] {
        QPainter painter(this);
        TCanvas canvas(painter);
        const TRect r{0, 0, width(), height()};
        canvas.SetBrushColor(clBtnFace);
        canvas.FillRect(r);
        DrawBevel(canvas, r, lowered_);
        // The caption is clipped two pixels in from the sides and one pixel from top and bottom,
        // inside the bevel.
        const TRect inside{2, 1, width() - 2, height() - 1};
        canvas.SetClipRect(inside);
        canvas.SetBrushStyle(platform::TBrushStyle::Clear);
        canvas.SetFontColor(clBtnText);
        const int w = canvas.TextWidth(Caption);
        int x = inside.Left;
        if (Alignment == TListViewVAlignment::Right)
            x = inside.Right - w;
        else if (Alignment == TListViewVAlignment::Center)
            x = (width() - w) / 2;
        const int y = (height() - canvas.TextHeight(Caption)) / 2;
        canvas.TextOut(x, y, Caption);
        canvas.SetClipRect(std::nullopt);
    });
}

void TListViewVHeaderPanel::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    RunGuarded([&] { strip_->PanelMouseDown(this, button, p.x(), p.y()); });
}

void TListViewVHeaderPanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded([&] { strip_->PanelMouseMove(this, p.x(), p.y()); });
}

void TListViewVHeaderPanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    RunGuarded([&] { strip_->PanelMouseUp(this, button, p.x(), p.y()); });
}

// --- rows' list ----------------------------------------------------------

TListViewVListBox::TListViewVListBox(TListViewV* view, QWidget* parent) : QWidget(parent), view_(view)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TListViewVListBox::NeedsScroll() const
{
    // The product is taken in long long so that a long list's pixel height cannot overflow int.
    return static_cast<long long>(view_->Items.Count()) * ItemHeight > height();
}

int TListViewVListBox::ScrollMax() const
{
    // This is the largest TopIndex that still fills the box: 25 rows of 20 pixels in a 200-pixel
    // box give 15. It is negative when all rows fit, so callers clamp it or use it only when
    // scrolling is needed.
    return view_->Items.Count() - height() / ItemHeight;
}

int TListViewVListBox::PageRows() const
{
    // A partly visible last row does not count. The count is kept at 1 or more so that paging
    // always moves.
    return std::max(1, height() / ItemHeight);
}

int TListViewVListBox::RowAt(int y) const
{
    if (y < 0) return -1;
    // y is relative to the list box, so rows count from TopIndex; a point below the last row gives
    // -1.
    const int row = TopIndex + y / ItemHeight;
    return row < view_->Items.Count() ? row : -1;
}

void TListViewVListBox::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state,
                                 const QRect& dirty)
{
    const bool exists = index < view_->Items.Count();
    // In owner-draw mode each column's cell is handed to OnDrawCell, and the box itself fills
    // nothing for an existing row.
    if (view_->DrawMode == kListViewVDrawOwner && exists) {
        int x = 0;
        for (int i = 0; i < view_->Columns.Count(); ++i) {
            const int w = view_->Columns.GetItem(i)->GetWidth();
            // Cells outside the part being repainted are left alone.
            if (x < dirty.right() + 1 && x + w > dirty.left() && view_->OnDrawCell)
                view_->OnDrawCell(canvas, i, index, {x, rect.Top, x + w, rect.Bottom}, state);
            x += w;
        }
        return;
    }
    const bool selected = (state & platform::odSelected) != 0;
    canvas.SetBrushColor(selected ? clHighlight : clWhite);
    canvas.SetFontColor(selected ? clWhite : clBlack);
    canvas.FillRect(rect);
    // A row past the end gets only the background, in either mode.
    if (!exists || view_->DrawMode == kListViewVDrawOwner) return;
    const std::vector<std::string>& texts = view_->Items.GetItem(index)->Strings();
    canvas.SetBrushStyle(platform::TBrushStyle::Clear);
    int x = rect.Left;
    // Texts beyond the columns, and columns beyond the texts, are skipped. Each text starts at its
    // column's left edge.
    for (int i = 0; i < view_->Columns.Count() && i < static_cast<int>(texts.size()); ++i) {
        canvas.TextOut(x, rect.Top, texts[static_cast<size_t>(i)]);
        x += view_->Columns.GetItem(i)->GetWidth();
    }
}

void TListViewVListBox::paintEvent(QPaintEvent* event)
{
    const QRect dirty = event->rect();
    RunGuarded([&] {
        QPainter painter(this);
        TCanvas canvas(painter);
        const int count = view_->Items.Count();
        // Only rows that meet the dirty rectangle are drawn. The first is the row at the
        // rectangle's top edge, and drawing stops once y passes its bottom.
        int row = TopIndex + std::max(0, dirty.top()) / ItemHeight;
        int y = (row - TopIndex) * ItemHeight;
        for (; row < count && y <= dirty.bottom(); ++row, y += ItemHeight) {
            TOwnerDrawState state = 0;
            if (row == ItemIndex) {
                state |= platform::odSelected;
                // The focused flag goes only to the selected row, and only while the box has
                // focus.
                if (hasFocus()) state |= platform::odFocused;
            }
            DrawItem(canvas, row, {0, y, width(), y + ItemHeight}, state, dirty);
        }
        // Below the last row: the window colour.
        if (y <= dirty.bottom()) {
            canvas.SetBrushColor(clWindow);
            canvas.FillRect({0, y, width(), height()});
        }
    });
}

void TListViewVListBox::Press(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const Qt::MouseButton button = event->button();
    const Qt::KeyboardModifiers shift = event->modifiers();
    // Every button selects the row under the pointer first, and a press
    // below the last row selects none, so that a handler of the press (a
    // popup menu) acts on the row pressed or on nothing.
    setFocus(Qt::MouseFocusReason);
    view_->SetItemIndex(RowAt(p.y()));
    // OnMouseDown receives the position in list-box coordinates, after the selection has already
    // changed.
    if (view_->OnMouseDown) view_->OnMouseDown(view_, button, shift, p.x(), p.y());
}

void TListViewVListBox::mousePressEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        // Only a left press arms the release, so OnClick follows a left press and its release.
        pressed_ = event->button() == Qt::LeftButton;
        Press(event);
    });
}

void TListViewVListBox::mouseReleaseEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        if (!pressed_ || event->button() != Qt::LeftButton) return;
        pressed_ = false;
        // A release outside the box, after the pointer has been dragged off it, clicks nothing.
        if (!rect().contains(event->position().toPoint())) return;
        view_->VertBar()->setValue(TopIndex);
        if (view_->OnClick) view_->OnClick(view_);
    });
}

void TListViewVListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    RunGuarded([&] {
        // A double click clears the armed press, so its release does not fire OnClick a second
        // time.
        pressed_ = false;
        Press(event);
        // Every button selects the row first through Press; only the left button goes on to
        // OnDblClick.
        if (event->button() != Qt::LeftButton) return;
        view_->VertBar()->setValue(TopIndex);
        if (view_->OnDblClick) view_->OnDblClick(view_);
    });
}

void TListViewVListBox::wheelEvent(QWheelEvent* event)
{
    RunGuarded([&] {
        event->accept();
        const int delta = event->angleDelta().y();
        if (delta == 0) return;   // a sideways turn, or none
        // A turn in the other direction drops what the last one left.
        if ((delta > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
        // Turns are summed so that fine steps add up: two turns of 60 make one notch and move the
        // bar by WheelStep rows.
        wheelRest_ += delta;
        TListViewVScrollBar* bar = view_->VertBar();
        while (wheelRest_ >= kWheelNotch) {
            wheelRest_ -= kWheelNotch;
            // A forward turn (positive delta) scrolls up by lowering the bar's value. setValue
            // holds the value to the bar's range, and the bar's valueChanged moves TopIndex.
            bar->setValue(bar->value() - view_->WheelStep);
        }
        while (wheelRest_ <= -kWheelNotch) {
            wheelRest_ += kWheelNotch;
            bar->setValue(bar->value() + view_->WheelStep);
        }
    });
}

void TListViewVListBox::keyPressEvent(QKeyEvent* event)
{
    RunGuarded([&] {
        const int count = view_->Items.Count();
        int target = ItemIndex;
        switch (event->key()) {
        case Qt::Key_Up: target = ItemIndex - 1; break;
        case Qt::Key_Down: target = ItemIndex + 1; break;
        // A page moves one row less than fits, and at least one row: with 10 rows fitting it moves
        // 9.
        case Qt::Key_PageUp: target = ItemIndex - std::max(1, PageRows() - 1); break;
        case Qt::Key_PageDown: target = ItemIndex + std::max(1, PageRows() - 1); break;
        case Qt::Key_Home: target = 0; break;
        case Qt::Key_End: target = count - 1; break;
        // Other keys go to QWidget's handler, which ignores them so that the parent can act on
        // them.
        default: QWidget::keyPressEvent(event); return;
        }
        event->accept();
        if (count == 0) return;
        // From no selection (-1), Up gives -2, which is held to row 0. A move that lands on the
        // current row neither selects nor clicks.
        target = std::clamp(target, 0, count - 1);
        if (target == ItemIndex) return;
        view_->SetItemIndex(target);
        // A key move fires OnClick just as a mouse click would.
        if (view_->OnClick) view_->OnClick(view_);
    });
}

// --- scroll box ----------------------------------------------------------

TListViewVScrollBox::TListViewVScrollBox(TListViewV* view, QWidget* parent)
    : QWidget(parent), view_(view)
{
    ClipPanel = new QWidget(this);
    InnerPanel = new QWidget(ClipPanel);
    VertBar = new TListViewVScrollBar(Qt::Vertical, this);
    HorzBar = new TListViewVScrollBar(Qt::Horizontal, this);
    VertBar->setPageStep(kVertPageStep);
    VertBar->setRange(0, 0);
    HorzBar->setRange(0, 0);
    VertBar->hide();
    HorzBar->hide();
    // The drag line is a child of ClipPanel rather than of the header, so it can run down over the
    // rows. It lets mouse events through, so it never takes the pointer from the panel under it.
    DragLine = new QWidget(ClipPanel);
    DragLine->setAutoFillBackground(true);
    QPalette line = DragLine->palette();
    line.setColor(QPalette::Window, Qt::black);
    DragLine->setPalette(line);
    DragLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    DragLine->hide();

    // The vertical bar's value drives TopIndex, and the row list repaints only when the value
    // actually differs.
    QObject::connect(VertBar, &QScrollBar::valueChanged, this, [this](int value) {
        RunGuarded([&] {
            TListViewVListBox* box = view_->ListBox();
            if (box->TopIndex == value) return;
            box->TopIndex = value;
            box->update();
        });
    });
    QObject::connect(HorzBar, &QScrollBar::valueChanged, this,
                     [this](int value) { RunGuarded([&] { InnerPanel->move(-value, 0); }); });
    // A bar appearing or disappearing lays the box out again, because it changes how much room the
    // other bar has.
    auto rearrange = [this](TListViewVScrollBar*) { Arrange(); };
    VertBar->OnVisibleChange = rearrange;
    HorzBar->OnVisibleChange = rearrange;
}

void TListViewVScrollBox::UpdateHorzBar()
{
    if (ClipPanel->width() >= InnerPanel->width()) {
        HorzBar->setRange(0, 0);
        HorzBar->hide();
        InnerPanel->move(0, 0);
        return;
    }
    const int max = InnerPanel->width() - ClipPanel->width();
    HorzBar->setRange(0, max);
    // The page step is a tenth of the range plus one: a range of 300 gives 31.
    HorzBar->setPageStep(max / 10 + 1);
    HorzBar->show();
    // The panel follows the bar's value, which setRange may have lowered.
    InnerPanel->move(-HorzBar->value(), 0);
}

int TListViewVScrollBox::BarExtent() const
{
    // The bars' thickness comes from the current style's scroll bar metric.
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, VertBar);
}

void TListViewVScrollBox::PlaceVertBar()
{
    const int w = BarExtent();
    // The vertical bar stops short of the horizontal bar when that one is shown, and the clip
    // panel takes the height that is left.
    const int h = height() - (HorzBar->Shown() ? w : 0);
    VertBar->setGeometry(width() - w, 0, w, std::max(0, h));
    ClipPanel->resize(ClipPanel->width(), std::max(0, h));
}

void TListViewVScrollBox::PlaceHorzBar()
{
    const int h = BarExtent();
    // In the same way, the horizontal bar leaves room on the right for a shown vertical bar.
    const int w = width() - (VertBar->Shown() ? h : 0);
    HorzBar->setGeometry(0, height() - h, std::max(0, w), h);
    ClipPanel->resize(std::max(0, w), ClipPanel->height());
}

void TListViewVScrollBox::FitListBox()
{
    TListViewVListBox* box = view_->ListBox();
    const int top = view_->Header()->height();
    InnerPanel->resize(InnerPanel->width(), ClipPanel->height());
    // The row list sits under the header and fills the rest of the clip panel's height, never less
    // than zero.
    box->setGeometry(0, top, InnerPanel->width(), std::max(0, ClipPanel->height() - top));
}

void TListViewVScrollBox::Arrange()
{
    // A bar shown or hidden while laying out changes the room of the other:
    // lay out again until nothing changes (two rounds at most settle it).
    if (!view_->Header() || !view_->ListBox()) return;   // still being built
    if (arranging_) {
        // A call made from inside the layout, such as a bar's OnVisibleChange, only asks the loop
        // below for another round.
        again_ = true;
        return;
    }
    arranging_ = true;
    int rounds = 0;
    do {
        again_ = false;
        PlaceHorzBar();
        PlaceVertBar();
        FitListBox();
        view_->UpdateVertBar();
        UpdateHorzBar();
    } while (again_ && ++rounds < 4);
    arranging_ = false;
}

void TListViewVScrollBox::resizeEvent(QResizeEvent*)
{
    RunGuarded([this] { Arrange(); });
}

// --- the control ---------------------------------------------------------

TListViewV::TListViewV(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // The scroll box exists before the header and the list box, so its Arrange skips layout until
    // both are made. The Arrange at the end of this constructor lays everything out.
    scrollBox_ = new TListViewVScrollBox(this, this);
    header_ = new TListViewVPanelColumns(this, scrollBox_->InnerPanel);
    header_->setGeometry(0, 0, 0, HeaderHeight);
    listBox_ = new TListViewVListBox(this, scrollBox_->InnerPanel);
    listBox_->move(0, HeaderHeight);
    // Focus given to the frame passes on to the row list, which handles the keys.
    setFocusProxy(listBox_);
    scrollBox_->setGeometry(contentsRect());
    scrollBox_->Arrange();
}

TListViewV::~TListViewV()
{
    // The handlers and the bars' callbacks are cleared first, so that nothing raised while the
    // children are destroyed calls a handler or rearranges the box.
    OnClick = nullptr;
    OnDrawCell = nullptr;
    OnColumnClick = nullptr;
    OnDblClick = nullptr;
    OnColumnResize = nullptr;
    OnMouseDown = nullptr;
    scrollBox_->VertBar->OnVisibleChange = nullptr;
    scrollBox_->HorzBar->OnVisibleChange = nullptr;
    // The widgets go with this frame; the rows and columns after this body,
    // without touching them.
}

int TListViewV::GetItemIndex() const
{
    return listBox_->ItemIndex;
}

void TListViewV::SetItemIndex(int index)
{
    // Any index outside -1..Count-1 becomes no selection (-1).
    if (index < -1 || index >= Items.Count()) index = -1;
    listBox_->ItemIndex = index;
    if (index >= 0) {
        // The list scrolls the selected row fully into view.
        int top = listBox_->TopIndex;
        const int rows = listBox_->PageRows();
        // Example: with TopIndex 0, 10 rows fitting and index 15, the top becomes 6, which puts
        // row 15 on the last visible line.
        if (index < top)
            top = index;
        else if (index >= top + rows)
            top = index - rows + 1;
        // The top is held to 0..ScrollMax, so the list never scrolls past its last page.
        listBox_->TopIndex = std::clamp(top, 0, std::max(0, listBox_->ScrollMax()));
    }
    // The bar follows the new TopIndex. Its valueChanged handler then finds the two equal and
    // skips its own repaint.
    VertBar()->setValue(listBox_->TopIndex);
    listBox_->update();
}

int TListViewV::GetItemHeight() const
{
    return listBox_->ItemHeight;
}

void TListViewV::SetItemHeight(int pixels)
{
    // Heights below 1 are raised to 1, which keeps the divisions by ItemHeight defined.
    listBox_->ItemHeight = std::max(1, pixels);
    UpdateVertBar();
    listBox_->update();
}

int TListViewV::GetTopIndex() const
{
    return listBox_->TopIndex;
}

void TListViewV::UpdateVertBar()
{
    // This step is skipped while the view is still being built, before the list box exists.
    if (!listBox_) return;
    TListViewVScrollBar* bar = scrollBox_->VertBar;
    if (listBox_->NeedsScroll()) {
        // The range is 0..ScrollMax. When no scrolling is needed it collapses to 0 and the bar
        // hides.
        bar->setRange(0, listBox_->ScrollMax());
        bar->show();
    } else {
        bar->setRange(0, 0);
        bar->hide();
    }
    // The range may have moved the position; the rows follow it.
    if (listBox_->TopIndex != bar->value()) {
        listBox_->TopIndex = bar->value();
        listBox_->update();
    }
}

void TListViewV::UpdateHorzBar()
{
    scrollBox_->UpdateHorzBar();
}

void TListViewV::RowsChanged()
{
    // This only repaints; the scroll range is updated by the collections where needed.
    if (listBox_) listBox_->update();
}

void TListViewV::resizeEvent(QResizeEvent* event)
{
    // The base class handles the frame first, and the scroll box then fills the new contents
    // rectangle.
    QFrame::resizeEvent(event);
    RunGuarded([this] {
        // Laid out at once, also while hidden (a hidden widget's resize
        // event waits until it is shown).
        scrollBox_->setGeometry(contentsRect());
        scrollBox_->Arrange();
    });
}
