#include "platform/encoding.h"

#include "platform/text.h"

#include <QCryptographicHash>
#include <QScopeGuard>
#include <QStringDecoder>

#define ZLIB_CONST
#include <zlib.h>

#include <array>
#include <map>

namespace platform {
namespace {

/// The characters of bytes 0x80 to 0xFF. The lower half is always ASCII: the converters of the DOS code pages
/// swap three control codes, which a printer would take as commands.
const QString& upperHalf(CodePage page)
{
    static const auto tables = [] {
        QByteArray bytes;
        for (int byte = 0x80; byte <= 0xFF; ++byte)
            bytes += static_cast<char>(byte);
        std::map<CodePage, QString> result;
        for (const auto& [id, name] : {std::pair(CodePage::Cp437, "IBM437"),
                                       {CodePage::Cp850, "IBM850"},
                                       {CodePage::Cp852, "IBM852"},
                                       {CodePage::Cp860, "IBM860"},
                                       {CodePage::Windows1252, "windows-1252"}}) {
            QStringDecoder decoder(name);
            if (!decoder.isValid())
                throw Error(u"Página de código não disponível: "_s + QString::fromLatin1(name));
            result[id] = decoder(bytes);
        }
        return result;
    }();
    return tables.at(page);
}

char encodeCharacter(QChar c, CodePage page)
{
    if (c.unicode() < 0x80)
        return c.toLatin1();
    if (const auto position = upperHalf(page).indexOf(c); position >= 0)
        return static_cast<char>(0x80 + position);
    const QChar plain = removeAccents(QString(c)).front();
    return plain.unicode() < 0x80 ? plain.toLatin1() : '?';
}

z_stream streamOver(QByteArrayView bytes)
{
    z_stream stream{};
    stream.next_in = reinterpret_cast<const Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    return stream;
}

/// Calls `step` until it gives anything but Z_OK, and returns all it wrote when that was the end of the stream.
std::optional<QByteArray> drain(z_stream& stream, int (*step)(z_streamp, int), int flush, qsizetype maxSize)
{
    QByteArray result;
    std::array<char, 1 << 15> buffer;
    int status = Z_OK;
    while (status == Z_OK && result.size() <= maxSize) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = buffer.size();
        status = step(&stream, flush);
        result.append(buffer.data(), static_cast<qsizetype>(buffer.size() - stream.avail_out));
    }
    return status == Z_STREAM_END && result.size() <= maxSize ? std::optional(result) : std::nullopt;
}

} // namespace

QByteArray encode(QStringView text, CodePage page)
{
    if (page == CodePage::Utf8)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isLowSurrogate())
            bytes += encodeCharacter(c, page);
    }
    return bytes;
}

QString decode(QByteArrayView bytes, CodePage page)
{
    if (page == CodePage::Utf8)
        return QString::fromUtf8(bytes);
    QString text = QString::fromLatin1(bytes);
    for (QChar& c : text) {
        if (c.unicode() >= 0x80)
            c = upperHalf(page)[c.unicode() - 0x80];
    }
    return text;
}

QString decodeUtf8Or1252(QByteArrayView bytes)
{
    constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    return decode(bytes, bytes.isValidUtf8() ? CodePage::Utf8 : CodePage::Windows1252);
}

QString toBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> fromBase64(QStringView text)
{
    QByteArray compact = text.toUtf8();
    compact.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    auto result = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    return result ? std::optional(*result) : std::nullopt;
}

QString toHex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray sha1(QByteArrayView bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray gzip(QByteArrayView bytes)
{
    constexpr int gzipWrapper = 16;
    z_stream stream = streamOver(bytes);
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS + gzipWrapper, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        throw std::bad_alloc();
    const auto end = qScopeGuard([&] { deflateEnd(&stream); });
    return drain(stream, deflate, Z_FINISH, std::numeric_limits<qsizetype>::max()).value();
}

QByteArray gunzip(QByteArrayView bytes, qsizetype maxSize)
{
    constexpr int eitherWrapper = 32;
    z_stream stream = streamOver(bytes);
    if (inflateInit2(&stream, MAX_WBITS + eitherWrapper) != Z_OK)
        throw std::bad_alloc();
    const auto end = qScopeGuard([&] { inflateEnd(&stream); });
    const auto result = drain(stream, inflate, Z_NO_FLUSH, maxSize);
    if (!result)
        throw ConversionError(u"Conteúdo compactado inválido ou grande demais."_s);
    return *result;
}

} // namespace platform
