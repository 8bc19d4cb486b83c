// The NFC-e printouts as lines of tag text. The printer is only asked for its measures.
#pragma once

#include "printing/danfe/escpos_danfe.h"

#include <QStringList>

namespace sefaz {
struct TEventoNFe;
struct TRetInutNFe;
} // namespace sefaz

namespace printing {

QStringList saleReceipt(const TPdvNFeDANFeESCPOS&, const TPdvPosPrinter&, const nfe::TNFe&, bool resumido);
QStringList eventReceipt(const TPdvNFeDANFeESCPOS&, const TPdvPosPrinter&, const nfe::TNFe&, const sefaz::TEventoNFe&);
QStringList voidingReceipt(const TPdvNFeDANFeESCPOS&, const TPdvPosPrinter&, const nfe::TNFe* issuer,
                           const sefaz::TRetInutNFe&);

} // namespace printing
