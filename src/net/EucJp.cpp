/*
 * Converts EUC-JP text to Shift_JIS one character at a time, with EucPairToSjis doing the
 * arithmetic for two-byte characters.
 */
#include "net/EucJp.h"

namespace {

bool IsEucByte(unsigned char c)
{
    return c >= 0xA1 && c <= 0xFE;
}

}  // namespace

std::uint16_t EucPairToSjis(unsigned char c1, unsigned char c2)
{
    // Two EUC rows share one lead byte: 0xA1 gives 0xA2/2 + 0x30 = 0x81. Leads of 0xA0 and above
    // skip the 0xA0 to 0xDF range, so 0xDF gives 0xA0 + 0x40 = 0xE0.
    unsigned s1 = (c1 + 1u) / 2u + 0x30u;
    if (s1 >= 0xA0u)
        s1 += 0x40u;
    unsigned s2;
    // An odd first byte takes the lower trail range: 0xA1 0xA1 gives trail 0x40. From 0xE0 on, the
    // offset drops by one to step over 0x7F, so 0xE0 gives 0x80.
    if (c1 & 1u)
        s2 = c2 <= 0xDF ? c2 - 0x61u : c2 - 0x60u;
    else
        s2 = c2 - 2u;
    return static_cast<std::uint16_t>((s1 << 8) | (s2 & 0xFFu));
}

std::string EucToSjis(const std::string& euc)
{
    std::string out;
    // Each step writes no more bytes than it consumes, so the input's size is always enough.
    out.reserve(euc.size());
    const std::size_t n = euc.size();
    std::size_t i = 0;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(euc[k]); };
    while (i < n) {
        const unsigned char c = at(i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == 0x8E) {
            if (i + 1 >= n)
                break;   // cut off at the end
            const unsigned char b = at(i + 1);
            if (b >= 0xA1 && b <= 0xDF) {
                out += static_cast<char>(b);
                i += 2;
            } else {
                out += kEucReplacement;
                ++i;
            }
        } else if (c == 0x8F) {
            // Three bytes are consumed only when the next two are EUC bytes; a third byte missing
            // at the end drops the character.
            if (i + 1 < n && IsEucByte(at(i + 1)) && (i + 2 >= n || IsEucByte(at(i + 2)))) {
                if (i + 2 >= n)
                    break;   // cut off at the end
                out += kEucReplacement;   // JIS X 0212: no Shift_JIS form
                i += 3;
            } else if (i + 1 >= n) {
                break;
            } else {
                out += kEucReplacement;
                ++i;
            }
        } else if (IsEucByte(c)) {
            if (i + 1 >= n)
                break;   // cut off at the end
            const unsigned char c2 = at(i + 1);
            if (IsEucByte(c2)) {
                const std::uint16_t s = EucPairToSjis(c, c2);
                out += static_cast<char>(s >> 8);
                out += static_cast<char>(s & 0xFF);
                i += 2;
            } else {
                out += kEucReplacement;
                ++i;
            }
        } else {
            out += kEucReplacement;   // 0x80 to 0x8D, 0x90 to 0xA0, 0xFF
            ++i;
        }
    }
    return out;
}
