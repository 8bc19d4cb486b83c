// `GerarXMLVenda_SAT` and the message of a CF-e.
#include "data/tdmxml.h"
#include "issuing/message.h"
#include "issuing/sat/issue.h"
#include "issuing/sat/setup.h"
#include "receipts/debit_receipts.h"
#include "sat/pdv_sat.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {
namespace {

using station::TG;

// Only `DESBLOQUEADO` lets the closing go on; any other state is shown, logged with the sale's
// label and ends in `Abort`. The state is read from `g.SAT.Status`, so `requireSatStatus` has to
// stay ahead of the comparison.
void requireDeviceReady(TG& g)
{
    if (!VerificaSATOperacao(g))
        throw Abort();
    requireSatStatus(g);
    if (g.SAT.Status.ESTADO_OPERACAO == sat::TEstadoOperacao::DESBLOQUEADO)
        return;
    const QString state = sat::EstadoOperacaoToStr(g.SAT.Status.ESTADO_OPERACAO);
    g.prompts.ExibeMensagem(u"SAT "_s + state);
    station::GravaLog(g, u"012 - ERRO no CF-e: SAT Desligado ao Finaliza CF-e: "_s + state + u' ' +
                             saleLabel(g.DMXML.vendaAtual.header()));
    throw Abort();
}

void close(TG& g, const Fechamento& fechamento)
{
    // This comes before anything is prepared: a sale whose CF-e turns out to exist ends here like
    // a fresh success, and one whose outcome stays unknown must not be sent again.
    switch (ConsultaSessaoPendente(g)) {
    case PendingSession::Issued:
        return;
    case PendingSession::Unknown:
        throw Abort();
    case PendingSession::None:
        break;
    }

    requireDeviceReady(g);
    prepareHeader(g);
    const QString taxes = saleTaxesText(g);
    const QString message = taxes + cfeMessage(messageParts(g, fechamento));
    // The receipts are written before the sale is sent, while it still has its provisional number.
    // `GeraCFe` learns only whether there are any.
    const bool hasReceipts = receipts::writeDebitReceipts(g, {message, taxes, fechamento.tipoVale});
    if (!GeraCFe(g, message, hasReceipts))
        throw Abort();
}

} // namespace

QString cfeMessage(const MessageParts& parts)
{
    const data::Venda& header = parts.header;
    const QString plate = header[VEN_PLACA];
    // A plate, a `VEN_KM` other than zero or a filled `VEN_NR_COMANDA` is each enough to leave the
    // address out, even when the setting asks for it.
    const bool showsAddress = parts.config.ImprimeEnderecoCliente && plate.isEmpty() && header[VEN_KM] == 0 &&
                              header[VEN_NR_COMANDA].isEmpty();

    QString message = parts.opening() + parts.customerName();
    if (showsAddress)
        message += parts.street() + parts.city();
    message += parts.customerDocuments() + parts.remarks() + parts.operatorText(u";"_s) + parts.salesperson(u" "_s);
    if (!plate.isEmpty())
        message += u";PLACA...: "_s + plate;
    return message + parts.delivery() + parts.ending();
}

bool GerarXMLVenda_SAT(TG& g, const Fechamento& fechamento)
{
    return runClosing(g, u"GerarXMLVenda_SAT"_s, [&] { close(g, fechamento); });
}

} // namespace issuing
