/*
 * Builds the reservation editor's row texts and button steps from plain data. Each fixed choice
 * list is built once, on first use, and handed out by reference. The lookups turn a stored code,
 * value, mode or genre into a list index, and the date, time and comment helpers change a
 * reservation's date-time or text in place. In the rate and repeat lists a line's index is not its
 * code, so a caller picks the row to select through RdFixedLineOf.
 */
#include "ui/RdRecRowText.h"

#include <cstdio>

#include "support/DateTimeCtrl.h"
#include "support/StringListEx.h"

namespace {

// The manual rate codes run from 3 through 41 with no gaps. RdRateLines puts them after the four
// named rates, so that list has 43 lines.
constexpr int kFirstManualRate = 3;
constexpr int kLastManualRate = 41;
constexpr int kRateA1 = 42;
constexpr int kRateA2 = 43;

}  // namespace

const TRdFixedLines& RdMediaLines()
{
    static const TRdFixedLines lines = {{"HDD", 0}, {"DVD", 1}, {"AB両面", 2}};
    return lines;
}

const TRdFixedLines& RdRateLines()
{
    // The lambda runs only on the first call; every later call returns the same vector.
    static const TRdFixedLines lines = [] {
        TRdFixedLines l;
        for (int code : {0, 1, kRateA1, kRateA2}) l.push_back({RateModeName(code), code});
        for (int code = kFirstManualRate; code <= kLastManualRate; ++code) l.push_back({RateModeName(code), code});
        return l;
    }();
    return lines;
}

const TRdFixedLines& RdAudioLines()
{
    static const TRdFixedLines lines = {{"M1", 0}, {"M2", 1}, {"L-PCM", 2}};
    return lines;
}

const TRdFixedLines& RdDvdAudioLines()
{
    static const TRdFixedLines lines = {{"切り", 0}, {"主音声", 1}, {"副音声", 2}};
    return lines;
}

const TRdFixedLines& RdAspectLines()
{
    static const TRdFixedLines lines = {{"4:3", 0}, {"16:9", 1}};
    return lines;
}

const TRdFixedLines& RdAudioLineLines()
{
    static const TRdFixedLines lines = {{"ステレオ", 0}, {"Ｌ", 1}, {"Ｒ", 2}, {"主＋副", 3}};
    return lines;
}

const TRdFixedLines& RdRepeatLines()
{
    // Code 8 sits last, after codes 9 to 11, so index and code part here: index 8 holds code 9.
    static const TRdFixedLines lines = {
        {"日付指定", 0}, {"毎週日曜", 1}, {"毎週月曜", 2}, {"毎週火曜", 3}, {"毎週水曜", 4},
        {"毎週木曜", 5}, {"毎週金曜", 6}, {"毎週土曜", 7}, {"月～木曜", 9}, {"月～金曜", 10},
        {"月～土曜", 11}, {"毎　　日", 8},
    };
    return lines;
}

int RdFixedLineOf(const TRdFixedLines& lines, int code)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Code == code) return static_cast<int>(i);
    return -1;
}

int RdFirstLineOfValue(const TRdOptionLines& lines, const std::string& value)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Value == value) return static_cast<int>(i);
    return -1;
}

int RdLastLineOfValue(const TRdOptionLines& lines, const std::string& value)
{
    // The test i-- > 0 runs before the decrement. An empty list therefore skips the loop, and
    // index 0 is still checked.
    for (size_t i = lines.size(); i-- > 0;)
        if (lines[i].Value == value) return static_cast<int>(i);
    return -1;
}

int RdFirstLineOfMode(const TRdOptionLines& lines, int mode)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Mode == mode) return static_cast<int>(i);
    return -1;
}

int RdGenreLineOf(const TRdOptionLines& lines, int genre)
{
    // Every line is checked and the last match wins. A Value that is not a number counts as -1, so
    // a genre of -1 finds the last such line.
    int found = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        int value = -1;
        if (!TStringListEx::TextToInteger(lines[i].Value, value)) value = -1;
        if (value == genre) found = static_cast<int>(i);
    }
    return found;
}

int RdGenreOfLine(const TRdOptionLine& line)
{
    int value = 0;
    return TStringListEx::TextToInteger(line.Value, value) ? value : 0;
}

std::string RdStartDateText(const TDataRdRecReserveDateTimeEx& start)
{
    if (start.Mode != 0) return std::string();
    return start.GetModeCaption("yyyy年mm月dd日(aaa)");
}

std::string RdTimeText(const TDateTimeCtrl& value)
{
    char text[32];
    // The %2.2d format pads each value to two digits, so 7 h 5 min gives "07:05".
    std::snprintf(text, sizeof text, "%2.2d:%2.2d", value.Hour, value.Minute);
    return text;
}

void RdStepStartDate(TDataRdRecReserveDateTimeEx& start, bool forward)
{
    if (forward)
        start.IncDay(1);
    else
        start.DecDay(1);
    // After the date step, setting mode 0 again lets a one-date reservation's weekday flag follow
    // the new date. Repeat modes are left as they are.
    if (start.Mode == 0) start.SetMode(0);
}

void RdToggleWeekly(TDataRdRecReserveDateTimeEx& start, const TDateTimeCtrl& today)
{
    if (start.Mode == 0) {
        const int weekday = DayOfWeekOrZero(start);
        if (weekday != 0) start.SetMode(weekday);
        return;
    }
    if (start.Mode > 7) return;
    const int todayWeekday = DayOfWeekOrZero(today);
    if (todayWeekday == 0) return;
    TDateTimeCtrl date(today.Year, today.Month, today.Day);
    // This is the number of days ahead to the wanted weekday. With today a Wednesday (4) and mode
    // 2 (Monday), (2 - 4 + 7) % 7 = 5. The same weekday as today gives 0, which is today itself.
    date.IncDay((start.Mode - todayWeekday + 7) % 7);
    // Only year, month and day are copied, so the start keeps its hour and minute.
    start.Year = date.Year;
    start.Month = date.Month;
    start.Day = date.Day;
    start.SetMode(0);
}

void RdStepTime(TDataRdRecReserveDateTime& dateTime, int tag)
{
    if (tag < 0 || tag > 7) return;
    // Tags 0 to 3 move the start and tags 4 to 7 the stop. Even tags step 1 minute and odd tags
    // 10. A tag % 4 below 2 goes back, so tag 7 is stop +10.
    TDateTimeCtrl& value = tag < 4 ? static_cast<TDateTimeCtrl&>(dateTime.DateTimeStart)
                                   : static_cast<TDateTimeCtrl&>(dateTime.DateTimeStop);
    const int step = tag % 2 == 0 ? 1 : 10;
    if (tag % 4 < 2)
        value.DecMinute(step);
    else
        value.IncMinute(step);
}

std::string RdCommentForEditor(const std::string& comment)
{
    std::string text;
    text.reserve(comment.size());
    for (size_t i = 0; i < comment.size(); ++i) {
        // A CR is dropped only when an LF follows it; a lone CR stays in the text.
        if (comment[i] == '\r' && i + 1 < comment.size() && comment[i + 1] == '\n') continue;
        text += comment[i];
    }
    return text;
}

std::string RdCommentFromEditor(const std::string& text)
{
    std::string comment;
    comment.reserve(text.size() + 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // An LF that already has a CR before it is kept as is, so text from RdCommentForEditor
        // comes back unchanged. An LF at index 0 has nothing before it and always gets a CR.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) comment += '\r';
        comment += text[i];
    }
    return comment;
}
