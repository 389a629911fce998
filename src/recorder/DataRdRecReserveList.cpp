/*
 * Name tables that turn each option code into the text stored in reservation records and back,
 * with caption and mail-code tables, and the copying, storing and look-ups of option list entries.
 * Each Names() builds its table once as a function-local static. Name falls back to the table's
 * fallback code for an unknown code, and FromName does the same for an unknown text, so reading
 * never fails. The mail codes and captions give "" outside their tables.
 */
#include "recorder/DataRdRecReserveList.h"

namespace {

// Rates 3 and 4 are MN1.0 and MN1.4; from 5 on one rate per 0.2 Mbps from
// MN2.0 up to 41, MN9.2. The rate in tenths of a Mbps.
int ManualRateTenths(int code)
{
    if (code == 3) return 10;
    if (code == 4) return 14;
    // For example, code 10 gives 20 + 2*5 = 30, that is MN3.0.
    return 20 + 2 * (code - 5);
}

constexpr int kFirstManualRate = 3;
constexpr int kLastManualRate = 41;
// 46 = 3 named rates + 39 manual rates (codes 3..41) + 4 named rates, checked by the static_assert
// in RateMailCode.
constexpr int kRateCount = 46;

// The rate names, with or without the point in the manual rates.
std::vector<std::string> RateTexts(bool withPoint)
{
    // Codes 0..2 come first, then the manual codes 3..41, then A1, A2, DL and SAVE as codes
    // 42..45.
    std::vector<std::string> names = {"SP", "LP", "Just"};
    for (int code = kFirstManualRate; code <= kLastManualRate; ++code) {
        const int tenths = ManualRateTenths(code);
        // The tenths are split around the optional point: 14 gives "MN1.4" with it and "MN14"
        // without it.
        names.push_back("MN" + std::to_string(tenths / 10) + (withPoint ? "." : "") +
                        std::to_string(tenths % 10));
    }
    for (const char* name : {"A1", "A2", "DL", "SAVE"}) names.push_back(name);
    return names;
}

std::string TableText(const std::vector<std::string>& table, int code)
{
    // A negative code or one past the end gives "".
    return code >= 0 && code < static_cast<int>(table.size()) ? table[static_cast<size_t>(code)]
                                                               : std::string();
}

}  // namespace

// --- TRdModeNames ---

TRdModeNames::TRdModeNames(std::vector<std::string> names, int fallback)
    : names_(std::move(names)), fallback_(fallback)
{
}

const std::string& TRdModeNames::Name(int code) const
{
    // An unknown code names the fallback entry, so the fallback must be a valid index. For
    // example, the channel table's Name(9) gives "UVA".
    return names_[static_cast<size_t>(Contains(code) ? code : fallback_)];
}

int TRdModeNames::FromName(const std::string& text) const
{
    // Linear search in which the first exact match wins; an unknown text gives the fallback, for
    // example 4 in the priority table.
    for (int i = 0; i < Count(); ++i)
        if (names_[static_cast<size_t>(i)] == text) return i;
    return fallback_;
}

const TRdModeNames& TRdRateNames::Names()
{
    static const TRdModeNames names(RateTexts(true), 0);
    return names;
}

const TRdModeNames& TRdAudioNames::Names()
{
    static const TRdModeNames names({"M1", "M2", "PCM"}, 0);
    return names;
}

const TRdModeNames& TRdChannelNames::Names()
{
    // Unlike most tables, an unknown channel kind falls back to 1 instead of 0.
    static const TRdModeNames names({"ETC", "UVA", "BSA", "Line", "CS", "UVD", "BSD", "CS110"}, 1);
    return names;
}

const TRdModeNames& TRdGenreNames::Names()
{
    static const TRdModeNames names = [] {
        std::vector<std::string> keys;
        for (int genre = 0; genre < kTvGenreCount; ++genre)
            keys.push_back(GetTvGenreKey(static_cast<TTvGenre>(genre)));
        // Indexed by genre code; an unknown key reads as tgEtc.
        return TRdModeNames(std::move(keys), tgEtc);
    }();
    return names;
}

const TRdModeNames& TRdMediaNames::Names()
{
    static const TRdModeNames names({"HDD", "DVD", "AB面"}, 0);
    return names;
}

const TRdModeNames& TRdDvdrNames::Names()
{
    static const TRdModeNames names({"OFF", "Main", "Sub"}, 0);
    return names;
}

const TRdModeNames& TRdAspectNames::Names()
{
    static const TRdModeNames names({"4:3", "16:9"}, 0);
    return names;
}

const TRdModeNames& RdOnOffNames()
{
    static const TRdModeNames names({"OFF", "ON"}, 0);
    return names;
}

const TRdModeNames& TRdLineVoiceNames::Names()
{
    static const TRdModeNames names({"Stereo", "Left", "Right", "L_AND_R"}, 0);
    return names;
}

const TRdModeNames& TRdEncodeNames::Names()
{
    static const TRdModeNames names({"R1", "R2", "TS1", "TS2", "VR"}, 0);
    return names;
}

const TRdModeNames& TRdDvdChapterNames::Names()
{
    static const TRdModeNames names({"OFF", "5", "10", "15", "20"}, 0);
    return names;
}

const TRdModeNames& TRdRecPriorityNames::Names()
{
    // An unknown priority falls back to 4, the last entry.
    static const TRdModeNames names({"Higher", "High", "Normal", "Low", "User"}, 4);
    return names;
}

std::string RateMailCode(int code)
{
    // The same generator without the point, so code 4 gives "MN14".
    static const std::vector<std::string> codes = RateTexts(false);
    static_assert(kRateCount == 3 + (kLastManualRate - kFirstManualRate + 1) + 4, "rate table");
    return TableText(codes, code);
}

std::string AudioMailCode(int code)
{
    static const std::vector<std::string> codes = {"A", "B", "C"};
    return TableText(codes, code);
}

std::string ChannelKindCaption(int code)
{
    static const std::vector<std::string> captions = {
        "その他", "地上アナログ", "ＢＳアナログ", "外部入力",
        "スカパー", "地上デジタル", "ＢＳデジタル", "スカパー110°"};
    return TableText(captions, code);
}

std::string RecPriorityModeCaption(int code)
{
    static const std::vector<std::string> captions = {"最優先", "優先", "普通", "非優先", "指定"};
    return TableText(captions, code);
}

// --- TDataRdRecReserveListItem ---

void TDataRdRecReserveListItem::Assign(const TDataRdRecReserveListItem& source)
{
    NameList = source.NameList;
    NameInfo = source.NameInfo;
    Value = source.Value;
}

bool TDataRdRecReserveListItem::LoadFromList(const TStringListEx& record)
{
    // The current values serve as defaults, so a missing key leaves its field unchanged.
    NameList = record.ReadString("NameList", NameList);
    NameInfo = record.ReadString("NameInfo", NameInfo);
    Value = record.ReadString("Value", Value);
    return true;
}

bool TDataRdRecReserveListItem::SaveToList(TStringListEx& record) const
{
    record.WriteString("NameList", NameList);
    record.WriteString("NameInfo", NameInfo);
    record.WriteString("Value", Value);
    return true;
}

// --- TDataRdRecReserveListItemsEx ---

int TDataRdRecReserveListItemsEx::IndexOfValue(const std::string& text) const
{
    // Exact comparison; the first match wins, and -1 means no entry has that text.
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->Value == text) return i;
    return -1;
}

int TDataRdRecReserveListItemsEx::IndexOfName(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->NameList == text) return i;
    return -1;
}

// --- special look-ups ---

int TDataRdRecReserveGenreItems::ValueOfGenre(TTvGenre genre) const
{
    // A genre with no entry gives tgEtc, while an entry whose Value is not an integer gives 0.
    const TDataRdRecReserveGenreItem* item = ItemOfMode(genre);
    if (!item) return tgEtc;
    int value = 0;
    return TStringListEx::TextToInteger(item->Value, value) ? value : 0;
}

TDataRdRecReserveChannelItemsEx& TDataRdRecReserveChannel::ItemsOfMode(int kind)
{
    // The result is the member ItemsEx itself, so the next call replaces the contents of a list
    // returned earlier.
    ItemsEx.Clear();
    for (int i = 0; i < Items.Count(); ++i) {
        TDataRdRecReserveChannelItem* item = Items.GetItem(i);
        if (item->Mode == kind) ItemsEx.Add(item);
    }
    return ItemsEx;
}
