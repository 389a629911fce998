#pragma once
// Reading and writing a whole settings file of sections.
#include <string>

class TStringListKey;

// Loads path into key; false, with key unchanged, when the file does not
// exist or cannot be read.
bool ReadSettingsFile(const std::string& path, TStringListKey& key);
// Writes key to path, replacing the file atomically with the given
// permissions; false, with the old file whole, when it cannot be written.
bool WriteSettingsFile(const std::string& path, const TStringListKey& key, int mode);
