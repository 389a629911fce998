#pragma once
// Marker-based cutting of fetched pages. Markers are found by a
// case-sensitive search for their first occurrence that starts at a
// Shift_JIS character boundary: a marker such as "}" (0x7D) is never found
// in the second byte of a double-byte character such as "マ" (83 7D). An
// empty marker is never found. Functions taking s as an in-out argument
// consume it, so a parser calls them one after another over one page.
#include <string>

// The position of the first occurrence of marker in s at or after from that
// starts at a character boundary (and does not end inside a character);
// std::string::npos when there is none or marker is empty. from must be a
// character boundary of s (0, or the end of an earlier match).
std::size_t FindText(const std::string& s, const std::string& marker, std::size_t from = 0);
// marker occurs in s (FindText).
inline bool ContainsText(const std::string& s, const std::string& marker)
{
    return FindText(s, marker) != std::string::npos;
}

// When marker occurs, s becomes the text after its first occurrence and the
// result is that occurrence's 1-based position; otherwise s is unchanged and
// the result is 0.
int SkipPastText(const std::string& marker, std::string& s);

// When marker occurs, head is the text before it and s the text after it;
// otherwise head is empty and s unchanged.
void SplitAtText(const std::string& marker, std::string& s, std::string& head);

// value is emptied; s is skipped past startMarker when it occurs (unchanged
// otherwise); then, when endMarker occurs in what remains, value is the text
// before it and s the text after it; otherwise value stays empty and s stays
// where the start marker left it.
void ExtractTextBetween(const std::string& startMarker, const std::string& endMarker,
                        std::string& s, std::string& value);

// s is not changed. Without startMarker value is empty; with it, value is the
// text after startMarker up to the first endMarker after it, or to the end of
// s when there is none.
void CopyTextBetween(const std::string& startMarker, const std::string& endMarker,
                     const std::string& s, std::string& value);

// The text before the first occurrence of marker, or the whole of s.
void CopyTextBefore(const std::string& marker, const std::string& s, std::string& value);
