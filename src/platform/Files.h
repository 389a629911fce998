#pragma once
// Files and folders. Paths here are file-system paths (UTF-8 on Linux);
// convert Shift_JIS names with Utf8FromCp932 first.
#include <cstddef>
#include <functional>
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

// False only when nothing is at path (no such file or folder); a path
// that cannot even be looked at counts as there, and so does a symbolic
// link whose target is missing.
bool PathExists(const std::string& path);

// Reads of this module open regular files only (through symbolic links),
// and never in a way that can block. Besides the errno values, a failed
// read gives one of these:
// - the name is a symbolic link whose target does not exist;
constexpr int kFileErrorDanglingLink = 0x10001;
// - the name is not a regular file: a FIFO, a socket or a device.
constexpr int kFileErrorNotRegular = 0x10002;

// Reads the whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// The errno (or kFileError value) of the last read or write of this module
// that failed, on this thread (0 before any).
int LastFileError();

// For tests: reads of a path for which fault gives a non-zero errno fail
// with that errno, as a disk or permission fault would (an empty function
// ends it).
void SetReadFaultForTest(std::function<int(const std::string& path)> fault);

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
// temporary file is removed. A path that is a symbolic link is written
// through it: the temporary file is made beside the end of the link's
// chain and renamed over that, so the link stays and its target gets the
// new bytes.
class TReplaceFile {
public:
    explicit TReplaceFile(const std::string& path, int mode = 0644);
    ~TReplaceFile();
    TReplaceFile(const TReplaceFile&) = delete;
    TReplaceFile& operator=(const TReplaceFile&) = delete;

    // False once anything has failed.
    bool Write(const char* data, std::size_t size);
    bool Commit();
    // The errno of the first step that failed; 0 while none has.
    int Error() const { return error_; }

private:
    void Abandon();
    void Fail(int error);
    std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool ok_ = false;
    int error_ = 0;
};

// Whether a file name (without folder) is one that TReplaceFile gives its
// temporary files: the replaced file's name, ".tmp." and six letters or
// digits.
bool IsReplaceTempName(std::string_view name);
// Removes the temporary files that replaces in folder left when the program
// was killed meanwhile: regular files only, named as IsReplaceTempName
// says; sub-folders are not looked into. Gives how many were removed.
int RemoveReplaceTempFiles(const std::string& folder);

// The hold of one running program on its folder: an exclusive lock on the
// folder itself, which the system drops when the process ends, however it
// ends. Nothing is created for it, and no file in the folder takes part.
class TFolderLock {
public:
    enum class TState {
        Taken,   // this process holds the folder
        Held,    // another running process holds it
        NoLock,  // the folder cannot be opened or locked: nobody holds it
    };
    explicit TFolderLock(const std::string& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    TState State() const { return state_; }

private:
    int fd_ = -1;
    TState state_ = TState::NoLock;
};

// Writes bytes to a temporary file in the same folder, flushes it and renames
// it over path. On any failure the old file is left whole and false returned.
bool ReplaceFileAtomic(const std::string& path, const std::string& bytes, int mode = 0644);

bool RemoveFile(const std::string& path);

}  // namespace platform
