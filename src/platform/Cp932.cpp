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

QString Decode(const std::string& sjis)
{
    return Decoder().decode(QByteArrayView(sjis.data(), static_cast<qsizetype>(sjis.size())));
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
