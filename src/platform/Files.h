#pragma once
// Files and folders. Paths here are file-system paths (UTF-8 on Linux);
// convert Shift_JIS names with Utf8FromCp932 first.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// temporary files: a stem, ".tmp." and six letters or digits. The stem is
// the replaced file's name, or, where that would make the temporary's name
// longer than its folder allows, a shorter stem of its own
// (ReplaceTempStem).
bool IsReplaceTempName(std::string_view name);
// The stem of the temporary names that a replace of the file named name in
// folder uses: name itself when name, ".tmp." and six letters fit in the
// folder's name limit; else the head of name (whole characters), "~" and
// eight hexadecimal digits of a checksum of the whole name, so that the
// stem stays the file's own.
std::string ReplaceTempStem(const std::string& folder, const std::string& name);
// Removes the temporary files that replaces in folder left when the program
// was killed meanwhile: regular files only, named as IsReplaceTempName
// says; sub-folders are not looked into. Gives how many were removed.
int RemoveReplaceTempFiles(const std::string& folder);
// The same for the one file that a save of path lands on when path is a
// symbolic link (the end of its chain, which may lie in any folder): only
// the regular files beside it that are named as a replace of that very
// file names its temporaries. Nothing is done when path is not a link.
int RemoveReplaceTempFilesOf(const std::string& path);

// The hold of one running program on its folder, which the system drops
// when the process ends, however it ends. First an exclusive lock on the
// folder itself: nothing is created for it, and no file in the folder
// takes part. Where the folder cannot be locked (it may not be listed, or
// its file system locks only files open for writing, as NFS and SMB do),
// the lock file kLockFileName in the folder and in its temp/ (when that
// is there) instead: opened for writing, created 0600 when missing, never
// through a link, so nothing is made outside the folder. Another copy
// holds the folder when any of these says so.
class TFolderLock {
public:
    enum class TState {
        Taken,   // this process holds the folder
        Held,    // another running process holds it
        NoLock,  // no hold can be had: nobody can be kept out
    };
    explicit TFolderLock(const std::string& folder);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    TState State() const { return state_; }
    // With NoLock: why the first lock file tried (the folder's own) could
    // not be had, an errno or kFileError value.
    int Error() const { return error_; }

    static constexpr const char* kLockFileName = "tivalo.lock";

private:
    // Tries the lock file in the folder open as folder: Taken (its
    // descriptor kept), Held, or NoLock with error set.
    TState TryLockFile(int folder, int& error);
    std::vector<int> fds_;
    TState state_ = TState::NoLock;
    int error_ = 0;
};

// For tests: every lock of a hold first asks fault, with the descriptor and
// the flock operation; a non-zero errno makes the lock fail with it, as a
// file system that cannot lock would (an empty function ends it).
void SetLockFaultForTest(std::function<int(int fd, int operation)> fault);

// Writes bytes to a temporary file in the same folder, flushes it and renames
// it over path. On any failure the old file is left whole and false returned.
bool ReplaceFileAtomic(const std::string& path, const std::string& bytes, int mode = 0644);

bool RemoveFile(const std::string& path);

}  // namespace platform
