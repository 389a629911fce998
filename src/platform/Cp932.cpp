/*
 * Converts CP932 bytes to and from UTF-16, UTF-8 and QString through one shared pair of stateless
 * Qt converters. Every decode goes through Decode, which adds a replacement character when the
 * input stops after a lead byte. Every encode goes through Encode.
 */
#include "platform/Cp932.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {
namespace {

// Stateless converters: every call converts a whole text.
QStringDecoder& Decoder()
{
    static QStringDecoder decoder("CP932", QStringConverter::Flag::Stateless);
    return decoder;
}

QStringEncoder& Encoder()
{
    static QStringEncoder encoder("CP932", QStringConverter::Flag::Stateless);
    return encoder;
}

bool IsLeadByte(unsigned char c)
{
    // These are the Shift_JIS lead-byte ranges, and a byte in them takes the following byte as its
    // second half.
    return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc);
}

// True when the text ends in a lead byte with no second byte after it.
bool EndsInLoneLeadByte(const std::string& sjis)
{
    std::size_t i = 0;
    const std::size_t n = sjis.size();
    // The scan runs from the start, pair by pair, because a trail byte can itself lie in a lead
    // range; e.g. 0x81 0x81 0x81 is one pair followed by a lone lead byte.
    while (i < n) {
        if (IsLeadByte(static_cast<unsigned char>(sjis[i]))) {
            if (i + 1 == n)
                return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}

QString Decode(const std::string& sjis)
{
    QString text = Decoder().decode(QByteArrayView(sjis.data(), static_cast<qsizetype>(sjis.size())));
    // The stateless decoder drops a cut-off last character; show it instead.
    if (EndsInLoneLeadByte(sjis) && (text.isEmpty() || text.back() != QChar::ReplacementCharacter))
        text += QChar::ReplacementCharacter;
    return text;
}

std::string Encode(const QString& text)
{
    QByteArray bytes = Encoder().encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

std::u16string Utf16FromCp932(const std::string& sjis)
{
    QString s = Decode(sjis);
    return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

std::string Cp932FromUtf16(const std::u16string& text)
{
    return Encode(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
}

std::string Utf8FromCp932(const std::string& sjis)
{
    QByteArray utf8 = Decode(sjis).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::string Cp932FromUtf8(const std::string& utf8)
{
    return Encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QString ToQString(const std::string& sjis)
{
    return Decode(sjis);
}

std::string FromQString(const QString& text)
{
    return Encode(text);
}

}  // namespace platform
