// What the fiscal-document component asks of whatever prints its documents.
#pragma once

#include "nfe/codes/document.h"

namespace nfe {
struct TNFe;
}

namespace sefaz {

class TPdvNFe;

/// `TPdvNFe::setDANFE` links the two both ways; the link ends when either is destroyed.
class Printout {
public:
    Printout() = default;
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;
    virtual ~Printout();

    /// Null when it is not linked.
    TPdvNFe* PdvNFe() const { return component_; }

    /// The `tpImp` of a new document.
    virtual nfe::TTipoImpressao printKind() const = 0;
    /// A null document stands for the linked component's batch.
    virtual void ImprimirDANFE(const nfe::TNFe* document) = 0;
    /// Gives the full name of the file written.
    virtual QString ImprimirDANFEPDF(const nfe::TNFe* document) = 0;

private:
    friend class TPdvNFe;
    TPdvNFe* component_ = nullptr;
};

} // namespace sefaz
