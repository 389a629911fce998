#pragma once
// The words the program tells a failed read or save of one of its files
// in: why (from the system's error number) and what became of the file.
// Every text is Shift_JIS; a file is named as the user knows it, for
// example "設定ファイル config.ini".
#include <string>

// Why a read or write failed, in a few words ("ディスクの空き容量が足りません").
std::string FileErrorReason(int error);
// The file could not be read at start: the program goes on with the
// defaults and leaves the file as it is.
std::string ReadFailedText(const std::string& file, int error);
// A save of the file failed; the old file is whole. Error 0: the reason is
// not known (told elsewhere).
std::string SaveFailedText(const std::string& file, int error);
// A save was not done because the file could not be read at start.
std::string KeptText(const std::string& file);
// A save was not done because the file belongs with leader, which could not
// be read at start (the option sets and the grid file follow the settings).
std::string KeptAlongText(const std::string& file, const std::string& leader);
