/*
 * Stores and merges page read-state records. Each record kind knows its page identity, copies
 * itself only from a record of its own kind, and writes its own keys ahead of the shared DateTime
 * and Readed keys. Lists load one record per section line and save every record back. When a new
 * page list arrives, Readed flags are carried across by page identity before the old list is
 * replaced by copies of the new one.
 */
#include "tv/GetTvReadItem.h"

#include "support/StringListEx.h"
#include "tv/DataTvChannel.h"
#include "tv/RecordSection.h"

// --- records -------------------------------------------------------------------

void TGetTvReadItem::Assign(const TGetTvReadItem& source)
{
    DateTime.Assign(source.DateTime);
    Readed = source.Readed;
}

void TGetTvReadItem::SetFrom(const TDataTvChannelItem&) {}

bool TGetTvReadItem::Matches(const TDataTvChannelItem&) const { return false; }

bool TGetTvReadItem::SaveToStrings(TStringListEx& record) const
{
    DateTime.SaveToList("DateTime", record);
    TStringListEx::WriteBool(record, "Readed", Readed);
    return true;
}

bool TGetTvReadItem::LoadFromStrings(const TStringListEx& record)
{
    DateTime.LoadFromList("DateTime", record);
    Readed = TStringListEx::ReadBool(record, "Readed", Readed);
    return true;
}

void TGetTvReadItemAnalog::Assign(const TGetTvReadItem& source)
{
    // A source of another kind leaves Adr, Page and Reset as they were; only the base fields are
    // taken.
    if (auto* s = dynamic_cast<const TGetTvReadItemAnalog*>(&source)) {
        Adr = s->Adr;
        Page = s->Page;
        Reset = s->Reset;
    }
    TGetTvReadItem::Assign(source);
}

void TGetTvReadItemAnalog::SetFrom(const TDataTvChannelItem& station)
{
    Adr = station.AdrNo;
    Page = station.PageNo;
}

bool TGetTvReadItemAnalog::Matches(const TDataTvChannelItem& station) const
{
    // DateTime is ignored here, so a station matches a record of its page group at any date;
    // IndexOf below also compares DateTime.
    return Page == station.PageNo && Adr == station.AdrNo;
}

bool TGetTvReadItemAnalog::SaveToStrings(TStringListEx& record) const
{
    TStringListEx::WriteString(record, "Adr", Adr);
    TStringListEx::WriteInteger(record, "Page", Page);
    TStringListEx::WriteBool(record, "Reset", Reset);
    return TGetTvReadItem::SaveToStrings(record);
}

bool TGetTvReadItemAnalog::LoadFromStrings(const TStringListEx& record)
{
    // Each read falls back to the field's current value, so a key missing from the line leaves the
    // field unchanged.
    Adr = TStringListEx::ReadString(record, "Adr", Adr);
    Page = TStringListEx::ReadInteger(record, "Page", Page);
    Reset = TStringListEx::ReadBool(record, "Reset", Reset);
    return TGetTvReadItem::LoadFromStrings(record);
}

void TGetTvReadItemCS::Assign(const TGetTvReadItem& source)
{
    if (auto* s = dynamic_cast<const TGetTvReadItemCS*>(&source)) Channel = s->Channel;
    TGetTvReadItem::Assign(source);
}

void TGetTvReadItemCS::SetFrom(const TDataTvChannelItem& station) { Channel = station.ChannelEx; }

bool TGetTvReadItemCS::Matches(const TDataTvChannelItem& station) const
{
    return Channel == station.ChannelEx;
}

bool TGetTvReadItemCS::SaveToStrings(TStringListEx& record) const
{
    TStringListEx::WriteInteger(record, "Channel", Channel);
    return TGetTvReadItem::SaveToStrings(record);
}

bool TGetTvReadItemCS::LoadFromStrings(const TStringListEx& record)
{
    Channel = TStringListEx::ReadInteger(record, "Channel", Channel);
    return TGetTvReadItem::LoadFromStrings(record);
}

// --- lists ---------------------------------------------------------------------

namespace {

// Every record of fresh takes the read flag of old's record of the same page;
// then old becomes a copy of fresh.
template <class List>
void MergeFlags(List& old, List& fresh)
{
    // A page absent from old keeps the flag fresh already has. Example: old holds (A, 1, T) marked
    // read and fresh holds (A, 1, T) and (A, 2, T). The first becomes read and the second keeps
    // its own flag. Each lookup scans all of old.
    for (int i = 0; i < fresh.Count(); ++i) {
        auto& n = *fresh.GetItem(i);
        const int found = old.IndexOf(n);
        if (found >= 0) n.Readed = old.GetItem(found)->Readed;
    }
    // Old is cleared and refilled with copies, so fresh keeps its own records and both lists hold
    // the same pages afterwards.
    old.AssignItems(&fresh);
}

}  // namespace

bool TGetTvReadItems::IsNew(const TDataTvChannelItem& station) const
{
    for (const auto& record : *this)
        if (record->Matches(station)) return false;
    return true;
}

bool TGetTvReadItems::SaveToStrings(TStringListEx& section) const
{
    // Clearing first makes the section mirror the list exactly.
    section.Clear();
    AppendRecordLines(*this, section,
                      [](const TGetTvReadItem& item, TStringListEx& r) { item.SaveToStrings(r); });
    return true;
}

bool TGetTvReadItems::LoadFromStrings(const TStringListEx& section)
{
    // Nothing is cleared first, so loading into a list that already holds records appends to them.
    ForEachRecordLine(section, 0, [this](const TStringListEx& r) { AddItem()->LoadFromStrings(r); });
    return true;
}

void TGetTvReadItems::CopyItems(const TGetTvReadItems& other)
{
    // Self-copy is skipped because Clear would destroy the records being copied.
    if (&other == this) return;
    Clear();
    for (const auto& record : other) AddItem()->Assign(*record);
}

TGetTvReadItemAnalog* TGetTvReadTvAnalogItems::Add()
{
    auto record = std::make_unique<TGetTvReadItemAnalog>();
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
    TGetTvReadItemAnalog* p = record.get();
    Append(std::move(record));
    return p;
}

void TGetTvReadTvAnalogItems::AssignItems(const TGetTvReadItems* other)
{
    // Any list kind is accepted. Records of another kind arrive with their base fields only,
    // through TGetTvReadItemAnalog::Assign.
    if (other) CopyItems(*other);
}

int TGetTvReadTvAnalogItems::IndexOf(const TGetTvReadItemAnalog& r) const
{
    for (int i = 0; i < Count(); ++i) {
        const TGetTvReadItemAnalog& o = *GetItem(i);
        // DateTime must match to the second, so the same page at another date-time counts as a
        // different page and gets no flag.
        if (o.Adr == r.Adr && o.Page == r.Page && o.DateTime.Compare(r.DateTime) == 0) return i;
    }
    return -1;
}

void TGetTvReadTvAnalogItems::MergeReadFlags(TGetTvReadTvAnalogItems& fresh) { MergeFlags(*this, fresh); }

TGetTvReadItemCS* TGetTvReadCSItems::Add()
{
    auto record = std::make_unique<TGetTvReadItemCS>();
    TGetTvReadItemCS* p = record.get();
    Append(std::move(record));
    return p;
}

void TGetTvReadCSItems::AssignItems(const TGetTvReadItems* other)
{
    if (dynamic_cast<const TGetTvReadCSItems*>(other)) CopyItems(*other);
}

int TGetTvReadCSItems::IndexOf(const TGetTvReadItemCS& r) const
{
    for (int i = 0; i < Count(); ++i) {
        const TGetTvReadItemCS& o = *GetItem(i);
        if (o.Channel == r.Channel && o.DateTime.Compare(r.DateTime) == 0) return i;
    }
    return -1;
}

void TGetTvReadCSItems::MergeReadFlags(TGetTvReadCSItems& fresh) { MergeFlags(*this, fresh); }
