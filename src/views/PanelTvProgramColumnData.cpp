/*
 * Groups the grid's items by station and turns date-times into grid pixels. Each bucket holds one
 * station's programmes and reservations in two pairs of parallel lists, with an item and its
 * placed cell at the same index, so every insertion and removal touches both lists. Programmes
 * find their bucket by (ChTv, ChTvEx); reservations reach theirs through the recorder's channel
 * option and its configured channel line. A cell counts only while its Geometry equals the current
 * number, which ResetCells advances, so HitTest ignores cells placed under older sizes or
 * positions.
 */
#include "views/PanelTvProgramColumnData.h"

#include "app/DM.h"
#include "app/DataConfig.h"
#include "recorder/DataRd.h"
#include "support/DateTimeCtrl.h"
#include "views/PanelTvProgramColumnConfig.h"

namespace {

// Minutes since 1 January of year 1 of a real date and time; false otherwise.
bool MinuteNumber(const TDateTimeCtrl& t, long long& minutes)
{
    // Any field out of range, such as 30 February or hour 24, makes the time unusable, and both
    // public helpers then give false.
    if (t.Year < 1 || t.Year > 9999 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
        t.Day > DaysInMonth(t.Year, t.Month) || t.Hour < 0 || t.Hour > 23 || t.Minute < 0 ||
        t.Minute > 59)
        return false;
    // Days from the civil date (proleptic Gregorian), March-based year.
    const long long y = t.Month <= 2 ? t.Year - 1 : t.Year;
    // Traced: 1 March 2000 gives y 2000, era 5, yoe 0, mp 0 and doy 0, so days 730485. 29 February
    // 2000 gives y 1999, era 4, yoe 399, mp 11, doy 365 and doe 146096, so days 730484, one day
    // earlier, which shows the leap day is counted.
    const long long era = y / 400;
    const long long yoe = y - era * 400;
    const long long mp = (t.Month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + t.Day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = era * 146097 + doe;
    minutes = (days * 24 + t.Hour) * 60 + t.Minute;
    return true;
}

int Scale(long long minutes, int hourHeight)
{
    // Integer division truncates toward zero: 90 minutes at 40 pixels per hour give 60, and 100
    // minutes give 66.
    return static_cast<int>(minutes * hourHeight / 60);
}

}  // namespace

bool GridMinutesBetween(const TDateTimeCtrl& from, const TDateTimeCtrl& to, long long& minutes)
{
    long long a = 0, b = 0;
    if (!MinuteNumber(from, a) || !MinuteNumber(to, b)) return false;
    minutes = b - a;
    return true;
}

bool GridItemRect(const TPanelTvProgramColumnConfig& config, int column, const TDateTimeCtrl& start,
                  const TDateTimeCtrl& stop, platform::TRect& rect)
{
    long long base = 0, s = 0, e = 0;
    if (!MinuteNumber(config.BaseTime, base) || !MinuteNumber(start, s) || !MinuteNumber(stop, e))
        return false;
    // For example, column 2 at 100 pixels wide spans 200 to 300, and a programme starting 30
    // minutes after BaseTime at 60 pixels per hour gets Top 30; times before BaseTime give
    // negative rows.
    rect.Left = column * config.ColumnWidth;
    rect.Right = (column + 1) * config.ColumnWidth;
    rect.Top = Scale(s - base, config.HourHeight);
    rect.Bottom = Scale(e - base, config.HourHeight);
    return true;
}

// --- TPanelTvProgramColumnDataChannelItem ---

void TPanelTvProgramColumnDataChannelItem::AddSchedule(TDataTvScheduleItem* schedule)
{
    // The cell is appended together with the item so that both lists keep matching indices.
    Schedules.Add(schedule);
    ScheduleCells.emplace_back();
}

void TPanelTvProgramColumnDataChannelItem::AddRecReserve(TDataRdRecReserveItem* reserve)
{
    RecReserves.Add(reserve);
    RecReserveCells.emplace_back();
}

bool TPanelTvProgramColumnDataChannelItem::RemoveRecReserve(const TDataRdRecReserveItem* reserve)
{
    bool removed = false;
    // Walks backwards so that deleting one entry leaves the unvisited indices valid, and removes
    // every occurrence, not only the first.
    for (int i = RecReserves.Count() - 1; i >= 0; --i) {
        if (RecReserves.GetItem(i) != reserve) continue;
        RecReserves.Delete(i);
        RecReserveCells.erase(RecReserveCells.begin() + i);
        removed = true;
    }
    return removed;
}

void TPanelTvProgramColumnDataChannelItem::ClearRecReserves()
{
    RecReserves.Clear();
    RecReserveCells.clear();
}

// --- TPanelTvProgramColumnDataChannelItems ---

TPanelTvProgramColumnDataChannelItem* TPanelTvProgramColumnDataChannelItems::Add()
{
    items_.push_back(std::make_unique<TPanelTvProgramColumnDataChannelItem>());
    return items_.back().get();
}

void TPanelTvProgramColumnDataChannelItems::Delete(int index)
{
    items_.erase(items_.begin() + index);
}

int TPanelTvProgramColumnDataChannelItems::IndexOfChannel(int channelTv, int channelEx) const
{
    // A linear search: the first bucket with both numbers equal wins, and -1 means none.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->ChannelTv == channelTv && items_[i]->ChannelEx == channelEx) return static_cast<int>(i);
    return -1;
}

// --- TPanelTvProgramColumnData ---

void TPanelTvProgramColumnData::AddSchedules(const TDataTvScheduleItemsEx& list)
{
    for (TDataTvScheduleItem* schedule : list) AddSchedule(schedule);
}

void TPanelTvProgramColumnData::RemoveSchedules(const TDataTvScheduleItemsEx& list)
{
    for (TDataTvScheduleItem* schedule : list) RemoveSchedule(schedule);
}

void TPanelTvProgramColumnData::AddSchedule(TDataTvScheduleItem* schedule)
{
    if (!schedule) return;
    int index = Items.IndexOfChannel(schedule->ChTv, schedule->ChTvEx);
    TPanelTvProgramColumnDataChannelItem* bucket = index >= 0 ? Items.GetItem(index) : nullptr;
    // The first programme of a station creates its bucket, appended after the existing ones.
    if (!bucket) {
        bucket = Items.Add();
        bucket->ChannelTv = schedule->ChTv;
        bucket->ChannelEx = schedule->ChTvEx;
    }
    bucket->AddSchedule(schedule);
}

void TPanelTvProgramColumnData::RemoveSchedule(const TDataTvScheduleItem* schedule)
{
    if (!schedule) return;
    const int index = Items.IndexOfChannel(schedule->ChTv, schedule->ChTvEx);
    if (index < 0) return;
    TPanelTvProgramColumnDataChannelItem* bucket = Items.GetItem(index);
    // Only the first occurrence of the programme is removed.
    const int at = bucket->Schedules.IndexOf(schedule);
    if (at < 0) return;
    bucket->Schedules.Delete(at);
    bucket->ScheduleCells.erase(bucket->ScheduleCells.begin() + at);
    // A station left without programmes loses its whole bucket, reservations included.
    if (bucket->Schedules.IsEmpty()) Items.Delete(index);
}

void TPanelTvProgramColumnData::Clear()
{
    Items.Clear();
}

unsigned TPanelTvProgramColumnData::ResetCells()
{
    ++geometry_;
    if (geometry_ == 0) geometry_ = 1;   // 0 stays "never placed"
    // Every cell goes back to its default state, so nothing counts as placed until it is placed
    // again under the new number.
    for (int b = 0; b < Items.Count(); ++b) {
        TPanelTvProgramColumnDataChannelItem* bucket = Items.GetItem(b);
        for (TPanelTvProgramColumnDataItem& cell : bucket->ScheduleCells) cell = {};
        for (TPanelTvProgramColumnDataReserveItem& cell : bucket->RecReserveCells) cell = {};
    }
    return geometry_;
}

void TPanelTvProgramColumnData::AddRecReserves(const TDataRdRecReserveItemsEx& list)
{
    for (TDataRdRecReserveItem* reserve : list) AddRecReserve(reserve);
}

void TPanelTvProgramColumnData::RemoveRecReserves(const TDataRdRecReserveItemsEx& list)
{
    for (TDataRdRecReserveItem* reserve : list) RemoveRecReserve(reserve);
}

void TPanelTvProgramColumnData::AddRecReserve(TDataRdRecReserveItem* reserve)
{
    // A reservation whose station cannot be resolved is kept in no bucket.
    if (TPanelTvProgramColumnDataChannelItem* bucket = FindReserveChannel(reserve)) bucket->AddRecReserve(reserve);
}

void TPanelTvProgramColumnData::RemoveRecReserve(const TDataRdRecReserveItem* reserve)
{
    if (Items.Count() == 0) return;
    FindReserveChannel(reserve);
    // Every bucket is searched, since the reservation is removed wherever it sits.
    for (int b = 0; b < Items.Count(); ++b) Items.GetItem(b)->RemoveRecReserve(reserve);
}

void TPanelTvProgramColumnData::ClearRecReserves()
{
    for (int b = 0; b < Items.Count(); ++b) Items.GetItem(b)->ClearRecReserves();
}

TPanelTvProgramColumnDataChannelItem* TPanelTvProgramColumnData::FindReserveChannel(
    const TDataRdRecReserveItem* reserve)
{
    // The reservation, the model root, its settings and its recorder set are all needed; if any is
    // missing there is no bucket.
    if (!reserve || !DM || !DM->Config || !DM->DataRd) return nullptr;
    const int rd = IndexOfRdByReserve(reserve);
    // The recorder index must fit both the recorder settings and the recorder set, because both
    // are read at that same index.
    if (rd < 0 || rd >= DM->Config->ConfigRd.Items.Count() || rd >= DM->DataRd->Items.Count()) return nullptr;
    const TGetRd* getRd = DM->DataRd->Items.GetItem(rd)->GetRd.get();
    const TDataRdRecReserveInfo* info = getRd ? getRd->GetInfo() : nullptr;
    if (!info) return nullptr;
    // The reservation's channel name selects an option of the recorder's channel list, and that
    // option's Value is then matched against each configured channel line's Line.
    const int optionIndex = info->Channel.Items.IndexOfName(reserve->Channel);
    if (optionIndex < 0) return nullptr;
    const TDataRdRecReserveChannelItem* option = info->Channel.Items.GetItem(optionIndex);
    const TDataConfigRdItem* recorder = DM->Config->ConfigRd.Items.GetItem(rd);
    for (const auto& line : recorder->ChannelLine.Items) {
        if (line->Line != option->Value) continue;
        // The first line with that value decides, and a line mapped to -1 and -1 stands for no
        // station, so it gives no bucket.
        if (line->ChannelTv == -1 && line->ChannelEx == -1) return nullptr;
        const int index = Items.IndexOfChannel(line->ChannelTv, line->ChannelEx);
        if (index >= 0) return Items.GetItem(index);
        // A station with reservations but no programmes yet gets a bucket of its own.
        TPanelTvProgramColumnDataChannelItem* bucket = Items.Add();
        bucket->ChannelTv = line->ChannelTv;
        bucket->ChannelEx = line->ChannelEx;
        return bucket;
    }
    return nullptr;
}

TPanelTvProgramColumnHit TPanelTvProgramColumnData::HitTest(int x, int y) const
{
    TPanelTvProgramColumnHit hit;
    // Buckets are searched in list order, and within each one reservation marks come before
    // programme cells, so a mark lying over a programme wins; the first match returns.
    for (int b = 0; b < Items.Count(); ++b) {
        const TPanelTvProgramColumnDataChannelItem* bucket = Items.GetItem(b);
        for (size_t i = 0; i < bucket->RecReserveCells.size(); ++i) {
            const TPanelTvProgramColumnDataReserveItem& cell = bucket->RecReserveCells[i];
            if (cell.Geometry != geometry_) continue;
            // A hit on any of the reservation's rectangles counts.
            for (const platform::TRect& r : cell.Rects) {
                if (GridPointInRect(r, x, y)) {
                    hit.RecReserve = bucket->RecReserves.GetItem(static_cast<int>(i));
                    return hit;
                }
            }
        }
        for (size_t i = 0; i < bucket->ScheduleCells.size(); ++i) {
            const TPanelTvProgramColumnDataItem& cell = bucket->ScheduleCells[i];
            if (cell.Geometry == geometry_ && GridPointInRect(cell.Rect, x, y)) {
                hit.Schedule = bucket->Schedules.GetItem(static_cast<int>(i));
                return hit;
            }
        }
    }
    return hit;
}
