/*
 * Name tables, cell-text cutting and the date, repeat and genre conversions the recorder drivers
 * use to read pages and build entry posts. Caption lookups go through IndexIn, an exact byte match
 * that gives the table position or -1. RdRemoveBr and RdContainsText step by KanjiCharSize, so a
 * match never starts inside a double-byte character. RdDateField and RdRepeatModeOfDateField are
 * inverse maps between repeat modes and the recorder's repeat codes.
 */
#include "recorder/RdPageText.h"

#include "recorder/DataRdRecReserve.h"
#include "recorder/DataRdRecReserveInfo.h"
#include "support/DateTimeCtrl.h"
#include "support/SjisUtil.h"
#include "support/StringListEx.h"
#include "support/TextCut.h"

#include <vector>

namespace {

int IndexIn(const std::vector<std::string>& table, const std::string& text)
{
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == text)
            return static_cast<int>(i);
    return -1;
}

// The 46 rate captions of the recorders' pages, by rate code.
std::vector<std::string> RateCaptions()
{
    std::vector<std::string> captions = {"SP 4.4/4.6", "LP 2.0/2.2", "ｼﾞｬｽﾄ", "MN 1.0", "MN 1.4"};
    // Codes 5..41: tenths runs 20, 22 .. 92, giving 37 captions; 20 gives "MN 2.0" (code 5) and 92
    // gives "MN 9.2" (code 41), so "A1" lands at 42.
    for (int tenths = 20; tenths <= 92; tenths += 2)
        captions.push_back("MN " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
    captions.push_back("A1");
    captions.push_back("A2");
    captions.push_back("DL");
    captions.push_back("高レート節約");
    return captions;
}

bool IsBlankOrControl(unsigned char c) { return c <= 0x20 || c == 0x7F; }

}  // namespace

int RdRepeatModeOfName(const std::string& text)
{
    static const std::vector<std::string> names = {
        "",         "毎日曜日", "毎月曜日", "毎火曜日", "毎水曜日", "毎木曜日",
        "毎金曜日", "毎土曜日", "毎日",     "毎月～木", "毎月～金", "毎月～土",
    };
    // "" is ruled out first because it would match slot 0, which only holds the names at 1..11;
    // the result is therefore -1 or 1..11, never 0.
    const int mode = text.empty() ? -1 : IndexIn(names, text);
    return mode;
}

int RdRateCodeOfCaption(const std::string& text, bool withXd91)
{
    static const std::vector<std::string> captions = RateCaptions();
    const int code = IndexIn(captions, text);
    // Without withXd91, "DL" and "高レート節約" (44, 45) give -1; codes 0..43 are the same either way.
    if (!withXd91 && code >= 44)
        return -1;
    return code;
}

int RdAudioCodeOfCaption(const std::string& text) { return IndexIn({"M1", "M2", "PCM"}, text); }
int RdMediaCodeOfCaption(const std::string& text) { return IndexIn({"HDD", "DVD"}, text); }
int RdDvdrCodeOfCaption(const std::string& text) { return IndexIn({"切", "主音声", "副音声"}, text); }
int RdAspectCodeOfCaption(const std::string& text) { return IndexIn({"4:3固定", "16:9固定"}, text); }
int RdOnOffCodeOfCaption(const std::string& text) { return IndexIn({"切", "入"}, text); }
int RdLineVoiceCodeOfCaption(const std::string& text) { return IndexIn({"ステレオ", "L", "R", "主+副"}, text); }

int RdGenreOfCaption(const std::string& text)
{
    static const std::vector<std::string> names = {"映画", "音楽", "ドラマ", "アニメ", "スポーツ",
                                                   "教養", "劇場", "趣味", "バラエティ", "その他"};
    // Table order decides: a caption holding both "映画" and "劇場" gives 0, and one holding none, ""
    // included, gives 9.
    for (size_t i = 0; i < names.size(); ++i)
        if (RdContainsText(text, names[i]))
            return static_cast<int>(i);
    return 9;
}

int RdTextToInt(const std::string& text, int def)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size())
        return def;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return def;
        value = value * 10 + (text[i] - '0');
        // The bound is 2147483648 rather than 2147483647 so that "-2147483648" survives the loop;
        // the check after the sign then rejects "2147483648" itself. Stopping early also keeps
        // long long from overflowing on long digit runs.
        if (value > 2147483648LL)
            return def;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return def;
    return static_cast<int>(value);
}

int RdNumberAt(const std::string& text, int from, int count)
{
    // from is 1-based; a start past the end gives 0, and substr shortens a count that runs past
    // the end: "ab12", from 3, count 5 gives "12", so 12.
    if (from < 1 || static_cast<size_t>(from) > text.size())
        return 0;
    const std::string piece = text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
    // A date or time field has no sign: "-5" is no month.
    if (piece.find_first_of("+-") != std::string::npos)
        return 0;
    return RdTextToInt(piece, 0);
}

std::string RdJoinTextPieces(const std::string& cell)
{
    std::string text;
    size_t pos = 0;
    while (true) {
        // Each piece runs from a ">" to the next "<", and the search resumes at that "<" so the
        // tag it opens is skipped: " x>ab<br>cd<" gives "abcd". Text after the last "<", or after
        // a ">" with no "<" behind it, is dropped.
        const size_t open = cell.find('>', pos);
        if (open == std::string::npos)
            break;
        const size_t close = cell.find('<', open + 1);
        if (close == std::string::npos)
            break;
        text += cell.substr(open + 1, close - open - 1);
        pos = close;
    }
    return text;
}

std::string RdNextCellText(std::string& s)
{
    std::string cell;
    ExtractTextBetween("<td", "/td>", s, cell);
    return RdJoinTextPieces(cell);
}

std::string RdRemoveBr(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // Only the exact four bytes "<br>" match, b and r in either case through the 0x20 bit;
        // "<br/>" stays.
        if (i + 4 <= text.size() && text[i] == '<' && (text[i + 1] | 0x20) == 'b' && (text[i + 2] | 0x20) == 'r' &&
            text[i + 3] == '>') {
            i += 4;
            continue;
        }
        // Keep double-byte characters whole so that a trail byte is never
        // taken for "<".
        const size_t size = KanjiCharSize(text, i);
        out.append(text, i, size);
        i += size;
    }
    return out;
}

std::string RdRemoveBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

std::string RdTrimControls(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlankOrControl(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && IsBlankOrControl(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool RdContainsText(const std::string& text, const std::string& needle)
{
    if (needle.empty())
        return false;
    // i moves a whole character at a time, so bytes made of one character's trail byte and the
    // next one's lead byte never count as a match.
    for (size_t i = 0; i + needle.size() <= text.size(); i += KanjiCharSize(text, i))
        if (text.compare(i, needle.size(), needle) == 0)
            return true;
    return false;
}

int RdReserveFramePageId(const std::string& page)
{
    std::string first, second;
    CopyTextBetween("<frame src=\"/reserve/", "/reserve.htm", page, first);
    CopyTextBetween("<frame src=\"/reserve/", "/reserve.htm", first, second);
    return RdTextToInt(second, 0);
}

void RdSetListDates(TDataRdRecReserveItem& item, const std::string& dateText)
{
    TDataRdRecReserveDateTimeEx& start = item.DateTime.DateTimeStart;
    const int repeat = RdRepeatModeOfName(dateText);
    // A text outside the name table gives -1, never 0, so every non-name, "" included, is read as
    // a date; a part that is not unsigned digits becomes 0.
    if (repeat > 0) {
        start.SetMode(repeat);
    } else {
        start.Year = RdNumberAt(dateText, 1, 4);
        start.Month = RdNumberAt(dateText, 6, 2);
        start.Day = RdNumberAt(dateText, 9, 2);
        start.SetMode(0);
    }
    item.DateTime.DateTimeStop.Assign(start);
}

std::string RdDateField(const TDataRdRecReserveItem& item)
{
    const TDataRdRecReserveDateTimeEx& start = item.DateTime.DateTimeStart;
    switch (start.Mode) {
    case 0:
        return FormatDateTime("yyyy/mm/dd(aaa)", start);
    // Modes 8..11 post as "11", "8", "9", "10"; RdRepeatModeOfDateField maps them back, e.g. mode
    // 9 gives "8", which reads back as 9.
    case 8: return "11";
    case 9: return "8";
    case 10: return "9";
    case 11: return "10";
    default: return std::to_string(start.Mode);   // 1..7, Sunday to Saturday
    }
}

int RdRepeatModeOfDateField(const std::string& text)
{
    const int byName = RdRepeatModeOfName(text);
    if (byName > 0)
        return byName;
    // Past the names only one or two digits qualify, so a "yyyy/mm/dd(w)" date gives -1; "07"
    // reads as 7, while "0" and "12" fall to -1.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    switch (RdTextToInt(text, -1)) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: return RdTextToInt(text, -1);
    case 11: return 8;
    case 8: return 9;
    case 9: return 10;
    case 10: return 11;
    default: return -1;
    }
}

std::string RdGenreField(const TDataRdRecReserveItem& item, const TDataRdRecReserveInfo* info)
{
    const std::string number = std::to_string(item.Genre);
    if (!info)
        return number;
    const auto& genres = info->Genre.Items;
    // A match on Value wins over position: with options valued "0", "3", .., Genre 3 picks the
    // option valued "3". Position is used only when no Value matches and Genre indexes an existing
    // option.
    const int byValue = genres.IndexOfValue(number);
    if (byValue >= 0)
        return genres.GetItem(byValue)->Value;
    if (item.Genre >= 0 && item.Genre < genres.Count())
        return genres.GetItem(item.Genre)->Value;
    return number;
}
