// The fiscal printer that the card component expects is a role the program plays: a state that the component's
// commands move and that its questions read. Both the station's component and the card screen's use this one.
#pragma once

#include "tef/host.h"

#include <functional>

namespace tef {

class TPdvTEFDImpressoraVirtual {
public:
    enum class Estado { Livre, Venda, Pagamento, Relatorio, Outro };

    /// The card amount of the sale, which the printer reports as its subtotal outside the payment state.
    std::function<Currency()> subtotal = [] { return Currency(); };
    /// A trace line, for diagnosis only.
    std::function<void(const QString&)> rastro = [](const QString&) {};
    /// Pauses between copies.
    std::function<void(int)> pausa = [](int) {};

    Estado estado = Estado::Livre;

    QChar letra() const;
    /// Above 0 done.
    int ComandaECF(TPdvTEFDOperacaoECF operacao);
    int ComandaECFSubtotaliza(Currency descontoAcrescimo);
    QString InfoECF(TPdvTEFDInfoECF informacao) const;
};

} // namespace tef
