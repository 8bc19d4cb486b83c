// Opening a sale: the station's preconditions, the number, and the takeover of a sale that was never finished.
#pragma once

#include "platform/error.h"

namespace sale {

struct Checkout;

/// Leaves the checkout open, on a new sale or on the register's unfinished one. `cpfCnpj` spares a new sale the
/// question for it. A refusal throws `Abort`.
void AbreVenda(Checkout& checkout, const QString& cpfCnpj = {});

/// The opening key: `AbreVenda` between the emitter check of a CF-e and the start of the receipt printer.
void startSale(Checkout& checkout);

} // namespace sale
