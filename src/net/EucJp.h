#pragma once
// EUC-JP to Shift_JIS for pages that listing sites send in EUC-JP.
#include <cstdint>
#include <string>

// The replacement for a byte sequence that is not EUC-JP or has no
// Shift_JIS form (the three-byte JIS X 0212 characters).
constexpr char kEucReplacement = '?';

// ASCII and control bytes below 0x80 are copied; a half-width katakana
// (0x8E b) becomes b; a two-byte JIS X 0208 character (both bytes 0xA1 to
// 0xFE) becomes its Shift_JIS pair; a three-byte character (0x8F and two
// bytes 0xA1 to 0xFE) becomes one replacement, all three bytes consumed.
// Any other byte becomes one replacement and the byte after it is read
// afresh; an incomplete character at the very end is dropped. The result
// never holds a byte that the input did not stand for (no NUL bytes).
std::string EucToSjis(const std::string& euc);

// The Shift_JIS bytes (lead << 8 | trail) of the JIS X 0208 character whose
// EUC-JP bytes are c1 and c2, both 0xA1 to 0xFE.
std::uint16_t EucPairToSjis(unsigned char c1, unsigned char c2);
