#include "support/StringListKey.h"

#include <utility>

#include "platform/Files.h"

namespace {

bool IsHeader(const std::string& line) { return line.size() > 2 && line[0] == '['; }

// The line as the writer puts it in a file: without its NUL bytes.
std::string WithoutNul(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c != '\0') out += c;
  }
  return out;
}

}  // namespace

TStringListKey::TStringListKey() = default;
TStringListKey::~TStringListKey() = default;

TStringListEx* TStringListKey::GetSection(const std::string& name) {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (TStringListEx::SameName(names_[i], name)) return sections_[i].get();
  }
  return nullptr;
}

const TStringListEx* TStringListKey::GetSection(const std::string& name) const {
  return const_cast<TStringListKey*>(this)->GetSection(name);
}

void TStringListKey::SetSection(const std::string& name, const TStringListEx& list) {
  if (TStringListEx* section = GetSection(name)) {
    section->Assign(list);
    return;
  }
  names_.push_back(name);
  sections_.push_back(std::make_unique<TStringListEx>(list));
}

void TStringListKey::Clear() {
  sections_.clear();
  names_.clear();
}

void TStringListKey::LoadFromStrings(const TStringListEx& lines) {
  Clear();
  TStringListEx* current = nullptr;  // lines before the first header are dropped
  std::string written;
  for (const std::string& line : lines) {
    // A header is read as the writer will put it (NUL bytes dropped), so
    // that a file read, saved and read again has the same sections.
    const bool hasNul = line.find('\0') != std::string::npos;
    if (hasNul) written = WithoutNul(line);
    const std::string& header = hasNul ? written : line;
    if (IsHeader(header)) {
      names_.push_back(header.substr(1, header.size() - 2));
      sections_.push_back(std::make_unique<TStringListEx>());
      current = sections_.back().get();
    } else if (current) {
      current->Add(line);
    }
  }
}

void TStringListKey::SaveToStrings(TStringListEx& lines) const {
  lines.Clear();
  for (size_t i = 0; i < names_.size(); ++i) {
    lines.Add("[" + names_[i] + "]");
    for (const std::string& line : *sections_[i]) lines.Add(line);
  }
}

TStringListEx TStringListKey::SplitFileText(const std::string& bytes) {
  TStringListEx lines;
  size_t start = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.Add(bytes.substr(start, i - start));
      ++i;
      if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < bytes.size()) lines.Add(bytes.substr(start));
  return lines;
}

std::string TStringListKey::JoinFileText(const TStringListEx& lines) {
  std::string out;
  for (const std::string& line : lines) {
    for (const char c : line) {
      // NUL, CR and LF inside a line would cut it or end the text on reading.
      if (c != '\0' && c != '\r' && c != '\n') out += c;
    }
    out += "\r\n";
  }
  return out;
}

bool TStringListKey::LoadFromFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  LoadFromStrings(SplitFileText(bytes));
  return true;
}

bool TStringListKey::SaveToFile(const std::string& path) const {
  TStringListEx lines;
  SaveToStrings(lines);
  return platform::ReplaceFileAtomic(path, JoinFileText(lines));
}
