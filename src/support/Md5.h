#pragma once
// MD5 (RFC 1321) and HMAC-MD5 (RFC 2104). Strings are byte strings.
#include <string>

// The digest of length bytes at data as 32 lower-case hexadecimal digits,
// two per digest byte in digest order. A null data or a length below 1 is
// the empty message.
std::string MD5Hex(const void* data, int length);
std::string MD5Hex(const std::string& bytes);

// The 16 raw digest bytes.
std::string MD5Digest(const std::string& bytes);

// HMAC-MD5 of message under key: 16 raw bytes, or 32 lower-case hex digits.
// A key longer than the 64-byte block is first replaced by its digest.
std::string HmacMd5(const std::string& key, const std::string& message);
std::string HmacMd5Hex(const std::string& key, const std::string& message);

// Lower-case hexadecimal text of bytes, two digits per byte.
std::string LowerHex(const std::string& bytes);
