#pragma once
// The columns of the programme list: caption, width and kind of each (the
// section "TvColumn" of define.ini, one positional record a column).
#include <string>

#include "support/StringListEx.h"
#include "tv/OwnedList.h"

class TStringListKey;

// What a list column shows (the low seven bits of TDataTvColumnItem::Mode).
enum TTvListColumnKind : int {
    tlcReserve = 0,     // reservation mark
    tlcExtended = 1,    // extension mark
    tlcDate = 2,
    tlcStart = 3,
    tlcMinutes = 4,     // duration in minutes
    tlcChannel = 5,     // station name
    tlcStatus = 6,      // status marks
    tlcTitle = 7,
    tlcTalkNo = 8,
    tlcTalkMax = 9,
    tlcGenre = 10,      // genre key
};

class TDataTvColumnItem {
public:
    TDataTvColumnItem() = default;
    TDataTvColumnItem(const TDataTvColumnItem&) = delete;
    TDataTvColumnItem& operator=(const TDataTvColumnItem&) = delete;

    int Width = 0;         // pixels
    int Mode = 0;          // column kind in the low seven bits
    std::string Caption;   // header text
    std::string Comment;   // description, not shown

    TTvListColumnKind Kind() const { return static_cast<TTvListColumnKind>(Mode & 0x7F); }
    void Assign(const TDataTvColumnItem& source);
    // Positional record: Comment, Caption, Mode, Width. A missing field
    // gives "" or 0.
    void LoadFromList(TStringListEx record);
    void SaveToList(TStringListEx& record) const;
};

class TDataTvColumnItems : public TOwnedList<TDataTvColumnItem> {
public:
    TDataTvColumnItem* Add();
    void AssignItems(const TDataTvColumnItems& other);
};

class TDataTvColumn {
public:
    TDataTvColumn() = default;
    TDataTvColumn(const TDataTvColumn&) = delete;
    TDataTvColumn& operator=(const TDataTvColumn&) = delete;

    // The most columns read from the section. A real definition has one
    // column per kind; every line is a panel of the list's header, so a
    // damaged file with many thousands of lines is cut here.
    static constexpr int kMaxColumns = 256;

    TDataTvColumnItems Items;

    // The columns and the lines left over.
    void Assign(const TDataTvColumn& source);
    // Clears the columns, then one per line of the section "TvColumn", at
    // most kMaxColumns; the lines after them are kept as they stand.
    bool LoadFromKey(const TStringListKey& key);
    // The columns' records, then the lines left over, in their order.
    bool SaveToKey(TStringListKey& key) const;
    // The lines of the section that LoadFromKey left over.
    int IgnoredCount() const { return ignored_.Count(); }

private:
    TStringListEx ignored_;
};
