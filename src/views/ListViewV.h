#pragma once
// TListViewV: the program's own multi-column list control. A header strip of
// resizable column captions sits above an owner-drawn list of rows; the
// control's own scroll bars move the rows (the vertical bar counts rows) and
// move header and rows sideways together (the horizontal bar counts pixels).
// Each row carries its cell texts and, owned by the row, what its owner
// keeps for it (a copy of the model item and a key to find it again, never
// a pointer into the model's lists). In draw mode 0 the control writes the texts; in draw mode 1 the
// owner paints every cell through OnDrawCell. No sorting, no editing, one
// selected row at most.
//
// Geometry (all laid out by hand):
//   TListViewV (sunken frame, 2 pixels)
//     TListViewVScrollBox: ClipPanel, VertBar at the right edge from the
//     top (beside header and rows), HorzBar at the bottom edge
//       ClipPanel
//         InnerPanel, as wide as all columns, moved left by HorzBar
//           Header (TListViewVPanelColumns) at the top, HeaderHeight high
//           ListBox (TListViewVListBox) below it
//         DragLine, a one-pixel line shown while a column edge is dragged
#include <QFrame>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"

class TListViewV;
class TListViewVHeaderPanel;

enum class TListViewVAlignment : std::uint8_t { Left, Right, Center };

// 0: the control writes each row's texts; 1: OnDrawCell paints every cell.
using TListViewVDrawMode = std::uint8_t;
constexpr TListViewVDrawMode kListViewVDrawTexts = 0;
constexpr TListViewVDrawMode kListViewVDrawOwner = 1;

// Paints one cell: the list's canvas, the column and row, the cell in
// list coordinates, and the row's state (odSelected, odFocused).
using TListViewVDrawCellEvent = std::function<void(platform::TCanvas& canvas, int col, int row,
                                                   const platform::TRect& rect,
                                                   platform::TOwnerDrawState state)>;
using TListViewVNotifyEvent = std::function<void(TListViewV* sender)>;
using TListViewVColumnClickEvent = std::function<void(TListViewV* sender, int index)>;
// A press on the list: the button, the modifiers and the point in the
// list's coordinates (ListBox()).
using TListViewVMouseEvent = std::function<void(TListViewV* sender, Qt::MouseButton button,
                                                Qt::KeyboardModifiers shift, int x, int y)>;

class TListViewVColumn {
public:
    TListViewVColumn(TListViewV* view, int index) : View(view), Index(index) {}
    TListViewVColumn(const TListViewVColumn&) = delete;
    TListViewVColumn& operator=(const TListViewVColumn&) = delete;

    TListViewV* const View;
    int Index;               // position in the columns
    int MinWidth = 16;       // a drag never makes it narrower
    int MaxWidth = 0;        // a drag never makes it wider; 0: no maximum
    int Tag = 0;             // free for the owner

    const std::string& GetCaption() const { return caption_; }
    // Stores the caption and shows it in the header.
    void SetCaption(const std::string& caption);
    int GetWidth() const { return width_; }
    // Stores the width and lays the header and the rows out again.
    void SetWidth(int width);
    TListViewVAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(TListViewVAlignment alignment);

    // Caption, width, limits, alignment and tag of another column (the
    // column keeps its own view and position).
    void Assign(const TListViewVColumn& source);

private:
    std::string caption_;
    int width_ = 50;
    TListViewVAlignment alignment_ = TListViewVAlignment::Left;
};

class TListViewVColumns {
public:
    explicit TListViewVColumns(TListViewV* view) : View(view) {}
    ~TListViewVColumns();
    TListViewVColumns(const TListViewVColumns&) = delete;
    TListViewVColumns& operator=(const TListViewVColumns&) = delete;

    TListViewV* const View;

    // Appends a column (width 50) with its header panel; gives it.
    TListViewVColumn* Add();
    // Frees every column and its header panel.
    void Clear();
    // Between BeginUpdate and the matching EndUpdate (they nest), adding,
    // clearing and sizing columns leave the header as it is, hidden; the
    // last EndUpdate lays it out once and shows it again. Filling n columns
    // this way costs work in proportion to n, where laying out (and showing
    // each new panel in a shown header) after each change costs n x n.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1 (std::out_of_range otherwise).
    TListViewVColumn* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    // The sum of the widths.
    int TotalWidth() const;

private:
    std::vector<std::unique_ptr<TListViewVColumn>> items_;
    int updating_ = 0;
};

// Holds a column update (BeginUpdate ... EndUpdate) for its lifetime, so
// that the header is laid out also when the filling throws.
class TListViewVColumnsUpdate {
public:
    explicit TListViewVColumnsUpdate(TListViewVColumns& columns) : columns_(columns) { columns_.BeginUpdate(); }
    ~TListViewVColumnsUpdate() { columns_.EndUpdate(); }
    TListViewVColumnsUpdate(const TListViewVColumnsUpdate&) = delete;
    TListViewVColumnsUpdate& operator=(const TListViewVColumnsUpdate&) = delete;

private:
    TListViewVColumns& columns_;
};

// What a row keeps for its owner, freed with the row; the owner derives
// its own kind.
class TListViewVItemData {
public:
    virtual ~TListViewVItemData() = default;
};

class TListViewVItem {
public:
    TListViewVItem(TListViewV* view, int index) : View(view), Index(index) {}
    TListViewVItem(const TListViewVItem&) = delete;
    TListViewVItem& operator=(const TListViewVItem&) = delete;

    TListViewV* const View;
    int Index;               // position in the rows
    std::unique_ptr<TListViewVItemData> Data;   // owned; nullptr until the owner sets it

    // The cell texts, one per column (texts beyond the columns are ignored).
    const std::vector<std::string>& Strings() const { return strings_; }
    void SetStrings(std::vector<std::string> strings);
    void AddString(const std::string& text);

private:
    std::vector<std::string> strings_;
};

class TListViewVItems {
public:
    explicit TListViewVItems(TListViewV* view) : View(view) {}
    ~TListViewVItems();
    TListViewVItems(const TListViewVItems&) = delete;
    TListViewVItems& operator=(const TListViewVItems&) = delete;

    TListViewV* const View;

    // Appends an empty row (no texts, no data) and updates the vertical
    // bar; gives the row.
    TListViewVItem* Add();
    // Frees the row, renumbers the later rows and updates the vertical bar;
    // the selection stays on its row (none when that row went). An index
    // outside the rows throws std::out_of_range.
    void Delete(int index);
    // The same for the rows at the given positions (ascending, each once)
    // in one go: the rows and the bar are updated once. A position outside
    // the rows, or out of order, throws std::out_of_range before any row goes.
    void DeleteRows(const std::vector<int>& rows);
    // Frees every row; nothing is selected and the list is at its top.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1 (std::out_of_range otherwise).
    TListViewVItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TListViewVItem>> items_;
};

// A scroll bar that never takes the focus and tells when it is shown or
// hidden (on a real change only).
class TListViewVScrollBar : public QScrollBar {
public:
    TListViewVScrollBar(Qt::Orientation orientation, QWidget* parent);
    void setVisible(bool visible) override;
    // Shown as far as its parent is concerned.
    bool Shown() const { return !isHidden(); }

    std::function<void(TListViewVScrollBar* sender)> OnVisibleChange;
};

// The header strip: one captioned panel per column, left to right from 0.
class TListViewVPanelColumns : public QWidget {
public:
    TListViewVPanelColumns(TListViewV* view, QWidget* parent);
    ~TListViewVPanelColumns() override;

    // The panel of column index (its tag), at the right of the last one.
    TListViewVHeaderPanel* AddPanel();
    // Frees the panels from the last to the first.
    void ClearPanels();
    TListViewVHeaderPanel* GetPanel(int index) const { return panels_.at(static_cast<size_t>(index)); }
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    // Lays the panels out by the columns' widths, then the rows' width;
    // during a column update only notes that this is due.
    void ArrangePanels();
    // A column update begins: the strip is hidden until it ends, so that
    // panels come and go without the platform's per-widget work of a
    // shown parent.
    void HoldForUpdate();
    // A column update ends: the layout noted during it, if any; the strip
    // is shown again when it was.
    void ArrangePending();
    // Panels placed by ArrangePanels so far: the header's layout work.
    long long PanelPlacements() const { return placements_; }
    // Width + delta, kept within the column's MinWidth and MaxWidth.
    void ResizeColumn(int index, int delta);

    // The width of the resize zone at a panel's right edge.
    static constexpr int kResizeZone = 4;

    bool InResizeZone = false;
    int DragStartX = 0;
    int DragStartY = 0;
    bool Dragging = false;
    int LastLineX = 0;
    bool LineShown = false;

    // The panels' mouse handlers (x, y inside the panel).
    void PanelMouseDown(TListViewVHeaderPanel* panel, Qt::MouseButton button, int x, int y);
    void PanelMouseMove(TListViewVHeaderPanel* panel, int x, int y);
    void PanelMouseUp(TListViewVHeaderPanel* panel, Qt::MouseButton button, int x, int y);

private:
    bool InZone(const TListViewVHeaderPanel* panel, int x) const;
    TListViewV* view_;
    std::vector<TListViewVHeaderPanel*> panels_;
    bool arrangeDue_ = false;
    bool held_ = false;
    bool shownBeforeHold_ = false;
    long long placements_ = 0;
};

// One column caption with a raised bevel, lowered while pressed.
class TListViewVHeaderPanel : public QWidget {
public:
    TListViewVHeaderPanel(TListViewVPanelColumns* strip, int tag);

    int Tag;
    std::string Caption;
    TListViewVAlignment Alignment = TListViewVAlignment::Left;
    bool Lowered() const { return lowered_; }
    void SetLowered(bool lowered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TListViewVPanelColumns* strip_;
    bool lowered_ = false;
};

// The rows, painted from the top row down.
class TListViewVListBox : public QWidget {
public:
    TListViewVListBox(TListViewV* view, QWidget* parent);

    int ItemIndex = -1;   // the selected row, -1 for none
    int TopIndex = 0;     // the first visible row
    int ItemHeight = 16;

    // Row count x row height is more than the list's height.
    bool NeedsScroll() const;
    // The largest first visible row: row count - (height div row height).
    int ScrollMax() const;
    // The rows that fit the height whole (at least 1).
    int PageRows() const;
    // The row at y in the list's coordinates; -1 below the last row.
    int RowAt(int y) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Press(QMouseEvent* event);
    void DrawItem(platform::TCanvas& canvas, int index, const platform::TRect& rect,
                  platform::TOwnerDrawState state, const QRect& dirty);
    TListViewV* view_;
    int wheelRest_ = 0;     // wheel units not yet turned into a step
    bool pressed_ = false;  // a left press on the list waits for its release
};

// The scrolling frame: the clip panel and the two bars.
class TListViewVScrollBox : public QWidget {
public:
    TListViewVScrollBox(TListViewV* view, QWidget* parent);

    QWidget* ClipPanel;
    QWidget* InnerPanel;
    TListViewVScrollBar* VertBar;
    TListViewVScrollBar* HorzBar;
    QWidget* DragLine;

    // Shows HorzBar when the columns are wider than ClipPanel (maximum:
    // the difference, page step maximum div 10 + 1), else hides it and
    // puts InnerPanel back at 0.
    void UpdateHorzBar();
    // Places the bars and ClipPanel, fits the rows, updates both bars; a bar
    // shown or hidden meanwhile lays everything out again.
    void Arrange();
    void PlaceVertBar();
    void PlaceHorzBar();
    void FitListBox();
    // The scroll bars' thickness.
    int BarExtent() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TListViewV* view_;
    bool arranging_ = false;
    bool again_ = false;
};

class TListViewV : public QFrame {
public:
    explicit TListViewV(QWidget* parent = nullptr);
    // The events are dropped first, so nothing is called while the parts
    // are freed.
    ~TListViewV() override;

    TListViewVItems Items{this};
    TListViewVColumns Columns{this};

    int HeaderHeight = 20;
    TListViewVNotifyEvent OnClick;            // after a left click on the list or a key move
    TListViewVDrawCellEvent OnDrawCell;       // every cell in draw mode 1
    TListViewVDrawMode DrawMode = kListViewVDrawTexts;
    TListViewVColumnClickEvent OnColumnClick; // a caption was pressed
    int WheelStep = 2;                        // rows per wheel notch
    TListViewVNotifyEvent OnDblClick;         // after a double click on the list
    TListViewVNotifyEvent OnColumnResize;     // after a column edge was dragged
    TListViewVMouseEvent OnMouseDown;         // a press on the list, after it selected

    TListViewVPanelColumns* Header() const { return header_; }
    TListViewVListBox* ListBox() const { return listBox_; }
    TListViewVScrollBox* ScrollBox() const { return scrollBox_; }
    TListViewVScrollBar* VertBar() const { return scrollBox_->VertBar; }
    TListViewVScrollBar* HorzBar() const { return scrollBox_->HorzBar; }

    // The selected row, -1 for none.
    int GetItemIndex() const;
    // Selects the row (-1: none), scrolls it into view and sets VertBar's
    // position to the first visible row.
    void SetItemIndex(int index);
    int GetItemHeight() const;
    void SetItemHeight(int pixels);
    int GetTopIndex() const;

    // Shows VertBar when the rows need more height than the list has
    // (maximum: ScrollMax, page step 10), else hides it and goes back to
    // the top row.
    void UpdateVertBar();
    void UpdateHorzBar();
    // The rows changed: repaint.
    void RowsChanged();

    // The size of a scroll area of the platform, for layouts and windows.
    QSize sizeHint() const override { return {256, 192}; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TListViewVItems;
    friend class TListViewVListBox;
    TListViewVScrollBox* scrollBox_ = nullptr;
    TListViewVPanelColumns* header_ = nullptr;
    TListViewVListBox* listBox_ = nullptr;
};
