#pragma once
// CP932 (Windows Shift_JIS, with the NEC and IBM extensions and U+FF5E for
// 0x8160) to and from Unicode. Unmappable input becomes a replacement
// character ('?' towards CP932, U+FFFD towards Unicode).
#include <string>

class QString;

namespace platform {

std::u16string Utf16FromCp932(const std::string& sjis);
std::string Cp932FromUtf16(const std::u16string& text);
std::string Utf8FromCp932(const std::string& sjis);
std::string Cp932FromUtf8(const std::string& utf8);

// The widget edge: the only place Shift_JIS text becomes a QString and back.
// Declared here without Qt; include <QString> where they are used.
QString ToQString(const std::string& sjis);
std::string FromQString(const QString& text);

}  // namespace platform
