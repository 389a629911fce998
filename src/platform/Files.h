#pragma once
// Files and folders. Paths here are file-system paths (UTF-8 on Linux);
// convert Shift_JIS names with Utf8FromCp932 first.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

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

// A whole file read into memory of its own; a large one into a bulk block
// (platform/Memory.h), so that taking it in costs a few page faults.
class TFileBytes {
public:
    // Null when the file cannot be read.
    static std::shared_ptr<const TFileBytes> Read(const std::string& path);
    ~TFileBytes();
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    std::string_view View() const { return std::string_view(data_, size_); }

private:
    TFileBytes() = default;
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t block_ = 0;   // bytes of the bulk block; 0 when data_ is from new[]
};

// A file written under a temporary name in its folder and renamed over path
// by Commit, after it has been flushed to disk. The old file is untouched
// until then; when a step fails, or the writer goes without Commit, the
// temporary file is removed.
class TReplaceFile {
public:
    explicit TReplaceFile(const std::string& path, int mode = 0644);
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    // False once anything has failed.
    bool Write(const char* data, std::size_t size);
    bool Commit();

private:
    void Abandon();
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
};

// Writes bytes to a temporary file in the same folder, flushes it and renames
// it over path. On any failure the old file is left whole and false returned.
bool ReplaceFileAtomic(const std::string& path, const std::string& bytes, int mode = 0644);

bool RemoveFile(const std::string& path);

}  // namespace platform
