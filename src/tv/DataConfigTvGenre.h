#pragma once
// Genre rules: which genre word of the listing pages means which genre code,
// and the colours and pattern the guide grid draws each genre with. Kept in
// the section "TvGenre" of config.ini (the user's) and define.ini (defaults).
#include <cstdint>
#include <string>

#include "support/Color.h"
#include "tv/OwnedList.h"
#include "tv/TvGenre.h"

class TStringListEx;
class TStringListKey;

// The background a rule of genre code mode gets when its record has none;
// white for a code outside 0..9.
TColor GetTvGenreDefaultColorBack(int mode);

class TDataConfigTvGenreItem {
public:
    TDataConfigTvGenreItem() = default;
    TDataConfigTvGenreItem(const TDataConfigTvGenreItem&) = delete;
    TDataConfigTvGenreItem& operator=(const TDataConfigTvGenreItem&) = delete;

    std::string Name;             // "Name": the genre word as the pages write it
    TTvGenre Mode = 0;            // "Mode": the genre code (0..9)
    TColor ColorBack = 0;         // "ColorBack": cell background
    TColor ColorBack2 = 0;        // "ColorBack2": colour of the pattern
    std::uint8_t BlushStyle = 0;  // "BlushStyle": pattern 0..7 (platform::TBrushStyle order)
    TColor ColorTitle = 0;        // "ColorTitle"
    TColor ColorComment = 0;      // "ColorComment"

    // Name, Mode, ColorTitle, ColorComment, then AssignColors.
    void Assign(const TDataConfigTvGenreItem& source);
    // ColorBack, ColorBack2 and BlushStyle.
    void AssignColors(const TDataConfigTvGenreItem& source);
    bool SameColors(const TDataConfigTvGenreItem& other) const;

    // Reads a record: Name (current value as default), Mode (9; outside
    // 0..9 reads as 9), ColorBack (by Mode), ColorBack2 (ColorBack),
    // BlushStyle (0; outside 0..7 reads as 0), ColorTitle (clBlue),
    // ColorComment (clBlack). An unreadable colour takes its default.
    bool LoadFromList(const TStringListEx& record);
    // Name, Mode, ColorBack, ColorBack2, BlushStyle, ColorTitle, ColorComment.
    bool SaveToList(TStringListEx& record) const;
};

class TDataConfigTvGenreItems : public TOwnedList<TDataConfigTvGenreItem> {
public:
    // Appends a new rule (empty name, every number 0).
    TDataConfigTvGenreItem* Add();
    // The list becomes copies of other's rules.
    void AssignItems(const TDataConfigTvGenreItems& other);
    // Position of the first rule of that code; -1 when none.
    int IndexOfMode(TTvGenre mode) const;
    // The Mode of the first rule whose Name equals text byte for byte; 9
    // when none does.
    TTvGenre GetModeByName(const std::string& text) const;
};

class TDataConfigTvGenre {
public:
    TDataConfigTvGenre() = default;
    TDataConfigTvGenre(const TDataConfigTvGenre&) = delete;
    TDataConfigTvGenre& operator=(const TDataConfigTvGenre&) = delete;

    TDataConfigTvGenreItems Items;

    void Assign(const TDataConfigTvGenre& source) { Items.AssignItems(source.Items); }
    // Clears the rules, then reads one per line of the section "TvGenre";
    // gives whether the section was there.
    bool LoadFromKey(const TStringListKey& key);
    // Writes the section "TvGenre". Gives true.
    bool SaveToKey(TStringListKey& key) const;
};
