#pragma once
// Shift_JIS text helpers that keep double-byte characters whole.
//
// A character is one byte, or two bytes when the first is a lead byte (0x80
// to 0x9F or 0xE0 to 0xFF); a lead byte that is the last byte of the text is
// a character of one byte. Marker searches find the first occurrence that
// starts at a character boundary (FindText of support/TextCut.h); an empty
// marker is never found.
#include <string>
#include <vector>

// The byte is a lead byte.
bool IsSjisLeadByte(unsigned char byte);
// The first byte of text is a lead byte (false for the empty text).
bool IsKanjiLeadByte(const std::string& text);
// The length in bytes (1 or 2) of the character at pos of text; 0 at the end.
std::size_t KanjiCharSize(const std::string& text, std::size_t pos);

// The number of characters.
int KanjiLength(const std::string& text);
// The characters numbered index .. index + count - 1 (numbered from 1), as
// far as they exist; an index below 1 counts from the first character.
std::string KanjiCopy(const std::string& text, int index, int count);
// The first character of text is "0".."9" or a full-width digit (0x824F to
// 0x8258).
bool IsKanjiDigit(const std::string& character);
// The decimal number made of every digit character of text (half- or
// full-width) in order, all other characters skipped; def when there is no
// digit or when the number does not fit a signed 32-bit integer.
int KanjiStrToIntDef(const std::string& text, int def);
// text without the half-width " " and full-width "　" spaces at its start and
// end; a text made only of such spaces comes back unchanged.
std::string KanjiTrim(const std::string& text);
// text equals one of texts exactly.
bool KanjiInArray(const std::string& text, const std::vector<std::string>& texts);
// Cuts text between alternative markers. The first of startMarkers (in
// their order) that occurs in text is used; the remainder is what follows
// its first occurrence. Then the first of endMarkers (in their order) that
// occurs in the remainder is used: between is the remainder up to it, rest
// the remainder after it, and the result true. When either search finds
// nothing the result is false and between and rest are left as they were.
bool KanjiExtractBetween(const std::string& text, const std::vector<std::string>& startMarkers,
                         const std::vector<std::string>& endMarkers, std::string& between,
                         std::string& rest);
// Splits a programme title into the title proper and the episode numbers
// written after it, separated by "(", ")", "＃", "#", "♯" or ",": "Title
// #1,2" gives "Title ", "1", "2". The pieces are inserted at the front of
// list, in their order (callers pass an empty list).
void KanjiSplitNumbers(const std::string& title, std::vector<std::string>& list);
