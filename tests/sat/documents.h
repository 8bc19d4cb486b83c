// A sale and its cancellation as a device would have completed them.
#pragma once

#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"

namespace sat {

inline const QString saleKey = u"35270311222333000181599000040190001230000017"_s;
inline const QString cancellationKey = u"35270311222333000181599000040190001240000022"_s;

/// Two units of coffee for R$ 1.234,50, paid in cash.
TCFe issuedSale();
TCFeCanc issuedCancellation();

} // namespace sat
