#include "history/give_back.h"

#include "data/admission.h"
#include "data/sale/delivery.h"
#include "data/sale/document_changes.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "station/log.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

bool sellsTickets(const TG& g)
{
    return g.config.ImprimeEtiquetaCatraca || g.config.ImprimeEtiquetaCatracaNaImpressora;
}

void clearOwed(TG& g, const Venda& row, char16_t what)
{
    changeStored(g.DM, row, [&](Venda& owing) { changes::givenBack(owing, what); });
}

} // namespace

Venda recordGivingBack(TG& g, const Venda& before, const std::function<void(Venda&)>& change, bool withTickets)
{
    Venda recorded = before;
    g.DM.write([&](Transaction& t) {
        std::optional<Venda> current;
        bool booked = false;
        // A retry finds the row cancelled and books nothing twice.
        const std::optional<Venda> changed = changeStored(t, before, [&](Venda& row) {
            current = row;
            // A sale given up at the sale screen is cancelled, but not yet at the authority.
            if (const DocumentState state = documentState(row);
                state == DocumentState::Cancelled || state == DocumentState::Voided)
                return;
            booked = hasBooked(row);
            QString owed;
            if (booked && !cashOf(row).isZero())
                owed += devolucao::caixa;
            if (withTickets && sellsTickets(g))
                owed += devolucao::ingressos;
            change(row);
            changes::owesBack(row, owed);
        });
        recorded = changed.value_or(before);
        if (booked)
            giveBackBooking(t, Seleciona_Venda(t, *current), g.config.AtualizaEstoque);
    });
    completeGiveBack(g, recorded);
    return g.DM.read().find(recorded.sameKey()).value_or(recorded);
}

void completeGiveBack(TG& g, Venda row)
{
    try {
        if (owes(row, devolucao::caixa) && g.DMXML.giveBackCash(row))
            clearOwed(g, row, devolucao::caixa);
        if (owes(row, devolucao::ingressos)) {
            try {
                if (Excluir_Ingressos(g.DM, row)) {
                    clearOwed(g, row, devolucao::ingressos);
                    station::GravaLog(g,
                                      u"022 - AVISO:   Excluiu Ingresso no Varesso referente ao CF-e: %1 .Cupom/Série: "
                                      "%1/%2"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
                                      {.cupom = row[VEN_NUMERO]});
                }
            } catch (const DatabaseError& error) {
                g.prompts.ExibeMensagemSimples(u"Erro ao Atualiza tabela RTG_INGRESSOS "_s + error.message());
            }
        }
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message() + u"NFC-e: "_s + row[VEN_NUMERO]);
    }
}

void completeGiveBacks(TG& g)
{
    try {
        // However old its note, a give-back is owed by a cancelled row whose owed text is not empty: "greater than
        // empty" takes the same rows as "different", and lets the index on the two read those rows alone.
        const std::vector<Venda> owing =
            g.DM.read().select(VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                               VEN_SERIE == g.sessao.Caixa && isCancelled() && VEN_DEVOLUCAO > QString());
        for (const Venda& row : owing)
            completeGiveBack(g, row);
    } catch (const DatabaseError& error) {
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message());
    }
}

std::vector<Venda> askingCancellation(TG& g, const Where<Venda>& ofStation, DocumentState asked)
{
    std::vector<Venda> asking;
    try {
        // Such a row is not cancelled and its owed text is not empty, which the index on the two reads alone.
        asking = g.DM.read().select(ofStation && VEN_VENDA_CANCELADA == u"N"_s && VEN_DEVOLUCAO > QString());
    } catch (const DatabaseError& error) {
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message());
        return {};
    }
    const std::vector<Venda> local = g.DMXML.vendaAtual.localHeaders();
    std::erase_if(asking, [&](const Venda& row) {
        return documentState(row) != asked || std::ranges::any_of(local, [&](const Venda& header) {
                   return header[VEN_IDENTIFICADOR] == row[VEN_IDENTIFICADOR];
               });
    });
    return asking;
}

} // namespace history
