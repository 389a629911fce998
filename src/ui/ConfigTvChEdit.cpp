/*
 * Edits a station table in place for the station settings pages. Checking a station adds it and,
 * from a fetched list, the hidden rest of its grid-page group; unchecking hides it and drops the
 * whole group once none of it is visible. Kind lookups use a fixed five-entry table whose index is
 * the kind list's row.
 */
#include "ui/ConfigTvChEdit.h"

#include "support/SjisUtil.h"

namespace {

const TConfigTvChKind kKinds[kConfigTvChKinds] = {
    {"地上アナログ／デジタル", tcmAnalog, "地上/地デジ/BSアナログ"},
    {"ＢＳデジタル", tcmBsDigital, "BSデジタル"},
    {"スカパー！", tcmCs, "スカパー！"},
    {"スカパー110°", tcmCs110, "スカパー110"},
    {"ＣＡＴＶ", tcmCatv, "CATV"},
};

}  // namespace

const TConfigTvChKind& ConfigTvChKind(int item)
{
    // No range check: item must lie in 0..kConfigTvChKinds-1.
    return kKinds[item];
}

int ConfigTvChKindOfMode(int mode)
{
    for (int i = 0; i < kConfigTvChKinds; ++i)
        if (kKinds[i].Mode == mode)
            return i;
    return -1;
}

std::array<bool, kConfigTvChKinds> ConfigTvChKindsInUse(const TDataTvChannelItems& table)
{
    std::array<bool, kConfigTvChKinds> used{};
    for (const auto& s : table) {
        int item = ConfigTvChKindOfMode(s->Mode);
        if (item >= 0)
            used[static_cast<size_t>(item)] = true;
    }
    return used;
}

bool SameStationGroup(const TDataTvChannelItem& a, const TDataTvChannelItem& b)
{
    return a.AdrNo == b.AdrNo && a.PageNo == b.PageNo;
}

void CheckGroupStation(TDataTvChannelItems& table, const TDataTvChannelItem& s, const TDataTvChannelItems* fetched)
{
    // Already in the table: it is only made visible and fetched is not consulted.
    int index = table.IndexOfChannel(s);
    if (index >= 0) {
        table.GetItem(index)->Visible = true;
        return;
    }
    TDataTvChannelItem* added = table.Add();
    added->Assign(s);
    added->Visible = true;
    if (!fetched)
        return;
    for (const auto& f : *fetched) {
        // Skips other groups and stations already held, s itself included since it was just
        // appended.
        if (!SameStationGroup(*f, s) || table.IndexOfChannel(*f) >= 0)
            continue;
        TDataTvChannelItem* companion = table.Add();
        companion->Assign(*f);
        companion->Visible = false;
    }
}

void UncheckGroupStation(TDataTvChannelItems& table, const TDataTvChannelItem& s)
{
    int index = table.IndexOfChannel(s);
    if (index >= 0)
        table.GetItem(index)->Visible = false;
    // A visible member remains, so the group stays in the table.
    for (const auto& t : table)
        if (t->Visible && SameStationGroup(*t, s))
            return;
    // Runs backwards so Delete does not shift indices still to be visited; the now hidden s goes
    // too.
    for (int i = table.Count() - 1; i >= 0; --i)
        if (SameStationGroup(*table.GetItem(i), s))
            table.Delete(i);
}

bool ConfigTvChAreaInUse(const TDataTvChannelItems& table, const std::string& code, bool visibleOnly)
{
    for (const auto& s : table)
        if (s->AdrNo == code && (s->Visible || !visibleOnly))
            return true;
    return false;
}

bool ConfigTvChVisibleByModeEx(const TDataTvChannelItems& table, const TDataTvChannelItem& candidate, int mode)
{
    int index = table.IndexOfModeChannelEx(candidate, mode);
    return index >= 0 && table.GetItem(index)->Visible;
}

std::string ConfigTvChZipText(const std::string& typed)
{
    std::string out;
    for (size_t i = 0; i < typed.size();) {
        unsigned char b = static_cast<unsigned char>(typed[i]);
        // A lead byte at the very end, lacking its trail byte, is copied as one byte.
        if (IsSjisLeadByte(b) && i + 1 < typed.size()) {
            unsigned char t = static_cast<unsigned char>(typed[i + 1]);
            // The full-width digits are 0x82 0x4F to 0x58 in order; for example 0x82 0x52 gives
            // '0' + 3, that is '3'.
            if (b == 0x82 && t >= 0x4F && t <= 0x58)
                out += static_cast<char>('0' + (t - 0x4F));
            else
                out.append(typed, i, 2);
            // Other double-byte characters are copied whole, so a trail byte is never read as a
            // lead byte.
            i += 2;
        } else {
            out += typed[i];
            ++i;
        }
    }
    return out;
}
