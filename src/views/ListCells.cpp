/*
 * Turns a reservation or a programme into the strings of its list cells, and paints a cell's
 * background and text. For each cell a panel calls BeginListCell first. It then calls
 * WriteListCell with the text from RdListCellText or TvListCellText, and the cell is drawn over
 * the fill already made.
 */
#include "views/ListCells.h"

#include <cstdio>

#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveDateTime.h"
#include "recorder/DataRdRecReserveList.h"
#include "support/Color.h"
#include "support/DateTimeCtrl.h"
#include "tv/DataTvChannel.h"
#include "tv/DataTvColumn.h"
#include "tv/DataTvScheduleItem.h"

namespace {

std::string TwoDigitsPair(const char* format, int a, int b)
{
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

std::string Positive(int n)
{
    // Zero and negative numbers give an empty cell, not "0".
    return n >= 1 ? std::to_string(n) : std::string();
}

}  // namespace

const std::array<TRdListColumnDef, kRdListColumnCount>& RdListColumns()
{
    static const std::array<TRdListColumnDef, kRdListColumnCount> columns{{
        {"", 16},
        {"", 32},
        {"録画日付", 104},
        {"録画時刻", 96},
        {"ch", 50},
        {"タイトル", 320},
        {"優先度", 80},
    }};
    return columns;
}

std::string RdListCellText(const TDataRdRecReserveItem& reserve, int column)
{
    const TDataRdRecReserveDateTimeEx& start = reserve.DateTime.DateTimeStart;
    const TDataRdRecReserveDateTimeEx& stop = reserve.DateTime.DateTimeStop;
    switch (column) {
    case 0: return reserve.Execution ? "Ｖ" : "  ";
    case 1: return EncodeModeName(reserve.Encoder);
    case 2: return start.GetModeCaption("mm月dd日(aaa)");
    case 3:
        // Start and stop are joined into one cell, so 9:05 to 10:30 gives "09:05-10:30".
        return TwoDigitsPair("%2.2d:%2.2d-", start.Hour, start.Minute) +
               TwoDigitsPair("%2.2d:%2.2d", stop.Hour, stop.Minute);
    case 4: return reserve.Channel;
    case 5: return reserve.Title;
    case 6: return RecPriorityModeCaption(reserve.RecPriority);
    default: return std::string();
    }
}

platform::TColor WeekdayColor(int dayOfWeek)
{
    return dayOfWeek == 1 ? clRed : dayOfWeek == 7 ? clBlue : clBlack;
}

bool TvListDayParts(const TDataTvScheduleItem& programme, TTvListDayParts& parts)
{
    parts = TTvListDayParts();
    // DayOfWeekOrZero is 0 when the start is not a real date. The parts were cleared just before,
    // so they stay empty.
    const int dayOfWeek = DayOfWeekOrZero(programme.Start);
    if (dayOfWeek == 0)
        return false;   // not a real date
    char day[16];
    std::snprintf(day, sizeof day, "%2.2d", programme.Start.Day);
    parts.Day = std::string(day) + "日(";
    parts.Weekday = WeekdayNameJa(dayOfWeek);
    parts.Close = ")";
    parts.WeekdayColor = WeekdayColor(dayOfWeek);
    return true;
}

std::string TvListCellText(const TDataTvScheduleItem& p, int mode, bool reserved)
{
    // Only the low seven bits select the kind; higher bits of the column's Mode leave the text
    // unchanged.
    switch (mode & 0x7F) {
    case tlcReserve: return reserved ? "●" : "　";
    case tlcExtended: return p.Status.GetStatus(tsExtended).Flag ? "延" : "　";
    case tlcDate: {
        TTvListDayParts parts;
        // The return value is not needed here: for a start that is not a real date the parts stay
        // empty and the cell is "".
        TvListDayParts(p, parts);
        return parts.Day + parts.Weekday + parts.Close;
    }
    case tlcStart: return TwoDigitsPair("%2.2d:%2.2d", p.Start.Hour, p.Start.Minute);
    case tlcMinutes: {
        char text[16];
        // The %4d format right-aligns up to four digits, so 45 minutes gives "  45分".
        std::snprintf(text, sizeof text, "%4d", p.GetMinutes());
        return std::string(text) + "分";
    }
    case tlcChannel: {
        const TDataTvChannelItem* station = p.GetChannelItem();
        return station ? station->Name : std::string();
    }
    case tlcTitle: return p.Title;
    case tlcTalkNo: return Positive(p.TalkNo);
    case tlcTalkMax: return Positive(p.TalkMax);
    case tlcGenre: return p.GetGenreKey();
    default: return std::string();   // tlcStatus is drawn, kinds above 10 are blank
    }
}

void BeginListCell(platform::TCanvas& canvas, const platform::TRect& rect, platform::TOwnerDrawState state)
{
    const bool selected = (state & platform::odSelected) != 0;
    // The font colour is set here together with the fill, so the text WriteListCell draws later
    // uses the colour that matches the row's selection.
    canvas.SetBrushColor(selected ? clHighlight : clWhite);
    canvas.SetFontColor(selected ? clWhite : clBlack);
    canvas.FillRect(rect);
}

void WriteListCell(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text)
{
    if (text.empty()) return;
    // The earlier clip is saved and restored at the end. The text is held to the cell without
    // widening whatever the caller had clipped.
    const std::optional<platform::TRect> clip = canvas.ClipRect();
    // The cell is intersected with any existing clip; when the canvas has none, the cell itself
    // becomes the clip.
    canvas.SetClipRect(clip ? clip->Intersect(rect) : rect);
    // The cell is filled already: the text needs no background of its own.
    canvas.SetBrushStyle(platform::TBrushStyle::Clear);
    canvas.TextOut(rect.Left + 1, rect.Top + 1, text);
    canvas.SetClipRect(clip);
}
