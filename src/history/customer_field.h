// The customer code field of the histories' searches, checked on leaving it and again before each search.
#pragma once

class QLineEdit;

namespace station {
class TG;
}

namespace history {

/// A blank code empties the name. A known one fills the code and the name from the customer table; an unknown one
/// empties both and is refused with `Abort`.
void checkCustomerField(station::TG& g, QLineEdit& code, QLineEdit& name);

} // namespace history
