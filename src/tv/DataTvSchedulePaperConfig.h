#pragma once
// The grid column configuration kept with the settings: a grid size and one
// column per station (sections "TvPaperColumn" and "TvPaperColumnChannel"
// of config.ini).
#include "tv/OwnedList.h"

class TStringListEx;
class TStringListKey;
class TDataTvChannel;

class TDataTvSchedulePaperColumnItem {
public:
    TDataTvSchedulePaperColumnItem() = default;
    TDataTvSchedulePaperColumnItem(const TDataTvSchedulePaperColumnItem&) = delete;
    TDataTvSchedulePaperColumnItem& operator=(const TDataTvSchedulePaperColumnItem&) = delete;

    int ChannelIndex = 0;   // "ChannelIndex": the station's position in the table
    int ChannelEx = 0;      // "ChannelEx"
    int ChannelTv = 0;      // "ChannelTv"

    void Assign(const TDataTvSchedulePaperColumnItem& source);
    // The three keys, the current values as defaults.
    bool LoadFromList(const TStringListEx& record);
    // ChannelIndex, ChannelTv, ChannelEx.
    bool SaveToList(TStringListEx& record) const;
};

class TDataTvSchedulePaperColumnItems : public TOwnedList<TDataTvSchedulePaperColumnItem> {
public:
    TDataTvSchedulePaperColumnItem* Add();
    void AssignItems(const TDataTvSchedulePaperColumnItems& other);
};

class TDataTvSchedulePaperConfig {
public:
    TDataTvSchedulePaperConfig() = default;
    TDataTvSchedulePaperConfig(const TDataTvSchedulePaperConfig&) = delete;
    TDataTvSchedulePaperConfig& operator=(const TDataTvSchedulePaperConfig&) = delete;

    TDataTvSchedulePaperColumnItems Columns;
    int RowCount = 6;
    int ColCount = 6;

    void Assign(const TDataTvSchedulePaperConfig& source);
    // Both sections there: reads them (an empty column section keeps the
    // columns) and gives false. Either missing: SetDefault and gives true.
    bool LoadFromKey(const TStringListKey& key, const TDataTvChannel& stations);
    bool SaveToKey(TStringListKey& key) const;
    // RowCount and ColCount 6, one column per visible station. Gives true.
    bool SetDefault(const TDataTvChannel& stations);
};
