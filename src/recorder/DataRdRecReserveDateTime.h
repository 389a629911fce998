#pragma once
// The start and stop of a recording reservation with its repeat mode, and
// the dated occurrences a reservation gives over a window of days.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/DateTimeCtrl.h"

class TStringListEx;

// Repeat code 0..11: 0 one given date, 1..7 every week on Sunday..Saturday,
// 8 every day, 9 Monday to Thursday, 10 Monday to Friday, 11 Monday to
// Saturday.
using TRdRepeatMode = std::uint8_t;
constexpr int kRdRepeatModeCount = 12;

// The caption of codes 1..11 ("毎週日曜日" .. "月～土曜日"); "" for 0 and for
// a code outside the table.
std::string RdRepeatModeCaption(int code);
// The weekday row of a code (index 1 Sunday .. 7 Saturday, [0] unused); all
// clear for 0 and for a code outside the table.
std::array<bool, 8> RdRepeatModeWeekdays(int code);

class TDataRdRecReserveDateTimeEx : public TDateTimeCtrl {
public:
    using TDateTimeCtrl::TDateTimeCtrl;

    // Recording weekdays, indexed like GetDayOfWeek: 1 Sunday .. 7 Saturday;
    // [0] is not used.
    std::array<bool, 8> Weekdays{};
    TRdRepeatMode Mode = 0;

    // From another TDataRdRecReserveDateTimeEx: Mode, the flags and the six
    // fields; from a plain TDateTimeCtrl: the six fields only.
    void Assign(const TDateTimeCtrl& source) override;

    // Stores the code and replaces the flags by its row. Code 0 then flags
    // the weekday of the value's own date; on a value that is not a real
    // date it flags nothing. A code outside 0..11 throws ERangeError.
    void SetMode(int code);

    // Codes 1..11: their caption. Code 0: the value's date and time formatted
    // with format (FormatDateTime), or "" when the value is not a real date
    // and time. "" for a stored code outside the table.
    std::string GetModeCaption(const std::string& format) const;

    // The flag of value's weekday; false when value is not a real date.
    bool HasWeekday(const TDateTimeCtrl& value) const;

    // The nested record "Mode", "Yer", "Mon", "Day", "Hou", "Min". Missing
    // date fields keep their value; a missing Mode, or one outside 0..11,
    // reads as 0. Gives true.
    bool LoadFromRecord(const TStringListEx& record);
    bool SaveToRecord(TStringListEx& record) const;
};

// One dated occurrence; only the date-time fields of Start and Stop count.
class TDataRdRecReserveDateTimeItem {
public:
    TDataRdRecReserveDateTimeEx Start;
    TDataRdRecReserveDateTimeEx Stop;

    // True when the occurrence [Start, Stop) and the span [a, b) overlap, or
    // when a lies in [Start, Stop).
    bool Covers(const TDateTimeCtrl& a, const TDateTimeCtrl& b) const;
};

class TDataRdRecReserveDateTimeItems {
public:
    TDataRdRecReserveDateTimeItem* Add();
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1.
    TDataRdRecReserveDateTimeItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }

private:
    std::vector<std::unique_ptr<TDataRdRecReserveDateTimeItem>> items_;
};

class TDataRdRecReserveDateTime {
public:
    TDataRdRecReserveDateTime() = default;
    TDataRdRecReserveDateTime(const TDataRdRecReserveDateTime&) = delete;
    TDataRdRecReserveDateTime& operator=(const TDataRdRecReserveDateTime&) = delete;

    TDataRdRecReserveDateTimeEx DateTimeStart;
    TDataRdRecReserveDateTimeEx DateTimeStop;
    // The occurrences of the last Expand, in date order.
    TDataRdRecReserveDateTimeItems Items;

    // Start and stop; the occurrences are not copied.
    void Assign(const TDataRdRecReserveDateTime& source);

    // Reads the nested records under "DateTimeStart" and "DateTimeStop" of
    // a reservation's record lines. Gives true.
    bool LoadFromList(const TStringListEx& list);
    // Writes both nested records under their keys.
    bool SaveToList(TStringListEx& list) const;

    // Rebuilds Items for the days from `from` up to (not including) `to`:
    // one occurrence per day whose weekday the start flags; a reservation of
    // code 0 only on its own date. A stop earlier in the day than the start
    // ends on the following day.
    void Expand(const TDateTimeCtrl& from, const TDateTimeCtrl& to);
};
