#pragma once
// A sectioned text file held in memory: an ordered list of named sections,
// each a TStringListEx owned by the key. Section names match ASCII letters
// case-insensitively (TStringListEx::SameName); equal names are all kept and
// look-up finds the first.
//
// File form: Shift_JIS bytes, no conversion. A line whose first byte is "["
// and which is longer than two bytes is a header; its name is the line
// without its first and last byte. Every other line, empty ones included,
// belongs to the section of the last header above it; lines before the first
// header are dropped. Section lines are kept exactly as they stand.
// Reading: CR LF, a lone CR and a lone LF each end a line; a last line
// without a line end is still read; a NUL byte is an ordinary byte of a
// section line, and is left out of a header line as the writer leaves it
// out ("[" NUL "]" is the content line "[]").
// Writing: every line, the last included, ends with CR LF; NUL, CR and LF
// bytes inside a line are dropped so that a line never splits; the file is
// replaced atomically. Text that may hold line ends goes into a record
// (JoinText), which escapes them.
#include <memory>
#include <string>
#include <vector>

#include "support/StringListEx.h"

class TStringListKey {
public:
  TStringListKey();
  ~TStringListKey();
  TStringListKey(const TStringListKey&) = delete;
  TStringListKey& operator=(const TStringListKey&) = delete;
  TStringListKey(TStringListKey&&) = default;
  TStringListKey& operator=(TStringListKey&&) = default;

  // The first section of that name, or nullptr. The section itself: changes
  // to it change the key.
  TStringListEx* GetSection(const std::string& name);
  const TStringListEx* GetSection(const std::string& name) const;
  // Replaces the lines of the first section of that name by a copy of
  // list's lines, or appends a new section (name spelt as given).
  void SetSection(const std::string& name, const TStringListEx& list);

  int SectionCount() const { return static_cast<int>(names_.size()); }
  // index must be in 0..SectionCount()-1.
  const std::string& SectionName(int index) const { return names_[static_cast<size_t>(index)]; }
  TStringListEx& SectionAt(int index) { return *sections_[static_cast<size_t>(index)]; }
  const TStringListEx& SectionAt(int index) const { return *sections_[static_cast<size_t>(index)]; }

  // Frees every section.
  void Clear();

  // Rebuilds the key from the file's lines. False, with the key unchanged,
  // when the file cannot be read. path is a file-system (UTF-8) path.
  bool LoadFromFile(const std::string& path);
  // Writes the key's lines to the file, replacing it atomically. False, with
  // the old file left whole, when it cannot be written.
  bool SaveToFile(const std::string& path) const;

  // Clear, then the header rule over lines.
  void LoadFromStrings(const TStringListEx& lines);
  // lines is cleared, then gets "[" name "]" and the lines of every section.
  void SaveToStrings(TStringListEx& lines) const;

  // The line-end rules of the file reader over raw bytes.
  static TStringListEx SplitFileText(const std::string& bytes);
  // The file bytes for lines: CR LF after every line; NUL, CR and LF inside
  // a line dropped.
  static std::string JoinFileText(const TStringListEx& lines);

private:
  std::vector<std::string> names_;
  std::vector<std::unique_ptr<TStringListEx>> sections_;
};
