// Where the sale screen hands over to the payment: its closing key, and its query of a customer's cheques.
#pragma once

class QWidget;

namespace station {
class TG;
}

namespace sale {

enum class PaymentEnd {
    /// The sale is still open.
    CameBack,
    /// The sale was closed, or cancelled.
    Ended,
};

/// Takes the payment of the sale in progress and closes it. The screen is modal; a courtesy sale goes on the
/// customer's account without it, unless it is refused, when the operator is back at the sale.
/// A sale whose document is already issued only has its closing finished.
PaymentEnd takePayment(station::TG& g, QWidget* parent);

/// The cheques of a CPF or CNPJ that are open in the back office, modal. Throws when that database fails.
void showOpenCheques(station::TG& g, QWidget* parent);

} // namespace sale
