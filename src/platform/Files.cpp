#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include "platform/Memory.h"

namespace platform {
namespace {

std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

constexpr char kTempSuffix[] = ".tmp.";
constexpr std::size_t kTempLetters = 6;   // mkstemp's XXXXXX
constexpr int kMaxLinkHops = 40;          // as the kernel's own limit

thread_local int lastError = 0;

std::function<int(const std::string&)>& ReadFault()
{
    static std::function<int(const std::string&)> fault;
    return fault;
}

std::function<int(int, int)>& LockFault()
{
    static std::function<int(int, int)> fault;
    return fault;
}

// errno, or EIO when a call failed without setting one.
int CurrentError()
{
    return errno ? errno : EIO;
}

// Opens path for reading; -1 with lastError set when it cannot be. Only a
// regular file is opened, and never in a way that can block: a FIFO,
// socket or device at the name is refused from its stat, and what is
// opened is checked again (the name may have changed meanwhile).
int OpenForRead(const std::string& path)
{
    if (ReadFault()) {
        if (const int error = ReadFault()(path)) {
            lastError = error;
            return -1;
        }
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        int error = CurrentError();
        struct stat link{};
        if (error == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
            error = kFileErrorDanglingLink;
        lastError = error;
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        lastError = EISDIR;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        lastError = kFileErrorNotRegular;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        lastError = CurrentError();
        return -1;
    }
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = CurrentError();
    else if (!S_ISREG(st.st_mode))
        error = S_ISDIR(st.st_mode) ? EISDIR : kFileErrorNotRegular;
    if (error) {
        lastError = error;
        ::close(fd);
        return -1;
    }
    return fd;
}

// The name that a write of path lands on: path itself, or, when path is a
// symbolic link, the end of its chain of links (which need not exist yet).
// Empty, with error set, when the chain is too long or cannot be read.
std::string FinalTarget(const std::string& path, int& error)
{
    std::string name = path;
    for (int hops = 0; hops < kMaxLinkHops; ++hops) {
        struct stat st{};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return name;
        std::vector<char> target(PATH_MAX + 1);
        const ssize_t n = ::readlink(name.c_str(), target.data(), target.size());
        if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
            error = n < 0 ? CurrentError() : ENAMETOOLONG;
            return std::string();
        }
        const std::string link(target.data(), static_cast<std::size_t>(n));
        if (link.empty()) {
            error = ENOENT;
            return std::string();
        }
        const auto slash = name.rfind('/');
        if (link[0] == '/' || slash == std::string::npos)
            name = link;
        else
            name = name.substr(0, slash + 1) + link;
    }
    error = ELOOP;
    return std::string();
}

std::string WithSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

// A path's folder (with its trailing '/', "" for a bare name) and name.
std::pair<std::string, std::string> SplitPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The longest file name the folder takes (NAME_MAX when it cannot tell).
std::size_t NameLimit(const std::string& folder)
{
    const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    return max > 0 ? static_cast<std::size_t>(max) : std::size_t(NAME_MAX);
}

constexpr std::size_t kTempExtra = sizeof kTempSuffix - 1 + kTempLetters;

// name is a temporary file name of a replace whose stem is stem.
bool IsTempOf(std::string_view name, std::string_view stem)
{
    return name.size() == stem.size() + kTempExtra && name.substr(0, stem.size()) == stem && IsReplaceTempName(name);
}

// Removes the regular files in folder ("" for the current one; else with
// its trailing '/') whose names named accepts; gives how many.
int RemoveRegularFilesNamed(const std::string& folder, const std::function<bool(std::string_view)>& named)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (named(entry->d_name))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : names) {
        const std::string path = folder + name;
        struct stat st{};
        // lstat: a link of that name is not the writer's, whatever it points at.
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    return removed;
}

// Takes the hold's exclusive lock on fd: 0, or the errno (EWOULDBLOCK:
// another process has it).
int LockExclusive(int fd)
{
    constexpr int operation = LOCK_EX | LOCK_NB;
    if (LockFault()) {
        if (const int error = LockFault()(fd, operation))
            return error;
    }
    for (;;) {
        if (::flock(fd, operation) == 0)
            return 0;
        if (errno != EINTR)
            return CurrentError();
    }
}

std::string ExecutableFolder()
{
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return "./";
    std::string path(buf.data(), static_cast<std::size_t>(n));
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool WriteAll(int fd, const char* p, std::size_t left)
{
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ProgramFolder()
{
    if (!FolderOverride().empty())
        return WithSlash(FolderOverride());
    if (const char* home = std::getenv("TIVALO_HOME"); home && *home)
        return WithSlash(home);
    static const std::string exe = ExecutableFolder();
    return exe;
}

void SetProgramFolderForTest(const std::string& folder)
{
    FolderOverride() = folder;
}

bool FileExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty())
            continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return FolderExists(path);
}

bool PathExists(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

int LastFileError()
{
    return lastError;
}

void SetReadFaultForTest(std::function<int(const std::string& path)> fault)
{
    ReadFault() = std::move(fault);
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = OpenForRead(path);
    if (fd < 0)
        return false;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            lastError = CurrentError();
            ::close(fd);
            bytes.clear();
            return false;
        }
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

std::shared_ptr<const TFileBytes> TFileBytes::Read(const std::string& path)
{
    int fd = OpenForRead(path);
    if (fd < 0)
        return nullptr;
    struct stat st{};
    const std::size_t expected = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    std::shared_ptr<TFileBytes> file(new TFileBytes);
    // One byte more than expected tells a file that grew meanwhile.
    const std::size_t capacity = expected + 1;
    file->block_ = capacity >= kBulkMinBytes ? capacity : 0;
    file->data_ = file->block_ ? static_cast<char*>(AllocateBulk(capacity)) : nullptr;
    if (!file->data_) {
        file->block_ = 0;
        file->data_ = new char[capacity];
    }
    std::size_t size = 0;
    while (size < capacity) {
        ssize_t n = ::read(fd, file->data_ + size, capacity - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            lastError = CurrentError();
            ::close(fd);
            return nullptr;
        }
        if (n == 0)
            break;
        size += static_cast<std::size_t>(n);
    }
    ::close(fd);
    file->size_ = size;
    if (size == capacity) {
        // It grew while being read: read it again the plain way.
        std::string bytes;
        if (!ReadWholeFile(path, bytes))
            return nullptr;
        std::shared_ptr<TFileBytes> again(new TFileBytes);
        again->data_ = new char[bytes.size() + 1];
        bytes.copy(again->data_, bytes.size());
        again->size_ = bytes.size();
        return again;
    }
    return file;
}

TFileBytes::~TFileBytes()
{
    if (block_)
        FreeBulk(data_, block_);
    else
        delete[] data_;
}

TReplaceFile::TReplaceFile(const std::string& path, int mode)
{
    int error = 0;
    path_ = FinalTarget(path, error);
    if (path_.empty()) {
        Fail(error);
        return;
    }
    const auto [folder, file] = SplitPath(path_);
    const std::string stem = folder + ReplaceTempStem(folder, file);
    std::vector<char> name(stem.begin(), stem.end());
    name.insert(name.end(), kTempSuffix, kTempSuffix + sizeof kTempSuffix - 1);
    name.insert(name.end(), kTempLetters, 'X');
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        Fail(CurrentError());
        return;
    }
    temp_ = name.data();
    ok_ = true;
    if (::fchmod(fd_, static_cast<mode_t>(mode)) != 0)
        Fail(CurrentError());
}

void TReplaceFile::Fail(int error)
{
    if (!error_)
        error_ = error;
    lastError = error_;
    ok_ = false;
}

TReplaceFile::~TReplaceFile()
{
    Abandon();
}

void TReplaceFile::Abandon()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        ::unlink(temp_.c_str());
    temp_.clear();
    ok_ = false;
}

bool TReplaceFile::Write(const char* data, std::size_t size)
{
    if (ok_ && !WriteAll(fd_, data, size))
        Fail(CurrentError());
    return ok_;
}

bool TReplaceFile::Commit()
{
    if (fd_ < 0) {
        Fail(error_ ? error_ : EBADF);
        return false;
    }
    if (ok_ && ::fsync(fd_) != 0)
        Fail(CurrentError());
    if (::close(fd_) != 0)
        Fail(CurrentError());
    fd_ = -1;
    if (ok_ && ::rename(temp_.c_str(), path_.c_str()) != 0)
        Fail(CurrentError());
    if (ok_) {
        temp_.clear();
        return true;
    }
    Abandon();
    lastError = error_;
    return false;
}

bool ReplaceFileAtomic(const std::string& path, const std::string& bytes, int mode)
{
    TReplaceFile file(path, mode);
    file.Write(bytes.data(), bytes.size());
    return file.Commit();
}

bool RemoveFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0;
}

bool IsReplaceTempName(std::string_view name)
{
    const std::size_t suffix = sizeof kTempSuffix - 1;
    if (name.size() <= suffix + kTempLetters)
        return false;
    const std::size_t at = name.size() - kTempLetters - suffix;
    if (name.substr(at, suffix) != kTempSuffix)
        return false;
    for (const char c : name.substr(at + suffix)) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letter)
            return false;
    }
    return true;
}

int RemoveReplaceTempFiles(const std::string& folder)
{
    return RemoveRegularFilesNamed(WithSlash(folder), [](std::string_view name) { return IsReplaceTempName(name); });
}

std::string ReplaceTempStem(const std::string& folder, const std::string& name)
{
    const std::size_t limit = NameLimit(folder);
    if (name.size() + kTempExtra <= limit)
        return name;
    // FNV-1a over the whole name.
    std::uint32_t sum = 2166136261u;
    for (const unsigned char c : name)
        sum = (sum ^ c) * 16777619u;
    char tail[10];
    std::snprintf(tail, sizeof tail, "~%08x", static_cast<unsigned>(sum));
    const std::size_t room = limit > kTempExtra + 9 ? limit - kTempExtra - 9 : 0;
    std::size_t keep = std::min(room, name.size());
    // Whole characters only: not into a UTF-8 sequence.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return name.substr(0, keep) + tail;
}

int RemoveReplaceTempFilesOf(const std::string& path)
{
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return 0;
    int error = 0;
    const std::string target = FinalTarget(path, error);
    if (target.empty())
        return 0;
    const auto [folder, file] = SplitPath(target);
    const std::string stem = ReplaceTempStem(folder, file);
    return RemoveRegularFilesNamed(folder, [&stem](std::string_view name) { return IsTempOf(name, stem); });
}

void SetLockFaultForTest(std::function<int(int fd, int operation)> fault)
{
    LockFault() = std::move(fault);
}

TFolderLock::TFolderLock(const std::string& folder)
{
    const std::string base = WithSlash(folder);
    // The folder itself, so that no name inside it, whatever stands there,
    // decides whether the hold works, and nothing is made.
    const int fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        const int error = LockExclusive(fd);
        if (error == 0) {
            fds_.push_back(fd);
            state_ = TState::Taken;
            return;
        }
        ::close(fd);
        if (error == EWOULDBLOCK) {
            state_ = TState::Held;
            return;
        }
    }
    // The lock files, reached from the folder (which needs no right to list
    // it) and from its own temp/, never through a link.
    const int dir = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error_ = CurrentError();
        return;
    }
    bool taken = false;
    const int temp = ::openat(dir, "temp", O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    for (const int at : {dir, temp}) {
        if (at < 0)
            continue;
        int error = 0;
        const TState state = TryLockFile(at, error);
        if (state == TState::Held) {
            // The first one held decides; nothing more is opened or made.
            state_ = TState::Held;
            break;
        }
        taken = taken || state == TState::Taken;
        if (state == TState::NoLock && !error_)
            error_ = error;
    }
    if (temp >= 0)
        ::close(temp);
    ::close(dir);
    if (state_ == TState::Held) {
        for (const int held : fds_)
            ::close(held);
        fds_.clear();
        return;
    }
    state_ = taken ? TState::Taken : TState::NoLock;
}

TFolderLock::TState TFolderLock::TryLockFile(int at, int& error)
{
    // Only a regular file is opened: a FIFO, a device or a folder at the
    // name is not, and a link is not followed.
    struct stat st{};
    if (::fstatat(at, kLockFileName, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
        error = S_ISLNK(st.st_mode) ? ELOOP : S_ISDIR(st.st_mode) ? EISDIR : kFileErrorNotRegular;
        return TState::NoLock;
    }
    const int fd = ::openat(at, kLockFileName, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = CurrentError();
        return TState::NoLock;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = kFileErrorNotRegular;
        ::close(fd);
        return TState::NoLock;
    }
    const int locked = LockExclusive(fd);
    if (locked == 0) {
        fds_.push_back(fd);
        return TState::Taken;
    }
    ::close(fd);
    if (locked == EWOULDBLOCK)
        return TState::Held;
    error = locked;
    return TState::NoLock;
}

TFolderLock::~TFolderLock()
{
    for (const int fd : fds_)
        ::close(fd);
}

}  // namespace platform
