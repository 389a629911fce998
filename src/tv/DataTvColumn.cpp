/*
 * Reads and writes the list columns of the "TvColumn" section of a TStringListKey. Each section
 * line is split into a positional record, and one TDataTvColumnItem pops it in the order Comment,
 * Caption, Mode, Width; saving pushes the fields in that same order. LoadFromKey keeps at most
 * kMaxColumns columns and holds any further lines unchanged in ignored_. SaveToKey writes those
 * lines after the columns' record lines, so a load followed by a save keeps them.
 */
#include "tv/DataTvColumn.h"

#include <algorithm>

#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/RecordSection.h"

namespace {

const char* const kSection = "TvColumn";

// The next positional field; a record that has run out gives 0.
int PopIntegerOrZero(TStringListEx& record)
{
    // Mode and Width are optional trailing fields, so a record holding only the two strings gives
    // 0 for both rather than failing.
    return record.IsEmpty() ? 0 : record.PopInteger();
}

}  // namespace

void TDataTvColumnItem::Assign(const TDataTvColumnItem& s)
{
    Comment = s.Comment;
    Caption = s.Caption;
    Mode = s.Mode;
    Width = s.Width;
}

// The record is taken by value, so popping uses up a copy and leaves the caller's list unchanged.
void TDataTvColumnItem::LoadFromList(TStringListEx record)
{
    Comment = record.PopString();
    Caption = record.PopString();
    Mode = PopIntegerOrZero(record);
    Width = PopIntegerOrZero(record);
}

void TDataTvColumnItem::SaveToList(TStringListEx& record) const
{
    record.PushString(Comment);
    record.PushString(Caption);
    record.PushInteger(Mode);
    record.PushInteger(Width);
}

TDataTvColumnItem* TDataTvColumnItems::Add() { return Append(std::make_unique<TDataTvColumnItem>()); }

void TDataTvColumnItems::AssignItems(const TDataTvColumnItems& other)
{
    // Without this guard, Clear would empty the source before the copy loop reads it.
    if (&other == this) return;
    Clear();
    for (const auto& column : other) Add()->Assign(*column);
}

void TDataTvColumn::Assign(const TDataTvColumn& source)
{
    if (&source == this) return;
    Items.AssignItems(source.Items);
    ignored_.Assign(source.ignored_);
}

bool TDataTvColumn::LoadFromKey(const TStringListKey& key)
{
    Items.Clear();
    ignored_.Clear();
    const TStringListEx* section = key.GetSection(kSection);
    // A key without the section loads successfully with no columns and nothing ignored.
    if (!section) return true;
    // For example, a section of 300 lines gives 256 columns and 44 ignored lines.
    const int used = std::min(section->Count(), kMaxColumns);
    TStringListEx record;
    for (int i = 0; i < used; ++i) {
        record.SplitText((*section)[i]);
        Items.Add()->LoadFromList(record);
    }
    ignored_.Reserve(section->Count() - used);
    for (int i = used; i < section->Count(); ++i) ignored_.Add((*section)[i]);
    return true;
}

bool TDataTvColumn::SaveToKey(TStringListKey& key) const
{
    TStringListEx section = RecordLinesOf(Items);
    section.Reserve(section.Count() + ignored_.Count());
    for (const std::string& line : ignored_) section.Add(line);
    key.SetSection(kSection, std::move(section));
    return true;
}
