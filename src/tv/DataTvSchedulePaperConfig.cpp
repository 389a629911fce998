/*
 * Keeps the grid layout in two settings sections: one holds the row and column counts, the other a
 * record line per column naming its station by table position, ChannelTv and ChannelEx.
 * LoadFromKey reads both, or falls back to SetDefault when either is missing; SetDefault lays out
 * one column per visible station in table order. Assign and AssignItems copy deeply, building new
 * column objects, so the source can be changed or dropped afterwards.
 */
#include "tv/DataTvSchedulePaperConfig.h"

#include "support/StringListEx.h"
#include "support/StringListKey.h"
#include "tv/DataTvChannel.h"
#include "tv/RecordSection.h"

namespace {

const char* const kSizeSection = "TvPaperColumn";
const char* const kColumnSection = "TvPaperColumnChannel";
constexpr int kDefaultSize = 6;

}  // namespace

void TDataTvSchedulePaperColumnItem::Assign(const TDataTvSchedulePaperColumnItem& s)
{
    ChannelIndex = s.ChannelIndex;
    ChannelEx = s.ChannelEx;
    ChannelTv = s.ChannelTv;
}

bool TDataTvSchedulePaperColumnItem::LoadFromList(const TStringListEx& r)
{
    ChannelIndex = TStringListEx::ReadInteger(r, "ChannelIndex", ChannelIndex);
    ChannelTv = TStringListEx::ReadInteger(r, "ChannelTv", ChannelTv);
    ChannelEx = TStringListEx::ReadInteger(r, "ChannelEx", ChannelEx);
    return true;
}

bool TDataTvSchedulePaperColumnItem::SaveToList(TStringListEx& r) const
{
    TStringListEx::WriteInteger(r, "ChannelIndex", ChannelIndex);
    TStringListEx::WriteInteger(r, "ChannelTv", ChannelTv);
    TStringListEx::WriteInteger(r, "ChannelEx", ChannelEx);
    return true;
}

TDataTvSchedulePaperColumnItem* TDataTvSchedulePaperColumnItems::Add()
{
    return Append(std::make_unique<TDataTvSchedulePaperColumnItem>());
}

void TDataTvSchedulePaperColumnItems::AssignItems(const TDataTvSchedulePaperColumnItems& other)
{
    // Without this guard Clear would empty other before it is copied, leaving the list empty.
    if (&other == this) return;
    Clear();
    for (const auto& column : other) Add()->Assign(*column);
}

void TDataTvSchedulePaperConfig::Assign(const TDataTvSchedulePaperConfig& source)
{
    ColCount = source.ColCount;
    RowCount = source.RowCount;
    Columns.AssignItems(source.Columns);
}

bool TDataTvSchedulePaperConfig::LoadFromKey(const TStringListKey& key, const TDataTvChannel& stations)
{
    const TStringListEx* size = key.GetSection(kSizeSection);
    const TStringListEx* columns = key.GetSection(kColumnSection);
    if (!size || !columns) return SetDefault(stations);
    // Missing counts fall back to 6, not to the current values, unlike the column keys in
    // LoadFromList.
    RowCount = TStringListEx::ReadInteger(*size, "RowCount", kDefaultSize);
    ColCount = TStringListEx::ReadInteger(*size, "ColCount", kDefaultSize);
    if (columns->Count() > 0) {
        Columns.Clear();
        LoadRecordLines(*columns, 0, Columns);
    }
    return false;
}

bool TDataTvSchedulePaperConfig::SaveToKey(TStringListKey& key) const
{
    TStringListEx size;
    TStringListEx::WriteInteger(size, "RowCount", RowCount);
    TStringListEx::WriteInteger(size, "ColCount", ColCount);
    key.SetSection(kSizeSection, size);
    // Both sections are written on every save, the column section even when Columns is empty.
    key.SetSection(kColumnSection, RecordLinesOf(Columns));
    return true;
}

bool TDataTvSchedulePaperConfig::SetDefault(const TDataTvChannel& stations)
{
    RowCount = kDefaultSize;
    ColCount = kDefaultSize;
    Columns.Clear();
    // i runs over every station, hidden ones too, so ChannelIndex is the table position: stations
    // visible, hidden, visible give two columns with ChannelIndex 0 and 2.
    for (int i = 0; i < stations.Items.Count(); ++i) {
        const TDataTvChannelItem& s = *stations.Items.GetItem(i);
        if (!s.Visible) continue;
        TDataTvSchedulePaperColumnItem* column = Columns.Add();
        column->ChannelIndex = i;
        column->ChannelTv = s.ChannelTv;
        column->ChannelEx = s.ChannelEx;
    }
    return true;
}
