/*
 * Decides whether a key on the sale and payment screens may go on, from the open sale's header,
 * the clock and the Enter key. The two checks report a problem with a message and a log line and
 * return false, and requireWorkableSale turns that into an exception.
 */
#include "sale/guards.h"

#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "issuing/nfce/issue.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"
#include "widgets/application.h"

namespace sale {
namespace {

bool isOpen(const station::TG& g)
{
    return g.DMXML.vendaAtual.isOpen();
}

} // namespace

bool VerificaTransmissaoAnterior(station::TG& g)
{
    const data::Venda header = g.DMXML.vendaAtual.header();
    if (!isOpen(g) || !data::wasTransmitted(data::documentState(header)))
        return true;
    g.prompts.ExibeMensagem(issuing::transmissionWarning(header));
    station::GravaLog(
        g,
        u"022 - AVISO:  Atenção !!! Foi realizada uma tentativa de transmissão da NFC-e: %1 em: %2 %3"_s.arg(
            header[VEN_NUMERO], header[VEN_DT_TRANSMISSAO].dateText(), g.sessao.Gerente.Nome),
        {.cliente = header[VEN_CODIGO_CLIENTE]});
    return false;
}

bool VerificaDataVenda(station::TG& g)
{
    using std::chrono::floor;
    using std::chrono::seconds;
    const DateTime date = g.DMXML.vendaAtual.header()[VEN_DT_EMISSAO];
    const DateTime time = g.DMXML.vendaAtual.header()[VEN_HR_EMISSAO].timeOnly();
    const DateTime now = g.clock.now();
    // Each of these conditions is a reason to let the sale pass. On another day only the times of
    // day are compared: for a sale of yesterday at 10:00, 10:10 today passes and 10:16 is refused.
    // The difference is cut to whole seconds, so 15 minutes and 0.9 seconds still pass.
    if (!g.fiscalMode().rules().refusesStaleSale || !isOpen(g) ||
        data::isOfflineCopy(data::documentState(g.DMXML.vendaAtual.header())) || date.isZero() ||
        date.dateOnly() == now.dateOnly() ||
        floor<seconds>(std::chrono::abs(now.timeOnly() - time)) <= std::chrono::minutes(15))
        return true;
    g.prompts.ExibeMensagem(
        u"Atenção !!! A Data\\Hora da Venda %1, %2 está diferente da Data\\Hora do Sistema %3, %4. "
        "A Venda deve ser Cancelada."_s.arg(date.dateText(), time.timeText(), now.dateText(), now.timeText()));
    station::GravaLog(g, u"001 - ERRO:   Atenção !!! A Data da Venda %1 esta diferente da Data do Sistema %2. "
                         "A Venda deve ser Canelada."_s.arg(date.dateText(), now.dateText()));
    return false;
}

void requireWorkableSale(station::TG& g)
{
    // The check that failed has already shown its message, so the exception carries none. The
    // second check is skipped when the first fails, which keeps it to one message.
    if (!VerificaTransmissaoAnterior(g) || !VerificaDataVenda(g))
        throw Abort();
    // The date check lets an off-line copy through, so it is refused here with its own text.
    if (const data::Venda header = g.DMXML.vendaAtual.header(); data::isOfflineCopy(data::documentState(header)))
        station::refuse(g.prompts, issuing::offlineCopyWarning(header));
}

void requireEnterReleased(station::TG& g, const QString& advice)
{
    if (widgets::Application::instance().EnterPressionado())
        station::refuse(g.prompts, advice);
}

} // namespace sale
