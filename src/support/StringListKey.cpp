#include "support/StringListKey.h"

#include <cstring>
#include <utility>

#include "platform/Files.h"

namespace {

bool IsHeader(std::string_view line) { return line.size() > 2 && line[0] == '['; }

std::string HeaderName(std::string_view line) { return std::string(line.substr(1, line.size() - 2)); }

// File lines written through a buffer to a file that replaces path on Commit.
class TLineFile {
 public:
  TLineFile(const std::string& path, int mode) : file_(path, mode) { buffer_.reserve(kBuffer + 4096); }
  void Add(std::string_view line) {
    TStringListKey::AppendFileLine(buffer_, line);
    if (buffer_.size() >= kBuffer) Flush();
  }
  bool Commit() {
    Flush();
    return file_.Commit();
  }

 private:
  static constexpr size_t kBuffer = 256 * 1024;
  void Flush() {
    file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
  }
  platform::TReplaceFile file_;
  std::string buffer_;
};

// The line as the writer puts it in a file: without its NUL bytes.
std::string WithoutNul(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  for (const char c : line) {
    if (c != '\0') out += c;
  }
  return out;
}

// Whether line is a header, read as the writer will put it (NUL bytes
// dropped), so that a file read, saved and read again has the same
// sections; name gets its name.
bool ReadHeader(std::string_view line, std::string& name) {
  // Only a line that starts with "[" or NUL can be one.
  if (line.empty() || (line[0] != '[' && line[0] != '\0')) return false;
  std::string written;
  if (line.find('\0') != std::string_view::npos) {
    written = WithoutNul(line);
    line = written;
  }
  if (!IsHeader(line)) return false;
  name = HeaderName(line);
  return true;
}

}  // namespace

TStringListKey::TStringListKey() = default;
TStringListKey::~TStringListKey() = default;

int TStringListKey::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i) {
    if (TStringListEx::SameName(names_[i], name)) return static_cast<int>(i);
  }
  return -1;
}

TStringListEx* TStringListKey::List(size_t index) const {
  std::unique_ptr<TStringListEx>& list = sections_[index];
  if (!list) {
    list = std::make_unique<TStringListEx>(fileLines_[index].ToList());
    fileLines_[index].Clear();
  }
  return list.get();
}

template <class F>
void TStringListKey::ForEachLine(size_t index, F&& f) const {
  if (sections_[index]) {
    for (const std::string& line : *sections_[index]) f(std::string_view(line));
  } else {
    fileLines_[index].ForEach(f);
  }
}

TStringListEx* TStringListKey::GetSection(const std::string& name) {
  const int index = IndexOf(name);
  return index < 0 ? nullptr : List(static_cast<size_t>(index));
}

const TStringListEx* TStringListKey::GetSection(const std::string& name) const {
  return const_cast<TStringListKey*>(this)->GetSection(name);
}

void TStringListKey::SetSection(const std::string& name, const TStringListEx& list) {
  SetSection(name, TStringListEx(list));
}

void TStringListKey::SetSection(const std::string& name, TStringListEx&& list) {
  const int index = IndexOf(name);
  if (index < 0) {
    names_.push_back(name);
    sections_.push_back(std::make_unique<TStringListEx>(std::move(list)));
    fileLines_.emplace_back();
    return;
  }
  const size_t i = static_cast<size_t>(index);
  if (sections_[i]) {
    // The section itself stays, for whoever holds it.
    if (sections_[i].get() != &list) *sections_[i] = std::move(list);
  } else {
    sections_[i] = std::make_unique<TStringListEx>(std::move(list));
    fileLines_[i].Clear();
  }
}

void TStringListKey::SetSection(const std::string& name, TTextLines lines) {
  const int index = IndexOf(name);
  if (index < 0) {
    names_.push_back(name);
    sections_.emplace_back();
    fileLines_.push_back(std::move(lines));
    return;
  }
  const size_t i = static_cast<size_t>(index);
  if (sections_[i]) {
    *sections_[i] = lines.ToList();
  } else {
    fileLines_[i] = std::move(lines);
  }
}

TTextLines TStringListKey::TakeSection(const std::string& name) {
  const int index = IndexOf(name);
  if (index < 0) return TTextLines();
  const size_t i = static_cast<size_t>(index);
  TTextLines lines = sections_[i] ? TTextLines::FromList(*sections_[i]) : std::move(fileLines_[i]);
  names_.erase(names_.begin() + index);
  sections_.erase(sections_.begin() + index);
  fileLines_.erase(fileLines_.begin() + index);
  return lines;
}

void TStringListKey::Clear() {
  sections_.clear();
  fileLines_.clear();
  names_.clear();
}

void TStringListKey::LoadFromStrings(const TStringListEx& lines) {
  Clear();
  TStringListEx* current = nullptr;  // lines before the first header are dropped
  std::string name;
  for (const std::string& line : lines) {
    if (ReadHeader(line, name)) {
      names_.push_back(name);
      sections_.push_back(std::make_unique<TStringListEx>());
      fileLines_.emplace_back();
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
    ForEachLine(i, [&lines](std::string_view line) { lines.Add(std::string(line)); });
  }
}

TStringListEx TStringListKey::SplitFileText(const std::string& bytes) {
  std::vector<std::string> lines;
  ForEachFileLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
  return TStringListEx(std::move(lines));
}

void TStringListKey::AppendFileLine(std::string& out, std::string_view line) {
  // NUL, CR and LF inside a line would cut it or end the text on reading.
  const char* p = line.data();
  const size_t n = line.size();
  if (!std::memchr(p, '\0', n) && !std::memchr(p, '\r', n) && !std::memchr(p, '\n', n)) {
    out.append(p, n);
  } else {
    for (const char c : line) {
      if (c != '\0' && c != '\r' && c != '\n') out += c;
    }
  }
  out += "\r\n";
}

std::string TStringListKey::JoinFileText(const TStringListEx& lines) {
  size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& line : lines) AppendFileLine(out, line);
  return out;
}

bool TStringListKey::LoadFromFile(const std::string& path) {
  const std::shared_ptr<const platform::TFileBytes> file = platform::TFileBytes::Read(path);
  if (!file) return false;
  Clear();
  // Each section keeps its lines as the stretch of file text from the line
  // after its header to the next header. Lines before the first header are
  // dropped.
  const std::string_view text = file->View();
  const char* first = nullptr;  // the current section's first line
  int count = 0;
  auto close = [&](const char* end) {
    if (first) fileLines_.emplace_back(file, std::string_view(first, static_cast<size_t>(end - first)), count);
  };
  const char* const end = text.data() + text.size();
  std::string name;
  ForEachFileLine(text, [&](std::string_view line) {
    const char* start = line.data();
    if (ReadHeader(line, name)) {
      close(start);
      names_.push_back(name);
      sections_.emplace_back();
      // The next line starts after this one's line end.
      const char* after = start + line.size();
      if (after < end) after += (*after == '\r' && after + 1 < end && after[1] == '\n') ? 2 : 1;
      first = after;
      count = 0;
    } else {
      ++count;
    }
  });
  close(end);
  return true;
}

bool TStringListKey::SaveToFile(const std::string& path, int mode) const {
  TLineFile file(path, mode);
  for (size_t i = 0; i < names_.size(); ++i) {
    file.Add("[" + names_[i] + "]");
    ForEachLine(i, [&file](std::string_view line) { file.Add(line); });
  }
  return file.Commit();
}
