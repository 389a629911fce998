#include "support/StringListEx.h"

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
  if (index < 0 || index > Count()) index = Count();
  lines_.insert(lines_.begin() + index, std::move(line));
}

void TStringListEx::Delete(int index) {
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
    if (eq == std::string::npos || eq != name.size()) continue;
    if (SameName(line.substr(0, eq), name)) return i;
  }
  return -1;
}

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

std::string TStringListEx::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&': out += "&a"; break;
      case ',': out += "&c"; break;
      case '\r':
        // CR LF, a lone CR and a lone LF are all one line end.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "&d";
        break;
      case '\n': out += "&d"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string TStringListEx::Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&' && i + 1 < text.size()) {
      const char code = text[i + 1];
      if (code == 'a') { out += '&'; ++i; continue; }
      if (code == 'c') { out += ','; ++i; continue; }
      if (code == 'd') { out += "\r\n"; ++i; continue; }
    }
    // An "&" without a known code letter is kept as it is.
    out += c;
  }
  return out;
}

std::string TStringListEx::JoinText() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += ',';
    out += Escape(lines_[i]);
  }
  return out;
}

void TStringListEx::SplitText(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      lines_.push_back(Unescape(text.substr(start)));
      return;
    }
    lines_.push_back(Unescape(text.substr(start, comma - start)));
    start = comma + 1;
  }
}

bool TStringListEx::TextToInteger(const std::string& text, int& value) {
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
  return value.empty() ? def : value;
}

int TStringListEx::ReadInteger(const TStringListEx& list, const std::string& name, int def) {
  int value = def;
  TextToInteger(ReadString(list, name, std::string()), value);
  return value;
}

bool TStringListEx::ReadBool(const TStringListEx& list, const std::string& name, bool def) {
  const int value = ReadInteger(list, name, def ? 1 : 0);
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
  if (text.empty()) {
    list.Delete(index);
    return;
  }
  std::string line = name + "=" + text;
  if (index >= 0) {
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
  if (lines_.empty()) return -1;
  int value = -1;
  TextToInteger(lines_.front(), value);
  lines_.erase(lines_.begin());
  return value;
}

std::string TStringListEx::PopString() {
  if (lines_.empty()) return std::string();
  std::string text = Unescape(lines_.front());
  lines_.erase(lines_.begin());
  return text;
}
