// The sale in progress becomes a CF-e, once: its session number is saved before it goes to the device, and while the
// outcome of that session is unknown the sale must not be changed, cancelled or sent again.
#pragma once

#include "issuing/closing.h"

namespace issuing {

struct MessageParts;

/// The payment screen's closing. True when the sale is closed with its CF-e, whose number is then
/// `g.venda.NumeroCupom` and `NumeroUltimoDocumento`; the caller goes on to `Atualiza_Retaguarda`. False, after the
/// reason was shown or logged, leaves it open. Never throws.
bool GerarXMLVenda_SAT(station::TG& g, const Fechamento& fechamento = {});

/// What follows the approximate taxes in a CF-e's additional information.
QString cfeMessage(const MessageParts& parts);

/// Fills, sends, records and prints, with `mensagem` as the additional information. `comprovantes`: the closing left
/// debit receipts in the coupon's file. Never throws.
bool GeraCFe(station::TG& g, const QString& mensagem, bool comprovantes = false);

/// `None`: the sale has no CF-e. `Unknown`: the device does not say.
using PendingSession = station::PendingOutcome;

/// Asks the device what became of the sale in progress, when it `hasPendingSession`, and tells the operator unless
/// the result is `None`. Call it before a sale is changed, and for one recovered at start. Never throws.
PendingSession ConsultaSessaoPendente(station::TG& g);

} // namespace issuing
