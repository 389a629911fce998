#pragma once
// A list of text lines (Shift_JIS bytes) used two ways:
//  - keyed records: every line is name=value (the name is the text before the
//    first "="); names match ASCII letters case-insensitively and the first
//    matching line wins;
//  - positional records: one field per line, appended at the end with Push*
//    and taken off the front with Pop*.
// A whole list becomes one record line with JoinText (every line escaped,
// joined with ",") and comes back with SplitText. A record line may itself be
// the value of a line of another record; it is escaped once more when the
// outer record is joined.
//
// Escaping: "&" -> "&a", "," -> "&c", a line end -> "&d". A line end is a
// CR LF pair, a lone CR or a lone LF; all three are stored as "&d" and come
// back as CR LF, so a record line never holds a line-end byte.
//
// The typed readers and writers come in two forms: static ones taking the
// list (ReadString(list, name, def)) and members acting on this list
// (list.ReadString(name, def)).
#include <string>
#include <string_view>
#include <vector>

#include "support/Color.h"

class TStringListEx {
public:
  using const_iterator = std::vector<std::string>::const_iterator;

  TStringListEx() = default;
  explicit TStringListEx(std::vector<std::string> lines);

  // --- the list of lines ---
  int Count() const { return static_cast<int>(lines_.size()); }
  bool IsEmpty() const { return lines_.empty(); }
  // index must be in 0..Count()-1.
  const std::string& operator[](int index) const { return lines_[static_cast<size_t>(index)]; }
  std::string& operator[](int index) { return lines_[static_cast<size_t>(index)]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }

  void Add(std::string line);
  // Makes room for lines lines in all without moving them again.
  void Reserve(int lines) { lines_.reserve(lines > 0 ? static_cast<size_t>(lines) : 0); }
  // Inserts before index (0..Count()); out of range appends.
  void Insert(int index, std::string line);
  // Deletes line index; an index out of range is ignored.
  void Delete(int index);
  void Clear();
  // Copies the lines of another list.
  void Assign(const TStringListEx& source);
  // The index of the first line equal byte for byte to line, or -1.
  int IndexOf(const std::string& line) const;

  bool operator==(const TStringListEx& other) const { return lines_ == other.lines_; }
  bool operator!=(const TStringListEx& other) const { return lines_ != other.lines_; }

  // --- keyed lines ---
  // The index of the first line whose name matches, or -1. A line without
  // "=" has no name.
  int IndexOfName(const std::string& name) const;
  // The name (text before the first "=") of line index; "" without "=".
  std::string NameAt(int index) const;
  // The value (text after the first "=") of line index; "" without "=".
  std::string ValueAt(int index) const;

  // ASCII letters compare case-insensitively; every other byte exactly, and
  // the second byte of a Shift_JIS double-byte character is never folded.
  static bool SameName(const std::string& a, const std::string& b);

  // --- record lines ---
  // Every line escaped, joined with ","; "" for an empty list.
  std::string JoinText() const;
  // Clears the list and appends every ","-separated piece unescaped. The
  // empty text gives one empty line.
  void SplitText(const std::string& text);
  static std::string Escape(const std::string& text);
  static std::string Unescape(const std::string& text);
  // Escape and Unescape appending to out.
  static void AppendEscaped(std::string& out, std::string_view text);
  static void AppendUnescaped(std::string& out, std::string_view text);

  // Reads a record line without splitting it: values[i] becomes the value
  // of the first piece named names[i], as it stands in the line (still
  // escaped), or "" when there is none. For distinct names of ASCII bytes
  // other than "&", ",", "=", CR and LF this finds what SplitText and
  // ReadString find (an escape in a piece's name never reads back as such a
  // name), and the
  // value unescaped (AppendUnescaped) is what ReadString gives; a number
  // reads the same escaped or not (TextToInteger).
  static void FindRecordValues(std::string_view line, const std::string_view* names, int count,
                               std::string_view* values);

  // --- typed readers: missing line or empty value gives the default ---
  static std::string ReadString(const TStringListEx& list, const std::string& name,
                                const std::string& def);
  // Signed decimal, or hexadecimal after "$"; leading blanks skipped. Text
  // that is not a number (or out of range) gives the default.
  static int ReadInteger(const TStringListEx& list, const std::string& name, int def);
  // The integer's low 8 bits, non-zero meaning true ("2" true, "256" false).
  static bool ReadBool(const TStringListEx& list, const std::string& name, bool def);
  // A colour name or an integer; anything else gives the default.
  static TColor ReadColor(const TStringListEx& list, const std::string& name, TColor def);

  // --- typed writers: an empty text deletes the first line of that name ---
  // Replaces the value of the first line of that name (the line is respelt
  // with the name as given) or appends name=text.
  static void WriteString(TStringListEx& list, const std::string& name, const std::string& text);
  static void WriteInteger(TStringListEx& list, const std::string& name, int value);
  // "1" or "0".
  static void WriteBool(TStringListEx& list, const std::string& name, bool value);
  // The colour's name, or "$" and eight upper-case hexadecimal digits.
  static void WriteColor(TStringListEx& list, const std::string& name, TColor value);

  // Member forms of the above, acting on this list.
  std::string ReadString(const std::string& name, const std::string& def) const {
    return ReadString(*this, name, def);
  }
  int ReadInteger(const std::string& name, int def) const { return ReadInteger(*this, name, def); }
  bool ReadBool(const std::string& name, bool def) const { return ReadBool(*this, name, def); }
  TColor ReadColor(const std::string& name, TColor def) const { return ReadColor(*this, name, def); }
  void WriteString(const std::string& name, const std::string& text) { WriteString(*this, name, text); }
  void WriteInteger(const std::string& name, int value) { WriteInteger(*this, name, value); }
  void WriteBool(const std::string& name, bool value) { WriteBool(*this, name, value); }
  void WriteColor(const std::string& name, TColor value) { WriteColor(*this, name, value); }

  // --- positional records ---
  // Appends the decimal text.
  void PushInteger(int value);
  // Appends the text escaped (joining the list escapes it once more).
  void PushString(const std::string& text);
  // Takes off the first line as an integer; -1 when it is not a number or
  // the list is empty.
  int PopInteger();
  // Takes off the first line unescaped once; "" when the list is empty.
  std::string PopString();

  // The integer reading used above: optional leading blanks, optional sign,
  // decimal digits or "$" and up to eight hexadecimal digits (which may wrap
  // to a negative number, "$FFFFFFFF" is -1), nothing after. False, with
  // value untouched, for anything else or a decimal out of range.
  static bool TextToInteger(std::string_view text, int& value);

private:
  std::vector<std::string> lines_;
};

// A record name as it is written: escaped, then "="; made once for names
// written into many records.
class TRecordName {
public:
  explicit TRecordName(std::string_view name);
  std::string_view Text() const { return text_; }

private:
  std::string text_;
};

// Builds a record line straight into one buffer: the text JoinText gives for
// a list that the typed writers filled from empty, each name written once.
class TRecordLineWriter {
public:
  explicit TRecordLineWriter(std::string& out) : out_(out) {}
  // Nothing for an empty text, as WriteString leaves nothing.
  void WriteString(const TRecordName& name, std::string_view text);
  void WriteInteger(const TRecordName& name, int value);
  void WriteBool(const TRecordName& name, bool value);

private:
  // The separator, then the name.
  void Name(const TRecordName& name);
  std::string& out_;
  bool first_ = true;
};
