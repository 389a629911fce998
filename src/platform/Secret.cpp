/*
 * Encrypts texts with a per-user libsodium secretbox key and wraps them as "tvp1:" plus URL-safe
 * unpadded base64 of the nonce followed by the MAC-tagged ciphertext. The key is a file in a
 * private folder under XDG_CONFIG_HOME, HOME/.config or a test override. Protect creates the key
 * on first use, while Unprotect only reads it, so protected text without its key is unreadable.
 */
#include "platform/Secret.h"

#include <sodium.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {

const char* const kProtectedPrefix = "tvp1:";

namespace {

constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;

std::string& KeyFolderOverride()
{
    static std::string folder;
    return folder;
}

bool SodiumReady()
{
    // sodium_init runs once. A failure stays for the whole run, making both Protect and Unprotect
    // fail.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool ReadKey(unsigned char key[kKeyBytes])
{
    // Non-blocking: a FIFO at the name must not hold the program up; only a
    // regular file is a key.
    int fd = ::open(KeyFile().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // One byte more than a key, so that an over-long file fills buf and fails the size check, as a
    // short file does.
    unsigned char buf[kKeyBytes + 1];
    std::size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, buf + got, sizeof buf - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
        if (got == sizeof buf)
            break;
    }
    ::close(fd);
    if (got != kKeyBytes) {
        sodium_memzero(buf, sizeof buf);
        return false;
    }
    std::copy(buf, buf + kKeyBytes, key);
    sodium_memzero(buf, sizeof buf);
    return true;
}

bool MakeFolderPrivate(const std::string& folder)
{
    // Parents with the usual mode, the key folder itself 0700.
    std::size_t pos = 0;
    // Searching from pos+1 skips a leading '/'. For example, "/a/b/c" makes "/a" and "/a/b" first;
    // folders that already exist are accepted.
    while ((pos = folder.find('/', pos + 1)) != std::string::npos) {
        std::string parent = folder.substr(0, pos);
        if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Other permissions are narrowed to 0700 only on a folder this user owns. Whatever chmod
    // gives, the folder is used.
    if ((st.st_mode & 0777) != 0700 && st.st_uid == ::getuid())
        ::chmod(folder.c_str(), 0700);
    return true;
}

// Reads this user's key, creating it on first use.
bool LoadOrCreateKey(unsigned char key[kKeyBytes])
{
    if (ReadKey(key))
        return true;
    if (!MakeFolderPrivate(KeyFolder()))
        return false;
    // O_EXCL lets only one process create the key, and a process that loses the race reads the
    // winner's file. O_NOFOLLOW refuses a link at the name.
    int fd = ::open(KeyFile().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST && ReadKey(key);   // another process made it first
    randombytes_buf(key, kKeyBytes);
    bool ok = ::write(fd, key, kKeyBytes) == static_cast<ssize_t>(kKeyBytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    // The partial file is unlinked so that a later call can create a fresh key. Left in place, a
    // wrong-sized file would fail ReadKey and block O_EXCL.
    if (!ok) {
        ::unlink(KeyFile().c_str());
        sodium_memzero(key, kKeyBytes);
    }
    return ok;
}

}  // namespace

std::string KeyFolder()
{
    if (!KeyFolderOverride().empty())
        return KeyFolderOverride();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME is used. Otherwise HOME is used, and /tmp when HOME is
    // unset or empty.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    return base + "/tivalo";
}

void SetKeyFolderForTest(const std::string& folder)
{
    KeyFolderOverride() = folder;
}

std::string KeyFile()
{
    return KeyFolder() + "/key";
}

bool IsProtected(const std::string& text)
{
    return text.compare(0, std::char_traits<char>::length(kProtectedPrefix), kProtectedPrefix) == 0;
}

std::optional<std::string> Protect(const std::string& plain)
{
    if (!SodiumReady())
        return std::nullopt;
    unsigned char key[kKeyBytes];
    if (!LoadOrCreateKey(key))
        return std::nullopt;
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
    unsigned char* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string b64(sodium_base64_encoded_len(box.size(), variant), '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), variant);
    // The buffer is sized with room for a terminating NUL. Trimming to the C-string length drops
    // it.
    b64.resize(std::char_traits<char>::length(b64.c_str()));
    return std::string(kProtectedPrefix) + b64;
}

TUnprotect Unprotect(const std::string& text, std::string& plain)
{
    plain.clear();
    if (!IsProtected(text))
        return TUnprotect::NotProtected;
    if (!SodiumReady())
        return TUnprotect::Unreadable;
    const std::string b64 = text.substr(std::char_traits<char>::length(kProtectedPrefix));
    if (b64.empty())
        return TUnprotect::Unreadable;
    std::vector<unsigned char> box(b64.size());
    std::size_t len = 0;
    // At least a nonce and a MAC must decode, so that the subtractions below cannot wrap.
    if (sodium_base642bin(box.data(), box.size(), b64.data(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0 ||
        len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return TUnprotect::Unreadable;
    unsigned char key[kKeyBytes];
    if (!ReadKey(key))
        return TUnprotect::Unreadable;
    // cipherLen covers the MAC and the message, and the plaintext is MACBYTES shorter. With a
    // wrong key or altered text, open fails and plain stays empty.
    const std::size_t cipherLen = len - crypto_secretbox_NONCEBYTES;
    std::string out(cipherLen - crypto_secretbox_MACBYTES, '\0');
    int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                        box.data() + crypto_secretbox_NONCEBYTES, cipherLen, box.data(), key);
    sodium_memzero(key, sizeof key);
    if (rc != 0)
        return TUnprotect::Unreadable;
    plain = std::move(out);
    return TUnprotect::Ok;
}

}  // namespace platform
