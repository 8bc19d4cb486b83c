/*
 * Passes a cash movement to `DMXML` and keeps the returned maximum; a `platform::Error` is
 * reported, leaving the old maximum, others propagate.
 */
#include "station/cash_control.h"

#include "data/tdmxml.h"
#include "station/tg.h"

namespace station {

bool AtualizaControlaValores(TG& g, const MovimentoCaixa& movement)
{
    try {
        g.CaixaValorMaximo = g.DMXML.moveCash(movement.Movimentacao, movement.Sangria, movement.Suprimento);
        return true;
    } catch (const platform::Error& error) {
        g.DMXML.reportCashFailure(error);
        return false;
    }
}

} // namespace station
