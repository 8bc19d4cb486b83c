// The NFC-e's receipt, its cancellation and the voiding of numbers, on the receipt printer.
#pragma once

#include "printing/danfe/danfe.h"

namespace printing {

class TPdvPosPrinter;

class TPdvNFeDANFeESCPOS : public TPdvNFeDANFCEClass {
public:
    TPdvNFeDANFeESCPOS() : TPdvNFeDANFCEClass(u"TPdvNFeDANFeESCPOS"_s) {}

    TPdvPosPrinter* PosPrinter = nullptr;
    bool SuportaCondensado = true;

    void ImprimirDANFE(const nfe::TNFe* document) override;
    /// Without the items.
    void ImprimirDANFEResumido(const nfe::TNFe* document) override;
    /// Both print the linked component's first event.
    void ImprimirDANFECancelado(const nfe::TNFe* document) override;
    void ImprimirEVENTO(const nfe::TNFe* document) override { ImprimirDANFECancelado(document); }
    /// The linked component's last voiding; a document only lends its issuer.
    void ImprimirINUTILIZACAO(const nfe::TNFe* document) override;

private:
    /// Active, so that its columns are the real ones.
    TPdvPosPrinter& readyPrinter() const;
    void GerarDANFCe(const nfe::TNFe* document, bool resumido);
};

} // namespace printing
