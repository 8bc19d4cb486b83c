// The two ways in which a payment ends: the sale gets its fiscal document, or it is cancelled.
#pragma once

namespace sale {

class Tender;

/// Checks the tender, collects what its means of payment need, issues the document and completes the sale; then sets
/// `tender.isOver`. After a refusal or an error, which has been shown, it may be called again: a sale that has its
/// document only has its closing completed.
void closeSale(Tender& tender);

/// After the manager's password, where the station wants it, and a question. Sets `tender.isOver` when it cancelled.
void cancelFromPayment(Tender& tender);

} // namespace sale
