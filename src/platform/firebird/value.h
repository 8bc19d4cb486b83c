// What goes into a statement and what comes out of one.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"

#include <QByteArray>

#include <variant>
#include <vector>

namespace platform::firebird {

using Null = std::monostate;

/// Integers and BOOLEAN come back as `qint64`, NUMERIC of up to four decimals as `Currency`, texts and text blobs
/// as `QString` (CHAR without its padding), other blobs as `QByteArray`, and DATE, TIME and TIMESTAMP as `DateTime`.
/// Text travels in Windows-1252: bind as bytes what must come back exactly whatever it holds, such as a signed XML.
using Value = std::variant<Null, qint64, Currency, double, QString, QByteArray, DateTime>;
using Values = std::vector<Value>;

inline bool isNull(const Value& value)
{
    return std::holds_alternative<Null>(value);
}

// Each gives its type's zero for NULL, converts between numbers and texts, and otherwise throws `ConversionError`.
qint64 asInteger(const Value&);
Currency asCurrency(const Value&);
QString asText(const Value&);
QByteArray asBytes(const Value&);
DateTime asDateTime(const Value&);

} // namespace platform::firebird
