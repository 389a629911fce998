#pragma once
// Shift_JIS bytes and sectioned files as the settings tests compare them:
// QByteArray views for QCOMPARE, and a key turned into its file text and
// back without touching the disk.
#include <QByteArray>

#include <string>

#include "support/StringListEx.h"
#include "support/StringListKey.h"

namespace testhelpers {

inline QByteArray Qb(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// The bytes SaveToFile would write.
inline std::string FileText(const TStringListKey& key)
{
    TStringListEx lines;
    key.SaveToStrings(lines);
    return TStringListKey::JoinFileText(lines);
}

// The key LoadFromFile would read from these bytes.
inline TStringListKey KeyFromText(const std::string& text)
{
    TStringListKey key;
    key.LoadFromStrings(TStringListKey::SplitFileText(text));
    return key;
}

}  // namespace testhelpers
