#pragma once
// The station table edits behind the station settings pages, kept apart from
// the widgets. A station's group is its OnTV Japan grid page (AdrNo, PageNo):
// the page that brings one station of it brings all of them.
#include <array>
#include <string>

#include "tv/DataTvChannel.h"

// The five kinds of reception, in the order of the kind list.
constexpr int kConfigTvChKinds = 5;

struct TConfigTvChKind {
    const char* Caption;       // the kind list's item
    TTvChannelMode Mode;       // the stations' Mode
    const char* SheetCaption;  // the tab of its source page
};

// Item i of the kind list (0..4).
const TConfigTvChKind& ConfigTvChKind(int item);
// The kind list's item of a station Mode; -1 for a Mode outside 0..4.
int ConfigTvChKindOfMode(int mode);
// Which kinds the table holds a station of, visible or not (stations of an
// unknown Mode count for none).
std::array<bool, kConfigTvChKinds> ConfigTvChKindsInUse(const TDataTvChannelItems& table);

bool SameStationGroup(const TDataTvChannelItem& a, const TDataTvChannelItem& b);

// The user checked station s. When the table has it (same ChannelTv and
// ChannelEx) it becomes Visible; otherwise a copy of s is appended as
// Visible, followed by the stations of s's group in fetched (when given)
// that the table lacks, as fetched but not Visible.
void CheckGroupStation(TDataTvChannelItems& table, const TDataTvChannelItem& s, const TDataTvChannelItems* fetched);
// The user unchecked station s: the table's s becomes invisible; when no
// station of s's group is Visible any more, the whole group leaves the table.
void UncheckGroupStation(TDataTvChannelItems& table, const TDataTvChannelItem& s);

// The table holds a station of that area or provider code (visibleOnly:
// a Visible one).
bool ConfigTvChAreaInUse(const TDataTvChannelItems& table, const std::string& code, bool visibleOnly);

// The table's station found by IndexOfModeChannelEx for mode is Visible.
bool ConfigTvChVisibleByModeEx(const TDataTvChannelItems& table, const TDataTvChannelItem& candidate, int mode);

// A postal code as typed (Shift_JIS) with its full-width digits made ASCII.
std::string ConfigTvChZipText(const std::string& typed);
