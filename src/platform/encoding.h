// Between text and bytes: code pages, Base64, hex, SHA-1 and gzip.
#pragma once

#include "platform/error.h"

#include <QByteArray>

#include <optional>

namespace platform {

enum class CodePage { Cp437 = 437, Cp850 = 850, Cp852 = 852, Cp860 = 860, Windows1252 = 1252, Utf8 = 65001 };

/// A character that the code page lacks loses its accent, or else becomes "?".
QByteArray encode(QStringView text, CodePage);
QString decode(QByteArrayView bytes, CodePage);
/// For files of unknown origin: UTF-8 (less its byte-order mark) when the bytes are valid as such, else Windows-1252.
QString decodeUtf8Or1252(QByteArrayView bytes);

QString toBase64(const QByteArray& bytes);
/// White space is ignored; any other stray character gives nothing.
std::optional<QByteArray> fromBase64(QStringView text);
/// Upper case.
QString toHex(const QByteArray& bytes);
/// The 20 raw bytes.
QByteArray sha1(QByteArrayView bytes);

QByteArray gzip(QByteArrayView bytes);
/// Inflates a gzip or zlib stream. Throws `ConversionError` when it is damaged or would exceed `maxSize`.
QByteArray gunzip(QByteArrayView bytes, qsizetype maxSize = 256 << 20);

} // namespace platform
