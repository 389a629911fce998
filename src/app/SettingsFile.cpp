/*
 * Reads a settings file only when it exists, and writes one by joining the key's lines into a
 * single text that replaces the file atomically.
 */
#include "app/SettingsFile.h"

#include "platform/Files.h"
#include "support/StringListKey.h"

bool ReadSettingsFile(const std::string& path, TStringListKey& key)
{
    return platform::FileExists(path) && key.LoadFromFile(path);
}

bool WriteSettingsFile(const std::string& path, const TStringListKey& key, int mode)
{
    TStringListEx lines;
    key.SaveToStrings(lines);
    return platform::ReplaceFileAtomic(path, TStringListKey::JoinFileText(lines), mode);
}
