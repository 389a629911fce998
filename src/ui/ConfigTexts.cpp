/*
 * Builds display texts for the settings pages and checks name lists before the names become INI
 * section keys. Each check walks the names in order and returns at the first refusal, so a
 * TNameCheck reports one entry only. Every name comparison goes through TStringListEx::SameName.
 */
#include "ui/ConfigTexts.h"

#include "recorder/DataRdRecReserveInfo.h"
#include "recorder/DataRdRecReserveList.h"
#include "support/StringListEx.h"
#include "tv/TvGenre.h"

namespace {

constexpr size_t kChannelKindWidth = 24;
constexpr size_t kGenreNameWidth = 30;

bool HasLineBreak(const std::string& name) { return name.find_first_of("\r\n") != std::string::npos; }

bool Same(const std::string& a, const std::string& b) { return TStringListEx::SameName(a, b); }

std::string Quoted(const std::string& name) { return "「" + name + "」"; }

// The position of an earlier name equal to names[i], or -1.
int EarlierSame(const std::vector<std::string>& names, size_t i)
{
    // Only earlier positions are searched, so of two equal names the later one is the one
    // reported.
    for (size_t j = 0; j < i; ++j)
        if (Same(names[i], names[j])) return static_cast<int>(j);
    return -1;
}

// The position of another name that, followed by one of suffixes, gives
// names[i]; -1 when none.
int OtherWithSuffix(const std::vector<std::string>& names, size_t i, const std::vector<std::string>& suffixes)
{
    // Example with suffix "_Encode": for names {"A", "A_Encode"}, position 1 is refused and points
    // at 0, while position 0 passes because "A" is no other name plus a suffix.
    for (size_t j = 0; j < names.size(); ++j) {
        if (j == i) continue;
        for (const std::string& suffix : suffixes)
            if (Same(names[i], names[j] + suffix)) return static_cast<int>(j);
    }
    return -1;
}

}  // namespace

std::string ChannelOptionText(int kind, const std::string& nameInfo)
{
    std::string caption = ChannelKindCaption(kind);
    // resize pads a short caption with blanks and cuts a long one, so " : " always starts at byte
    // 24.
    caption.resize(kChannelKindWidth, ' ');
    return caption + " : " + nameInfo;
}

std::string GenreEntryText(const std::string& name, int mode)
{
    std::string text = name;
    // Only pads; a word of 30 bytes or more is kept whole, followed by one blank and the caption.
    if (text.size() < kGenreNameWidth) text.resize(kGenreNameWidth, ' ');
    return text + " " + GetTvGenreCaption(static_cast<TTvGenre>(mode));
}

std::string NewRecorderName(const std::vector<std::string>& names)
{
    // The number the new entry will have in the list, or the first one
    // after it that no name in use has.
    for (int n = static_cast<int>(names.size()) + 1;; ++n) {
        // Example: with two names the first candidate is 機種名3; if some name equals it, 機種名4 is
        // tried next.
        const std::string candidate = "機種名" + std::to_string(n);
        bool used = false;
        for (const std::string& name : names) used = used || Same(name, candidate);
        if (!used) return candidate;
    }
}

TNameCheck CheckRecorderNames(const std::vector<std::string>& names)
{
    const std::vector<std::string>& suffixes = TDataRdRecReserveInfo::SectionSuffixes();
    for (size_t i = 0; i < names.size(); ++i) {
        const int at = static_cast<int>(i);
        const std::string& name = names[i];
        // A name's own emptiness or line break is reported before any comparison with other names.
        if (name.empty()) return {at, "名称が入力されていないRDがあります。"};
        if (HasLineBreak(name)) return {at, "RDの名称に改行は使えません。"};
        if (EarlierSame(names, i) >= 0) return {at, "RDの名称" + Quoted(name) + "が重複しています。"};
        const int other = OtherWithSuffix(names, i, suffixes);
        if (other >= 0)
            return {at, "RDの名称" + Quoted(name) + "は" + Quoted(names[static_cast<size_t>(other)]) +
                            "の設定と重なるため使えません。"};
    }
    // A default TNameCheck has Index -1, which Ok() reads as all names accepted.
    return {};
}

TNameCheck CheckModelNames(const std::vector<std::string>& names)
{
    static const std::vector<std::string> reserved = {"RD", "TvGenre", "TvColumn"};
    static const std::vector<std::string> encodeSuffix = {"_Encode"};
    for (size_t i = 0; i < names.size(); ++i) {
        const int at = static_cast<int>(i);
        const std::string& name = names[i];
        if (name.empty()) return {at, "機種名が入力されていない機種があります。"};
        if (HasLineBreak(name)) return {at, "機種名に改行は使えません。"};
        // name is non-empty here, so name[0] is in range.
        if (name[0] == '[') return {at, "機種名" + Quoted(name) + "は「[」で始まるため使えません。"};
        for (const std::string& word : reserved)
            if (Same(name, word)) return {at, "機種名" + Quoted(name) + "は使えません。"};
        if (EarlierSame(names, i) >= 0) return {at, "機種名" + Quoted(name) + "が重複しています。"};
        const int other = OtherWithSuffix(names, i, encodeSuffix);
        if (other >= 0)
            return {at, "機種名" + Quoted(name) + "は" + Quoted(names[static_cast<size_t>(other)]) +
                            "のエンコーダ設定と重なるため使えません。"};
    }
    return {};
}
