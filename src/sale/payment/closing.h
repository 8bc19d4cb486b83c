// The two ways in which a payment ends: the sale gets its fiscal document, or it is cancelled.
#pragma once

namespace sale {

class Tender;

/// How one press of the closing key ended.
enum class ClosingEnd {
    /// The sale has its document and its closing is complete: the payment is over.
    Closed,
    /// A refusal or an error, which was shown: the sale stays on the payment screen, and the key may be pressed again.
    /// A sale that has its document then only has its closing completed.
    Open,
    /// The card screen was left with no card confirmed, and none is pending: the sale stays open for another payment.
    CardsGivenUp,
};

/// Checks the tender, collects what its means of payment need, issues the document and completes the sale; then sets
/// `tender.isOver`.
ClosingEnd closeSale(Tender& tender);

/// After the manager's password, where the station wants it, and a question. Sets `tender.isOver` when it cancelled.
void cancelFromPayment(Tender& tender);

} // namespace sale
