/*
 * Brings stored rows in line with cancellations and voidings that took place outside the normal
 * flow, and prints their receipt. The two operations for a typed protocol share one path: access
 * checks, the guards on the listed row and again on the row read afresh, a confirmation, the
 * prompts, and a query to the authority, whose answer replaces the typed data if it knows the
 * note. Only otherwise does `recordTyped` write. The batch update asks for nothing typed and marks
 * rows that already hold a protocol. A refusal along the way leaves by `Abort`.
 */
#include "history/manual_records.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdm.h"
#include "history/consultation.h"
#include "history/give_back.h"
#include "history/guards.h"
#include "issuing/status.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

// Cheapest refusal first: the connection, then the station's number, and the manager's password
// only if `SenhaCancelamentoVenda` asks for it. Returning normally means that all of them passed.
void requireDatabase(TG& g, const QString& refusal)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, refusal);
    if (!station::NumeroCaixa(g) || (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g)))
        throw Abort();
}

/// Records the protocol that the operator typed, of a cancellation or of a voiding, with the marks of either.
Venda recordTyped(TG& g, const Venda& row, bool isVoiding, const QString& justificativa, const QString& protocol)
{
    // Runs on the row that the store hands over at the time of writing, so a blank customer is
    // judged there and not on the caller's copy. `recordGivingBack` skips it altogether if that
    // row turns out to be cancelled or voided already.
    const auto change = [&](Venda& typed) {
        changes::typedProtocol(typed, isVoiding ? changes::Typed::Voiding : changes::Typed::Cancellation, protocol)
            .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
            .set(VEN_NATUREZA_OP, u"04"_s)
            .set(VEN_MOTIVO_CANCELAMENTO, justificativa)
            .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(typed[VEN_CODIGO_CLIENTE], finalConsumerCode));
    };
    // The cancellation that this station asked is the one typed: its sale gives back what it booked.
    const Venda recorded = !isVoiding && documentState(row) == DocumentState::CancellationAsked
                               ? recordGivingBack(g, row, change, true)
                               : changeStored(g.DM, row, change).value_or(row);
    const QString log = isVoiding ? u"022 - AVISO:  Protocolo de Inutilização informado pelo Usuário. Motivo da "
                                    "Inutilização da NFC-e. %1 Protocolo: %2"_s
                                  : u"022 - AVISO:  Protocolo de Cancelamento informado pelo Usuário. Motivo do "
                                    "Cancelamento da NFC-e. %1 Protocolo: %2"_s;
    // Both texts go into a single `arg` call, so a "%2" typed within the justification stays as
    // typed and does not take the protocol's place.
    station::GravaLog(g, log.arg(justificativa, protocol), {.cupom = row[VEN_NUMERO]});
    g.prompts.ExibeMensagemSimples((isVoiding ? u"NFC-e Inutilizada no ZOZ com Sucesso. Protocolo do Inutilização: "_s
                                              : u"NFC-e Cancelada no ZOZ com Sucesso. Protocolo do Cancelamento: "_s) +
                                   protocol);
    return recorded;
}

} // namespace

Venda InformarProtocoloCancelamento(TG& g, Historico& historico, const Venda& selected)
{
    requireDatabase(g, u"Não será possível informar o Protocolo de Cancelamento da NFC-e. Não existe conexão com o "
                       "Banco de Dados."_s);
    // Refuses on the listed row before the database is read. The list may be out of date, so the
    // same guard runs again on the fresh row, and that second result is the one the write relies
    // on.
    exige(Operacao::InformarCancelamento, selected, g.prompts);
    const Venda row = g.DM.read().find(selected.sameKey()).value_or(selected);
    exige(Operacao::InformarCancelamento, row, g.prompts);
    requireStored(g, row);
    if (!g.prompts.confirm(
            u"A NFC-e número: %1-%2 será Cancelada no ZOZ. Confirma ?"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
            u"Confirmação"_s))
        throw Abort();
    warnOfCards(g, row, avisoTEFLote, true);
    // `g.JustificativaNFCe` is shared with the voiding below: the last reason accepted by either
    // is offered at the next prompt of both.
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaProtocoloCancelamento);
    const QString protocol = pedeProtocolo(g.prompts, u"Cancelamento"_s);

    // What the authority says comes before what was typed.
    if (const auto [consulted, isKnown] = consultNote(g, historico, row); isKnown == Conhecida::Sim)
        return consulted;
    // Reached when the authority has no such note and also when the query settled nothing, so a
    // missing answer does not keep the typed protocol from being recorded.
    return recordTyped(g, row, false, justificativa, protocol);
}

Venda InformarProtocoloInutilizacao(TG& g, Historico& historico, const Venda& selected)
{
    requireDatabase(g, u"Não será possível informar o Protocolo de Inutilizar o NFC-e. Não existe conexão com o "
                       "Banco de Dados."_s);
    exige(Operacao::InformarInutilizacao, selected, g.prompts);
    const Venda row = g.DM.read().find(selected.sameKey()).value_or(selected);
    // Repeated because the note may have been authorised or cancelled since it was listed, and
    // either one rules out a voiding.
    exige(Operacao::InformarInutilizacao, row, g.prompts);
    requireStored(g, row);
    if (!g.prompts.confirm(
            u"A NFC-e número: %1-%2 será Inutilizada no ZOZ. Confirma ?"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
            u"Confirmação"_s)) {
        throw Abort();
    }
    warnOfCards(g, row, avisoTEFLote, true);
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaProtocoloInutilizacao);
    const QString protocol = pedeProtocolo(g.prompts, u"Inutilização"_s);

    // What the authority says comes before what was typed.
    Historico told = historico;
    // A batch query does not tell the operator its result. Clearing the mark on a copy makes this
    // one speak, while the caller's `historico` keeps its own setting.
    told.lote = false;
    if (const auto [consulted, isKnown] = consultNote(g, told, row); isKnown == Conhecida::Sim)
        return consulted;
    // With `true` the row goes straight to `changeStored`: a typed voiding does not take the
    // give-back path, even from a row whose cancellation was asked.
    return recordTyped(g, row, true, justificativa, protocol);
}

void AtualizarVendasCanceladas(TG& g, const std::vector<Venda>& rows)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Sem Conexão com o Banco de Dados."_s);
    // Does not use `requireDatabase`, since the fiscal mode's status has to be checked between the
    // connection and the password.
    if (!g.fiscalMode().status(g) || !station::NumeroCaixa(g))
        throw Abort();
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
    if (rows.empty())
        station::refuse(g.prompts, u"Não existe NFC-e selecionada para Atualização. "_s);
    if (!g.prompts.confirm(u"A(s) NFC-e(s) Selecionada(s) Será(ãos) Atualizada(s). Confirma ?"_s, u"Confirmação"_s))
        throw Abort();
    // Counts the rows that get past the filter, not those selected: of five rows, two without a
    // protocol and one already cancelled, the message reports 2.
    int marked = 0;
    for (const Venda& row : rows) {
        // Wanted here are rows that hold a protocol of cancellation or voiding while their state
        // does not yet show it. Skipping the cancelled ones makes a second run over the same rows
        // harmless.
        if (!(holdsCancellation(row) || holdsVoiding(row)) || isCancelled(documentState(row)))
            continue;
        // The lambda's `marked` is the row and hides the counter of the same name.
        changeStored(g.DM, row,
                     [](Venda& marked) { changes::markedAtAuthority(marked).set(VEN_EXPORTOU_RETAGUARDA, u"N"_s); });
        ++marked;
    }
    g.prompts.ExibeMensagemSimples(QString::number(marked) + u" Foi(ram) Atualizada(s)"_s);
}

Venda ImprimirComprovante(TG& g, Historico&, const Venda& selected)
{
    requireDatabase(g, u"Não foi possível Imprimmir o Comprovante do Cancelamento/Inutilização da NFc-e. Não existe "
                       "conexão com o Banco de Dados."_s);
    // Read afresh so that a protocol recorded since the search is found and printed.
    const Venda row = g.DM.read().find(selected.sameKey()).value_or(selected);
    exige(Operacao::ImprimirComprovante, row, g.prompts);
    const QString identity = row[VEN_NUMERO] + u'-' + row[VEN_SERIE];
    if (!g.prompts.confirm(
            u"Confirma a Impressão do Comprovante de Cancelamento/Inutilização da NFC-e número: %1 ?"_s.arg(identity),
            u"Confirmação"_s))
        throw Abort();
    // The guard above let through any cancelled state, including a sale given up at the sale
    // screen, which may have no protocol. Without this test the receipt would be printed with none
    // to show.
    if (!holdsCancellation(row) && !holdsVoiding(row)) {
        g.prompts.ExibeMensagemSimples(u"Não existe Protocolo de Cancelamento/Inutilização da A NFC-e: %1 realize a "
                                       "Consulta para atualizar o Protocolo."_s.arg(identity));
        throw Abort();
    }
    ImprimirComprovanteCancelamento(g, row);
    return row;
}

} // namespace history
