// The SAT coupons' history search, without its window: its boxes, the station chosen, the condition that they make,
// and how a found row is drawn.
#pragma once

#include "data/schema/sale_header.h"
#include "data/store.h"
#include "history/search.h"

namespace history {

/// What the SAT screen's filter fields hold. An empty date is the zero one, which takes no date condition.
struct FiltroSAT {
    QString codigoCliente;
    DateTime de;
    DateTime ate;
    QString numero;
    QString codigoOperador;
    /// " Emitidos em Todas os SATs": the combo's choice is then ignored.
    bool todosSATs = true;
    /// The combo's text, "code-register", or empty.
    QString impressora;
    bool naoExportados = false;           ///< " Não Exportados para o Banco Centralizado"
    bool finalizadosComDiferenca = false; ///< " Finalizados com Diferença"
    bool zerados = false;                 ///< " Zerados e Não Cancelados"
    bool cancelados = false;              ///< " Cancelados"
};

/// The condition of a search, on the SAT sales only. Fills a lone empty date from the other; dates out of order throw
/// `platform::Error` with the screen's message.
data::Where<data::Venda> conditionSAT(FiltroSAT& filtro, const Estacao& estacao);
data::Order<data::Venda> searchOrderSAT();

} // namespace history
