#pragma once
// Small text helpers shared by the listing and station-list fetchers. All
// text is Shift_JIS bytes; CR and LF never occur inside a double-byte
// character, so they can be handled byte by byte.
#include <string>

class TDateTimeCtrl;

// text without any CR or LF byte.
std::string RemoveLineBreaks(const std::string& text);
// text with every occurrence of from replaced by to (from not empty).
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
