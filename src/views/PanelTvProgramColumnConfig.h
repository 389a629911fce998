#pragma once
// The newspaper-style grid's shared settings and state: which stations are
// shown as columns and in which order, how many columns and hours one page
// shows, the loaded date range, the scroll position and the cell sizes.
// The column list and the page size persist in temp/tmp_TvProgramColumn.ini:
//   [TvProgColumn]         RowCount=6, ColCount=6
//   [TvProgColumnChannel]  one record per column: ChannelIndex, ChannelTv, ChannelEx
// Everything else is run-time state. No Qt here.
#include <memory>
#include <string>
#include <vector>

#include "support/DateTimeCtrl.h"
#include "support/MultiEvent.h"
#include "support/WriteBack.h"

class TDataTvChannel;
class TStringListEx;

// One column: the station (ChannelTv, ChannelEx) it shows.
class TPanelTvProgramColumnConfigItem {
public:
    int ChannelIndex = 0;   // stored and copied, never used for look-up
    int ChannelEx = 0;
    int ChannelTv = 0;

    void Assign(const TPanelTvProgramColumnConfigItem& source);
    // The keys "ChannelIndex", "ChannelTv", "ChannelEx" of one record, the
    // current values as defaults. Gives true.
    bool LoadFromList(const TStringListEx& record);
    // The three keys in that order. Gives true.
    bool SaveToList(TStringListEx& record) const;
};

// The columns in display order (owning).
class TPanelTvProgramColumnConfigItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // index must be in 0..Count()-1.
    TPanelTvProgramColumnConfigItem* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    // Appends a column with every field 0; gives it.
    TPanelTvProgramColumnConfigItem* Add();
    void Delete(int index);
    void Clear() { items_.clear(); }
    // Clears, then appends a copy of every column of other.
    void CopyFrom(const TPanelTvProgramColumnConfigItems& other);
    // One column per line of the section when it holds at least one line
    // (the list is cleared first) and true; false, unchanged, for an empty one.
    bool LoadFromStrings(const TStringListEx& section);
    // Appends one record line per column. Gives true.
    bool SaveToStrings(TStringListEx& lines) const;

private:
    std::vector<std::unique_ptr<TPanelTvProgramColumnConfigItem>> items_;
};

class TPanelTvProgramColumnConfig {
public:
    // BaseTime := now; ReadDay from the general settings of the model root
    // (when there is one), OldDay 0; no columns; 6 rows and 6 columns.
    TPanelTvProgramColumnConfig();
    TPanelTvProgramColumnConfig(const TPanelTvProgramColumnConfig&) = delete;
    TPanelTvProgramColumnConfig& operator=(const TPanelTvProgramColumnConfig&) = delete;

    // Sent with the configuration itself after Assign.
    TMultiEventSend EventChanged;
    TPanelTvProgramColumnConfigItems Items;
    int RowCount = 6;       // hours per page
    int ColCount = 6;       // columns per page
    // The largest page size the file may give (a larger one reads as 6):
    // two days of hours, or 48 stations side by side, cells of about 20
    // pixels on a full-HD screen. The zoom buttons stay well inside it.
    static constexpr int kMaxPageSize = 48;
    int ReadDay = 0;        // days of listings ahead
    TDateTimeCtrl BaseTime;      // start of the loaded range, the first hour row
    TDateTimeCtrl WindowStart;   // BaseTime + TopHour hours
    TDateTimeCtrl WindowEnd;     // WindowStart + RowCount hours
    int FirstColumn = 0;    // index of the first visible column
    int ColumnWidth = 0;    // pixels per column (set by the grid at layout and zoom)
    int TopHour = 0;        // hours from BaseTime to the first visible row
    int HourHeight = 0;     // pixels per hour (set by the grid at layout and zoom)
    int ViewHeight = 0;     // the grid body's size in pixels
    int ViewWidth = 0;
    TDateTimeCtrl RangeEnd;      // BaseTime + ReadDay days + OldDay days
    int OldDay = 0;         // days shown before today

    // From another configuration: ColCount, RowCount and the columns, then
    // Changed. Nothing else is copied.
    void Assign(const TPanelTvProgramColumnConfig& source);
    void Changed() { EventChanged.Send(this); }

    // Reads the file. Without it the columns become the default set and the
    // result is false (page size kept); the same for a file that is there
    // but cannot be read, which File then keeps for the rest of the run. A
    // page size that is missing, not a number or below 1 reads as 6. A file
    // without columns leaves none.
    bool LoadFromFile();
    // Writes the file afresh; false when it could not be written or is kept
    // (File.SaveNote says which).
    bool SaveToFile() const;
    // The program folder's temp/tmp_TvProgramColumn.ini.
    static std::string GetFileName();
    // What became of reading the file; not copied by Assign.
    TWriteBack File{"放送局順のファイル temp/tmp_TvProgramColumn.ini"};

    // The columns become the visible stations of the model root's station
    // table, in table order (none without a model root). Gives true.
    bool SetDefaultChannels();
    bool SetDefaultChannels(const TDataTvChannel& channels);

    void SetTopHour(int value);
    void SetReadDay(int value);
    void SetOldDay(int value);
    // WindowStart and WindowEnd from BaseTime, TopHour and RowCount.
    void UpdateWindow();
    // RangeEnd from BaseTime, ReadDay and OldDay.
    void UpdateRange();
    // ReadDay + OldDay: the days of the loaded range.
    int RangeDays() const { return ReadDay + OldDay; }
};
