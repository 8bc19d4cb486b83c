// The approximate taxes that the law wants shown to the consumer, as text.
#pragma once

#include "platform/currency.h"

#include <optional>

namespace station {
class TG;
}

namespace issuing {

/// Values, or percentages.
struct Tributos {
    Currency federal, estadual, municipal;
};

/// "TRIB.APROX.R$13,45 13,45% FEDERAL … FONTE: IBPT". The percentages are an item's `rates` when given, else each
/// value's share of `total`. Reports its own failures.
QString ImpostosAproximados(station::TG& g, Currency total, const Tributos& values, const QString& cupom,
                            const std::optional<Tributos>& rates = {});

} // namespace issuing
