#pragma once
// The station table: the stations the user follows, where their listings
// come from and the numbers (ChannelTv, ChannelEx) that identify them. Kept
// in the section "Channel" of config.ini and of the station list caches.
#include <cstdint>
#include <string>

#include "tv/OwnedList.h"

class TStringListEx;
class TStringListKey;

// Which kind of broadcast a station belongs to and which list it came from.
using TTvChannelMode = std::uint8_t;
constexpr TTvChannelMode tcmAnalog = 0;     // terrestrial and BS analogue (OnTV Japan area)
constexpr TTvChannelMode tcmCs = 1;         // SkyPerfecTV!
constexpr TTvChannelMode tcmCs110 = 2;      // SkyPerfecTV!110
constexpr TTvChannelMode tcmBsDigital = 3;  // BS digital (OnTV Japan lists)
constexpr TTvChannelMode tcmCatv = 4;       // cable (OnTV Japan lists)
constexpr int kTvChannelModeCount = 5;

// The name of a mode (Shift_JIS); "" for a mode outside 0..4.
std::string GetTvChannelModeName(int mode);

class TDataTvChannelItems;

class TDataTvChannelItem {
public:
    explicit TDataTvChannelItem(TDataTvChannelItems* owner = nullptr) : Owner(owner) {}
    TDataTvChannelItem(const TDataTvChannelItem&) = delete;
    TDataTvChannelItem& operator=(const TDataTvChannelItem&) = delete;

    TDataTvChannelItems* Owner;   // the list that made it
    std::string Name;             // "Name"
    int ChannelTv = 0;            // "ChannelTv": number in the OnTV Japan guide
    bool Visible = false;         // "Visible": shown and fetched
    int PageNo = 0;               // "PageNo": zero-based OnTV Japan grid page
    TTvChannelMode Mode = 0;      // "Mode": the low byte of the stored number
    std::string AdrNo;            // "AdrNo": OnTV Japan area or provider code
    int ExtensionIndex = -1;      // run time only
    bool Extended = false;        // run time only
    int ExtendTime = 30;          // "ExtendTime"
    int ChannelEx = 0;            // "ChannelEx": number in the SkyPerfecTV! listings, -1 for none
    bool UseTvGuide = false;      // "UseTvGuide": listings from the OnTV Japan grid
    bool UseCsAnalog = false;     // "UseCsAnalog": from the SkyPerfecTV! sheets
    bool UseCsDigital = false;    // "UseCsDigital": from the SkyPerfecTV!110 sheets
    bool BsAnalog = false;        // "BsAnalog"
    std::string GenreName;        // "GenreName": genre heading of its station list
    bool UseBsDigital = false;    // "UseBsDigital"

    // Copies every stored field (not Owner, ExtensionIndex or Extended).
    void Assign(const TDataTvChannelItem& source);
    // Reads the fourteen keys, the current values as defaults. Gives true.
    bool LoadFromList(const TStringListEx& record);
    // Writes Name, ChannelTv, Visible, PageNo, Mode, AdrNo, ExtendTime,
    // ChannelEx, UseTvGuide, UseBsDigital, UseCsAnalog, UseCsDigital,
    // GenreName, BsAnalog in that order. Gives true.
    bool SaveToList(TStringListEx& record) const;
};

class TDataTvChannelItems : public TOwnedList<TDataTvChannelItem> {
public:
    // Appends a new station owned by this list.
    TDataTvChannelItem* Add();
    // nullptr: nothing; else the list becomes copies of other's stations.
    void AssignItems(const TDataTvChannelItems* other);

    // Merges of fetched station lists (only read; stations are copied).
    // OnTV Japan list: a station found by Mode and ChannelEx (by Mode and
    // ChannelTv when the fetched ChannelEx is -1) takes the fetched numbers,
    // AdrNo, PageNo and UseTvGuide; others are appended.
    void MergeTvGuide(const TDataTvChannelItems& fetched);
    // SkyPerfecTV! list: a Mode 1 station of the same ChannelEx takes the
    // fetched Name and GenreName and UseCsAnalog; others are appended.
    void MergeCs(const TDataTvChannelItems& fetched);
    // SkyPerfecTV!110 list: as MergeCs with Mode 2 and UseCsDigital; a
    // fetched station of another Mode is always appended.
    void MergeCs110(const TDataTvChannelItems& fetched);

    // First station with the same ChannelTv and ChannelEx; -1 when none.
    int IndexOfChannel(const TDataTvChannelItem& station) const;
    // First station of that mode with station's ChannelEx; -1 when none.
    int IndexOfModeChannelEx(const TDataTvChannelItem& station, int mode) const;
    // First Mode 1 station with station's ChannelEx; -1 when none.
    int IndexOfCsChannelEx(const TDataTvChannelItem& station) const;
    // For a Mode 2 station: the first Mode 2 station with its ChannelEx;
    // -1 when none and for a station of another Mode.
    int IndexOfCs110ChannelEx(const TDataTvChannelItem& station) const;
    // First station with both numbers; nullptr when none.
    TDataTvChannelItem* FindChannel(int channelTv, int channelEx) const;

private:
    TDataTvChannelItem* AppendCopy(const TDataTvChannelItem& source);
    // MergeCs and MergeCs110: mode 1 or 2 and the source flag it sets.
    void MergeSatellite(const TDataTvChannelItems& fetched, TTvChannelMode mode,
                        bool TDataTvChannelItem::*useFlag);
};

class TDataTvChannel {
public:
    TDataTvChannel() = default;
    TDataTvChannel(const TDataTvChannel&) = delete;
    TDataTvChannel& operator=(const TDataTvChannel&) = delete;

    TDataTvChannelItems Items;

    // The stations become copies of source's.
    void Assign(const TDataTvChannel& source) { Items.AssignItems(&source.Items); }
    // Appends the stations of the section "Channel" (any letter case) when
    // its "Version" is 3; false (nothing loaded) when the section is
    // missing or of another version.
    bool LoadFromKey(const TStringListKey& key);
    // Writes the section "Channel": "Version=3", then a record line per station.
    bool SaveToKey(TStringListKey& key) const;
    // Every station: Extended := false, ExtensionIndex := -1.
    void ResetExtension();
    // First station with that ChannelEx and Mode; nullptr when none.
    TDataTvChannelItem* FindChannelEx(int channelEx, int mode) const;
    // First station with that ChannelEx whatever its Mode; -1 when none.
    int IndexOfChannelEx(int channelEx) const;
};
