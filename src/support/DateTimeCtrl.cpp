/*
 * Implements the calendar arithmetic behind TDateTimeCtrl and the free date functions. Conversions
 * go through a whole day number counted from serial 0. DayNumber and CivilFromDayNumber map
 * between that number and a Gregorian date, and Serial adds the time of day as a fraction.
 * Encoding checks the fields with CheckDate and CheckTime first, and decoding checks the serial
 * before and after rounding, so both throw before any field changes. Stepping works on the raw
 * fields one unit at a time and carries into the next field. FormatDateTime checks the value
 * first, then expands runs of letters in the format text.
 */
#include "support/DateTimeCtrl.h"

#include <algorithm>
#include <cmath>

#include "platform/Clock.h"
#include "support/Errors.h"
#include "support/SjisUtil.h"
#include "support/StringListEx.h"

namespace {

// 24 × 60 × 60 × 1000 = 86 400 000.
constexpr long long kMsPerDay = 86400000LL;
// Day numbers counted from 30 December 1899 (serial 0).
constexpr long long kFirstDay = -693593;   // 1 January 1
// DecodeSerialDateTime accepts day numbers from kFirstDay to kLastDay inclusive, which are the
// years 1..9999 that CheckDate allows.
constexpr long long kLastDay = 2958465;    // 31 December 9999

// Adds with two's-complement wrap-around, so that stepping a damaged field
// that sits at the end of the int range cannot overflow.
int Plus(int value, int delta)
{
    // The sum is taken in unsigned arithmetic and converted back, so Plus(2147483647, 1) gives
    // -2147483648 instead of signed overflow.
    return static_cast<int>(static_cast<unsigned>(value) + static_cast<unsigned>(delta));
}

std::string DateText(int y, int m, int d)
{
    // No zero padding: a rejected 29 February gives "2023/2/29".
    return std::to_string(y) + "/" + std::to_string(m) + "/" + std::to_string(d);
}

void CheckWord(int value, const char* what)
{
    // Runs before the calendar checks, so a field such as -1 or 70000 is reported as ERangeError,
    // not as EConvertError.
    if (value < 0 || value > 65535)
        throw ERangeError(std::string(what) + " out of range: " + std::to_string(value));
}

void CheckDate(int year, int month, int day)
{
    CheckWord(year, "year");
    CheckWord(month, "month");
    CheckWord(day, "day");
    // Short-circuiting means DaysInMonth is reached only with a month in 1..12. For example,
    // 2023/2/29 fails because DaysInMonth gives 28.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        throw EConvertError("not a valid date: " + DateText(year, month, day));
}

void CheckTime(int hour, int minute, int second, int millisecond)
{
    CheckWord(hour, "hour");
    CheckWord(minute, "minute");
    CheckWord(second, "second");
    CheckWord(millisecond, "millisecond");
    // CheckWord has already rejected negative values, so only the upper bounds are left to test.
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999)
        throw EConvertError("not a valid time: " + std::to_string(hour) + ":" +
                            std::to_string(minute) + ":" + std::to_string(second));
}

// Days from 30 December 1899 to a real date (proleptic Gregorian).
long long DayNumber(int year, int month, int day)
{
    // The year is taken to start in March, which puts the leap day at its end; January and
    // February count as part of the previous year.
    const long long y = month <= 2 ? year - 1 : year;
    // Rounds down to the 400-year cycle (146 097 days) even for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;   // March = 0
    // Days before the month in the March-based year: April (mp 1) gives (153 + 2) / 5 = 31.
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked example, 2000/3/1: era 5, yoe 0 and doe 0 give 730 485 − 719 468 + 25 569 = 36 586.
    return era * 146097 + doe - 719468 + 25569;   // 1970-01-01 is serial 25569
}

void CivilFromDayNumber(long long dayNumber, int& year, int& month, int& day)
{
    // Reverses DayNumber. For serial 36 586, z = 730 485, which gives era 5, doe 0, mp 0, and
    // therefore 1 March 2000.
    const long long z = dayNumber - 25569 + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // A month of 1 or 2 belongs to the next calendar year, because the computed year starts in
    // March.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

double Serial(long long dayNumber, long long msOfDay)
{
    const double time = static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay);
    // Before serial 0 the fraction still counts forward within the day.
    return dayNumber < 0 ? static_cast<double>(dayNumber) - time
                         : static_cast<double>(dayNumber) + time;
}

// Index 0 is Sunday, matching GetDayOfWeek's 1 for Sunday.
const char* const kWeekdayShort[7] = {"日", "月", "火", "水", "木", "金", "土"};
const char* const kWeekdayLong[7] = {"日曜日", "月曜日", "火曜日", "水曜日",
                                     "木曜日", "金曜日", "土曜日"};

std::string Digits(int value, int width)
{
    std::string s = std::to_string(value);
    // Pads on the left and never shortens: Digits(5, 2) gives "05", and Digits(12345, 4) stays
    // "12345".
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

char AsciiLower(char c)
{
    // Only ASCII A–Z are changed, so the result does not depend on the locale.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Month 13 gives 31, so stepping a damaged month still has a month length to test against.
    if (month < 1 || month > 12)
        return 31;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return kDays[month - 1];
}

double EncodeSerialDateTime(int year, int month, int day, int hour, int minute, int second,
                            int millisecond)
{
    CheckDate(year, month, day);
    CheckTime(hour, minute, second, millisecond);
    // Computed in long long; the largest value, 23:59:59.999, is 86 399 999, which stays below
    // kMsPerDay.
    const long long ms = ((hour * 60LL + minute) * 60LL + second) * 1000LL + millisecond;
    return Serial(DayNumber(year, month, day), ms);
}

TSerialParts DecodeSerialDateTime(double serial)
{
    // These bounds keep the truncated day inside kFirstDay..kLastDay; they also reject NaN and
    // infinity, which cannot be converted.
    if (!std::isfinite(serial) || serial <= static_cast<double>(kFirstDay - 1) ||
        serial >= static_cast<double>(kLastDay + 1))
        throw EConvertError("not a valid serial date-time");
    // Truncating toward zero matches the negative convention: −1.25 gives day −1 and, through
    // fabs, the fraction 0.25.
    long long dayNumber = static_cast<long long>(std::trunc(serial));
    long long ms = std::llround(std::fabs(serial - static_cast<double>(dayNumber)) *
                                static_cast<double>(kMsPerDay));
    // 0.99999999999 rounds to 86 400 000 ms and becomes day 1 at 00:00. −1.99999999999 likewise
    // becomes day 0 at 00:00.
    if (ms >= kMsPerDay) {   // rounded up to the next midnight
        ms -= kMsPerDay;
        ++dayNumber;
    }
    // Checked again because the carry can move past kLastDay: 2958465.99999999999 rounds up to day
    // 2 958 466.
    if (dayNumber < kFirstDay || dayNumber > kLastDay)
        throw EConvertError("not a valid serial date-time");
    TSerialParts p;
    CivilFromDayNumber(dayNumber, p.Year, p.Month, p.Day);
    p.Millisecond = static_cast<int>(ms % 1000);
    p.Second = static_cast<int>(ms / 1000 % 60);
    p.Minute = static_cast<int>(ms / 60000 % 60);
    // ms is below kMsPerDay here, so the hour is 0..23.
    p.Hour = static_cast<int>(ms / 3600000);
    return p;
}

double NowSerial()
{
    // The clock's fields go through EncodeSerialDateTime, so a clock date outside years 1..9999
    // throws.
    const platform::TLocalTime t = platform::Now();
    return EncodeSerialDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second,
                                t.Millisecond);
}

std::string WeekdayNameJa(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return std::string();
    return kWeekdayShort[dayOfWeek - 1];
}

// ---- TDateTimeCtrl ----

void TDateTimeCtrl::Assign(const TDateTimeCtrl& source)
{
    // Only the six fields are copied; a subclass's override must copy its own fields too.
    Year = source.Year;
    Month = source.Month;
    Day = source.Day;
    Hour = source.Hour;
    Minute = source.Minute;
    Second = source.Second;
}

int TDateTimeCtrl::Compare(const TDateTimeCtrl& other) const
{
    // Compares the raw fields without normalising them, so a damaged Month 13 is later than every
    // Month 12 of the same year.
    const int mine[6] = {Year, Month, Day, Hour, Minute, Second};
    const int theirs[6] = {other.Year, other.Month, other.Day,
                           other.Hour, other.Minute, other.Second};
    for (int i = 0; i < 6; ++i) {
        if (mine[i] > theirs[i])
            return 1;
        if (mine[i] < theirs[i])
            return -1;
    }
    return 0;
}

namespace {
// The index must line up with the field lists in LoadFromRecordText and AppendRecordText
// (Year..Minute); Second has no record name.
constexpr std::string_view kRecordNames[5] = {"Yer", "Mon", "Day", "Hou", "Min"};
}

bool TDateTimeCtrl::LoadFromList(const std::string& key, const TStringListEx& list)
{
    const std::string text = TStringListEx::ReadString(list, key, std::string());
    // A missing key or an empty value leaves every field as it was, and the result is still true.
    if (!text.empty())
        LoadFromRecordText(text);
    return true;
}

void TDateTimeCtrl::LoadFromRecordText(std::string_view text)
{
    std::string_view values[5];
    // values[i] belongs to kRecordNames[i], and fields[i] takes it, so the three arrays must keep
    // the same order.
    TStringListEx::FindRecordValues(text, kRecordNames, 5, values);
    int* const fields[5] = {&Year, &Month, &Day, &Hour, &Minute};
    for (int i = 0; i < 5; ++i)
        TStringListEx::TextToInteger(values[i], *fields[i]);
}

void TDateTimeCtrl::AppendRecordText(std::string& out) const
{
    // Built once, on the first call.
    static const TRecordName names[5] = {TRecordName(kRecordNames[0]), TRecordName(kRecordNames[1]),
                                         TRecordName(kRecordNames[2]), TRecordName(kRecordNames[3]),
                                         TRecordName(kRecordNames[4])};
    TRecordLineWriter record(out);
    const int fields[5] = {Year, Month, Day, Hour, Minute};
    for (int i = 0; i < 5; ++i)
        record.WriteInteger(names[i], fields[i]);
}

bool TDateTimeCtrl::SaveToList(const std::string& key, TStringListEx& list) const
{
    std::string text;
    AppendRecordText(text);
    TStringListEx::WriteString(list, key, text);
    return true;
}

double TDateTimeCtrl::GetDateTimeSec() const
{
    // All three getters check the fields through EncodeSerialDateTime. GetDate passes 0:00:00, so
    // damaged Hour, Minute or Second fields do not make it throw.
    return EncodeSerialDateTime(Year, Month, Day, Hour, Minute, Second);
}

double TDateTimeCtrl::GetDateTime() const
{
    return EncodeSerialDateTime(Year, Month, Day, Hour, Minute, 0);
}

double TDateTimeCtrl::GetDate() const
{
    return EncodeSerialDateTime(Year, Month, Day, 0, 0, 0);
}

int TDateTimeCtrl::GetDayOfWeek() const
{
    CheckDate(Year, Month, Day);
    // Serial 0 (30 December 1899) was a Saturday.
    const long long n = DayNumber(Year, Month, Day);
    // n % 7 can be negative in C++; adding 7 makes it non-negative, and adding 6 maps serial 0
    // (Saturday) to 7. For n = 1: 14 % 7 + 1 = 1 (Sunday). For n = −1: 12 % 7 + 1 = 6 (Friday).
    return static_cast<int>(((n % 7) + 7 + 6) % 7) + 1;
}

void TDateTimeCtrl::SetDate(double serial)
{
    // Decoding throws before any assignment, so a bad serial leaves every field unchanged.
    const TSerialParts p = DecodeSerialDateTime(serial);
    Year = p.Year;
    Month = p.Month;
    Day = p.Day;
}

void TDateTimeCtrl::SetDateTime(double serial)
{
    // Milliseconds are dropped, not rounded into the second.
    const TSerialParts p = DecodeSerialDateTime(serial);
    Year = p.Year;
    Month = p.Month;
    Day = p.Day;
    Hour = p.Hour;
    Minute = p.Minute;
    Second = p.Second;
}

void TDateTimeCtrl::SetNow()
{
    // Copied as they are, without the range checks the conversions make.
    const platform::TLocalTime t = platform::Now();
    Year = t.Year;
    Month = t.Month;
    Day = t.Day;
    Hour = t.Hour;
    Minute = t.Minute;
    Second = t.Second;
}

void TDateTimeCtrl::StepDayForward()
{
    Day = Plus(Day, 1);
    // Example: 2024/2/28 steps to 2/29 (a leap year), and the next step gives 30 > 29, so the
    // value becomes 3/1.
    if (Day > DaysInMonth(Year, Month)) {
        Day = 1;
        Month = Plus(Month, 1);
        if (Month > 12) {
            Month = 1;
            Year = Plus(Year, 1);
        }
    }
}

void TDateTimeCtrl::StepDayBack()
{
    Day = Plus(Day, -1);
    if (Day < 1) {
        Month = Plus(Month, -1);
        if (Month < 1) {
            Month = 12;
            Year = Plus(Year, -1);
        }
        // Set after Month and Year have moved, so the day is the last of the new month: 2024/3/1
        // steps back to 2024/2/29.
        Day = DaysInMonth(Year, Month);
    }
}

void TDateTimeCtrl::StepHourForward()
{
    // Only exactly 23 carries, so a damaged Hour of 30 just becomes 31.
    if (Hour == 23) {
        Hour = 0;
        StepDayForward();
    } else {
        Hour = Plus(Hour, 1);
    }
}

void TDateTimeCtrl::StepHourBack()
{
    if (Hour == 0) {
        Hour = 23;
        StepDayBack();
    } else {
        Hour = Plus(Hour, -1);
    }
}

void TDateTimeCtrl::IncDay(int count)
{
    // A count of 0 or less runs no steps; the cost grows linearly with count.
    for (int i = 0; i < count; ++i)
        StepDayForward();
}

void TDateTimeCtrl::DecDay(int count)
{
    for (int i = 0; i < count; ++i)
        StepDayBack();
}

void TDateTimeCtrl::IncHour(int count)
{
    for (int i = 0; i < count; ++i)
        StepHourForward();
}

void TDateTimeCtrl::DecHour(int count)
{
    for (int i = 0; i < count; ++i)
        StepHourBack();
}

void TDateTimeCtrl::IncMinute(int count)
{
    for (int i = 0; i < count; ++i) {
        // A carry can pass through every field: 2023/12/31 23:59 plus one minute gives 2024/1/1
        // 0:00.
        if (Minute == 59) {
            Minute = 0;
            StepHourForward();
        } else {
            Minute = Plus(Minute, 1);
        }
    }
}

void TDateTimeCtrl::DecMinute(int count)
{
    for (int i = 0; i < count; ++i) {
        if (Minute == 0) {
            Minute = 59;
            StepHourBack();
        } else {
            Minute = Plus(Minute, -1);
        }
    }
}

// ---- formatting ----

std::string FormatDateTime(const std::string& format, const TDateTimeCtrl& value)
{
    value.GetDateTimeSec();   // throws unless the value is a real date and time
    // GetDateTimeSec has already thrown for an unreal date, so dow is 1..7 and indexes the weekday
    // tables safely.
    const int dow = value.GetDayOfWeek();
    std::string out;
    char lastLetter = ' ';
    const std::size_t n = format.size();
    std::size_t i = 0;
    while (i < n) {
        const char c = format[i];
        // A double-byte character is copied whole, so its second byte is never taken for a letter
        // or a quote.
        if (KanjiCharSize(format, i) == 2) {
            out.append(format, i, 2);
            i += 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::size_t j = i + 1;
            while (j < n && format[j] != c)
                j += KanjiCharSize(format, j);
            // std::min guards against a double-byte step that passes the end. An unclosed quote
            // copies the rest of the text; the quote marks themselves are dropped.
            out.append(format, i + 1, std::min(j, n) - (i + 1));
            i = j < n ? j + 1 : n;
            continue;
        }
        const char letter = AsciiLower(c);
        // Non-letters such as "/" or ":" are copied and do not change lastLetter, so in "hh:mm"
        // the m run still follows h and gives the minute.
        if (letter < 'a' || letter > 'z') {
            out += c;
            ++i;
            continue;
        }
        std::size_t run = 1;
        // Case is ignored, so "YyY" is one run of 3.
        while (i + run < n && AsciiLower(format[i + run]) == letter)
            ++run;
        bool used = true;
        switch (letter) {
        case 'y':
            // "y" and "yy" give 2005 as "05"; three or more give "2005".
            out += run <= 2 ? Digits(value.Year % 100, 2) : Digits(value.Year, 4);
            break;
        case 'm':
            // lastLetter is the previous letter run, even an unused one, so in "hxm" the x comes
            // between and m gives the month.
            if (lastLetter == 'h')
                out += run >= 2 ? Digits(value.Minute, 2) : std::to_string(value.Minute);
            else
                out += run >= 2 ? Digits(value.Month, 2) : std::to_string(value.Month);
            break;
        case 'd':
            if (run == 1)
                out += std::to_string(value.Day);
            else if (run == 2)
                out += Digits(value.Day, 2);
            else if (run == 3)
                out += kWeekdayShort[dow - 1];
            else
                out += kWeekdayLong[dow - 1];
            break;
        case 'a':
            if (run == 3)
                out += kWeekdayShort[dow - 1];
            else if (run == 4)
                out += kWeekdayLong[dow - 1];
            else
                used = false;
            break;
        case 'h':
            out += run >= 2 ? Digits(value.Hour, 2) : std::to_string(value.Hour);
            break;
        case 'n':
            out += run >= 2 ? Digits(value.Minute, 2) : std::to_string(value.Minute);
            break;
        case 's':
            out += run >= 2 ? Digits(value.Second, 2) : std::to_string(value.Second);
            break;
        default:
            used = false;
            break;
        }
        if (!used)
            out.append(format, i, run);
        // Quoted text and non-letters leave lastLetter as it was.
        lastLetter = letter;
        i += run;
    }
    return out;
}

int DayOfWeekOrZero(const TDateTimeCtrl& value)
{
    try {
        // Catches just the two exceptions that CheckDate throws.
        return value.GetDayOfWeek();
    } catch (const EConvertError&) {
    } catch (const ERangeError&) {
    }
    return 0;
}
