/*
 * Keeps the station table: each station's stored fields are read and written as one record per
 * line of the "Channel" section behind a Version line, and merged with station lists fetched from
 * the guide and the satellite sheets. Merges find a matching station by Mode and one of its
 * numbers, overwrite only the fields that source supplies and append copies of the rest, so a
 * matched station keeps its Visible and ExtendTime. Lookups return the first match in list order.
 */
#include "tv/DataTvChannel.h"

#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/RecordSection.h"

namespace {

// Indexed by mode 0..4; GetTvChannelModeName gives "" outside that range.
const char* const kModeNames[kTvChannelModeCount] = {
    "地上波／BSアナログ", "SkyPerfecTV!", "SkyPerfecTV!110", "BSデジタル", "ＣＡＴＶ",
};

const char* const kSection = "Channel";
// LoadFromKey refuses a section whose Version differs; SaveToKey writes this one.
constexpr int kVersion = 3;

}  // namespace

std::string GetTvChannelModeName(int mode)
{
    if (mode < 0 || mode >= kTvChannelModeCount) return "";
    return kModeNames[mode];
}

// --- TDataTvChannelItem ------------------------------------------------------

void TDataTvChannelItem::Assign(const TDataTvChannelItem& s)
{
    // Self-assignment returns at once; Owner and the run-time fields ExtensionIndex and Extended
    // are left as they are.
    if (&s == this) return;
    Name = s.Name;
    ChannelTv = s.ChannelTv;
    Visible = s.Visible;
    PageNo = s.PageNo;
    Mode = s.Mode;
    AdrNo = s.AdrNo;
    ExtendTime = s.ExtendTime;
    ChannelEx = s.ChannelEx;
    UseTvGuide = s.UseTvGuide;
    UseCsAnalog = s.UseCsAnalog;
    UseCsDigital = s.UseCsDigital;
    UseBsDigital = s.UseBsDigital;
    GenreName = s.GenreName;
    BsAnalog = s.BsAnalog;
}

bool TDataTvChannelItem::LoadFromList(const TStringListEx& r)
{
    using L = TStringListEx;
    // Each key falls back to the field's current value, so on a fresh station a missing ExtendTime
    // stays 30 and a missing ChannelEx stays 0.
    Name = L::ReadString(r, "Name", Name);
    ChannelTv = L::ReadInteger(r, "ChannelTv", ChannelTv);
    Visible = L::ReadBool(r, "Visible", Visible);
    PageNo = L::ReadInteger(r, "PageNo", PageNo);
    // Only the low byte of Mode is kept: 258 reads as 2.
    Mode = static_cast<TTvChannelMode>(L::ReadInteger(r, "Mode", Mode) & 0xFF);
    AdrNo = L::ReadString(r, "AdrNo", AdrNo);
    ExtendTime = L::ReadInteger(r, "ExtendTime", ExtendTime);
    ChannelEx = L::ReadInteger(r, "ChannelEx", ChannelEx);
    UseTvGuide = L::ReadBool(r, "UseTvGuide", UseTvGuide);
    UseBsDigital = L::ReadBool(r, "UseBsDigital", UseBsDigital);
    UseCsAnalog = L::ReadBool(r, "UseCsAnalog", UseCsAnalog);
    UseCsDigital = L::ReadBool(r, "UseCsDigital", UseCsDigital);
    GenreName = L::ReadString(r, "GenreName", GenreName);
    BsAnalog = L::ReadBool(r, "BsAnalog", BsAnalog);
    return true;
}

bool TDataTvChannelItem::SaveToList(TStringListEx& r) const
{
    using L = TStringListEx;
    L::WriteString(r, "Name", Name);
    L::WriteInteger(r, "ChannelTv", ChannelTv);
    L::WriteBool(r, "Visible", Visible);
    L::WriteInteger(r, "PageNo", PageNo);
    L::WriteInteger(r, "Mode", Mode);
    L::WriteString(r, "AdrNo", AdrNo);
    L::WriteInteger(r, "ExtendTime", ExtendTime);
    L::WriteInteger(r, "ChannelEx", ChannelEx);
    L::WriteBool(r, "UseTvGuide", UseTvGuide);
    L::WriteBool(r, "UseBsDigital", UseBsDigital);
    L::WriteBool(r, "UseCsAnalog", UseCsAnalog);
    L::WriteBool(r, "UseCsDigital", UseCsDigital);
    L::WriteString(r, "GenreName", GenreName);
    L::WriteBool(r, "BsAnalog", BsAnalog);
    return true;
}

// --- TDataTvChannelItems -----------------------------------------------------

TDataTvChannelItem* TDataTvChannelItems::Add()
{
    // Passes this list as Owner, so copies made through AppendCopy belong here, not to the
    // source's list.
    return Append(std::make_unique<TDataTvChannelItem>(this));
}

TDataTvChannelItem* TDataTvChannelItems::AppendCopy(const TDataTvChannelItem& source)
{
    TDataTvChannelItem* item = Add();
    item->Assign(source);
    return item;
}

void TDataTvChannelItems::AssignItems(const TDataTvChannelItems* other)
{
    // A null or self source leaves the list as it is; for self, Clear would otherwise destroy the
    // stations being copied.
    if (!other || other == this) return;
    Clear();
    for (const auto& s : *other) AppendCopy(*s);
}

void TDataTvChannelItems::MergeTvGuide(const TDataTvChannelItems& fetched)
{
    for (int i = 0; i < fetched.Count(); ++i) {
        const TDataTvChannelItem& f = *fetched.GetItem(i);
        int index = -1;
        if (f.ChannelEx == -1) {
            // A station without a second number is known by its guide number.
            for (int j = 0; j < Count() && index < 0; ++j) {
                const TDataTvChannelItem& s = *GetItem(j);
                if (s.Mode == f.Mode && s.ChannelTv == f.ChannelTv) index = j;
            }
        } else {
            index = IndexOfModeChannelEx(f, f.Mode);
        }
        // Stations appended here are searched by later fetched entries too: two fetched stations
        // of Mode 0 and ChannelEx 5 give one appended copy, which the second then updates.
        if (index < 0) {
            AppendCopy(f);
            continue;
        }
        // A matched station keeps its Name, Visible, ExtendTime, GenreName and its other source
        // flags.
        TDataTvChannelItem& s = *GetItem(index);
        s.ChannelEx = f.ChannelEx;
        s.ChannelTv = f.ChannelTv;
        s.AdrNo = f.AdrNo;
        s.PageNo = f.PageNo;
        s.UseTvGuide = true;
        s.Mode = f.Mode;
    }
}

void TDataTvChannelItems::MergeSatellite(const TDataTvChannelItems& fetched, TTvChannelMode mode,
                                         bool TDataTvChannelItem::*useFlag)
{
    for (int i = 0; i < fetched.Count(); ++i) {
        const TDataTvChannelItem& f = *fetched.GetItem(i);
        // IndexOfCs110ChannelEx gives -1 for a fetched station whose Mode is not 2, so such a
        // station is always appended.
        const int index = mode == tcmCs ? IndexOfCsChannelEx(f) : IndexOfCs110ChannelEx(f);
        if (index < 0) {
            AppendCopy(f);
            continue;
        }
        TDataTvChannelItem& s = *GetItem(index);
        s.Name = f.Name;
        s.ChannelEx = f.ChannelEx;
        // useFlag is a pointer to member, so one loop sets UseCsAnalog or UseCsDigital; the
        // station keeps its ChannelTv, AdrNo, PageNo and Visible.
        s.*useFlag = true;
        s.GenreName = f.GenreName;
        s.Mode = mode;
    }
}

void TDataTvChannelItems::MergeCs(const TDataTvChannelItems& fetched)
{
    MergeSatellite(fetched, tcmCs, &TDataTvChannelItem::UseCsAnalog);
}

void TDataTvChannelItems::MergeCs110(const TDataTvChannelItems& fetched)
{
    MergeSatellite(fetched, tcmCs110, &TDataTvChannelItem::UseCsDigital);
}

int TDataTvChannelItems::IndexOfChannel(const TDataTvChannelItem& station) const
{
    for (int i = 0; i < Count(); ++i) {
        const TDataTvChannelItem& s = *GetItem(i);
        if (s.ChannelTv == station.ChannelTv && s.ChannelEx == station.ChannelEx) return i;
    }
    return -1;
}

int TDataTvChannelItems::IndexOfModeChannelEx(const TDataTvChannelItem& station, int mode) const
{
    for (int i = 0; i < Count(); ++i) {
        const TDataTvChannelItem& s = *GetItem(i);
        if (s.Mode == mode && s.ChannelEx == station.ChannelEx) return i;
    }
    return -1;
}

int TDataTvChannelItems::IndexOfCsChannelEx(const TDataTvChannelItem& station) const
{
    return IndexOfModeChannelEx(station, tcmCs);
}

int TDataTvChannelItems::IndexOfCs110ChannelEx(const TDataTvChannelItem& station) const
{
    if (station.Mode != tcmCs110) return -1;
    return IndexOfModeChannelEx(station, tcmCs110);
}

TDataTvChannelItem* TDataTvChannelItems::FindChannel(int channelTv, int channelEx) const
{
    for (const auto& s : *this)
        if (s->ChannelTv == channelTv && s->ChannelEx == channelEx) return s.get();
    return nullptr;
}

// --- TDataTvChannel ----------------------------------------------------------

bool TDataTvChannel::LoadFromKey(const TStringListKey& key)
{
    const TStringListEx* section = key.GetSection(kSection);
    if (!section) return false;
    // A missing Version reads as -1 and fails the check like a wrong one; Items is not cleared, so
    // loaded stations are appended to those already present.
    if (TStringListEx::ReadInteger(*section, "Version", -1) != kVersion) return false;
    // The 1 matches SaveToKey, which writes Version before the records.
    LoadRecordLines(*section, 1, Items);
    return true;
}

bool TDataTvChannel::SaveToKey(TStringListKey& key) const
{
    TStringListEx section;
    TStringListEx::WriteInteger(section, "Version", kVersion);
    AppendRecordLines(Items, section);
    key.SetSection(kSection, section);
    return true;
}

void TDataTvChannel::ResetExtension()
{
    // ExtensionIndex and Extended are not saved, so only run-time state is reset.
    for (const auto& s : Items) {
        s->Extended = false;
        s->ExtensionIndex = -1;
    }
}

TDataTvChannelItem* TDataTvChannel::FindChannelEx(int channelEx, int mode) const
{
    for (const auto& s : Items)
        if (s->ChannelEx == channelEx && s->Mode == mode) return s.get();
    return nullptr;
}

int TDataTvChannel::IndexOfChannelEx(int channelEx) const
{
    // Mode is ignored here, so a station of another mode with that ChannelEx can be the one found.
    for (int i = 0; i < Items.Count(); ++i)
        if (Items.GetItem(i)->ChannelEx == channelEx) return i;
    return -1;
}
