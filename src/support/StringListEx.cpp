/*
 * A list of text lines, with name=value access and a one-line text form. JoinText and SplitText
 * convert between the list and one comma-separated line, and AppendEscaped and AppendUnescaped
 * code "&", "," and line ends so that commas inside items survive. The static Read and Write
 * helpers keep settings as name=value lines, where an empty value counts as absent.
 * FindRecordValues and TRecordLineWriter read and write one record line of name=value pieces
 * without building a list. Push and Pop use the list as a queue of integers and escaped strings.
 */
#include "support/StringListEx.h"

#include <charconv>
#include <cstring>
#include <cstdint>
#include <utility>

#include "support/SjisUtil.h"

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TStringListEx::TStringListEx(std::vector<std::string> lines) : lines_(std::move(lines)) {}

void TStringListEx::Add(std::string line) { lines_.push_back(std::move(line)); }

void TStringListEx::Insert(int index, std::string line) {
  // An out-of-range index appends at the end.
  if (index < 0 || index > Count()) index = Count();
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringListEx::Delete(int index) {
  // An out-of-range index, -1 included, is ignored, which WriteString relies on.
  if (index < 0 || index >= Count()) return;
  lines_.erase(lines_.begin() + index);
}

void TStringListEx::Clear() { lines_.clear(); }

void TStringListEx::Assign(const TStringListEx& source) {
  if (&source != this) lines_ = source.lines_;
}

int TStringListEx::IndexOf(const std::string& line) const {
  for (int i = 0; i < Count(); ++i) {
    if (lines_[static_cast<size_t>(i)] == line) return i;
  }
  return -1;
}

// ASCII letters compare without case, but a double-byte character compares exactly, so a trail
// byte that happens to be a letter is not folded.
bool TStringListEx::SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (IsSjisLeadByte(static_cast<unsigned char>(a[i]))) {
      // A double-byte character compares byte for byte, trail byte included.
      if (a[i] != b[i]) return false;
      ++i;
      if (i < a.size() && a[i] != b[i]) return false;
      continue;
    }
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

int TStringListEx::IndexOfName(const std::string& name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = lines_[static_cast<size_t>(i)];
    const size_t eq = line.find('=');
    // A line whose "=" is not at name.size() cannot match, so no substring is built for it.
    if (eq == std::string::npos || eq != name.size()) continue;
    if (SameName(line.substr(0, eq), name)) return i;
  }
  return -1;
}

// The index must be in range. A line without "=" has an empty name and an empty value.
std::string TStringListEx::NameAt(int index) const {
  const std::string& line = lines_[static_cast<size_t>(index)];
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(0, eq);
}

std::string TStringListEx::ValueAt(int index) const {
  const std::string& line = lines_[static_cast<size_t>(index)];
  const size_t eq = line.find('=');
  return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TStringListEx::AppendEscaped(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const char* plain = p;  // start of the bytes not yet copied
  for (; p < end; ++p) {
    const char c = *p;
    // One test for the four bytes that need it: all are "&" (0x26), ","
    // (0x2C) or below 0x0E.
    if (static_cast<unsigned char>(c) > ',' || (c != '&' && c != ',' && c != '\r' && c != '\n')) continue;
    // The plain run before this byte is copied in one append.
    out.append(plain, static_cast<size_t>(p - plain));
    if (c == '&') {
      out.append("&a", 2);
    } else if (c == ',') {
      out.append("&c", 2);
    } else {
      // CR LF, a lone CR and a lone LF are all one line end.
      if (c == '\r' && p + 1 < end && p[1] == '\n') ++p;
      out.append("&d", 2);
    }
    // plain restarts after the escaped byte, or after the LF of a CR LF pair.
    plain = p + 1;
  }
  out.append(plain, static_cast<size_t>(end - plain));
}

void TStringListEx::AppendUnescaped(std::string& out, std::string_view text) {
  size_t plain = 0;
  // Stops one byte short, so a trailing "&" is copied as plain text. For example, "a&cb&" gives
  // "a,b&".
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    const char code = text[i + 1];
    // "&d" always becomes CR LF, so an escaped lone LF or lone CR comes back as CR LF.
    const char* with = code == 'a' ? "&" : code == 'c' ? "," : code == 'd' ? "\r\n" : nullptr;
    // An "&" without a known code letter is kept as it is.
    if (!with) continue;
    out.append(text.data() + plain, i - plain);
    out += with;
    // Skips the code letter as well.
    ++i;
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
}

std::string TStringListEx::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  AppendEscaped(out, text);
  return out;
}

std::string TStringListEx::Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  AppendUnescaped(out, text);
  return out;
}

void TStringListEx::FindRecordValues(std::string_view line, const std::string_view* names, int count,
                                     std::string_view* values) {
  // A value not found yet is the null view; a found one, even an empty one,
  // points into line.
  for (int i = 0; i < count; ++i) values[i] = std::string_view();
  const char* p = line.data();
  const char* const end = p + line.size();
  // Whether the piece at p is named name: name (letters in either case),
  // then "=".
  auto named = [&end](const char* at, std::string_view name) {
    const size_t n = name.size();
    // At least one byte must follow the name, and it must be "=". An exact memcmp is tried first,
    // then a comparison without case.
    if (static_cast<size_t>(end - at) <= n || at[n] != '=') return false;
    if (std::memcmp(at, name.data(), n) == 0) return true;
    for (size_t k = 0; k < n; ++k) {
      if (FoldAscii(at[k]) != FoldAscii(name[k])) return false;
    }
    return true;
  };
  // The next c at or after from, or to; values are mostly a few bytes long.
  auto find = [](const char* from, const char* to, char c) {
    // The first 16 bytes are scanned by hand, and memchr handles the rest.
    const char* near = to - from > 16 ? from + 16 : to;
    for (; from < near; ++from) {
      if (*from == c) return from;
    }
    const void* hit = from < to ? std::memchr(from, c, static_cast<size_t>(to - from)) : nullptr;
    return hit ? static_cast<const char*>(hit) : to;
  };
  // left counts the names still missing, so the scan stops once every name is found.
  int left = count;
  int expected = 0;  // lines mostly hold the names in the order given, some left out
  while (left > 0 && p < end) {
    int match = -1;
    for (int k = 0; k < count && match < 0; ++k) {
      // The search starts at the name after the last match. With names a, b and c, after b
      // matches, the next piece is tried against c, then a, then b.
      const int i = (expected + k) % count;
      // A name already found is skipped, so a repeated name keeps its first value.
      if (!values[i].data() && named(p, names[i])) match = i;
    }
    if (match < 0) {
      // Not a piece of these names (text up to its first "=" is none of them).
      p = find(p, end, ',') + 1;
      continue;
    }
    const char* value = p + names[match].size() + 1;
    const char* stop = find(value, end, ',');
    // The value points into line as it stands and is not unescaped.
    values[match] = std::string_view(value, static_cast<size_t>(stop - value));
    --left;
    expected = match + 1;
    p = stop + 1;
  }
}

std::string TStringListEx::JoinText() const {
  // The estimate is the byte count plus one comma per line, with an eighth more for escapes.
  size_t size = lines_.size();
  for (const std::string& line : lines_) size += line.size();
  std::string out;
  out.reserve(size + size / 8);
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += ',';
    AppendEscaped(out, lines_[i]);
  }
  return out;
}

// Each comma starts a new item, so an empty text gives one empty line and "a,,b" gives three
// lines.
void TStringListEx::SplitText(const std::string& text) {
  lines_.clear();
  const std::string_view all(text);
  size_t start = 0;
  for (;;) {
    const size_t comma = all.find(',', start);
    const std::string_view piece = all.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    lines_.emplace_back();
    AppendUnescaped(lines_.back(), piece);
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

// Accepts leading spaces, an optional sign, then decimal digits or "$" followed by hex digits, and
// nothing after them. value is written only on success, so it keeps its old content on false.
bool TStringListEx::TextToInteger(std::string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t magnitude = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
      const int d = HexDigit(text[i]);
      if (d < 0) return false;
      v = v * 16 + static_cast<unsigned>(d);
      // Hex allows any 32-bit pattern, so "$80000000" and "-$1" both parse.
      if (v > 0xFFFFFFFFull) return false;
    }
    magnitude = static_cast<std::uint32_t>(v);
  } else {
    if (i == text.size()) return false;
    std::uint64_t v = 0;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') return false;
      v = v * 10 + static_cast<unsigned>(c - '0');
      // The bound depends on the sign, so "-2147483648" is accepted while "2147483648" fails.
      if (v > (negative ? 2147483648ull : 2147483647ull)) return false;
    }
    magnitude = static_cast<std::uint32_t>(v);
  }
  // Two's complement wrap: "$FFFFFFFF" is -1, "-2147483648" fits.
  const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  value = static_cast<int>(static_cast<std::int32_t>(bits));
  return true;
}

std::string TStringListEx::ReadString(const TStringListEx& list, const std::string& name,
                                      const std::string& def) {
  const int index = list.IndexOfName(name);
  if (index < 0) return def;
  std::string value = list.ValueAt(index);
  // An empty value counts as absent and gives def.
  return value.empty() ? def : value;
}

int TStringListEx::ReadInteger(const TStringListEx& list, const std::string& name, int def) {
  int value = def;
  // value stays def when the text is not a number, which includes an absent name because
  // ReadString then gives "".
  TextToInteger(ReadString(list, name, std::string()), value);
  return value;
}

bool TStringListEx::ReadBool(const TStringListEx& list, const std::string& name, bool def) {
  const int value = ReadInteger(list, name, def ? 1 : 0);
  // Only the low byte is tested, so the value 256 reads as false.
  return (value & 0xFF) != 0;
}

TColor TStringListEx::ReadColor(const TStringListEx& list, const std::string& name, TColor def) {
  TColor color = def;
  TextToColor(ReadString(list, name, std::string()), color);
  return color;
}

void TStringListEx::WriteString(TStringListEx& list, const std::string& name,
                                const std::string& text) {
  const int index = list.IndexOfName(name);
  // An empty text removes the line. When the name is absent, index is -1 and Delete ignores it.
  if (text.empty()) {
    list.Delete(index);
    return;
  }
  std::string line = name + "=" + text;
  if (index >= 0) {
    // An existing line is replaced in place, keeping its position. The name is written as given,
    // not with the case found in the list.
    list[index] = std::move(line);
  } else {
    list.Add(std::move(line));
  }
}

void TStringListEx::WriteInteger(TStringListEx& list, const std::string& name, int value) {
  WriteString(list, name, std::to_string(value));
}

void TStringListEx::WriteBool(TStringListEx& list, const std::string& name, bool value) {
  WriteString(list, name, value ? "1" : "0");
}

void TStringListEx::WriteColor(TStringListEx& list, const std::string& name, TColor value) {
  WriteString(list, name, ColorToText(value));
}

void TStringListEx::PushInteger(int value) { Add(std::to_string(value)); }

void TStringListEx::PushString(const std::string& text) { Add(Escape(text)); }

int TStringListEx::PopInteger() {
  // -1 on an empty list. A line that is not a number also gives -1 and is still removed.
  if (lines_.empty()) return -1;
  int value = -1;
  TextToInteger(lines_.front(), value);
  lines_.erase(lines_.begin());
  return value;
}

std::string TStringListEx::PopString() {
  if (lines_.empty()) return std::string();
  // Unescaped, to undo the Escape of PushString.
  std::string text = Unescape(lines_.front());
  lines_.erase(lines_.begin());
  return text;
}

TRecordName::TRecordName(std::string_view name) {
  // The name is stored escaped with its "=" already attached, so each write only appends it.
  TStringListEx::AppendEscaped(text_, name);
  text_ += '=';
}

void TRecordLineWriter::WriteString(const TRecordName& name, std::string_view text) {
  // Nothing is written for an empty text, so a reader finds the name absent.
  if (text.empty()) return;
  Name(name);
  TStringListEx::AppendEscaped(out_, text);
}

void TRecordLineWriter::WriteInteger(const TRecordName& name, int value) {
  char digits[16];
  // 16 bytes is more than the 11 characters of the longest int.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // Digits and "-" are never escaped.
  Name(name);
  out_.append(digits, static_cast<size_t>(end - digits));
}

void TRecordLineWriter::WriteBool(const TRecordName& name, bool value) {
  Name(name);
  out_.push_back(value ? '1' : '0');
}

void TRecordLineWriter::Name(const TRecordName& name) {
  // Pieces are separated by commas, which escaping keeps out of names and values, so
  // FindRecordValues can split on them.
  if (!first_) out_.push_back(',');
  first_ = false;
  out_.append(name.Text());
}
