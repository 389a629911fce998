#pragma once
// The calendar date-time passed around the program: six separate integer
// fields, exact calendar stepping, a three-way comparison, conversion to and
// from the serial date-time, and persistence as a nested record.
//
// The serial date-time is a count of days since 30 December 1899 00:00 whose
// fraction is the time of day (a negative serial counts back from that day,
// its fraction still being the time of day: -1.25 is 29 December 1899 06:00).
//
// Nothing keeps the fields in range. Stepping keeps a normal value normal
// and applies its single-step rules to any value; the conversions throw
// EConvertError (support/Errors.h) when the fields are not a real date and
// time, or ERangeError for a field below 0 or above 65535, and leave the
// value unchanged.
#include <string>
#include <string_view>

class TStringListEx;

class TDateTimeCtrl {
public:
    TDateTimeCtrl() = default;
    TDateTimeCtrl(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
        : Year(year), Month(month), Day(day), Hour(hour), Minute(minute), Second(second) {}
    virtual ~TDateTimeCtrl() = default;
    TDateTimeCtrl(const TDateTimeCtrl&) = default;
    TDateTimeCtrl& operator=(const TDateTimeCtrl&) = default;

    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;

    // Copies the six fields. Subclasses with fields of their own override it.
    virtual void Assign(const TDateTimeCtrl& source);

    // 1 when this value is later than other, -1 when earlier, 0 when equal:
    // Year, Month, Day, Hour, Minute, Second in turn, the first difference
    // deciding.
    int Compare(const TDateTimeCtrl& other) const;

    // Reads the nested record stored under key in the owner's record lines:
    // "Yer", "Mon", "Day", "Hou", "Min", each defaulting to the field's
    // current value (a damaged number keeps it too). Second is left alone; a
    // missing key leaves every field unchanged. Gives true.
    bool LoadFromList(const std::string& key, const TStringListEx& list);
    // Writes Yer, Mon, Day, Hou, Min (in that order) as one nested record
    // under key, replacing an earlier value. Gives true.
    bool SaveToList(const std::string& key, TStringListEx& list) const;
    // The nested record itself: LoadFromRecordText reads the record line
    // (the value under the key, unescaped once) as LoadFromList reads it;
    // AppendRecordText appends the record line SaveToList stores.
    void LoadFromRecordText(std::string_view text);
    void AppendRecordText(std::string& out) const;

    // Serial date-time of Year/Month/Day Hour:Minute:Second.
    double GetDateTimeSec() const;
    // The same with the second taken as 0.
    double GetDateTime() const;
    // Year/Month/Day at 00:00.
    double GetDate() const;
    // 1 Sunday, 2 Monday .. 7 Saturday.
    int GetDayOfWeek() const;

    // Year, Month and Day from the serial; the time of day is kept.
    void SetDate(double serial);
    // All six fields from the serial (milliseconds dropped).
    void SetDateTime(double serial);
    // All six fields from the local clock (platform::Now()).
    void SetNow();

    // Calendar stepping; a count of 0 or less changes nothing. The second
    // never takes part.
    void IncDay(int count);
    void DecDay(int count);
    void IncHour(int count);
    void DecHour(int count);
    void IncMinute(int count);
    void DecMinute(int count);

private:
    void StepDayForward();
    void StepDayBack();
    void StepHourForward();
    void StepHourBack();
};

// The type of a programme's start and stop; nothing of its own.
class TDateTimeCtrlRd : public TDateTimeCtrl {
public:
    using TDateTimeCtrl::TDateTimeCtrl;
};

// A Gregorian leap year: divisible by 4 and not by 100, or by 400.
bool IsLeapYear(int year);
// Days of month (1..12) in year; 31 for a month outside 1..12.
int DaysInMonth(int year, int month);

// Serial date-time of a real date and time (year 1..9999); throws as the
// conversions above do.
double EncodeSerialDateTime(int year, int month, int day, int hour, int minute, int second,
                            int millisecond = 0);

struct TSerialParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};
// The calendar fields of a serial date-time (rounded to the millisecond);
// throws EConvertError for a serial outside the years 1..9999 or not finite.
TSerialParts DecodeSerialDateTime(double serial);

// The serial date-time of the local clock.
double NowSerial();

// GetDayOfWeek of a real date; 0 when value is not one.
int DayOfWeekOrZero(const TDateTimeCtrl& value);

// The one-kanji weekday name of 1 Sunday .. 7 Saturday: 日月火水木金土
// (Shift_JIS), from a fixed table whatever the locale; "" outside 1..7.
std::string WeekdayNameJa(int dayOfWeek);

// Formats the value with a date-time format text:
//   yyyy (or yyy, y when more than two) four-digit year, yy two-digit year,
//   m / mm month, d / dd day, h / hh hour, n / nn minute (m / mm right after
//   an hour means minute), s / ss second, aaa or ddd the short weekday name
//   (日..土), aaaa or dddd the long one (日曜日..土曜日), "/" and ":" as
//   they are, text in double or single quotes as it is. Every other
//   character, Shift_JIS double-byte characters whole, is copied.
// The value must be a real date and time (the conversions' errors).
std::string FormatDateTime(const std::string& format, const TDateTimeCtrl& value);
