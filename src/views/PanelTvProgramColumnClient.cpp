/*
 * Paints the grid body from the shared configuration and the grid data. It draws a silver
 * background, then the frame of each visible column, the genre-coloured programme cells, the
 * recorder reservation marks and finally the titles and comments, so text lies on top. Cell
 * rectangles live in the data's per-channel cells. PlaceColumn refills them on every paint and
 * before every hit test and stamps them with the data's Geometry value, and any cell whose stamp
 * differs is skipped. The painter is shifted by the window's origin so all drawing uses
 * whole-range pixels, and only items meeting the damaged rows are drawn.
 */
#include "views/PanelTvProgramColumnClient.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "app/DM.h"
#include "app/DataConfig.h"
#include "platform/Barrier.h"
#include "platform/Milestones.h"
#include "recorder/DataConfigRd.h"
#include "recorder/DataRd.h"
#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveList.h"
#include "support/Color.h"
#include "support/SjisUtil.h"
#include "tv/DataConfigTvGenre.h"
#include "tv/DataTvScheduleItem.h"
#include "views/PanelTvProgramColumnConfig.h"
#include "views/PanelTvProgramColumnData.h"

using platform::TBrushStyle;
using platform::TCanvas;
using platform::TColor;
using platform::TPoint;
using platform::TRect;

namespace {

// Pixel size of every font used here.
constexpr int kFontPixels = 12;
// Vertical spacing of wrapped lines and mark letters. It is also the width DrawWrapText allows per
// character.
constexpr int kLineStep = 12;

// Restores a canvas's clip rectangle when it goes out of scope.
class TClipScope {
public:
    // The saved clip may be none. Restoring it, rather than clearing it, keeps an outer clip in
    // force after the scope, even when drawing throws.
    TClipScope(TCanvas& canvas, const TRect& clip) : canvas_(canvas), saved_(canvas.ClipRect())
    {
        canvas_.SetClipRect(clip);
    }
    ~TClipScope() { canvas_.SetClipRect(saved_); }

private:
    TCanvas& canvas_;
    std::optional<TRect> saved_;
};

void TextOutClipped(TCanvas& canvas, int x, int y, const TRect& clip, const std::string& text)
{
    TClipScope scope(canvas, clip);
    canvas.TextOut(x, y, text);
}

// The display settings of the recorder holding the reservation; nullptr when
// the reservation is in no list, or its recorder has no configuration or no
// driver.
TDataConfigRdConfig* MarkConfigOf(const TDataRdRecReserveItem* reserve)
{
    // The index is used in both the configuration's and the data's recorder lists, so it must fall
    // within both.
    if (!DM || !DM->Config || !DM->DataRd) return nullptr;
    const int rd = IndexOfRdByReserve(reserve);
    if (rd < 0 || rd >= DM->Config->ConfigRd.Items.Count() || rd >= DM->DataRd->Items.Count()) return nullptr;
    const TGetRd* getRd = DM->DataRd->Items.GetItem(rd)->GetRd.get();
    if (!getRd || !getRd->Driver()) return nullptr;
    return &DM->Config->ConfigRd.Items.GetItem(rd)->DisplayConfig;
}

// Without a configuration this is nullptr, which sends every genre to its default colours.
const TDataConfigTvGenreItems* GenreRules()
{
    return DM && DM->Config ? &DM->Config->TvGenre.Items : nullptr;
}

// The vertical extent [top, bottom] of a rect meets the window's.
bool MeetsRows(const TRect& r, int top, int bottom)
{
    // Both ends count: a rect ending at 160 meets a window starting at 160.
    return r.Top <= bottom && r.Bottom >= top;
}

}  // namespace

// --- drawing routines ---

void DrawRdRecReserve(TCanvas& canvas, const TDataRdRecReserveItem& reserve, TDataConfigRdConfig& markConfig,
                      bool selected, const TRect& rect)
{
    const int cx = rect.Left + (rect.Right - rect.Left) / 2;
    const int cy = rect.Top + (rect.Bottom - rect.Top) / 2;
    // Edge, back and font colours come from the recorder's settings for the reservation's encoder
    // mode.
    const TDataConfigRdConfigEncodeItem* colors = markConfig.Encode.ItemOfModeOrAdd(reserve.Encoder);
    canvas.SetPenColor(colors->ColorEdge);
    canvas.SetPenWidth(1);
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    // Under 16 pixels tall there is no room for the two 8-pixel points, so a plain red bar 15
    // pixels wide is drawn instead.
    if (rect.Bottom - rect.Top < 16) {
        canvas.SetBrushStyle(TBrushStyle::Solid);
        canvas.SetBrushColor(clRed);
        canvas.Rectangle(cx - 8, rect.Top, cx + 7, rect.Bottom);
    } else {
        canvas.SetBrushStyle(TBrushStyle::Solid);
        // A taller rect gets a hexagon pointed at both ends: with Top 100 and Bottom 160 the
        // straight sides run from 108 to 153. The fill is blue when selected, the mode's back
        // colour when Execution is set, and gray otherwise.
        canvas.SetBrushColor(selected ? clBlue : reserve.Execution ? colors->ColorBack : clGray);
        canvas.Polygon({{cx, rect.Top},
                        {cx + 7, rect.Top + 8},
                        {cx + 7, rect.Bottom - 7},
                        {cx, rect.Bottom},
                        {cx - 8, rect.Bottom - 7},
                        {cx - 8, rect.Top + 8},
                        {cx, rect.Top}});
    }
    const std::string name = EncodeModeName(reserve.Encoder);
    canvas.SetFontColor(colors->ColorFont);
    canvas.SetFontBold(false);
    canvas.SetFontPixelSize(kFontPixels);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    TClipScope scope(canvas, rect);
    // The mode name runs down the mark one byte per line, 12 pixels apart, starting 16 pixels
    // above the centre, clipped to the rect.
    for (size_t i = 0; i < name.size(); ++i)
        canvas.TextOut(cx - 3, cy - 16 + kLineStep * static_cast<int>(i), name.substr(i, 1));
}

// Falls back to defaults when there are no rules, the genre is outside 0..255, or no rule has that
// mode. The defaults are the genre's default background for both colours, a solid brush, a blue
// title and a black comment.
TGridGenreColors GridGenreColors(const TDataConfigTvGenreItems* rules, int genre)
{
    TGridGenreColors colors;
    const int index = rules && genre >= 0 && genre <= 255 ? rules->IndexOfMode(static_cast<TTvGenre>(genre)) : -1;
    if (index < 0) {
        colors.ColorBack = GetTvGenreDefaultColorBack(genre);
        colors.ColorBack2 = colors.ColorBack;
        colors.BrushStyle = TBrushStyle::Solid;
        colors.ColorTitle = clBlue;
        colors.ColorComment = clBlack;
        return colors;
    }
    const TDataConfigTvGenreItem* rule = rules->GetItem(index);
    colors.ColorBack = rule->ColorBack;
    colors.ColorBack2 = rule->ColorBack2;
    colors.BrushStyle = platform::BrushStyleFromNumber(rule->BlushStyle);
    colors.ColorTitle = rule->ColorTitle;
    colors.ColorComment = rule->ColorComment;
    return colors;
}

void DrawScheduleBack(TCanvas& canvas, const TGridGenreColors& colors, const TRect& rect)
{
    // The outlined ColorBack cell with ColorBack2 in the rule's style over
    // it, each pixel filled once where the result allows: a solid style
    // covers ColorBack, a clear one adds nothing, a hatch draws its lines
    // over the ColorBack fill inside the outline.
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(clBlack);
    canvas.SetBrushStyle(TBrushStyle::Solid);
    // A solid style needs only one fill, in ColorBack2; every other style starts from ColorBack.
    canvas.SetBrushColor(colors.BrushStyle == TBrushStyle::Solid ? colors.ColorBack2 : colors.ColorBack);
    canvas.Rectangle(rect);
    if (colors.BrushStyle == TBrushStyle::Solid || colors.BrushStyle == TBrushStyle::Clear) return;
    canvas.SetBrushColor(colors.ColorBack2);
    canvas.SetBrushStyle(colors.BrushStyle);
    // The hatch is inset one pixel so it leaves the black outline visible.
    canvas.FillRect({rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1});
}

// Returns the height used, which DrawScheduleText adds to the top before the comment. Text that
// fits the width is drawn as one line clipped to its own height.
int DrawWrapText(TCanvas& canvas, const TRect& rect, const std::string& text, int maxLines)
{
    const int height = canvas.TextHeight(text);
    if (canvas.TextWidth(text) <= rect.Right - rect.Left) {
        TextOutClipped(canvas, rect.Left, rect.Top, {rect.Left, rect.Top, rect.Right, rect.Top + height}, text);
        return height;
    }
    // At least one character a line, so a very narrow cell still ends.
    const int perLine = std::max(1, (rect.Right - rect.Left) / kLineStep);
    std::string rest = text;
    int offset = 0;
    int lines = 0;
    while (!rest.empty()) {
        // The loop stops when the text is used up, after maxLines lines, or when another line
        // would pass the bottom. With Top 10, Bottom 50 and a width of 60 (5 per line), lines go
        // at 10, 22 and 34, and 36 is returned.
        const std::string line = KanjiCopy(rest, 1, perLine);
        const int top = rect.Top + offset;
        TextOutClipped(canvas, rect.Left, top, {rect.Left, top, rect.Right, top + canvas.TextHeight(line)}, line);
        rest.erase(0, line.size());
        offset += kLineStep;
        if (++lines >= maxLines || rect.Top + offset + kLineStep > rect.Bottom) break;
    }
    return offset;
}

namespace {

int DrawTitle(TCanvas& canvas, const TRect& rect, const TDataTvScheduleItem& schedule, const TGridGenreColors& colors)
{
    // A rect shorter than one title line draws nothing and returns 0, leaving the whole rect to
    // the comment.
    if (rect.Bottom - rect.Top < canvas.TextHeight(schedule.Title)) return 0;
    canvas.SetFontBold(true);
    canvas.SetFontColor(colors.ColorTitle);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    return DrawWrapText(canvas, rect, schedule.Title, 2);
}

void DrawComment(TCanvas& canvas, const TRect& rect, const TDataTvScheduleItem& schedule, const TGridGenreColors& colors)
{
    if (rect.Bottom - rect.Top < canvas.TextHeight(schedule.Comment)) return;
    canvas.SetFontBold(false);
    canvas.SetFontColor(colors.ColorComment);
    canvas.SetBrushStyle(TBrushStyle::Clear);
    // The line count is effectively unlimited, so the rect's bottom is what ends the comment.
    DrawWrapText(canvas, rect, schedule.Comment, 9999);
}

}  // namespace

void DrawScheduleText(TCanvas& canvas, const TDataTvScheduleItem& schedule, const TGridGenreColors& colors,
                      const TRect& rect)
{
    // Insets 2 pixels on each side. Right and bottom are held to at least left and top, so a tiny
    // cell gives an empty rect, not an inverted one.
    TRect inner{rect.Left + 2, rect.Top + 2, std::max(rect.Left + 2, rect.Right - 2),
                std::max(rect.Top + 2, rect.Bottom - 2)};
    canvas.SetBrushStyle(TBrushStyle::Solid);
    canvas.SetPenColor(clBlack);
    canvas.SetFontPixelSize(kFontPixels);
    inner.Top += DrawTitle(canvas, inner, schedule, colors);
    DrawComment(canvas, inner, schedule, colors);
}

// --- TPanelTvProgramColumnClient ---

// The visible window in whole-range pixels and the occurrence range.
struct TPanelTvProgramColumnClient::TWindow {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    TDateTimeCtrl ExpandFrom, ExpandTo;
};

TPanelTvProgramColumnClient::TPanelTvProgramColumnClient(QWidget* parent) : QWidget(parent)
{
    // PaintWindow fills every area it paints, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanelTvProgramColumnClient::Rebuild()
{
    // The cells are filled again on the next paint, by PlaceColumn.
    if (data_) data_->ResetCells();
    update();
}

bool TPanelTvProgramColumnClient::IsVisible(const TDataTvScheduleItem& schedule) const
{
    if (!config_) return false;
    // Minutes from the window's start.
    long long start = 0, stop = 0, end = 0;
    // All three offsets are minutes from WindowStart. A failed conversion counts as not visible.
    if (!GridMinutesBetween(config_->WindowStart, schedule.Start, start) ||
        !GridMinutesBetween(config_->WindowStart, schedule.Stop, stop) ||
        !GridMinutesBetween(config_->WindowStart, config_->WindowEnd, end))
        return false;
    // Overlap with both ends included: a programme stopping exactly at the window's start (stop 0)
    // still counts.
    return start <= end && stop >= 0;
}

bool TPanelTvProgramColumnClient::Ready() const
{
    // Positive cell sizes are needed because every position is a multiple of them.
    return config_ && data_ && config_->ColumnWidth >= 1 && config_->HourHeight >= 1;
}

TPanelTvProgramColumnClient::TWindow TPanelTvProgramColumnClient::Window() const
{
    TWindow w;
    // First column 3 of 77 pixels and top hour 10 of 50 pixels put the window's corner at (231,
    // 500).
    w.Left = config_->FirstColumn * config_->ColumnWidth;
    w.Top = config_->TopHour * config_->HourHeight;
    w.Right = w.Left + width();
    w.Bottom = w.Top + height();
    // Occurrences from 00:00 of the day before the range to 00:00 of the day
    // after it, so that overnight and early-morning ones at both ends count.
    w.ExpandFrom = TDateTimeCtrl(config_->BaseTime.Year, config_->BaseTime.Month, config_->BaseTime.Day);
    w.ExpandFrom.DecDay(1);
    w.ExpandTo = TDateTimeCtrl(config_->RangeEnd.Year, config_->RangeEnd.Month, config_->RangeEnd.Day);
    w.ExpandTo.IncDay(1);
    return w;
}

void TPanelTvProgramColumnClient::PlaceColumn(TPanelTvProgramColumnDataChannelItem& bucket, int column)
{
    // ScheduleCells and RecReserveCells are indexed like Schedules and RecReserves.
    const unsigned geometry = data_->Geometry();
    for (int i = 0; i < bucket.Schedules.Count(); ++i) {
        const TDataTvScheduleItem* s = bucket.Schedules.GetItem(i);
        TPanelTvProgramColumnDataItem& cell = bucket.ScheduleCells[static_cast<size_t>(i)];
        // Only a successful GridItemRect stamps the cell. Otherwise the cell keeps its old stamp
        // and is skipped while that stamp is stale.
        if (GridItemRect(*config_, column, s->Start, s->Stop, cell.Rect)) cell.Geometry = geometry;
    }
    const TWindow w = Window();
    for (int i = 0; i < bucket.RecReserves.Count(); ++i) {
        const TDataRdRecReserveItem* r = bucket.RecReserves.GetItem(i);
        TPanelTvProgramColumnDataReserveItem& cell = bucket.RecReserveCells[static_cast<size_t>(i)];
        // The cell is cleared and unstamped first, so a reservation whose recorder lost its
        // settings keeps no marks from an earlier pass.
        cell.Rects.clear();
        cell.Geometry = 0;
        // Without its recorder's settings and driver a reservation gets no mark.
        if (!MarkConfigOf(r)) continue;
        TDataRdRecReserveDateTime occurrences;
        occurrences.Assign(r->DateTime);
        // Each occurrence of the reservation's date rule between ExpandFrom and ExpandTo that
        // lands in this column gets one rect. The stamp is set even when no occurrence does.
        occurrences.Expand(w.ExpandFrom, w.ExpandTo);
        for (int k = 0; k < occurrences.Items.Count(); ++k) {
            const TDataRdRecReserveDateTimeItem* o = occurrences.Items.GetItem(k);
            TRect rect;
            if (GridItemRect(*config_, column, o->Start, o->Stop, rect)) cell.Rects.push_back(rect);
        }
        cell.Geometry = geometry;
    }
}

void TPanelTvProgramColumnClient::PlaceWindow()
{
    if (!Ready()) return;
    for (int i = 0; i < config_->ColCount; ++i) {
        const int c = config_->FirstColumn + i;
        if (c < 0 || c >= config_->Items.Count()) continue;
        const TPanelTvProgramColumnConfigItem* column = config_->Items.GetItem(c);
        const int b = data_->Items.IndexOfChannel(column->ChannelTv, column->ChannelEx);
        if (b >= 0) PlaceColumn(*data_->Items.GetItem(b), c);
    }
}

void TPanelTvProgramColumnClient::PaintColumn(TCanvas& canvas, TPanelTvProgramColumnDataChannelItem* bucket,
                                              int column, const TWindow& w, int top, int bottom)
{
    // The column's frame over the whole range; only the part near the
    // window is handed to the canvas.
    const int left = column * config_->ColumnWidth;
    // The height of the full range: 8 days of 50-pixel hours is 9600 pixels.
    const int height = config_->RangeDays() * 24 * config_->HourHeight;
    canvas.SetPenStyle(platform::TPenStyle::Solid);
    canvas.SetPenWidth(1);
    canvas.SetPenColor(clBlack);
    // The window is already silver: the frame's outline is enough.
    canvas.SetBrushStyle(TBrushStyle::Clear);
    // The frame reaches one pixel past the window at the top and bottom, so its horizontal edges
    // show only at the ends of the range.
    canvas.Rectangle(left, std::max(0, w.Top - 1), left + config_->ColumnWidth, std::min(height, w.Bottom + 1));
    if (!bucket) return;

    PlaceColumn(*bucket, column);
    const unsigned geometry = data_->Geometry();
    const TDataConfigTvGenreItems* rules = GenreRules();
    auto visible = [&](int i) {
        const TPanelTvProgramColumnDataItem& cell = bucket->ScheduleCells[static_cast<size_t>(i)];
        return cell.Geometry == geometry && MeetsRows(cell.Rect, top, bottom);
    };
    bool drawn = false;
    for (int i = 0; i < bucket->Schedules.Count(); ++i) {
        if (!visible(i)) continue;
        DrawScheduleBack(canvas, GridGenreColors(rules, bucket->Schedules.GetItem(i)->Genre),
                         bucket->ScheduleCells[static_cast<size_t>(i)].Rect);
        drawn = true;
    }
    if (drawn) platform::Milestone("painted");   // for the start-up benchmark; nothing when off
    // Marks come after every background and before any text, so they cover cells and text covers
    // them.
    for (int i = 0; i < bucket->RecReserves.Count(); ++i) {
        const TPanelTvProgramColumnDataReserveItem& cell = bucket->RecReserveCells[static_cast<size_t>(i)];
        if (cell.Geometry != geometry) continue;
        TDataRdRecReserveItem* r = bucket->RecReserves.GetItem(i);
        TDataConfigRdConfig* marks = MarkConfigOf(r);
        if (!marks) continue;
        for (const TRect& rect : cell.Rects)
            if (MeetsRows(rect, top, bottom)) DrawRdRecReserve(canvas, *r, *marks, false, rect);
    }
    for (int i = 0; i < bucket->Schedules.Count(); ++i) {
        if (!visible(i)) continue;
        const TDataTvScheduleItem* s = bucket->Schedules.GetItem(i);
        DrawScheduleText(canvas, *s, GridGenreColors(rules, s->Genre), bucket->ScheduleCells[static_cast<size_t>(i)].Rect);
    }
}

void TPanelTvProgramColumnClient::PaintWindow(QPainter& painter, const QRect& area)
{
    // With opaque painting, every damaged pixel needs this fill, even when nothing else is drawn.
    painter.fillRect(area, QColor(0xC0, 0xC0, 0xC0));
    if (!Ready()) return;
    const TWindow w = Window();
    // The area in whole-range pixels: only what meets it is drawn, each
    // item whole, so a partial paint gives the pixels a full one would.
    const int left = w.Left + area.left(), right = w.Left + area.right();
    // QRect's right() and bottom() are the last pixels inside, so these bounds are inclusive,
    // matching MeetsRows.
    const int top = w.Top + area.top(), bottom = w.Top + area.bottom();
    painter.save();
    // After the shift, a point at whole-range x 231 lands at body x 0 when the window starts at
    // 231.
    painter.translate(-w.Left, -w.Top);
    {
        // The canvas lives in its own block, which ends before the painter's state is restored.
        TCanvas canvas(painter);
        for (int i = 0; i < config_->ColCount; ++i) {
            const int c = config_->FirstColumn + i;
            if (c < 0 || c >= config_->Items.Count()) continue;
            // Columns wholly outside the damaged area are skipped: a column spanning 385..462 is
            // not drawn for an area starting at 470.
            if ((c + 1) * config_->ColumnWidth < left || c * config_->ColumnWidth > right) continue;
            const TPanelTvProgramColumnConfigItem* column = config_->Items.GetItem(c);
            const int b = data_->Items.IndexOfChannel(column->ChannelTv, column->ChannelEx);
            PaintColumn(canvas, b >= 0 ? data_->Items.GetItem(b) : nullptr, c, w, top, bottom);
        }
        canvas.SetClipRect(std::nullopt);
        DrawSelection(canvas);
    }
    painter.restore();
}

void TPanelTvProgramColumnClient::ScrollWindow(int dx, int dy)
{
    // A shift of a full width or height leaves nothing to reuse, so the whole body is repainted. A
    // smaller shift moves the drawn pixels and repaints only the exposed strip.
    if (std::abs(dx) >= width() || std::abs(dy) >= height())
        update();
    else
        scroll(dx, dy);
}

void TPanelTvProgramColumnClient::paintEvent(QPaintEvent* event)
{
    // The whole bounding rectangle is painted, even when the region is several smaller pieces.
    const QRect area = event->region().boundingRect();
    platform::RunGuarded([&] {
        QPainter painter(this);
        PaintWindow(painter, area);
    });
}

void TPanelTvProgramColumnClient::DrawSelection(TCanvas&) {}

void TPanelTvProgramColumnClient::DrawHighlight(TCanvas& canvas, const TDataTvScheduleItem* schedule,
                                                const TDataRdRecReserveItem* reserve)
{
    // Buckets are searched in order, with the reservation checked before the programme in each
    // one. The first match ends the search, even when its cells are stale and nothing is drawn.
    if (!Ready() || (!schedule && !reserve)) return;
    const unsigned geometry = data_->Geometry();
    for (int b = 0; b < data_->Items.Count(); ++b) {
        const TPanelTvProgramColumnDataChannelItem* bucket = data_->Items.GetItem(b);
        const int r = reserve ? bucket->RecReserves.IndexOf(reserve) : -1;
        if (r >= 0) {
            const TPanelTvProgramColumnDataReserveItem& cell = bucket->RecReserveCells[static_cast<size_t>(r)];
            TDataConfigRdConfig* marks = MarkConfigOf(reserve);
            // The reservation's marks are drawn again with the selected, blue, fill.
            if (marks && cell.Geometry == geometry)
                for (const TRect& rect : cell.Rects) DrawRdRecReserve(canvas, *reserve, *marks, true, rect);
            return;
        }
        const int s = schedule ? bucket->Schedules.IndexOf(schedule) : -1;
        if (s >= 0) {
            const TPanelTvProgramColumnDataItem& cell = bucket->ScheduleCells[static_cast<size_t>(s)];
            if (cell.Geometry == geometry) {
                // A programme gets a 2-pixel red outline, and the pen width goes back to 1
                // afterwards.
                canvas.SetPenColor(clRed);
                canvas.SetPenWidth(2);
                canvas.SetBrushStyle(TBrushStyle::Clear);
                canvas.Rectangle(cell.Rect);
                canvas.SetPenWidth(1);
            }
            return;
        }
    }
}
