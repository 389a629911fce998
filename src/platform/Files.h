#pragma once
// Files and folders. Paths here are file-system paths (UTF-8 on Linux);
// convert Shift_JIS names with Utf8FromCp932 first.
#include <string>

namespace platform {

// The program folder with a trailing '/': $TIVALO_HOME when set, else the
// folder of the executable.
std::string ProgramFolder();
// For tests: overrides the program folder (empty restores the default).
void SetProgramFolderForTest(const std::string& folder);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Writes bytes to a temporary file in the same folder, flushes it and renames
// it over path. On any failure the old file is left whole and false returned.
bool ReplaceFileAtomic(const std::string& path, const std::string& bytes, int mode = 0644);

bool RemoveFile(const std::string& path);

}  // namespace platform
