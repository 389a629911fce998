/*
 * Shift_JIS helpers built on KanjiCharSize, which gives the byte length of the character at a
 * position. Each function that walks text steps by that length, so a trail byte is never taken as
 * a character of its own. Characters splits text into whole characters for the functions that scan
 * from the end or back to front, KanjiTrim and KanjiSplitNumbers. Digit tests go through
 * DigitValue, and marker searches use FindText.
 */
#include "support/SjisUtil.h"

#include "support/TextCut.h"

#include <climits>

namespace {

// The text cut into its characters.
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> chars;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t size = KanjiCharSize(text, pos);
        chars.push_back(text.substr(pos, size));
        pos += size;
    }
    return chars;
}

// The value 0..9 of a digit character, or -1.
int DigitValue(const std::string& character)
{
    if (character.empty())
        return -1;
    const unsigned char first = static_cast<unsigned char>(character[0]);
    // A single byte, or a lead byte left alone at the end, is tested as an ASCII digit. A lone
    // lead byte is 0x80 or above, so it is never one.
    if (!IsSjisLeadByte(first) || character.size() < 2)
        return (first >= '0' && first <= '9') ? first - '0' : -1;
    const unsigned char second = static_cast<unsigned char>(character[1]);
    // Full-width digits share the lead byte 0x82, and their value is the trail byte minus 0x4F.
    if (first == 0x82 && second >= 0x4F && second <= 0x58)
        return second - 0x4F;
    return -1;
}

bool IsBlank(const std::string& character)
{
    return character == " " || character == "　";
}

}  // namespace

bool IsSjisLeadByte(unsigned char byte)
{
    return (byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0;
}

bool IsKanjiLeadByte(const std::string& text)
{
    return !text.empty() && IsSjisLeadByte(static_cast<unsigned char>(text[0]));
}

std::size_t KanjiCharSize(const std::string& text, std::size_t pos)
{
    if (pos >= text.size())
        return 0;
    // A lead byte that is the last byte counts as one byte, so a step never passes the end.
    if (IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return 2;
    return 1;
}

int KanjiLength(const std::string& text)
{
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += KanjiCharSize(text, pos))
        ++count;
    return count;
}

std::string KanjiCopy(const std::string& text, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0)
        return std::string();
    // Computed in long long so that index + count cannot overflow int. For "ab漢c" with index 2 and
    // count 2, last is 3. The loop sets from to 1 and stops with pos at 4, giving "b漢".
    const long long last = static_cast<long long>(index) + count - 1;
    std::size_t from = std::string::npos;
    std::size_t pos = 0;
    long long number = 1;
    for (; pos < text.size() && number <= last; ++number) {
        if (number == index)
            from = pos;
        pos += KanjiCharSize(text, pos);
    }
    // An index past the last character leaves from unset and gives an empty result.
    if (from == std::string::npos)
        return std::string();
    return text.substr(from, pos - from);
}

bool IsKanjiDigit(const std::string& character)
{
    // Only the first character is tested. For an empty text the size is 0, the substring is empty,
    // and DigitValue gives -1.
    return DigitValue(character.substr(0, KanjiCharSize(character, 0))) >= 0;
}

int KanjiStrToIntDef(const std::string& text, int def)
{
    long long value = 0;
    bool any = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t size = KanjiCharSize(text, pos);
        const int digit = DigitValue(text.substr(pos, size));
        pos += size;
        if (digit < 0)
            continue;
        any = true;
        // Checked after every digit. long long holds INT_MAX * 10 + 9, so the check comes before
        // any overflow. For example, "a1b2" gives 12.
        value = value * 10 + digit;
        if (value > INT_MAX)
            return def;
    }
    return any ? static_cast<int>(value) : def;
}

std::string KanjiTrim(const std::string& text)
{
    const std::vector<std::string> chars = Characters(text);
    std::size_t first = 0;
    while (first < chars.size() && IsBlank(chars[first]))
        ++first;
    // Also covers the empty text.
    if (first == chars.size())
        return text;   // only blanks (or empty): unchanged
    std::size_t last = chars.size();
    while (last > first && IsBlank(chars[last - 1]))
        --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i)
        out += chars[i];
    return out;
}

bool KanjiInArray(const std::string& text, const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

bool KanjiExtractBetween(const std::string& text, const std::vector<std::string>& startMarkers,
                         const std::vector<std::string>& endMarkers, std::string& between,
                         std::string& rest)
{
    std::string remainder;
    bool started = false;
    for (const std::string& marker : startMarkers) {
        if (marker.empty())
            continue;
        // Markers are tried in list order, not in order of position in text.
        const std::size_t at = FindText(text, marker);
        if (at != std::string::npos) {
            remainder = text.substr(at + marker.size());
            started = true;
            break;
        }
    }
    if (!started)
        return false;
    for (const std::string& marker : endMarkers) {
        if (marker.empty())
            continue;
        const std::size_t at = FindText(remainder, marker);
        if (at != std::string::npos) {
            between = remainder.substr(0, at);
            rest = remainder.substr(at + marker.size());
            return true;
        }
    }
    return false;
}

void KanjiSplitNumbers(const std::string& title, std::vector<std::string>& list)
{
    // Walks back to front. Digits collect in run, and a separator closes a non-empty run as a
    // piece and clears head. Once a piece exists, the first other character ends the scan, and
    // everything before it goes to head. For "Title #1,2": "2" becomes a piece at ",", "1" becomes
    // a piece at "#", then " " sets done and head becomes "Title ".
    static const std::vector<std::string> kSeparators = {"(", ")", "＃", "#", "♯", ","};
    const std::vector<std::string> chars = Characters(title);
    std::vector<std::string> pieces;   // gathered back to front
    std::string head;
    std::string run;
    bool seen = false;
    bool done = false;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) {
        const std::string& c = *it;
        if (done) {
            head.insert(0, c);
        } else if (KanjiInArray(c, kSeparators)) {
            if (!run.empty()) {
                pieces.push_back(run);
                head.clear();
                run.clear();
                seen = true;
            }
        } else if (IsKanjiDigit(c)) {
            run.insert(0, c);
            head.insert(0, c);
        } else {
            // Before any piece, a non-digit stays in head along with the digits seen so far, so
            // "Title 2" gives the single piece "Title 2".
            if (seen)
                done = true;
            head.insert(0, c);
        }
    }
    // head is empty when the title starts with a number that was cut.
    if (!head.empty())
        pieces.push_back(head);
    // Each piece went in at the front of the list, so the list reads
    // head, first number, ... followed by what it held before.
    list.insert(list.begin(), pieces.rbegin(), pieces.rend());
}
