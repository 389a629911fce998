#pragma once
// What the programme list and the reservation list show in each cell: pure
// functions of the model item, so that the panels only draw.
#include <array>
#include <string>

#include "platform/Canvas.h"

class TDataRdRecReserveItem;
class TDataTvScheduleItem;

// --- reservation list ---

constexpr int kRdListColumnCount = 7;

struct TRdListColumnDef {
    const char* Caption;   // Shift_JIS
    int Width;
};
// The seven columns: mark, encoder, date, time, channel, title, priority.
const std::array<TRdListColumnDef, kRdListColumnCount>& RdListColumns();

// Column 0: "Ｖ" when the reservation is executed, else two blanks;
// 1: the encoder's name; 2: the repeat mode's caption, or for a one-time
// reservation "mm月dd日(曜)"; 3: "hh:mm-hh:mm" of start and stop; 4: the
// channel; 5: the title; 6: the priority's caption. Another column: "".
std::string RdListCellText(const TDataRdRecReserveItem& reserve, int column);

// --- programme list ---

// The day column in its three parts: the two-digit day and "日(", the
// weekday's one-kanji name and ")"; the weekday drawn red on Sunday, blue
// on Saturday, black otherwise.
struct TTvListDayParts {
    std::string Day;
    std::string Weekday;
    std::string Close;
    platform::TColor WeekdayColor = 0;
};
// False, with the parts empty, when the start is not a real date.
bool TvListDayParts(const TDataTvScheduleItem& programme, TTvListDayParts& parts);
// The colour a weekday (1 Sunday .. 7 Saturday) is drawn in: red on Sunday,
// blue on Saturday, black otherwise.
platform::TColor WeekdayColor(int dayOfWeek);

// The text of the cell of kind mode & 0x7F (the column definition's Mode):
// 0 "●" when reserved, else a full-width blank; 1 "延" for an extended
// programme, else a full-width blank; 2 day and weekday; 3 "hh:mm" start;
// 4 the minutes in four places and "分"; 5 the station's name ("" when not
// in the station table); 6 nothing (the marks are drawn); 7 the title;
// 8, 9 the episode number and count when at least 1, else ""; 10 the genre
// key. Kinds above 10: "".
std::string TvListCellText(const TDataTvScheduleItem& programme, int mode, bool reserved);

// --- drawing a cell (both lists) ---

// Fills the cell white with black text, or on a selected row with the
// highlight colour and white text.
void BeginListCell(platform::TCanvas& canvas, const platform::TRect& rect, platform::TOwnerDrawState state);
// Writes text at (Left + 1, Top + 1), clipped to the cell, as plain text,
// over what the cell holds (the brush is left clear).
void WriteListCell(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text);
