#include "net/Iso2022Jp.h"

namespace {

const char kToJis[] = "\x1b$B";
const char kToAscii[] = "\x1b(B";

// Full-width forms of the half-width katakana 0xA1 to 0xDF, in order.
const char kFullWidthKana[] =
    "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    "ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

static_assert(sizeof kFullWidthKana == 63 * 2 + 1, "one double-byte form per half-width kana");

bool IsLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Shift_JIS of a half-width katakana k (0xA1 to 0xDF), joined with the
// sound mark next (0xDE or 0xDF) where the full-width form has one.
// consumed is set to 2 when the mark was joined.
unsigned FullWidthKana(unsigned char k, int next, int& consumed)
{
    const unsigned idx = static_cast<unsigned>(k - 0xA1) * 2;
    unsigned code = (static_cast<unsigned char>(kFullWidthKana[idx]) << 8) |
                    static_cast<unsigned char>(kFullWidthKana[idx + 1]);
    consumed = 1;
    if (next == 0xDE) {
        if ((k >= 0xB6 && k <= 0xC4) || (k >= 0xCA && k <= 0xCE)) {   // ｶ..ﾄ, ﾊ..ﾎ
            code += 1;
            consumed = 2;
        } else if (k == 0xB3) {   // ｳﾞ
            code = 0x8394;        // ヴ
            consumed = 2;
        }
    } else if (next == 0xDF && k >= 0xCA && k <= 0xCE) {   // ﾊﾟ..ﾎﾟ
        code += 2;
        consumed = 2;
    }
    return code;
}

}  // namespace

std::uint16_t SjisPairToJis(unsigned char s1, unsigned char s2)
{
    if (!IsLead(s1) || s2 < 0x40 || s2 > 0xFC || s2 == 0x7F)
        return 0;
    int j1 = s1 <= 0x9F ? 2 * s1 - 0xE0 : 2 * s1 - 0x160;
    int j2;
    if (s2 <= 0x9E)
        --j1;
    if (s2 <= 0x7E)
        j2 = s2 - 0x1F;
    else if (s2 <= 0x9E)
        j2 = s2 - 0x20;
    else
        j2 = s2 - 0x7E;
    if (j2 < 0x21 || j2 > 0x7E)
        return 0;
    // JIS X 0208 has rows 1 to 8 and 16 to 84 (to 84-6). The rows between
    // (NEC's circled numbers and the like) and those after (user-defined and
    // IBM characters) are not standard ISO-2022-JP.
    if (j1 < 0x21 || (j1 >= 0x29 && j1 <= 0x2F) || j1 > 0x74 || (j1 == 0x74 && j2 > 0x26))
        return 0;
    return static_cast<std::uint16_t>((j1 << 8) | j2);
}

std::string EncodeJis(const std::string& sjis)
{
    std::string out;
    out.reserve(sjis.size() * 2 + 16);
    bool jis = false;          // ESC $ B in force
    bool lineStart = true;
    auto ascii = [&] {
        if (jis) {
            out += kToAscii;
            jis = false;
        }
    };
    auto putAscii = [&](char c) {
        ascii();
        if (lineStart && c == '.')
            out += '.';
        out += c;
        lineStart = false;
    };
    auto putJis = [&](std::uint16_t code) {
        if (!jis) {
            out += kToJis;
            jis = true;
        }
        out += static_cast<char>(code >> 8);
        out += static_cast<char>(code & 0xFF);
        lineStart = false;
    };
    const std::size_t n = sjis.size();
    auto at = [&](std::size_t k) { return k < n ? static_cast<unsigned char>(sjis[k]) : -1; };
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (c == '\r' || c == '\n') {
            ascii();
            out += "\r\n";
            lineStart = true;
            i += (c == '\r' && at(i + 1) == '\n') ? 2 : 1;
        } else if (c < 0x80) {
            // A control byte (an ESC above all, which would switch the
            // reader's character set) is no text: only the tab stays.
            const bool control = (c < 0x20 && c != '\t') || c == 0x7F;
            putAscii(control ? '?' : static_cast<char>(c));
            ++i;
        } else if (c >= 0xA1 && c <= 0xDF) {
            int consumed = 1;
            const unsigned code = FullWidthKana(c, at(i + 1), consumed);
            putJis(SjisPairToJis(static_cast<unsigned char>(code >> 8),
                                 static_cast<unsigned char>(code & 0xFF)));
            i += static_cast<std::size_t>(consumed);
        } else if (IsLead(c) && i + 1 < n) {
            const std::uint16_t code = SjisPairToJis(c, static_cast<unsigned char>(sjis[i + 1]));
            if (code != 0) {
                putJis(code);
                i += 2;
            } else {
                putAscii('?');
                // A trail byte that is no trail byte is read again on its own.
                const unsigned char t = static_cast<unsigned char>(sjis[i + 1]);
                i += (t >= 0x40 && t <= 0xFC && t != 0x7F) ? 2 : 1;
            }
        } else if (IsLead(c)) {
            ++i;   // a lead cut off at the end: the character is incomplete
        } else {
            putAscii('?');   // 0x80, 0xA0, 0xFD to 0xFF
            ++i;
        }
    }
    ascii();
    if (!lineStart)
        out += "\r\n";
    return out;
}
