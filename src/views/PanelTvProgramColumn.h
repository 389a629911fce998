#pragma once
// The newspaper-style grid as one control: the channel header across the
// top, the hour axis down the left, the grid body, a horizontal scroll bar
// with the column zoom buttons below and a vertical one with the row zoom
// buttons on the right. It keeps the scroll positions and cell sizes in the
// shared configuration, re-bases the loaded range to the current hour,
// zooms, scrolls by the wheel, jumps to an hour and turns a press in the
// body into a selection of a reservation or a programme.
//
// A resize lays the parts out and reloads in one deferred run per turn of
// the event loop; the cell sizes are computed there and on zooming, never
// while painting.
#include <QWidget>

#include <functional>

#include "support/DateTimeCtrl.h"

class QMenu;
class QPushButton;
class QScrollBar;
class QWheelEvent;
class TPanelTvProgramColumnClientEvent;
class TPanelTvProgramColumnConfig;
class TPanelTvProgramColumnData;

// The station names over the visible columns.
class TPanelTvProgramColumnChannel : public QWidget {
public:
    explicit TPanelTvProgramColumnChannel(QWidget* parent = nullptr);
    void SetConfig(TPanelTvProgramColumnConfig* config) { config_ = config; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanelTvProgramColumnConfig* config_ = nullptr;
};

// The hours of the visible rows.
class TPanelTvProgramColumnTime : public QWidget {
public:
    explicit TPanelTvProgramColumnTime(QWidget* parent = nullptr);
    void SetConfig(TPanelTvProgramColumnConfig* config) { config_ = config; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPanelTvProgramColumnConfig* config_ = nullptr;
};

class TPanelTvProgramColumn : public QWidget {
public:
    static constexpr int kHeaderHeight = 20;
    static constexpr int kAxisWidth = 20;
    static constexpr int kStrip = 16;
    static constexpr int kZoomButtonWidth = 30;

    explicit TPanelTvProgramColumn(QWidget* parent = nullptr);
    ~TPanelTvProgramColumn() override;

    // The shared configuration and grid data (not owned); set before the
    // panel is first shown.
    void SetConfig(TPanelTvProgramColumnConfig* config);
    void SetData(TPanelTvProgramColumnData* data);
    // Opened over the body on a context-menu request, after the press has
    // selected (not owned; nullptr for none).
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }

    // Re-bases the loaded range to the current hour, OldDay days back,
    // with the general settings' ReadDay and OldDay.
    void Reload();
    // Scrolls so that the window starts at the given whole hour of the
    // loaded range (counted from the configuration's BaseTime), held to the
    // vertical bar's range; any other time changes nothing.
    void GoToTime(const TDateTimeCtrl& dateTime);
    // The keyboard focus to the vertical bar, while it is shown.
    void FocusGrid();
    int GetTopHour() const;
    // The vertical bar's position, held to its range (scrolls when it changes).
    void SetVertPosition(int value);
    // The deferred layout and reload of a resize, now.
    void RunPending();

    TDateTimeCtrl GoToTarget;   // the last GoToTime argument
    // After every change of the vertical position.
    std::function<void(TPanelTvProgramColumn* sender)> OnScroll;

    TPanelTvProgramColumnClientEvent* Body = nullptr;
    TPanelTvProgramColumnTime* TimeAxis = nullptr;
    TPanelTvProgramColumnChannel* ChannelHeader = nullptr;
    QWidget* BottomStrip = nullptr;
    QWidget* RightStrip = nullptr;
    QScrollBar* VertBar = nullptr;
    QScrollBar* HorzBar = nullptr;
    QPushButton* ColZoomInButton = nullptr;    // "+" below the grid
    QPushButton* ColZoomOutButton = nullptr;   // "-" below the grid
    QPushButton* RowZoomInButton = nullptr;    // "+" right of the grid
    QPushButton* RowZoomOutButton = nullptr;   // "-" right of the grid

    // 0 "-" and 1 "+" below the grid (columns), 2 "-" and 3 "+" right of it (rows).
    void ZoomClick(int tag);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum : unsigned { kLayout = 1, kReload = 2 };
    void Schedule(unsigned work);
    void Relayout();
    void Rebase();
    void ChangeColumns();
    void ChangeRows();
    void UpdateCellSizes();
    void UpdateVertRange();
    void UpdateHorzRange();
    void HorzScroll(int position);
    void VertScroll(int position);
    void BodyMouseDown(int x, int y);
    void WheelTurned(QWheelEvent* event);

    TPanelTvProgramColumnConfig* config_ = nullptr;
    TPanelTvProgramColumnData* data_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    unsigned pending_ = 0;
    int wheelRest_ = 0;   // wheel units not yet turned into hours
};
