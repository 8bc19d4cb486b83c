// The three ways out of an open sale: the payment, the cancellation, and the query that settles a lost answer.
#pragma once

namespace sale {

struct Checkout;

/// Everything that the closing key checks before the payment screen. A refusal throws `Abort`.
void requirePayableSale(Checkout& checkout);
/// Applies the establishment's tip, and finds out whether the sale is a courtesy that is worth nothing.
void preparePayment(Checkout& checkout);
/// The operator came back from the payment screen: the sale stays open, without the tip item.
void resumeSale(Checkout& checkout);
/// The payment screen has ended the sale: the checkout is idle.
void leaveSale(Checkout& checkout);

/// Asks, and cancels the open sale.
void CancelaVenda(Checkout& checkout);

/// Asks the tax authority about the open NFC-e, which was transmitted, and finishes the sale if it is there.
void ConsultaNFCe(Checkout& checkout);

} // namespace sale
