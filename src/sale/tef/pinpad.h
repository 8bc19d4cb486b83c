// The customer's CPF or CNPJ, typed by the customer on the PIN pad, for the sale's document.
#pragma once

#include <QString>

#include <functional>

namespace sale {

class Tender;

/// `btn_PINPADClick`: asks the station's card component for a CPF or a CNPJ from the PIN pad and keeps its digits
/// as the sale's. `showLine` puts a text in the screen's footer. Refuses with `Abort` after an invalid choice.
void LeDocumentoPinPad(Tender& tender, const std::function<void(const QString&)>& showLine);

} // namespace sale
