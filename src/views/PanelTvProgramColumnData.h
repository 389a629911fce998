#pragma once
// The grid's own index of what it draws: the programmes and recording
// reservations sorted into one bucket per station, each with a cell that
// remembers where the item was last placed in the grid, in whole-range
// coordinates (every column, every hour of the loaded range), together with
// the number of the geometry it was placed under. A new geometry (new cell
// sizes, base time or columns) makes every placed cell stale; the hit test
// reads only cells of the current geometry.
//
// Items are held, never owned: the programmes belong to the programme store,
// the reservations to the recorders' lists. No Qt here.
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "recorder/DataRdRecReserve.h"
#include "tv/DataTvScheduleItem.h"

class TPanelTvProgramColumnConfig;
class TDateTimeCtrl;

// Signed whole minutes from `from` to `to`, seconds ignored, by calendar
// arithmetic; false when either is not a real date and time (year 1..9999,
// hour 0..23, minute 0..59 and so on).
bool GridMinutesBetween(const TDateTimeCtrl& from, const TDateTimeCtrl& to, long long& minutes);

// The rectangle of an item from start to stop in column `column` of the
// configuration's cell sizes and base time: (c x ColumnWidth, M(start) x
// HourHeight div 60, (c + 1) x ColumnWidth, M(stop) x HourHeight div 60),
// M the minutes from BaseTime, div truncating towards zero. False when start
// or stop is not a real date and time.
bool GridItemRect(const TPanelTvProgramColumnConfig& config, int column, const TDateTimeCtrl& start,
                  const TDateTimeCtrl& stop, platform::TRect& rect);

// PtInCell: all four edges count as inside.
inline bool GridPointInRect(const platform::TRect& r, int x, int y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}

// A programme's cell.
class TPanelTvProgramColumnDataItem {
public:
    platform::TRect Rect;
    unsigned Geometry = 0;   // the geometry Rect was placed under; 0 never placed
};

// A reservation's cell: one rectangle per occurrence in the loaded range.
class TPanelTvProgramColumnDataReserveItem {
public:
    std::vector<platform::TRect> Rects;
    unsigned Geometry = 0;
};

// One station's bucket; the cells share the index of their item.
class TPanelTvProgramColumnDataChannelItem {
public:
    std::vector<TPanelTvProgramColumnDataItem> ScheduleCells;
    TDataTvScheduleItemsEx Schedules;
    int ChannelEx = 0;
    int ChannelTv = 0;
    TDataRdRecReserveItemsEx RecReserves;
    std::vector<TPanelTvProgramColumnDataReserveItem> RecReserveCells;

    void AddSchedule(TDataTvScheduleItem* schedule);
    void AddRecReserve(TDataRdRecReserveItem* reserve);
    // Removes every holding of the reservation; gives whether there was one.
    bool RemoveRecReserve(const TDataRdRecReserveItem* reserve);
    void ClearRecReserves();
};

// The buckets in creation order (owning).
class TPanelTvProgramColumnDataChannelItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1.
    TPanelTvProgramColumnDataChannelItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    TPanelTvProgramColumnDataChannelItem* Add();
    void Delete(int index);
    void Clear() { items_.clear(); }
    // The first bucket of that station; -1 when none.
    int IndexOfChannel(int channelTv, int channelEx) const;

private:
    std::vector<std::unique_ptr<TPanelTvProgramColumnDataChannelItem>> items_;
};

// What a point of the grid hits: a reservation, a programme, or neither.
struct TPanelTvProgramColumnHit {
    TDataTvScheduleItem* Schedule = nullptr;
    TDataRdRecReserveItem* RecReserve = nullptr;
};

class TPanelTvProgramColumnData {
public:
    TPanelTvProgramColumnDataChannelItems Items;

    void AddSchedules(const TDataTvScheduleItemsEx& list);
    void RemoveSchedules(const TDataTvScheduleItemsEx& list);
    // Into the bucket of the programme's station, made at the end when missing.
    void AddSchedule(TDataTvScheduleItem* schedule);
    // Out of its bucket (by identity); a bucket left without programmes goes
    // with its reservations.
    void RemoveSchedule(const TDataTvScheduleItem* schedule);
    // Frees every bucket.
    void Clear();

    // A new geometry: every cell, programme and reservation, loses its
    // placing. Gives the new geometry number.
    unsigned ResetCells();
    unsigned Geometry() const { return geometry_; }

    void AddRecReserves(const TDataRdRecReserveItemsEx& list);
    void RemoveRecReserves(const TDataRdRecReserveItemsEx& list);
    // Into the bucket of the station it records (FindReserveChannel); a
    // reservation without a station is not held.
    void AddRecReserve(TDataRdRecReserveItem* reserve);
    // Out of every bucket that holds it, by identity, whatever its recorder's
    // channels say now. When there is any bucket, the station look-up is
    // still made, and may leave an empty bucket for the station.
    void RemoveRecReserve(const TDataRdRecReserveItem* reserve);
    // Every bucket loses its reservations; the programmes stay.
    void ClearRecReserves();

    // The bucket of the station on which the reservation records, through
    // its recorder's channel options and channel map (a bucket is made when
    // the station has none); nullptr when the reservation is in no
    // recorder's list, the recorder has no configuration or driver, or its
    // channel maps to no station.
    TPanelTvProgramColumnDataChannelItem* FindReserveChannel(const TDataRdRecReserveItem* reserve);

    // The item at whole-range point (x, y): buckets in order, in each first
    // the reservation cells, then the programme cells, in list order; only
    // cells placed under the current geometry count.
    TPanelTvProgramColumnHit HitTest(int x, int y) const;

private:
    unsigned geometry_ = 1;
};
