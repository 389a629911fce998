/*
 * Maps repeat codes to captions and weekday rows through one table, and gives a reservation's
 * start and stop their stored form and their dated occurrences. SetMode is the only code here that
 * fills Weekdays, and it does so from the table, so LoadFromRecord goes through it. HasWeekday and
 * Expand then read those flags. TDataRdRecReserveDateTime stores each of start and stop as a
 * nested record joined into one list value, and Expand combines the start's mode and flags with
 * both times of day to rebuild Items.
 */
#include "recorder/DataRdRecReserveDateTime.h"

#include "support/Errors.h"
#include "support/StringListEx.h"

namespace {

struct TRepeatRow {
    const char* caption;
    // Sunday .. Saturday
    bool days[7];
};

// The row index is the repeat code. A row's days run from 0 Sunday to 6 Saturday, one below the
// Weekdays indices. Row 0 flags no day, so code 0 takes its flag from the date in SetMode.
const TRepeatRow kRepeatRows[kRdRepeatModeCount] = {
    {"", {false, false, false, false, false, false, false}},
    {"毎週日曜日", {true, false, false, false, false, false, false}},
    {"毎週月曜日", {false, true, false, false, false, false, false}},
    {"毎週火曜日", {false, false, true, false, false, false, false}},
    {"毎週水曜日", {false, false, false, true, false, false, false}},
    {"毎週木曜日", {false, false, false, false, true, false, false}},
    {"毎週金曜日", {false, false, false, false, false, true, false}},
    {"毎週土曜日", {false, false, false, false, false, false, true}},
    {"毎日", {true, true, true, true, true, true, true}},
    {"月～木曜日", {false, true, true, true, true, false, false}},
    {"月～金曜日", {false, true, true, true, true, true, false}},
    {"月～土曜日", {false, true, true, true, true, true, true}},
};

// The one bounds check shared by the caption, the weekday row, SetMode and LoadFromRecord.
bool InTable(int code) { return code >= 0 && code < kRdRepeatModeCount; }

// Only the date counts here; Expand uses this for a code 0 reservation, whose cursor and start
// differ in time of day.
bool SameDate(const TDateTimeCtrl& a, const TDateTimeCtrl& b)
{
    return a.Year == b.Year && a.Month == b.Month && a.Day == b.Day;
}

// Seconds are set to 0 whatever either source held.
void SetDateAndTime(TDateTimeCtrl& target, const TDateTimeCtrl& date, const TDateTimeCtrl& time)
{
    target.Year = date.Year;
    target.Month = date.Month;
    target.Day = date.Day;
    target.Hour = time.Hour;
    target.Minute = time.Minute;
    target.Second = 0;
}

}  // namespace

std::string RdRepeatModeCaption(int code)
{
    return InTable(code) ? kRepeatRows[code].caption : "";
}

std::array<bool, 8> RdRepeatModeWeekdays(int code)
{
    // Value-initialised, so every flag starts false and an out-of-table code gives an all-clear
    // row.
    std::array<bool, 8> flags{};
    if (InTable(code))
        for (int d = 0; d < 7; ++d)
            flags[static_cast<size_t>(d + 1)] = kRepeatRows[code].days[d];
    return flags;
}

// --- TDataRdRecReserveDateTimeEx ---

void TDataRdRecReserveDateTimeEx::Assign(const TDateTimeCtrl& source)
{
    // Mode and Weekdays change only for a source of the derived type; for a plain TDateTimeCtrl
    // they keep their old values.
    if (const auto* ex = dynamic_cast<const TDataRdRecReserveDateTimeEx*>(&source)) {
        Mode = ex->Mode;
        Weekdays = ex->Weekdays;
    }
    TDateTimeCtrl::Assign(source);
}

void TDataRdRecReserveDateTimeEx::SetMode(int code)
{
    if (!InTable(code))
        throw ERangeError("repeat mode out of range: " + std::to_string(code));
    Mode = static_cast<TRdRepeatMode>(code);
    Weekdays = RdRepeatModeWeekdays(code);
    // The row just stored is all clear, so code 0 ends with exactly one flag, for the value's own
    // weekday, or none.
    if (code == 0) {
        const int dow = DayOfWeekOrZero(*this);
        if (dow != 0)
            Weekdays[static_cast<size_t>(dow)] = true;
    }
}

std::string TDataRdRecReserveDateTimeEx::GetModeCaption(const std::string& format) const
{
    if (Mode != 0)
        return RdRepeatModeCaption(Mode);
    // A failed format gives "" instead of an exception.
    try {
        return FormatDateTime(format, *this);
    } catch (const EConvertError&) {
    } catch (const ERangeError&) {
    }
    return std::string();
}

bool TDataRdRecReserveDateTimeEx::HasWeekday(const TDateTimeCtrl& value) const
{
    const int dow = DayOfWeekOrZero(value);
    return dow != 0 && Weekdays[static_cast<size_t>(dow)];
}

bool TDataRdRecReserveDateTimeEx::LoadFromRecord(const TStringListEx& record)
{
    // The date is read before SetMode because SetMode(0) flags the weekday of the date then held.
    Year = record.ReadInteger("Yer", Year);
    Month = record.ReadInteger("Mon", Month);
    Day = record.ReadInteger("Day", Day);
    Hour = record.ReadInteger("Hou", Hour);
    Minute = record.ReadInteger("Min", Minute);
    const int mode = record.ReadInteger("Mode", 0);
    // An out-of-table code is turned into 0 here, so SetMode cannot throw while loading.
    SetMode(InTable(mode) ? mode : 0);
    return true;
}

bool TDataRdRecReserveDateTimeEx::SaveToRecord(TStringListEx& record) const
{
    // Second is not written, so it does not survive a save and load.
    record.WriteInteger("Mode", Mode);
    record.WriteInteger("Yer", Year);
    record.WriteInteger("Mon", Month);
    record.WriteInteger("Day", Day);
    record.WriteInteger("Hou", Hour);
    record.WriteInteger("Min", Minute);
    return true;
}

// --- TDataRdRecReserveDateTimeItem ---

bool TDataRdRecReserveDateTimeItem::Covers(const TDateTimeCtrl& a, const TDateTimeCtrl& b) const
{
    // For example, an occurrence from 20:00 to 21:00 and a span from 20:30 to 22:00: a is before
    // Stop and Start is before b, so overlaps is true.
    const bool startsInside = Start.Compare(a) <= 0 && a.Compare(Stop) < 0;
    const bool overlaps = a.Compare(Stop) < 0 && Start.Compare(b) < 0;
    return startsInside || overlaps;
}

// --- TDataRdRecReserveDateTimeItems ---

TDataRdRecReserveDateTimeItem* TDataRdRecReserveDateTimeItems::Add()
{
    // Each occurrence is heap-owned, so a returned pointer stays valid across later Adds until
    // Clear.
    items_.push_back(std::make_unique<TDataRdRecReserveDateTimeItem>());
    return items_.back().get();
}

void TDataRdRecReserveDateTimeItems::Clear() { items_.clear(); }

// --- TDataRdRecReserveDateTime ---

void TDataRdRecReserveDateTime::Assign(const TDataRdRecReserveDateTime& source)
{
    DateTimeStart.Assign(source.DateTimeStart);
    DateTimeStop.Assign(source.DateTimeStop);
}

bool TDataRdRecReserveDateTime::LoadFromList(const TStringListEx& list)
{
    TStringListEx record;
    record.SplitText(list.ReadString("DateTimeStart", std::string()));
    DateTimeStart.LoadFromRecord(record);
    record.SplitText(list.ReadString("DateTimeStop", std::string()));
    DateTimeStop.LoadFromRecord(record);
    return true;
}

bool TDataRdRecReserveDateTime::SaveToList(TStringListEx& list) const
{
    TStringListEx record;
    DateTimeStart.SaveToRecord(record);
    list.WriteString("DateTimeStart", record.JoinText());
    // Emptied so that the stop's record does not also carry the start's lines.
    record.Clear();
    DateTimeStop.SaveToRecord(record);
    list.WriteString("DateTimeStop", record.JoinText());
    return true;
}

void TDataRdRecReserveDateTime::Expand(const TDateTimeCtrl& from, const TDateTimeCtrl& to)
{
    Items.Clear();
    // The times are compared as minutes since midnight. For example, start 23:30 (1410) and stop
    // 00:30 (30): 30 < 1410, so each stop moves to the next day. Equal times stay on the same day.
    const bool stopNextDay = DateTimeStop.Hour * 60 + DateTimeStop.Minute <
                             DateTimeStart.Hour * 60 + DateTimeStart.Minute;
    // The cursor keeps from's time of day, but only its date is copied into an occurrence.
    TDateTimeCtrl cursor(from);
    while (cursor.Compare(to) < 0) {
        // A one-time reservation records on its own date only.
        const bool records = DateTimeStart.Mode == 0 ? SameDate(cursor, DateTimeStart)
                                                     : DateTimeStart.HasWeekday(cursor);
        if (records) {
            TDataRdRecReserveDateTimeItem* item = Items.Add();
            SetDateAndTime(item->Start, cursor, DateTimeStart);
            SetDateAndTime(item->Stop, cursor, DateTimeStop);
            if (stopNextDay)
                item->Stop.IncDay(1);
        }
        // The full date-time is compared with to: from 10:00 on day 1 and to 09:00 on day 8 cover
        // days 1 to 7.
        cursor.IncDay(1);
    }
}
