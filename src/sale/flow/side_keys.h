// The keys of the sale screen that neither sell nor end a sale. A refusal throws `Abort`.
#pragma once

#include "platform/error.h"

#include <functional>

namespace sale {

struct Checkout;

/// The price lookup. Returns the code that the operator picked, if any.
QString lookUpProduct(Checkout& checkout);

/// Connects to the back office, and has `showCheques` open the screen of a customer's cheques.
void consultCheques(Checkout& checkout, const std::function<void()>& showCheques);

/// Has `showDialog` ask for the customer. Only a manager changes one that was already given.
void informCustomer(Checkout& checkout, const std::function<void()>& showDialog);

void printPreCoupon(Checkout& checkout);

void openDrawer(Checkout& checkout);

} // namespace sale
