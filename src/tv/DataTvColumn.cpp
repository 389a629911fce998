#include "tv/DataTvColumn.h"

#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/RecordSection.h"

namespace {

const char* const kSection = "TvColumn";

// The next positional field; a record that has run out gives 0.
int PopIntegerOrZero(TStringListEx& record)
{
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
    if (&other == this) return;
    Clear();
    for (const auto& column : other) Add()->Assign(*column);
}

bool TDataTvColumn::LoadFromKey(const TStringListKey& key)
{
    Items.Clear();
    const TStringListEx* section = key.GetSection(kSection);
    if (!section) return true;
    LoadRecordLines(*section, 0, Items);
    return true;
}

bool TDataTvColumn::SaveToKey(TStringListKey& key) const
{
    key.SetSection(kSection, RecordLinesOf(Items));
    return true;
}
