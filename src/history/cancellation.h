// The cancellation of an authorised NFC-e from the history, and the bookkeeping that follows it: the row, the stock and
// the balance in one transaction, then the cash, then the tickets, then the receipt. What remains after a crash is
// noted on the row, and the next F9 or opening of the screen does it.
#pragma once

#include "data/schema/sale_header.h"

#include <QStringList>

#include <functional>

namespace station {
class TG;
}

namespace history {

/// How the screen runs an operation. The last justification typed outlives the screen: `TG::JustificativaNFCe`.
struct Historico {
    /// The automatic processing: no message, and the event goes even when the status fails.
    bool automatico = false;
    /// A batch: refusals are logged instead of shown.
    bool lote = false;
};

/// The warning that a card payment is not reversed here, as the single operations and the passes word it.
inline const QString avisoTEF = u"Essa venda foi finalizada utilizando TEF. Para cancelar a operação do cartão, você "
                                "deve executar as funções administrativas."_s;
inline const QString avisoTEFLote = u"Essa venda foi finalizada utilizando TEF. Para cancelar a operação do Cartão, "
                                    "você deve executar as Funções Administrativas."_s;
/// Logs `text` for a sale paid by card whose card rows are stored, and with `show` tells it too, after "ATENÇÃO !!! ".
void warnOfCards(station::TG& g, const data::Venda& row, const QString& text, bool show);

/// Refuses, after its message, a row that the local files still hold: their next save would undo a change here.
void requireStored(station::TG& g, const data::Venda& row);

/// F9 on `selected`. Refusals are shown and thrown as `Abort`. Returns the row as it was recorded; nothing when the
/// operator gave up or the authority did not cancel it, which has then been told.
std::optional<data::Venda> CancelarNFCe(station::TG& g, Historico& historico, const data::Venda& selected);

/// Sends the cancellation event of the stored `row` with `justificativa`, and records what the authority then
/// holds with its give-backs. In a batch (`historico.lote`) a refusal is logged, else shown. Nothing when the note
/// stays authorised.
std::optional<data::Venda> cancelWithEvent(station::TG& g, Historico& historico, const data::Venda& row,
                                           const QString& justificativa);

/// In one transaction: the row as `change` makes it, and the stock and balance that its sale booked given back,
/// noting on the row the cash (and with `withTickets` the tickets) that remain. Then gives those back. A row found
/// cancelled already is left as it is. Returns the row as recorded.
data::Venda recordGivingBack(station::TG& g, const data::Venda& before, const std::function<void(data::Venda&)>& change,
                             bool withTickets);
/// Records a cancellation that the authority registered (`cStat`, `protocol`, `xml`) in the stored row of `before`:
/// the row, and the stock and balance that its sale booked, in one transaction, noting the cash and the tickets that
/// remain. Then gives those back. Returns the row as recorded.
/// The receipt prints unless `printReceipt` is off, as in the passes.
data::Venda recordCancellation(station::TG& g, const data::Venda& before, int cStat, const QString& protocol,
                               const QString& xml, const QString& justificativa, bool printReceipt = true);
/// The cash and the tickets that a recorded cancellation still owes, each cleared from the row once done. Never
/// throws: a failure is shown or logged, and left for the next time.
void completeGiveBack(station::TG& g, data::Venda row);
/// Runs `completeGiveBack` for the station's cancelled rows that owe something, as when the screen opens.
void completeGiveBacks(station::TG& g);

/// The cancellation's or voiding's receipt, in the printer's tags.
QStringList comprovanteCancelamento(station::TG& g, const data::Venda& row);
/// Prints it; a failure is shown and swallowed.
void ImprimirComprovanteCancelamento(station::TG& g, const data::Venda& row);

} // namespace history
