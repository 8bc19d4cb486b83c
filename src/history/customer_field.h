// The customer and operator code fields of the histories' searches, checked on leaving them (the customer's again
// before each search).
#pragma once

class QLineEdit;

namespace station {
class TG;
}

namespace history {

/// A blank code empties the name. A known one fills the code and the name from the customer table; an unknown one
/// empties both and is refused with `Abort`.
void checkCustomerField(station::TG& g, QLineEdit& code, QLineEdit& name);

/// The operator's code as the sellers' table has it, or nothing; the session's operator stays who it is.
void checkOperatorField(station::TG& g, QLineEdit& code);

} // namespace history
