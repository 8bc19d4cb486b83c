// Cancelling an item. Its row stays in the sale, marked and renumbered out of the way.
#pragma once

#include "platform/error.h"

namespace sale {

struct Checkout;

/// The operator's way: the manager's password, the order number and the confirmation. A refusal throws `Abort`.
void cancelItem(Checkout& checkout);

/// Cancels the live item of that order number without asking. It takes the database: when that fails, it throws and
/// the item stays as it was.
void strikeItem(Checkout& checkout, const QString& orderNumber);

} // namespace sale
