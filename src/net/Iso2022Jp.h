#pragma once
// Shift_JIS text to the ISO-2022-JP byte stream of Japanese mail.
#include <cstdint>
#include <string>

// The mail body: ASCII as it is, runs of double-byte characters between
// ESC $ B and ESC ( B (every line ends in ASCII, so CR LF stays together),
// half-width katakana as their full-width JIS X 0208 forms (a following
// sound mark joined: "ｶﾞ" is "ガ"), every line end (CR LF, a lone CR or a
// lone LF) as CR LF, a "." at the start of a line doubled, and the text
// ended with CR LF when it is not empty. A byte or pair with no JIS X 0208
// form becomes "?", and so does every control byte but the tab (an ESC of
// the text cannot switch the reader's character set); a lead byte cut off
// at the very end is dropped.
std::string EncodeJis(const std::string& sjis);

// The JIS X 0208 bytes (row << 8 | cell, each 0x21 to 0x7E) of a Shift_JIS
// pair, or 0 when the pair has none (NEC's row 13, the user-defined and IBM
// extension characters are not in JIS X 0208).
std::uint16_t SjisPairToJis(unsigned char s1, unsigned char s2);
