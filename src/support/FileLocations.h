#pragma once
// The program's folders. Every result is a file-system path (UTF-8) ending
// in "/", ready for the platform file functions (platform/Files.h); append
// only ASCII file names to it, or names converted with
// platform::Utf8FromCp932.
#include <string>

// The program folder (platform::ProgramFolder()).
std::string GetExePath();

// The program folder + "temp/", created when missing. The same text is
// given whether or not it had to be created; a failure to create it is not
// reported (the first write into it fails instead).
std::string GetTempFolder();

// The program folder + "debug/" + name + "/", for the page dumps of the
// recorder called name (Shift_JIS). Both folders are created when missing.
std::string GetDebugWriteFolder(const std::string& name);

// The folder "Debug/Debug_" + name + "/" in the parent of the program folder
// (in "/" when the program folder is "/"), from which recorded pages are
// replayed. Never created.
std::string GetDebugReadFolder(const std::string& name);

// name (Shift_JIS) made safe as one folder name that stays inside its
// parent: the single-byte characters "/", "\" and NUL become "_" (trail
// bytes of double-byte characters such as the 0x5C of "表" are kept), every
// ".." becomes "__", and an empty name or "." becomes "_".
std::string SafeFolderName(const std::string& name);
