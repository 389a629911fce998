/*
 * Computes MD5 digests with TMd5, a streaming hasher that gathers input into 64-byte blocks and
 * mixes each full block into a four-word state. Final then pads the message and writes the state
 * out as 16 bytes. Every public function goes through the Digest helpers, which build a fresh TMd5
 * per call, so no state is shared between calls. The hex forms pass the raw digest through
 * LowerHex, and HmacMd5 nests two Digest calls over key bytes masked with the HMAC pads.
 */
#include "support/Md5.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// One use per object: Update any number of times, then Final once, since Final feeds its padding
// through the same buffer and state.
class TMd5 {
public:
    void Update(const unsigned char* p, std::size_t n)
    {
        // The length is counted in bits as each call arrives, wrapping modulo 2^64, which is the
        // width of the length field Final appends.
        bits_ += static_cast<std::uint64_t>(n) * 8;
        while (n > 0) {
            // Tops the block up to 64 bytes. With 10 bytes already buffered and 100 given, 54 are
            // taken and transformed, then 46 remain buffered and used_ ends at 46.
            const std::size_t take = std::min<std::size_t>(n, 64 - used_);
            std::memcpy(block_ + used_, p, take);
            used_ += take;
            p += take;
            n -= take;
            if (used_ == 64) {
                Transform(block_);
                used_ = 0;
            }
        }
    }

    // The 16 digest bytes; the object is spent afterwards.
    std::string Final()
    {
        // Captured before padding, because the padding bytes go through Update and raise bits_ as
        // well.
        const std::uint64_t bits = bits_;
        const unsigned char pad80 = 0x80;
        Update(&pad80, 1);
        const unsigned char zero = 0;
        // Zero bytes follow until 56 bytes sit in the block, leaving 8 for the length. For a
        // 55-byte message the 0x80 makes 56 and no zero is added, so there is one block. For 56
        // bytes the 0x80 makes 57, zeros fill to 64, the block is transformed, and 56 more zeros
        // follow.
        while (used_ != 56)
            Update(&zero, 1);
        // The bit length is stored low byte first.
        unsigned char len[8];
        for (int i = 0; i < 8; ++i)
            len[i] = static_cast<unsigned char>(bits >> (8 * i));
        // These 8 bytes complete the last block, so it is transformed and used_ returns to 0.
        Update(len, 8);
        std::string out(16, '\0');
        // Each state word is written low byte first, state_[0] first.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                out[i * 4 + j] = static_cast<char>((state_[i] >> (8 * j)) & 0xFF);
        return out;
    }

private:
    // c comes from kShift and lies between 4 and 23, so neither shift is by 0 or by 32.
    static std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

    void Transform(const unsigned char* b)
    {
        // Per-round shift amounts and the constants floor(abs(sin(i + 1)) * 2^32).
        static const int kShift[64] = {
            7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};
        static const std::uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a,
            0xa8304613, 0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be,
            0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340,
            0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
            0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8,
            0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c,
            0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
            0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
            0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92,
            0xffeff47d, 0x85845dd1, 0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1,
            0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
        std::uint32_t m[16];
        // The block is read as 16 little-endian 32-bit words.
        for (int i = 0; i < 16; ++i)
            m[i] = static_cast<std::uint32_t>(b[i * 4]) |
                   (static_cast<std::uint32_t>(b[i * 4 + 1]) << 8) |
                   (static_cast<std::uint32_t>(b[i * 4 + 2]) << 16) |
                   (static_cast<std::uint32_t>(b[i * 4 + 3]) << 24);
        std::uint32_t a = state_[0], bb = state_[1], c = state_[2], d = state_[3];
        // Four rounds of 16 steps, each round with its own mixing function f and message-word
        // order g. For example, step 17 uses g = (5 * 17 + 1) % 16 = 6.
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int g;
            if (i < 16) {
                f = (bb & c) | (~bb & d);
                g = i;
            } else if (i < 32) {
                f = (d & bb) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = bb ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (bb | ~d);
                g = (7 * i) % 16;
            }
            // The unsigned sums wrap modulo 2^32. The new value becomes bb, and the other three
            // words shift down one place.
            const std::uint32_t next = bb + Rotl(a + f + kSine[i] + m[g], kShift[i]);
            a = d;
            d = c;
            c = bb;
            bb = next;
        }
        // The block's result is added to the running state, which chains one block into the next.
        state_[0] += a;
        state_[1] += bb;
        state_[2] += c;
        state_[3] += d;
    }

    // The fixed MD5 starting state.
    std::uint32_t state_[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    unsigned char block_[64] = {};
    // The number of bytes waiting in block_, which is 0..63 between calls.
    std::size_t used_ = 0;
    std::uint64_t bits_ = 0;
};

std::string Digest(const unsigned char* p, std::size_t n)
{
    TMd5 md5;
    md5.Update(p, n);
    return md5.Final();
}

std::string Digest(const std::string& bytes)
{
    return Digest(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

}  // namespace

// High nibble first, so the byte 0xA5 gives "a5". An empty input gives an empty result.
std::string LowerHex(const std::string& bytes)
{
    // ASCII codes of 0-9 a-f, independent of the execution character set.
    static const char kDigits[16] = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                                     0x38, 0x39, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66};
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

std::string MD5Hex(const void* data, int length)
{
    // Hashes the empty message instead of reading from data.
    if (data == nullptr || length < 1)
        return LowerHex(Digest(nullptr, 0));
    return LowerHex(Digest(static_cast<const unsigned char*>(data), static_cast<std::size_t>(length)));
}

std::string MD5Hex(const std::string& bytes)
{
    return LowerHex(Digest(bytes));
}

std::string MD5Digest(const std::string& bytes)
{
    return Digest(bytes);
}

std::string HmacMd5(const std::string& key, const std::string& message)
{
    // A key over 64 bytes becomes its 16-byte digest. The key is then zero-padded to the 64-byte
    // block, so a key of exactly 64 bytes is used as it is.
    std::string k = key.size() > 64 ? Digest(key) : key;
    k.resize(64, '\0');
    std::string inner(64, '\0');
    std::string outer(64, '\0');
    // The HMAC inner and outer pads: each key byte XOR 0x36 and XOR 0x5C.
    for (int i = 0; i < 64; ++i) {
        inner[i] = static_cast<char>(static_cast<unsigned char>(k[i]) ^ 0x36);
        outer[i] = static_cast<char>(static_cast<unsigned char>(k[i]) ^ 0x5C);
    }
    // The result is digest(outer + digest(inner + message)). The inner digest goes in as its 16
    // raw bytes.
    return Digest(outer + Digest(inner + message));
}

std::string HmacMd5Hex(const std::string& key, const std::string& message)
{
    return LowerHex(HmacMd5(key, message));
}
