#pragma once
// Small text helpers shared by the listing and station-list fetchers. All
// text is Shift_JIS bytes; CR and LF never occur inside a double-byte
// character, so they can be handled byte by byte. Markers are matched only
// at character boundaries, as in support/TextCut.h.
#include <string>
#include <utility>

class TDateTimeCtrl;

// text without any CR or LF byte.
std::string RemoveLineBreaks(const std::string& text);
// text with every occurrence of from (at character boundaries) replaced by
// to (from not empty).
std::string ReplaceAllText(const std::string& text, const std::string& from, const std::string& to);
// text without blanks and control bytes (0x00..0x20) at both ends.
std::string TrimControls(const std::string& text);
// A decimal number: blanks around it allowed, 1 to 9 ASCII digits, nothing
// else. False, value untouched, otherwise.
bool ReadDecimal(const std::string& text, int& value);
// ReadDecimal's number, or def.
int DecimalOr(const std::string& text, int def);
// n as two digits with a leading zero ("07").
std::string TwoDigits(int n);
// "yyyymmdd" and "hhmm" of a date-time.
std::string DateDigits(const TDateTimeCtrl& t);
std::string TimeDigits(const TDateTimeCtrl& t);
// The month, day and hour part of a fetcher's request message:
// "12月14日 04時" (two digits each).
std::string MessageDateText(const TDateTimeCtrl& t);

// Reads a page from front to back without copying what is left: the
// cutting operations of support/TextCut.h applied to the text after the
// cursor, so that a page of n bytes is cut in time proportional to n.
class TTextCursor {
public:
    TTextCursor() = default;
    explicit TTextCursor(std::string text) : text_(std::move(text)) {}

    void Reset(std::string text);
    void Clear() { Reset(std::string()); }
    bool Empty() const { return pos_ >= text_.size(); }
    std::size_t Left() const { return text_.size() - pos_; }
    // The text after the cursor (a copy).
    std::string Rest() const { return text_.substr(pos_); }
    bool Contains(const std::string& marker) const { return Find(marker) != std::string::npos; }

    // SkipPastText: past the first occurrence of marker, giving its 1-based
    // position in the rest; 0, nothing moved, when it does not occur.
    int SkipPast(const std::string& marker);
    // SplitAtText: head is the rest up to marker, the cursor moves past it;
    // head empty and nothing moved when it does not occur.
    void SplitAt(const std::string& marker, std::string& head);
    // ExtractTextBetween: past startMarker when it occurs; then value is the
    // text up to endMarker and the cursor moves past it; when endMarker does
    // not occur, value is empty and the cursor stays after startMarker.
    void ExtractBetween(const std::string& startMarker, const std::string& endMarker, std::string& value);
    // CopyTextBetween on the rest; the cursor does not move.
    void CopyBetween(const std::string& startMarker, const std::string& endMarker, std::string& value) const;

private:
    std::size_t Find(const std::string& marker, std::size_t from = std::string::npos) const;
    std::string text_;
    std::size_t pos_ = 0;
};
