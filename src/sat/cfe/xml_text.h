// XML declarations and layout versions, as the device expects them and as it writes them.
#pragma once

#include "platform/currency.h"

#include <QByteArray>

namespace sat {

/// The text under a declaration of UTF-8, which takes the place of any other.
QString declaredUtf8(const QString& xml);
/// The bytes untouched, behind a declaration when they have none.
QByteArray withDeclaration(const QByteArray& xml);

/// "0.07", "00.07" or "0,07". Of several separators the last is the decimal one.
std::optional<Currency> readVersion(const QString& text);

} // namespace sat
