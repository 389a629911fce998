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
//
// A key read from a file holds the file's text once; each section stays
// lines cut in place until it is first asked for as a list (GetSection,
// SectionAt), and TakeSection hands a section's lines on without making
// them into strings at all. Likewise a section given as TTextLines is
// written from them as they are.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/StringListEx.h"
#include "support/TextLines.h"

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
  // The same, taking list's lines over.
  void SetSection(const std::string& name, TStringListEx&& list);
  // The same with lines handed over (a section built as one text).
  void SetSection(const std::string& name, TTextLines lines);
  // Removes the first section of that name from the key and gives its
  // lines; no lines when there is no such section.
  TTextLines TakeSection(const std::string& name);

  int SectionCount() const { return static_cast<int>(names_.size()); }
  // index must be in 0..SectionCount()-1.
  const std::string& SectionName(int index) const { return names_[static_cast<size_t>(index)]; }
  TStringListEx& SectionAt(int index) { return *List(static_cast<size_t>(index)); }
  const TStringListEx& SectionAt(int index) const { return *List(static_cast<size_t>(index)); }

  // Frees every section.
  void Clear();

  // Rebuilds the key from the file's lines. False, with the key unchanged,
  // when the file cannot be read. path is a file-system (UTF-8) path.
  bool LoadFromFile(const std::string& path);
  // Writes the key's lines to the file, replacing it atomically with the
  // given permissions. False, with the old file left whole, when it cannot
  // be written (platform::LastFileError says why).
  bool SaveToFile(const std::string& path, int mode = 0644) const;

  // Clear, then the header rule over lines.
  void LoadFromStrings(const TStringListEx& lines);
  // lines is cleared, then gets "[" name "]" and the lines of every section.
  void SaveToStrings(TStringListEx& lines) const;

  // The line-end rules of the file reader over raw bytes.
  static TStringListEx SplitFileText(const std::string& bytes);
  // The file bytes for lines: CR LF after every line; NUL, CR and LF inside
  // a line dropped.
  static std::string JoinFileText(const TStringListEx& lines);
  // Appends one line of a file so: without NUL, CR and LF, then CR LF.
  static void AppendFileLine(std::string& out, std::string_view line);

private:
  int IndexOf(const std::string& name) const;
  // The section at index as a list, made from its file lines on first use.
  TStringListEx* List(size_t index) const;
  // Calls f(line) for every line of the section at index.
  template <class F>
  void ForEachLine(size_t index, F&& f) const;

  // Index-aligned. A section holds either a list or, until it is first
  // asked for, its lines in the file's text (its list is null then).
  std::vector<std::string> names_;
  mutable std::vector<std::unique_ptr<TStringListEx>> sections_;
  mutable std::vector<TTextLines> fileLines_;
};
