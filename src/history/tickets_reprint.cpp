/*
 * Reprints the unused admission tickets of a stored sale: the settings and the manager's password
 * come first, then the read of the tickets, then the printing, one ticket at a time. A failed read
 * is logged and told before anything is printed.
 */
#include "history/tickets_reprint.h"

#include "data/admission.h"
#include "data/tdm.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "receipts/tickets.h"
#include "station/access.h"
#include "station/log.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

void ReimprimirIngressos(TG& g, const Venda& row, const ItemDoIngresso& item)
{
    if (!g.config.ImprimeEtiquetaCatraca && !g.config.ImprimeEtiquetaCatracaNaImpressora)
        return;
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    std::optional<std::vector<Ingresso>> tickets;
    try {
        tickets = Ingressos_Nao_Utilizados(g.DM, row);
    } catch (const DatabaseError& error) {
        const QString path = g.DM.paths().backOffice;
        station::GravaLog(g, u"001 - ERRO:  Erro ao realizar conexão com o BD: "_s + path +
                                 u" . Ao realizar a consulta do CF-e na tela de Consulta."_s);
        station::refuse(g.prompts, u"Erro ao realizar conexão com o BD: "_s + path, error.message());
    }
    // A missing list ends without a message here, while an empty one is told to the operator
    // first.
    if (!tickets)
        throw Abort();
    if (tickets->empty()) {
        g.prompts.ExibeMensagemSimples(u"Não existe Ingresso para Reimpressão.."_s);
        throw Abort();
    }
    for (const Ingresso& ticket : *tickets) {
        // The number, date and time are the ticket's own; the description and price come from the
        // one item passed in, the same on each ticket.
        const receipts::Admission admission{
            QString::number(ticket[ING_NUMERO_INGRESSO]), item.descricao, printing::FormatarValorBR(item.valor),
            ticket[ING_DT_MOVIMENTO].format(u"dd/mm/yy") + u" - "_s + ticket[ING_HR_INCLUSAO].format(u"hh:nn")};
        // With both settings on, a ticket goes to both printers before the next one starts, so a
        // failure midway leaves the earlier tickets printed.
        if (g.config.ImprimeEtiquetaCatracaNaImpressora)
            receipts::printLines(g, receipts::reprintedAdmission(g, admission, row[VEN_A05_ID]));
        if (g.config.ImprimeEtiquetaCatraca)
            receipts::printAdmissionLabel(g, admission);
    }
}

} // namespace history
