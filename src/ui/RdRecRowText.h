#pragma once
// What the reservation editor's rows show and how their buttons move a
// reservation, without widgets: the fixed choice lists (caption and code in
// list order), copies of option lines, the date and time texts, the date,
// week and time steps, and the comment's line ends between the recorder's
// CR LF and the editor's LF.
#include <string>
#include <vector>

#include "recorder/DataRdRecReserveDateTime.h"
#include "recorder/DataRdRecReserveList.h"

class TDateTimeCtrl;

// One line of a fixed list.
struct TRdFixedLine {
    std::string Caption;   // Shift_JIS
    int Code = 0;
};
using TRdFixedLines = std::vector<TRdFixedLine>;

// "HDD" 0, "DVD" 1, "AB両面" 2.
const TRdFixedLines& RdMediaLines();
// "SP" 0, "LP" 1, "A1" 42, "A2" 43, then "MN1.0" 3 .. "MN9.2" 41; the
// captions are the rate mode names.
const TRdFixedLines& RdRateLines();
// "M1" 0, "M2" 1, "L-PCM" 2.
const TRdFixedLines& RdAudioLines();
// "切り" 0, "主音声" 1, "副音声" 2.
const TRdFixedLines& RdDvdAudioLines();
// "4:3" 0, "16:9" 1.
const TRdFixedLines& RdAspectLines();
// "ステレオ" 0, "Ｌ" 1, "Ｒ" 2, "主＋副" 3.
const TRdFixedLines& RdAudioLineLines();
// "日付指定" 0, "毎週日曜" 1 .. "毎週土曜" 7, "月～木曜" 9, "月～金曜" 10,
// "月～土曜" 11, "毎　　日" 8.
const TRdFixedLines& RdRepeatLines();
// The index of the first line of that code; -1 when none.
int RdFixedLineOf(const TRdFixedLines& lines, int code);

// A copy of one option of an option list, so that a list line never points
// into an option set that may be replaced.
struct TRdOptionLine {
    std::string NameList;
    std::string NameInfo;   // the caption
    std::string Value;
    int Mode = 0;           // 0 for options without a mode (folders)
};
using TRdOptionLines = std::vector<TRdOptionLine>;

// The mode of an option: its code, or 0 for an option without one.
inline int RdModeOf(const TDataRdRecReserveListItem&) { return 0; }
template <class Kind>
int RdModeOf(const TDataRdRecReserveModeItem<Kind>& item)
{
    return item.Mode;
}

// A copy of every option of a list, in order.
template <class Items>
TRdOptionLines RdOptionLines(const Items& items)
{
    TRdOptionLines lines;
    for (int i = 0; i < items.Count(); ++i) {
        const auto& item = *items.GetItem(i);
        lines.push_back({item.NameList, item.NameInfo, item.Value, RdModeOf(item)});
    }
    return lines;
}
// Only the options whose Mode is kind (the channels of one broadcast medium).
template <class Items>
TRdOptionLines RdOptionLinesOfMode(const Items& items, int kind)
{
    TRdOptionLines lines;
    for (TRdOptionLine& line : RdOptionLines(items))
        if (line.Mode == kind) lines.push_back(std::move(line));
    return lines;
}
// The index of the first / last line whose Value is value; -1 when none.
int RdFirstLineOfValue(const TRdOptionLines& lines, const std::string& value);
int RdLastLineOfValue(const TRdOptionLines& lines, const std::string& value);
// The index of the first line whose Mode is mode; -1 when none.
int RdFirstLineOfMode(const TRdOptionLines& lines, int mode);
// The genre line of a reservation's Genre: the last line whose Value read
// as a number (-1 when it is not one) equals genre; -1 when none.
int RdGenreLineOf(const TRdOptionLines& lines, int genre);
// The Genre a genre line stores: its Value as a number, 0 when not one.
int RdGenreOfLine(const TRdOptionLine& line);

// The date box: for repeat mode 0 the start date as "2008年02月29日(金)";
// "" for every other mode and for a start that is not a real date.
std::string RdStartDateText(const TDataRdRecReserveDateTimeEx& start);
// "%2.2d:%2.2d" of hour and minute.
std::string RdTimeText(const TDateTimeCtrl& value);

// "←" / "→": the start one day back / forward (calendar stepping; a
// one-date reservation's weekday flag follows the new date).
void RdStepStartDate(TDataRdRecReserveDateTimeEx& start, bool forward);
// "毎週": mode 0 becomes the weekly mode of the start's weekday (Sunday 1 ..
// Saturday 7); a weekly mode 1..7 becomes mode 0 on the first date from
// today on (today included) of that weekday, the start's hour and minute
// kept. Other modes, and mode 0 on a start that is not a real date, stay
// as they are; so does everything when today is not a real date.
void RdToggleWeekly(TDataRdRecReserveDateTimeEx& start, const TDateTimeCtrl& today);
// The time buttons by tag: 0 start -1, 1 start -10, 2 start +1, 3 start
// +10 minutes; 4..7 the same for the stop. Minutes carry into the hour and
// the date. Other tags do nothing.
void RdStepTime(TDataRdRecReserveDateTime& dateTime, int tag);

// The comment as the editor shows it (CR LF as LF) and as it is stored
// back (every LF that has no CR before it gets one).
std::string RdCommentForEditor(const std::string& comment);
std::string RdCommentFromEditor(const std::string& text);
