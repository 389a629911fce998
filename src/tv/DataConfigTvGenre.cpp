/*
 * Reads, writes and copies genre rules, one record per line of the "TvGenre" section, filling
 * fields that a record lacks with per-genre defaults from a table indexed by genre code.
 * TDataConfigTvGenre clears its list before loading, and each rule's colour fields can be copied
 * or compared apart from its name and code.
 */
#include "tv/DataConfigTvGenre.h"

#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/RecordSection.h"

namespace {

// Indexed by genre code; GetTvGenreDefaultColorBack guards the index.
const TColor kDefaultBack[kTvGenreCount] = {
    0x00FFFFFF, 0x02ECD7FC, 0x02FCCEFC, 0x02CEFCFC, 0x02FCFCCE,
    0x02D7FCCE, 0x02CEEAFC, 0x02D7CEFC, 0x02CEFCFC, 0x00FFFFFF,
};

const char* const kSection = "TvGenre";
constexpr int kBrushStyleCount = 8;

}  // namespace

TColor GetTvGenreDefaultColorBack(int mode)
{
    if (mode < 0 || mode >= kTvGenreCount) return clWhite;
    return kDefaultBack[mode];
}

// --- TDataConfigTvGenreItem ----------------------------------------------------

void TDataConfigTvGenreItem::Assign(const TDataConfigTvGenreItem& s)
{
    Name = s.Name;
    Mode = s.Mode;
    ColorTitle = s.ColorTitle;
    ColorComment = s.ColorComment;
    AssignColors(s);
}

void TDataConfigTvGenreItem::AssignColors(const TDataConfigTvGenreItem& s)
{
    ColorBack = s.ColorBack;
    ColorBack2 = s.ColorBack2;
    BlushStyle = s.BlushStyle;
}

bool TDataConfigTvGenreItem::SameColors(const TDataConfigTvGenreItem& o) const
{
    return ColorBack == o.ColorBack && ColorBack2 == o.ColorBack2 && BlushStyle == o.BlushStyle;
}

bool TDataConfigTvGenreItem::LoadFromList(const TStringListEx& r)
{
    using L = TStringListEx;
    Name = L::ReadString(r, "Name", Name);
    const int mode = L::ReadInteger(r, "Mode", tgEtc);
    // Mode is read before ColorBack because the ColorBack default depends on it, and ColorBack2
    // then defaults to ColorBack: a record with Mode=12 and no colours gets tgEtc and that code's
    // default background for both.
    Mode = (mode >= 0 && mode < kTvGenreCount) ? static_cast<TTvGenre>(mode) : tgEtc;
    ColorBack = L::ReadColor(r, "ColorBack", GetTvGenreDefaultColorBack(Mode));
    ColorBack2 = L::ReadColor(r, "ColorBack2", ColorBack);
    const int style = L::ReadInteger(r, "BlushStyle", 0);
    // A style below 0 or of 8 or more becomes 0.
    BlushStyle = (style >= 0 && style < kBrushStyleCount) ? static_cast<std::uint8_t>(style) : 0;
    ColorTitle = L::ReadColor(r, "ColorTitle", clBlue);
    ColorComment = L::ReadColor(r, "ColorComment", clBlack);
    return true;
}

bool TDataConfigTvGenreItem::SaveToList(TStringListEx& r) const
{
    using L = TStringListEx;
    L::WriteString(r, "Name", Name);
    L::WriteInteger(r, "Mode", Mode);
    L::WriteColor(r, "ColorBack", ColorBack);
    L::WriteColor(r, "ColorBack2", ColorBack2);
    L::WriteInteger(r, "BlushStyle", BlushStyle);
    L::WriteColor(r, "ColorTitle", ColorTitle);
    L::WriteColor(r, "ColorComment", ColorComment);
    return true;
}

// --- TDataConfigTvGenreItems ---------------------------------------------------

TDataConfigTvGenreItem* TDataConfigTvGenreItems::Add()
{
    return Append(std::make_unique<TDataConfigTvGenreItem>());
}

void TDataConfigTvGenreItems::AssignItems(const TDataConfigTvGenreItems& other)
{
    // Without this check, Clear would empty the source before copying it.
    if (&other == this) return;
    Clear();
    for (const auto& rule : other) Add()->Assign(*rule);
}

int TDataConfigTvGenreItems::IndexOfMode(TTvGenre mode) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Mode == mode) return i;
    return -1;
}

TTvGenre TDataConfigTvGenreItems::GetModeByName(const std::string& text) const
{
    for (const auto& rule : *this)
        if (rule->Name == text) return rule->Mode;
    return tgEtc;
}

// --- TDataConfigTvGenre --------------------------------------------------------

bool TDataConfigTvGenre::LoadFromKey(const TStringListKey& key)
{
    // Cleared before the section check, so a missing section leaves no rules and gives false.
    Items.Clear();
    const TStringListEx* section = key.GetSection(kSection);
    if (!section) return false;
    // Passes 0 where the station table, whose section begins with a Version line, passes 1.
    LoadRecordLines(*section, 0, Items);
    return true;
}

bool TDataConfigTvGenre::SaveToKey(TStringListKey& key) const
{
    key.SetSection(kSection, RecordLinesOf(Items));
    return true;
}
