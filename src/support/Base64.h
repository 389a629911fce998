#pragma once
// Base64 with the standard alphabet (A-Z a-z 0-9 + /) and "=" padding.
// Strings are byte strings: every char is one byte, whatever its value.
#include <string>

// The Base64 text of bytes, on one line (no line breaks at any length).
std::string Base64Encode(const std::string& bytes);

// The bytes that text encodes. Decoding stops at the first "="; text without
// "=" is decoded to its end and a final incomplete group gives the whole
// bytes it holds. Characters outside the alphabet (line breaks, spaces,
// garbage from a peer) are skipped and spare bits are dropped, so any input
// gives some result and none is an error.
std::string Base64Decode(const std::string& text);
