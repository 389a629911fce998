/*
 * Loads, saves and derives the newspaper grid's settings. The page size is kept as two integers in
 * one section and the columns as one record per line in another, both in the key file that
 * GetFileName names. Changing TopHour recomputes the visible window from BaseTime, and changing
 * ReadDay or OldDay recomputes RangeEnd. The setters must therefore be used instead of the fields
 * whenever the derived times matter. A missing or unreadable file falls back to the visible
 * stations of the model root's station table.
 */
#include "views/PanelTvProgramColumnConfig.h"

#include "app/DM.h"
#include "app/DataConfig.h"
#include "platform/Files.h"
#include "support/FileLocations.h"
#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataTvChannel.h"

namespace {

const char* const kSectionPage = "TvProgColumn";
const char* const kSectionColumns = "TvProgColumnChannel";
constexpr int kDefaultPageSize = 6;

// A page size as stored. The grid steps, paints and scrolls by these counts
// hour by hour and column by column, so a value the window cannot show
// (below one, or above the largest page) reads as the default.
int ReadPageSize(const TStringListEx& section, const char* name)
{
    const int value = section.ReadInteger(name, kDefaultPageSize);
    // For example, a stored 0 or 60 reads as 6, while 1 and 48 are kept as they are.
    return value < 1 || value > TPanelTvProgramColumnConfig::kMaxPageSize ? kDefaultPageSize : value;
}

}  // namespace

// --- TPanelTvProgramColumnConfigItem ---

void TPanelTvProgramColumnConfigItem::Assign(const TPanelTvProgramColumnConfigItem& source)
{
    ChannelIndex = source.ChannelIndex;
    ChannelTv = source.ChannelTv;
    ChannelEx = source.ChannelEx;
}

bool TPanelTvProgramColumnConfigItem::LoadFromList(const TStringListEx& record)
{
    // A new column is all zeros, so a key missing from the record reads as 0.
    ChannelIndex = record.ReadInteger("ChannelIndex", ChannelIndex);
    ChannelTv = record.ReadInteger("ChannelTv", ChannelTv);
    ChannelEx = record.ReadInteger("ChannelEx", ChannelEx);
    return true;
}

bool TPanelTvProgramColumnConfigItem::SaveToList(TStringListEx& record) const
{
    record.WriteInteger("ChannelIndex", ChannelIndex);
    record.WriteInteger("ChannelTv", ChannelTv);
    record.WriteInteger("ChannelEx", ChannelEx);
    return true;
}

// --- TPanelTvProgramColumnConfigItems ---

TPanelTvProgramColumnConfigItem* TPanelTvProgramColumnConfigItems::Add()
{
    items_.push_back(std::make_unique<TPanelTvProgramColumnConfigItem>());
    return items_.back().get();
}

void TPanelTvProgramColumnConfigItems::Delete(int index)
{
    items_.erase(items_.begin() + index);
}

void TPanelTvProgramColumnConfigItems::CopyFrom(const TPanelTvProgramColumnConfigItems& other)
{
    // Copying onto itself would clear the source before reading it and leave no columns.
    if (&other == this) return;
    Clear();
    for (const auto& item : other.items_) Add()->Assign(*item);
}

bool TPanelTvProgramColumnConfigItems::LoadFromStrings(const TStringListEx& section)
{
    // An empty section keeps the current columns and gives false; LoadFromFile has already cleared
    // them, so there it means none.
    if (section.IsEmpty()) return false;
    Clear();
    TStringListEx record;
    for (const std::string& line : section) {
        record.SplitText(line);
        Add()->LoadFromList(record);
    }
    return true;
}

bool TPanelTvProgramColumnConfigItems::SaveToStrings(TStringListEx& lines) const
{
    // Appends to lines without clearing them first; SaveToFile passes a fresh list.
    for (const auto& item : items_) {
        TStringListEx record;
        item->SaveToList(record);
        lines.Add(record.JoinText());
    }
    return true;
}

// --- TPanelTvProgramColumnConfig ---

TPanelTvProgramColumnConfig::TPanelTvProgramColumnConfig()
{
    // BaseTime is set first because SetReadDay (through UpdateRange) and UpdateWindow both derive
    // their times from it.
    BaseTime.SetNow();
    SetReadDay(DM && DM->Config ? DM->Config->Normal.ReadDayClamped() : 0);
    UpdateWindow();
}

void TPanelTvProgramColumnConfig::Assign(const TPanelTvProgramColumnConfig& source)
{
    ColCount = source.ColCount;
    RowCount = source.RowCount;
    Items.CopyFrom(source.Items);
    Changed();
}

std::string TPanelTvProgramColumnConfig::GetFileName()
{
    return GetTempFolder() + "tmp_TvProgramColumn.ini";
}

bool TPanelTvProgramColumnConfig::LoadFromFile()
{
    // Cleared first, so a file without a column section leaves no columns rather than the previous
    // ones.
    Items.Clear();
    TStringListKey key;
    if (File.Load(GetFileName(), key) != TFileRead::Read) {
        SetDefaultChannels();
        return false;
    }
    // A file without the page section keeps RowCount and ColCount as they were.
    if (const TStringListEx* page = key.GetSection(kSectionPage)) {
        RowCount = ReadPageSize(*page, "RowCount");
        ColCount = ReadPageSize(*page, "ColCount");
    }
    if (const TStringListEx* columns = key.GetSection(kSectionColumns)) Items.LoadFromStrings(*columns);
    return true;
}

bool TPanelTvProgramColumnConfig::SaveToFile() const
{
    TStringListKey key;
    TStringListEx page;
    page.WriteInteger("RowCount", RowCount);
    page.WriteInteger("ColCount", ColCount);
    key.SetSection(kSectionPage, page);
    TStringListEx columns;
    Items.SaveToStrings(columns);
    key.SetSection(kSectionColumns, columns);
    return File.Save(GetFileName(), key);
}

bool TPanelTvProgramColumnConfig::SetDefaultChannels()
{
    if (DM && DM->Config) return SetDefaultChannels(DM->Config->Channel);
    Items.Clear();
    return true;
}

bool TPanelTvProgramColumnConfig::SetDefaultChannels(const TDataTvChannel& channels)
{
    Items.Clear();
    for (const auto& station : channels.Items) {
        // Hidden stations get no column, and ChannelIndex stays 0 for every column made here.
        if (!station->Visible) continue;
        TPanelTvProgramColumnConfigItem* column = Items.Add();
        column->ChannelTv = station->ChannelTv;
        column->ChannelEx = station->ChannelEx;
    }
    return true;
}

void TPanelTvProgramColumnConfig::SetTopHour(int value)
{
    TopHour = value;
    UpdateWindow();
}

void TPanelTvProgramColumnConfig::SetReadDay(int value)
{
    ReadDay = value;
    UpdateRange();
}

void TPanelTvProgramColumnConfig::SetOldDay(int value)
{
    OldDay = value;
    UpdateRange();
}

void TPanelTvProgramColumnConfig::UpdateWindow()
{
    WindowStart.Assign(BaseTime);
    // For example, BaseTime 05:00 with TopHour 3 and RowCount 6 gives a window from 08:00 to
    // 14:00.
    WindowStart.IncHour(TopHour);
    WindowEnd.Assign(WindowStart);
    WindowEnd.IncHour(RowCount);
}

void TPanelTvProgramColumnConfig::UpdateRange()
{
    RangeEnd.Assign(BaseTime);
    // ReadDay 7 and OldDay 1 put RangeEnd eight days after BaseTime.
    RangeEnd.IncDay(ReadDay);
    RangeEnd.IncDay(OldDay);
}
