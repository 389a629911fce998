#pragma once
// Sections made of one record line per item.
#include "support/StringListEx.h"

// Appends to section the joined record that save(item, record) fills for
// every item of items, in order.
template <class List, class Save>
void AppendRecordLines(const List& items, TStringListEx& section, Save save)
{
    TStringListEx record;
    for (const auto& item : items) {
        record.Clear();
        save(*item, record);
        section.Add(record.JoinText());
    }
}

// The same with the items' own SaveToList.
template <class List>
void AppendRecordLines(const List& items, TStringListEx& section)
{
    AppendRecordLines(items, section, [](const auto& item, TStringListEx& r) { item.SaveToList(r); });
}

// A section holding the record lines of items.
template <class List>
TStringListEx RecordLinesOf(const List& items)
{
    TStringListEx section;
    AppendRecordLines(items, section);
    return section;
}

// Splits every line of section from first on into a record and hands it to
// load(record).
template <class Load>
void ForEachRecordLine(const TStringListEx& section, int first, Load load)
{
    TStringListEx record;
    for (int i = first; i < section.Count(); ++i) {
        record.SplitText(section[i]);
        load(static_cast<const TStringListEx&>(record));
    }
}

// For every line of section from first on: list.Add() a new item and read it
// from the line's record.
template <class List>
void LoadRecordLines(const TStringListEx& section, int first, List& list)
{
    ForEachRecordLine(section, first, [&list](const TStringListEx& r) { list.Add()->LoadFromList(r); });
}
