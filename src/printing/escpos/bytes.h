// Writing printer commands.
#pragma once

#include "platform/error.h"

#include <QByteArray>

namespace printing {

/// "1B 40"_hex.
inline QByteArray operator""_hex(const char* digits, size_t size)
{
    return QByteArray::fromHex(QByteArray::fromRawData(digits, qsizetype(size)));
}

inline QByteArray byte(qsizetype value)
{
    return QByteArray(1, char(value));
}

/// Two bytes, the low one first.
inline QByteArray word(qsizetype value)
{
    return byte(value) + byte(value >> 8);
}

/// For logs: a byte that is not printable ASCII shows as "[1B]".
inline QString readable(QByteArrayView bytes)
{
    QString text;
    for (const char c : bytes)
        text += c >= ' ' && c <= '~' ? QString(QLatin1Char(c)) : QString::asprintf("[%02X]", uchar(c));
    return text;
}

} // namespace printing
