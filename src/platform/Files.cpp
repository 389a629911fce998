#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/Memory.h"

namespace platform {
namespace {

std::string& FolderOverride()
{
    static std::string folder;
    return folder;
}

std::string WithSlash(std::string s)
{
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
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

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

TReplaceFile::TReplaceFile(const std::string& path, int mode) : path_(path)
{
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".tmp.XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0)
        return;
    temp_ = name.data();
    ok_ = ::fchmod(fd_, static_cast<mode_t>(mode)) == 0;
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
    ok_ = ok_ && WriteAll(fd_, data, size);
    return ok_;
}

bool TReplaceFile::Commit()
{
    if (fd_ < 0)
        return false;
    bool ok = ok_ && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), path_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    Abandon();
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

}  // namespace platform
