// The day's cash of this register, which decides when a withdrawal is due.
#pragma once

#include "platform/currency.h"

namespace station {

class TG;

struct MovimentoCaixa {
    /// Negative for the cancellation of an issued sale. A new sale's cash never comes through here:
    /// `TDMXML::Atualiza_Retaguarda` books it, exactly once.
    Currency Movimentacao = {};
    Currency Sangria = {};
    Currency Suprimento = {};
};

/// Applies the movement to today's row and sets `g.CaixaValorMaximo`; without one it only does the latter.
/// False after a message and a log line.
bool AtualizaControlaValores(TG& g, const MovimentoCaixa& movement = {});

} // namespace station
