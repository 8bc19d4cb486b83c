// The card screen's component with the cards that it holds pending, for as long as the closing that charged them.
#pragma once

#include "sale/tef/values.h"
#include "station/tef.h"

namespace station {
class TG;
}

namespace sale {

class SessaoTEF {
public:
    SessaoTEF(station::TG& g, ModoTEF modo);
    ~SessaoTEF();
    SessaoTEF(const SessaoTEF&) = delete;
    SessaoTEF& operator=(const SessaoTEF&) = delete;

    station::TG& g;
    const ModoTEF modo;
    station::TefHost host;
    tef::TPdvTEFD tef;
    /// The screen confirmed its cards: they pay the sale.
    bool TEFConfirmado = false;
    /// The number of instalments of the last card, for the sale.
    QString parcelas;

    /// Sets the component up as the card screen does, once the station's has let the library go.
    void prepara();
    /// Writes the row of the card just approved for `valor`. False, with the card undone and the operator told,
    /// when the row cannot be written.
    bool gravaTransacao(Currency valor);
    /// After the card screen: registers the last card's administrator, by name, as the screen's row did. A failure
    /// is logged and the payment goes on.
    void registraAdministradora();
    /// Undoes every pending card of the sale, marks all its rows as undone and tells the operator `motivo`.
    void desfazCartoes(const QString& motivo = {});
    /// Confirms the cards, keeping their backups, and prints them. A failed confirmation is shown and logged, and
    /// its backups wait for the next start. False then.
    bool confirmaEImprime();
};

} // namespace sale
