#pragma once
// The page read-state of the listing fetchers: one record per listing page
// (an OnTV Japan grid page of an area at a date-time, or a SkyPerfecTV!
// sheet of a station on a day) with its read flag, kept in the sections
// "TvA", "TvCsA" and "TvCs110" of temp/tmp_tv.ini. A new page list takes
// over the read flags of the pages it shares with the old one.
#include <memory>
#include <string>

#include "support/DateTimeCtrl.h"
#include "tv/OwnedList.h"

class TStringListEx;
class TDataTvChannelItem;

class TGetTvReadItem {
public:
    TGetTvReadItem() = default;
    virtual ~TGetTvReadItem() = default;
    TGetTvReadItem(const TGetTvReadItem&) = delete;
    TGetTvReadItem& operator=(const TGetTvReadItem&) = delete;

    bool Readed = false;      // "Readed": the page has been read
    TDateTimeCtrl DateTime;   // "DateTime": the page's date and time

    // From any page record: DateTime and Readed (subclasses add their own
    // fields when the source is of their kind).
    virtual void Assign(const TGetTvReadItem& source);
    // Takes the page group of a station (nothing here).
    virtual void SetFrom(const TDataTvChannelItem& station);
    // Whether the record is the page group of station (never here).
    virtual bool Matches(const TDataTvChannelItem& station) const;
    // "DateTime" and "Readed" (subclasses write their keys first). Gives true.
    virtual bool SaveToStrings(TStringListEx& record) const;
    // The same keys, the current values as defaults. Gives true.
    virtual bool LoadFromStrings(const TStringListEx& record);
};

// An OnTV Japan grid page: identity (Adr, Page, DateTime).
class TGetTvReadItemAnalog : public TGetTvReadItem {
public:
    std::string Adr;     // "Adr": the stations' AdrNo
    int Page = 0;        // "Page": the stations' PageNo
    bool Reset = false;  // "Reset": the stations' extension state starts afresh here

    void Assign(const TGetTvReadItem& source) override;
    void SetFrom(const TDataTvChannelItem& station) override;
    bool Matches(const TDataTvChannelItem& station) const override;
    bool SaveToStrings(TStringListEx& record) const override;
    bool LoadFromStrings(const TStringListEx& record) override;
};

// A SkyPerfecTV! or SkyPerfecTV!110 sheet: identity (Channel, DateTime).
class TGetTvReadItemCS : public TGetTvReadItem {
public:
    int Channel = 0;   // "Channel": the station's ChannelEx

    void Assign(const TGetTvReadItem& source) override;
    void SetFrom(const TDataTvChannelItem& station) override;
    bool Matches(const TDataTvChannelItem& station) const override;
    bool SaveToStrings(TStringListEx& record) const override;
    bool LoadFromStrings(const TStringListEx& record) override;
};

// Owns its records.
class TGetTvReadItems : public TOwnedList<TGetTvReadItem> {
public:
    virtual ~TGetTvReadItems() = default;

    // Appends a new record of the list's kind.
    virtual TGetTvReadItem* AddItem() = 0;
    // True when no record Matches station.
    bool IsNew(const TDataTvChannelItem& station) const;
    // Clears section, then one record line per record. Gives true.
    bool SaveToStrings(TStringListEx& section) const;
    // Appends one record per line of section. Gives true.
    bool LoadFromStrings(const TStringListEx& section);

protected:
    // Clear, then a copy of every record of other.
    void CopyItems(const TGetTvReadItems& other);
};

class TGetTvReadTvAnalogItems : public TGetTvReadItems {
public:
    TGetTvReadItemAnalog* Add();
    TGetTvReadItem* AddItem() override { return Add(); }
    TGetTvReadItemAnalog* GetItem(int index) const
    {
        return static_cast<TGetTvReadItemAnalog*>(TGetTvReadItems::GetItem(index));
    }
    // nullptr: nothing; else the list becomes copies of other's records.
    void AssignItems(const TGetTvReadItems* other);
    // The first record with the same Adr, Page and DateTime (seconds
    // included); -1 when none.
    int IndexOf(const TGetTvReadItemAnalog& record) const;
    // Every record of fresh takes the read flag of the old record of the
    // same page; then this list becomes a copy of fresh.
    void MergeReadFlags(TGetTvReadTvAnalogItems& fresh);
};

class TGetTvReadCSItems : public TGetTvReadItems {
public:
    TGetTvReadItemCS* Add();
    TGetTvReadItem* AddItem() override { return Add(); }
    TGetTvReadItemCS* GetItem(int index) const
    {
        return static_cast<TGetTvReadItemCS*>(TGetTvReadItems::GetItem(index));
    }
    // Only from another TGetTvReadCSItems; nothing for nullptr or another kind.
    void AssignItems(const TGetTvReadItems* other);
    // The first record with the same Channel and DateTime; -1 when none.
    int IndexOf(const TGetTvReadItemCS& record) const;
    void MergeReadFlags(TGetTvReadCSItems& fresh);
};
