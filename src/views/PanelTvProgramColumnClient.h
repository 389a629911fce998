#pragma once
// The body of the newspaper-style grid: one column per configured station,
// time running downwards, each programme a cell coloured by its genre with
// its title and comment, each recording reservation a mark over the reserved
// time.
//
// The body is as large as the grid's viewport. Every paint draws the visible
// window straight from the grid data: items are placed in whole-range
// coordinates (all columns, every hour of the loaded range) and shifted by
// (FirstColumn x ColumnWidth, TopHour x HourHeight). Per visible column:
// the column frame, programme backgrounds, reservation marks, then the
// texts; the selection highlight last.
//
// The drawing routines below work on any canvas, so they are used without
// the widget too (the recorder settings preview draws one mark).
#include <QWidget>

#include <string>

#include "platform/Canvas.h"

class TDataConfigRdConfig;
class TDataConfigTvGenreItems;
class TDataRdRecReserveItem;
class TDataTvScheduleItem;
class TPanelTvProgramColumnConfig;
class TPanelTvProgramColumnData;
class TPanelTvProgramColumnDataChannelItem;

// Draws one reservation mark into rect: a red bar for a rect less than 16
// pixels high; otherwise a long hexagon 16 pixels wide with pointed ends,
// blue when selected, else the encoder's background colour when the
// reservation is active on the recorder, else gray; the encoder's name runs
// downwards from 16 pixels above the middle. The colours are the entry of
// markConfig's encoder list for the reservation's encoder (appended with the
// new-entry colours when missing).
void DrawRdRecReserve(platform::TCanvas& canvas, const TDataRdRecReserveItem& reserve,
                      TDataConfigRdConfig& markConfig, bool selected, const platform::TRect& rect);

// The colours one programme is drawn with.
struct TGridGenreColors {
    platform::TColor ColorBack = 0;
    platform::TColor ColorBack2 = 0;
    platform::TBrushStyle BrushStyle = platform::TBrushStyle::Solid;
    platform::TColor ColorTitle = 0;
    platform::TColor ColorComment = 0;
};

// The first rule of that genre code; without one (or without rules) the
// genre's default background, solid, blue title and black comment.
TGridGenreColors GridGenreColors(const TDataConfigTvGenreItems* rules, int genre);

// The cell background: ColorBack filled with a black outline, then
// ColorBack2 in the rule's brush style over it.
void DrawScheduleBack(platform::TCanvas& canvas, const TGridGenreColors& colors, const platform::TRect& rect);
// Title (bold, at most two lines) and the comment below it, 2 pixels inside
// the cell, 12-pixel font.
void DrawScheduleText(platform::TCanvas& canvas, const TDataTvScheduleItem& schedule,
                      const TGridGenreColors& colors, const platform::TRect& rect);
// Draws text at the rect's top-left corner: on one line when it fits the
// width, else cut into lines of (width div 12) characters (a double-byte
// character counting as one), 12 pixels apart, while the next line's 12
// pixels fit and at most maxLines; the first line always. Gives the height used.
int DrawWrapText(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text, int maxLines);

class TPanelTvProgramColumnClient : public QWidget {
public:
    explicit TPanelTvProgramColumnClient(QWidget* parent = nullptr);

    void SetConfig(TPanelTvProgramColumnConfig* config) { config_ = config; }
    void SetData(TPanelTvProgramColumnData* data) { data_ = data; }
    TPanelTvProgramColumnConfig* Config() const { return config_; }
    TPanelTvProgramColumnData* Data() const { return data_; }

    // The geometry changed (cell sizes, base time, columns): every placed
    // cell becomes stale; repaint.
    void Rebuild();
    // Repaint.
    void Redraw() { update(); }
    // The window moved by (dx, dy) pixels on the screen (a scroll): what
    // stays in view is moved, the rest painted.
    void ScrollWindow(int dx, int dy);

    // The programme's time meets the visible window's (WindowStart to
    // WindowEnd, ends included); false for one without a real date-time.
    bool IsVisible(const TDataTvScheduleItem& schedule) const;

    // Places the cells of the visible columns under the current geometry,
    // as the next paint draws them; the hit test calls it first.
    void PlaceWindow();
    // Paints the part `area` (body pixels) of the visible window with the
    // painter's origin at the body's top-left corner.
    void PaintWindow(QPainter& painter, const QRect& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    // The selection highlight, drawn over every paint; none here.
    virtual void DrawSelection(platform::TCanvas& canvas);
    // Highlights the reservation (its mark drawn selected at every
    // occurrence) or the programme (a red frame), whichever the buckets
    // reach first.
    void DrawHighlight(platform::TCanvas& canvas, const TDataTvScheduleItem* schedule,
                       const TDataRdRecReserveItem* reserve);

private:
    struct TWindow;
    bool Ready() const;
    TWindow Window() const;
    void PlaceColumn(TPanelTvProgramColumnDataChannelItem& bucket, int column);
    // Column `column` of the window, the items meeting the whole-range rows
    // top to bottom.
    void PaintColumn(platform::TCanvas& canvas, TPanelTvProgramColumnDataChannelItem* bucket, int column,
                     const TWindow& window, int top, int bottom);

    TPanelTvProgramColumnConfig* config_ = nullptr;
    TPanelTvProgramColumnData* data_ = nullptr;
};
