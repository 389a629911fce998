/*
 * Implements the text helpers and TTextCursor. The cursor keeps the whole page in text_ and a read
 * position pos_. Every search goes through Find, which calls FindText from pos_ unless another
 * start is given. The moving operations (SkipPast, SplitAt, ExtractBetween) only advance pos_ past
 * a marker, so a page is read front to back without copying what is left. CopyBetween reads the
 * same way but leaves pos_ alone.
 */
#include "tv/GetTvText.h"

#include "support/DateTimeCtrl.h"
#include "support/TextCut.h"

std::string RemoveLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

std::string ReplaceAllText(const std::string& text, const std::string& from, const std::string& to)
{
    // An empty from would be found at pos again and again and never advance, so the text is
    // returned as it is.
    if (from.empty())
        return text;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        std::size_t hit = FindText(text, from, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += to;
        // The search resumes after the replaced occurrence, so replacements are never scanned
        // again: "aaa" with "aa" to "b" gives "ba".
        pos = hit + from.size();
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string TrimControls(const std::string& text)
{
    std::size_t b = 0, e = text.size();
    // The cast keeps bytes of 0x80 and above (Shift_JIS lead bytes) from reading as negative and
    // being trimmed.
    while (b < e && static_cast<unsigned char>(text[b]) <= 0x20)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 0x20)
        --e;
    return text.substr(b, e - b);
}

bool ReadDecimal(const std::string& text, int& value)
{
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return false;
    // Only spaces are skipped around the number; a tab or an inner blank ("1 2") fails the digit
    // test below.
    std::size_t e = text.find_last_not_of(' ') + 1;
    // Nine digits at most keep v within int: 999999999 is below 2147483647.
    if (e - b > 9)
        return false;
    int v = 0;
    for (std::size_t i = b; i < e; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
    }
    // value is written only after every digit passed, so on failure it keeps what the caller had.
    value = v;
    return true;
}

int DecimalOr(const std::string& text, int def)
{
    int v = def;
    return ReadDecimal(text, v) ? v : def;
}

std::string TwoDigits(int n)
{
    std::string s = std::to_string(n);
    // Only one zero is added: 7 gives "07", 123 stays "123".
    return s.size() < 2 ? "0" + s : s;
}

std::string DateDigits(const TDateTimeCtrl& t)
{
    std::string y = std::to_string(t.Year);
    // The year is zero-padded to four digits, so the date is always 8 characters for years
    // 0..9999.
    while (y.size() < 4)
        y = "0" + y;
    return y + TwoDigits(t.Month) + TwoDigits(t.Day);
}

std::string TimeDigits(const TDateTimeCtrl& t)
{
    return TwoDigits(t.Hour) + TwoDigits(t.Minute);
}

std::string MessageDateText(const TDateTimeCtrl& t)
{
    return TwoDigits(t.Month) + "月" + TwoDigits(t.Day) + "日 " + TwoDigits(t.Hour) + "時";
}

void TTextCursor::Reset(std::string text)
{
    text_ = std::move(text);
    pos_ = 0;
}

std::size_t TTextCursor::Find(const std::string& marker, std::size_t from) const
{
    // npos is the default and means "from the cursor"; CopyBetween passes an explicit start to
    // look for the end marker after the start marker.
    return FindText(text_, marker, from == std::string::npos ? pos_ : from);
}

int TTextCursor::SkipPast(const std::string& marker)
{
    std::size_t at = Find(marker);
    if (at == std::string::npos)
        return 0;
    // The 1-based offset within the rest: with rest "abcX" and marker "X" at offset 3 this gives
    // 4, and the cursor moves past the X.
    int position = static_cast<int>(at - pos_) + 1;
    pos_ = at + marker.size();
    return position;
}

void TTextCursor::SplitAt(const std::string& marker, std::string& head)
{
    std::size_t at = Find(marker);
    if (at == std::string::npos) {
        head.clear();
        return;
    }
    head.assign(text_, pos_, at - pos_);
    pos_ = at + marker.size();
}

void TTextCursor::ExtractBetween(const std::string& startMarker, const std::string& endMarker, std::string& value)
{
    value.clear();
    // The result is ignored: when startMarker is missing, endMarker is searched from the unchanged
    // cursor.
    SkipPast(startMarker);
    std::size_t at = Find(endMarker);
    if (at == std::string::npos)
        return;
    value.assign(text_, pos_, at - pos_);
    pos_ = at + endMarker.size();
}

void TTextCursor::CopyBetween(const std::string& startMarker, const std::string& endMarker, std::string& value) const
{
    std::size_t start = Find(startMarker);
    if (start == std::string::npos) {
        value.clear();
        return;
    }
    std::size_t from = start + startMarker.size();
    std::size_t end = Find(endMarker, from);
    // Without endMarker, value is everything after startMarker to the end of the text.
    value.assign(text_, from, end == std::string::npos ? std::string::npos : end - from);
}
