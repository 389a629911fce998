#pragma once
// A file that the program reads at start and writes back later (the
// settings, the definitions, the grid file, the caches). A file that is not
// there gives the owner's defaults. One that is there but cannot be read
// gives the defaults too, and is kept: no save replaces it while the
// program runs, so nothing the user made is written over by defaults.
#include <string>

class TStringListKey;

enum class TFileRead { Read, Missing, Unreadable };

class TWriteBack {
public:
    // file: how messages name it (Shift_JIS), e.g. "設定ファイル config.ini".
    explicit TWriteBack(std::string file) : file_(std::move(file)) {}

    // Loads path into key. Missing (key unchanged) when nothing is there;
    // Unreadable (key unchanged, the file kept) when it is there but cannot
    // be read: also a folder, a FIFO, a socket or a device in its place, or
    // a symbolic link whose target is missing. A link is read through.
    TFileRead Load(const std::string& path, TStringListKey& key);
    // Writes key to path, replacing the file atomically; false, with the
    // file as it was, when the file is kept or the write failed.
    bool Save(const std::string& path, const TStringListKey& key, int mode = 0644) const;
    // Keeps the file without having failed to read it, because it belongs
    // with leader, which is kept (its messages say so).
    void KeepAlong(const TWriteBack& leader)
    {
        kept_ = true;
        leader_ = leader.File();
    }

    bool Kept() const { return kept_; }
    // The errno of the failed read at start; 0 when it was read or missing.
    int ReadError() const { return readError_; }
    // The errno of the last failed save; 0 after a save that was kept.
    int SaveError() const { return saveError_; }
    // The start-up message for a file that could not be read; empty when it
    // was read or was missing.
    std::string ReadNote() const;
    // The message for the last failed Save: kept, or why it failed.
    std::string SaveNote() const;
    const std::string& File() const { return file_; }

private:
    std::string file_;
    std::string leader_;   // the kept file this one is kept along with
    bool kept_ = false;
    int readError_ = 0;
    mutable int saveError_ = 0;
};
