// Numbers as text, whatever the locale. Every routine rounds half away from zero on the decimal digits,
// so 0.125 gives "0,13", which printf would not.
#pragma once

#include "platform/currency.h"

namespace platform {

/// "1.234,50".
QString formatDecimal(Currency value, int decimals = 2);

/// Brazilian text by a mask such as "#,##0.00" or "R$ ,0.00;R$ -,0.00". In the mask "0" is a digit, "#" a digit
/// unless it is an insignificant zero, "." the decimal comma, "," asks for thousands dots, and ";" starts the
/// sections for negative values and for zero. Anything else before or after the digits is copied.
QString formatNumber(Currency value, QStringView mask);
QString formatNumber(double value, QStringView mask);

/// "1234.50", for files and protocols.
QString formatPlain(Currency value, int decimals);
QString formatPlain(double value, int decimals);

/// "1234.5": as many decimals as the value needs.
QString ValorComPonto(Currency value);

} // namespace platform
