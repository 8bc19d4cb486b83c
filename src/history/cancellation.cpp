/*
 * Cancels issued notes with the authority and records the result in the store. CancelarNFCe makes
 * the checks and asks the operator, then hands over to cancelWithEvent, which marks the row as
 * asked, sends the event and settles the row by the answer. The mark is what survives a crash or a
 * lost answer: it is removed only when no cancellation can be pending, and
 * completeAskedCancellations later queries the rows that still carry it. Every confirmed
 * cancellation goes through recordCancellation, which also prints the receipt and logs it.
 * `historico.lote` turns dialogs into log lines during a pass.
 */
#include "history/cancellation.h"

#include "data/admission.h"
#include "data/sale/delivery.h"
#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/guards.h"
#include "issuing/nfce/answer.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/text_layout.h"
#include "receipts/common_lines.h"
#include "receipts/printer_setup.h"
#include "sefaz/component.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

#include <QFile>

namespace history {

using namespace data;
using station::StoredCancellation;
using station::TG;

namespace {

const QString failurePrefix = u"Falha durante a tentativa de Cancelamento.\r\n"_s;

// Reads the row again by its key, because the one in hand may have been listed before another
// station changed it. Empty when it is no longer there.
std::optional<Venda> stored(TG& g, const Venda& row)
{
    return g.DM.read().find(row.sameKey());
}

/// A copy of type 9 may be cancelled only once the first attempt that it replaced was cancelled or voided.
void requireFirstAttemptSettled(TG& g, const Venda& row)
{
    if (!wasIssuedOffline(row))
        return;
    // Goes through an integer to drop padding: 000123 is looked up as 123, and a text that is not
    // a number as 0.
    const QString number = QString::number(platform::parseInteger(row[VEN_NUMERO]).value_or(0));
    const std::optional<Venda> first =
        g.DM.read().find(VEN_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
                         VEN_SERIE == row[VEN_SERIE] && firstAttemptReplacedBy(number));
    const DocumentState state = first ? documentState(*first) : DocumentState::NoDocument;
    if (state == DocumentState::Voided || state == DocumentState::Cancelled)
        return;
    g.prompts.ExibeMensagem(u"Atenção !! Para Cancelar a NFC-e %1 a NFC-e %2 deve ser Cancelada ou Inutilizada"_s.arg(
        row[VEN_NUMERO], first ? (*first)[VEN_NUMERO] : QString()));
    throw Abort();
}

/// Tells why the event did not cancel the note, as the authority put it.
void reportRefusal(TG& g, const StoredCancellation& answer)
{
    QString context;
    if (!answer.errorText.isEmpty())
        g.prompts.ExibeMensagemSimples(answer.errorText);
    else if (!answer.xMotivo.trimmed().isEmpty()) {
        g.prompts.ExibeMensagemSimples(u"Motivo: %1-%2"_s.arg(answer.cStat).arg(answer.xMotivo));
        context = u"Protocolo de Cancelamento: Satus: "_s + QString::number(answer.cStat);
    } else {
        g.prompts.ExibeMensagemSimples(u"ATENÇÃO !!! A SEFAZ NÃO RETORNOU O PROTOCOLO DE CANCELAMENTO DA NFC-e. Favor "
                                       "verificar juntto a SEFAZ se a NFC-e foi cancelada."_s);
    }
    station::GravaLog(g, u"001 - ERRO:   Erro ao Cancelar da NFC-e. "_s + context + u"Operation aborted"_s);
}

/// Tells the operator of a cancellation just recorded, whether its event's answer or a query gave it, and keeps a
/// copy of the note's received XML as it stood, beside it under the moment's name.
void tellCancelled(TG& g, const Historico& historico, const Venda& row, const QString& protocol, int cStat)
{
    // A pass returns here, so it neither shows the message nor makes the copy.
    if (historico.lote)
        return;
    g.prompts.ExibeMensagemSimples(
        u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: %1 Status: %2"_s.arg(protocol).arg(cStat));
    const QString received = row[VEN_CAMINHO_XML_RECEBIDO].trimmed();
    if (received.isEmpty())
        return;
    // The stamp is appended after the extension and the original stays where it is. A failed copy
    // is ignored because the cancellation is already recorded.
    try {
        const QString path = platform::mapPath(received);
        if (QFile::exists(path))
            platform::copyFile(path, path + u'-' + g.clock.now().format(u"ddmmyy-hhnnss"_s));
    } catch (const platform::Error&) {
        // Only a copy.
    }
}

} // namespace

// Applies only to a sale paid by TEF that also has TEF records with the same number, series and
// date; the records are counted only if the first test passes. The warning is logged in each such
// case, and `show` decides whether the operator sees it too.
void warnOfCards(TG& g, const Venda& row, const QString& text, bool show)
{
    if (!wasPaidByTef(row) ||
        g.DM.read().count(TEF_NUMERO_VENDA == row[VEN_NUMERO] && TEF_SERIE_VENDA == row[VEN_SERIE] &&
                          TEF_DT_VENDA == row[VEN_DT_EMISSAO]) == 0)
        return;
    if (show)
        g.prompts.ExibeMensagem(u"ATENÇÃO !!! "_s + text);
    station::GravaLog(g, u"022 - AVISO:  "_s + text, {.cupom = row[VEN_NUMERO]});
}

// Compares the row's identifier with those of the sales still held in this register's local files,
// and refuses on a match: such a sale has to be concluded at the sale screen first. CancelarNFCe
// calls it before it changes anything.
void requireStored(TG& g, const Venda& row)
{
    for (const Venda& local : g.DMXML.vendaAtual.localHeaders()) {
        if (local[VEN_IDENTIFICADOR] == row[VEN_IDENTIFICADOR])
            station::refuse(g.prompts, u"A NFC-e %1-%2 ainda está nos arquivos locais deste caixa. Conclua-a na tela "
                                       "de venda antes de alterá-la aqui."_s.arg(row[VEN_NUMERO], row[VEN_SERIE]));
    }
}

// Returns the row as it stands after the work, or nothing when cancelWithEvent has told why the
// note was not cancelled; a failed check or a declined question throws Abort. The order matters:
// connection and service come first, then the row is read again, and the operator is asked to
// confirm only once the guards have passed.
std::optional<Venda> CancelarNFCe(TG& g, Historico& historico, const Venda& selected,
                                  const std::function<void()>& whenServiceDown)
{
    if (!station::VerificaConexaoBanco(g)) {
        g.prompts.ExibeMensagem(u"Não foi possível cancelar o NFc-e. Não existe conexão com o Banco de Dados."_s);
        throw Abort();
    }
    // The status routine logs why the service is down.
    if (!g.fiscalMode().status(g)) {
        if (whenServiceDown)
            whenServiceDown();
        throw Abort();
    }
    if (!station::NumeroCaixa(g))
        throw Abort();
    // From here on the code works with this fresh copy, not with `selected`, so the guards judge
    // the stored state.
    std::optional<Venda> row = stored(g, selected);
    if (!row) {
        g.prompts.ExibeMensagem(u"Não existe NFC-e selecionada para cancelamento. "_s);
        throw Abort();
    }
    requireStored(g, *row);
    // A cancellation whose giving back was left incomplete is finished here. No password, question
    // or new event is needed, and the row is read again to return its final state.
    if (owesGiveBack(*row)) {
        completeGiveBack(g, *row);
        return stored(g, *row);
    }
    // The password is asked only when the configuration demands it, and before the guards say
    // anything about the note.
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
    exige(Operacao::Cancelar, *row, g.prompts);
    requireFirstAttemptSettled(g, *row);

    // Asked before, and the answer lost: the authority may hold the cancellation already.
    if (documentState(*row) == DocumentState::CancellationAsked) {
        // The mode is set up for the emission type stored in the row before the query, since the
        // note may have been issued under another one.
        g.fiscalMode().configureStored(g, (*row)[VEN_TPEMIS]);
        const issuing::Answer situation = g.fiscalMode().queryStored(g, *row).answer;
        if (situation.outcome == issuing::Outcome::Cancelled) {
            // The reason already stored in the row is kept, as the operator has not been asked for
            // one in this call.
            const Venda recorded = recordCancellation(g, *row, situation.cStat, situation.cancellation.protocol,
                                                      situation.cancellation.xml, (*row)[VEN_MOTIVO_CANCELAMENTO]);
            tellCancelled(g, historico, recorded, situation.cancellation.protocol, situation.cStat);
            return recorded;
        }
        // The note stands authorised: nothing was registered, and this F9 asks afresh.
        if (situation.outcome == issuing::Outcome::Authorised) {
            // The later steps must see the row without its mark; if the change returns no row, the
            // one in hand is kept. Any other outcome of the query leaves the mark, and
            // cancelWithEvent then treats this event as a second one.
            row = changeStored(g.DM, *row, changes::askWithdrawn).value_or(*row);
        }
    }

    if (!g.prompts.confirm(
            u"A NFC-e número: %1-%2 será Cancelada. Confirma ?"_s.arg((*row)[VEN_NUMERO], (*row)[VEN_SERIE]),
            u"Confirmação"_s, station::Answer::Yes))
        throw Abort();
    // Comes after the confirmation and is shown as well as logged. It is a warning only and does
    // not stop the cancellation.
    warnOfCards(g, *row, avisoTEF, true);
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaCancelamento);

    return cancelWithEvent(g, historico, *row, justificativa);
}

// Returns the recorded row when the note ends up cancelled, by this event or by an earlier one,
// and nothing when the failure was reported. It throws Abort when the event is unsupported, or
// unavailable during a pass, and lets a refused change of state through. Any new result must
// decide what becomes of the mark, because a mark left behind is queried again and one removed too
// early loses a cancellation that the authority may hold.
std::optional<Venda> cancelWithEvent(TG& g, Historico& historico, const Venda& row, const QString& justificativa)
{
    // An earlier event, whose answer was lost, may have been registered: until a query says, any answer to this one
    // leaves the mark.
    const bool wasAsked = stored(g, row).value_or(row)[VEN_DEVOLUCAO].contains(devolucao::pedida);
    // Noted before the event leaves, so that a crash after it still finds the cancellation to record.
    try {
        // If this change is refused no event is sent, because both ways out of the handler throw
        // or end in the rethrow.
        changeStored(g.DM, row, changes::cancellationAsked);
    } catch (const StateRefusal&) {
        // Changed since it was listed, as by another station: told as its guard tells it, or else logged by a pass.
        if (!historico.lote)
            exige(Operacao::Cancelar, stored(g, row).value_or(row), g.prompts);
        throw;
    }
    const StoredCancellation answer = g.fiscalMode().cancelStored(g, row, justificativa, !historico.automatico);
    if (answer.result == StoredCancellation::Result::Registered) {
        station::GravaLog(g, u"022 - AVISO:  Motivo do Cancelamento da NFC-e. "_s + justificativa,
                          {.cupom = row[VEN_NUMERO]});
        // The last argument suppresses the receipt during a pass. The row returned here, not the
        // one sent, carries the protocol and the reason.
        const Venda recorded =
            recordCancellation(g, row, answer.cStat, answer.protocol, answer.xml, justificativa, !historico.lote);
        tellCancelled(g, historico, recorded, answer.protocol, answer.cStat);
        return recorded;
    }
    if (answer.result == StoredCancellation::Result::Unavailable) {
        // Nothing was sent: a mark that this F9 wrote goes, one of an earlier event stays for the query.
        if (!wasAsked)
            changeStored(g.DM, row, changes::askWithdrawn);
        station::GravaLog(g, u"012 - ERRO no CF-e:  .Erro ao Cancelar a NFC-e. "_s + answer.errorText,
                          {.cupom = row[VEN_NUMERO]});
        g.prompts.ExibeMensagemSimples(answer.errorText);
        // The Abort makes runBatch leave this row uncounted and go on to the next. Outside a pass
        // the operator gets a closing message and the caller an empty result.
        if (historico.lote)
            throw Abort();
        g.prompts.ExibeMensagem(failurePrefix + u"Operation aborted"_s);
        return std::nullopt;
    }
    if (answer.result == StoredCancellation::Result::Unsupported) {
        changeStored(g.DM, row, changes::askWithdrawn);
        g.prompts.ExibeMensagemSimples(answer.xMotivo);
        throw Abort();
    }

    if (!answer.errorText.isEmpty())
        station::GravaLog(g, u"012 - ERRO no CF-e:  .Erro ao Cancelar a NFC-e. "_s + answer.errorText,
                          {.cupom = row[VEN_NUMERO]});
    // Refused, or unanswered: an earlier event may have been registered, whose record the query gives.
    const issuing::Answer& situation = answer.situation;
    // The event itself failed, yet the query that came with the answer finds the note cancelled.
    // It is recorded with that query's status, protocol and XML, not with those of the event.
    if (situation.outcome == issuing::Outcome::Cancelled) {
        const Venda recorded = recordCancellation(g, row, situation.cStat, situation.cancellation.protocol,
                                                  situation.cancellation.xml, justificativa, !historico.lote);
        tellCancelled(g, historico, recorded, situation.cancellation.protocol, situation.cStat);
        return recorded;
    }
    const bool standsAuthorised = situation.outcome == issuing::Outcome::Authorised;
    // A note found authorised loses the mark in every case. A plain refusal removes it only if no
    // earlier event was pending: refused with an earlier one and no clear query, the mark stays. A
    // cancellation registered before also keeps it until a query can confirm it.
    if (standsAuthorised || (!wasAsked && answer.result == StoredCancellation::Result::Refused))
        changeStored(g.DM, row, changes::askWithdrawn);
    // The authority holds a cancellation that only a query can give: the mark stays for the next one.
    const QString outcome = answer.result == StoredCancellation::Result::RegisteredBefore && !standsAuthorised
                                ? u"A SEFAZ já tem um cancelamento registrado para a NFC-e %1-%2, mas não respondeu à "
                                  "consulta. Repita a Consulta ou o Cancelamento (F9) para concluí-lo."_s.arg(
                                      row[VEN_NUMERO], row[VEN_SERIE])
                                : QString();
    // A pass shows nothing here: it logs the status with the error text, or with the authority's
    // reason when that is blank, and adds the hint about repeating the query if there is one.
    if (historico.lote) {
        station::GravaLog(g,
                          u"001 - ERRO:   Erro ao Cancelar da NFC-e. Satus: %1-%2"_s.arg(answer.cStat)
                                  .arg(platform::orIfBlank(answer.errorText, answer.xMotivo)) +
                              (outcome.isEmpty() ? QString() : u' ' + outcome),
                          {.cupom = row[VEN_NUMERO]});
        return std::nullopt;
    }
    reportRefusal(g, answer);
    g.prompts.ExibeMensagem(failurePrefix + platform::orIfBlank(outcome, u"Operation aborted"_s));
    return std::nullopt;
}

// Takes up the marked rows of this company, establishment and register, and asks the authority
// about each. Cancelled records it, Authorised removes the mark, and any other outcome leaves the
// row as it is for the next call. No new event is sent from here.
void completeAskedCancellations(TG& g, Historico& historico)
{
    for (const Venda& row :
         askingCancellation(g,
                            VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                                VEN_SERIE == g.sessao.Caixa,
                            DocumentState::CancellationAsked)) {
        try {
            // Set for each row, since rows in the same list may have different emission types.
            g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
            const issuing::Answer situation = g.fiscalMode().queryStored(g, row).answer;
            if (situation.outcome == issuing::Outcome::Cancelled) {
                const Venda recorded =
                    recordCancellation(g, row, situation.cStat, situation.cancellation.protocol,
                                       situation.cancellation.xml, row[VEN_MOTIVO_CANCELAMENTO], !historico.lote);
                tellCancelled(g, historico, recorded, situation.cancellation.protocol, situation.cStat);
            } else if (situation.outcome == issuing::Outcome::Authorised) {
                changeStored(g.DM, row, changes::askWithdrawn);
            }
        } catch (const Abort&) {
            // Its reason was shown.
            return;
        } catch (const platform::Error& error) {
            station::GravaLog(g, u"001 - ERRO:  "_s + error.message() + u"NFC-e: "_s + row[VEN_NUMERO],
                              {.cupom = row[VEN_NUMERO]});
        }
    }
}

// The single place where a cancellation is written, whichever way it was learned. The lambda puts
// all the columns on the row within the one recordGivingBack call, and the row that comes back is
// the one printed, logged and returned.
Venda recordCancellation(TG& g, const Venda& before, int cStat, const QString& protocol, const QString& xml,
                         const QString& justificativa, bool printReceipt)
{
    const Venda recorded = recordGivingBack(
        g, before,
        [&](Venda& row) {
            // The export flag goes back to N, and a blank customer code is replaced by the final
            // consumer's, while a filled one is kept. The value is read from the row being
            // changed, not from `before`.
            changes::cancelled(row, protocol, cStat, xml)
                .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
                .set(VEN_NATUREZA_OP, u"04"_s)
                .set(VEN_MOTIVO_CANCELAMENTO, justificativa)
                .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(row[VEN_CODIGO_CLIENTE], finalConsumerCode));
        },
        true);
    // Printing follows the recording, and its platform errors are caught inside, so a printer that
    // is off cannot undo or hide a cancellation already stored.
    if (printReceipt)
        ImprimirComprovanteCancelamento(g, recorded);
    station::GravaLog(g, u"022 - AVISO: 039 - Cancelou o Cupom Fiscal nº "_s + recorded[VEN_NUMERO],
                      {.cliente = recorded[VEN_CODIGO_CLIENTE], .cupom = recorded[VEN_NUMERO]});
    return recorded;
}

// Builds the receipt as lines of text with printer tags and prints nothing itself. The state of
// the row selects the title and which protocol column is used; in any other state there is no
// title, and a blank protocol prints the text that tells to consult the authority.
QStringList comprovanteCancelamento(TG& g, const Venda& row)
{
    const QString identity = row[VEN_NUMERO] + u'-' + row[VEN_SERIE];
    QString title, protocol;
    const DocumentState state = documentState(row);
    if (state == DocumentState::Cancelled) {
        title = u"</ce><n>** NFC-e "_s + identity + u" CANCELADA **"_s;
        protocol = row[VEN_A06_CHCANC];
    } else if (state == DocumentState::Voided) {
        title = u"</ce><n>** NFC-e "_s + identity + u" INUTILIZADA **"_s;
        protocol = row[VEN_NR_PROTOCOLO_INUTILIZACAO];
    }
    QString operador = row[VEN_CODIGO_OPERADOR];
    // The short name is added only if the seller is in the loaded table: code 12 with the name Ana
    // prints as 12-ANA, otherwise just 12.
    if (const auto seller = g.DMXML.CDS_VENDEDOR.find(vendedor::VEN_CODIGO == row[VEN_CODIGO_OPERADOR]))
        operador += u'-' + (*seller)[vendedor::VEN_APELIDO];
    // The customer's name and the reason typed come from outside: they print as they read, and command nothing.
    const auto field = [](const QString& value) { return printing::literal(value.left(30).toUpper()); };
    // The tags are kept apart from the values, which are joined to them after passing through
    // literal() where they are free text. A 42-character customer name prints its first 30
    // characters in capitals, cut before literal() so that the limit applies to the text itself.
    QStringList lines{u"</zera>"_s, u"</ae></linha_dupla>"_s, u"</ce><n>**** COMPROVANTE ****"_s};
    if (!title.isEmpty())
        lines << title;
    lines << u"</ae></n></linha_simples>"_s
          << u"</ae><n>Protocolo.......: "_s +
                 printing::literal(platform::orIfBlank(protocol, u"SEM PROTOCOLO-CONSULTE A SEFAZ"_s))
          << u"</ae></n>Data-Hora-Valor.: "_s + row[VEN_DT_EMISSAO].dateText() + u' ' + row[VEN_HR_EMISSAO].timeText() +
                 u' ' + platform::formatDecimal(row[VEN_VLR_TOTAL])
          << u"</ae></n>Cliente.........: "_s + field(row[VEN_NOME_CLIENTE])
          << u"</ae></n>Motivo..........: "_s + field(row[VEN_MOTIVO_CANCELAMENTO])
          << u"</ae></n>Gerente.........: "_s + field(g.sessao.Gerente.Nome)
          << u"</ae></n>Operador........: "_s + field(operador) << u"</ae></n>Tipo............: NORMAL"_s;
    if (wasIssuedOffline(row))
        lines << u"</ae></n>Tipo............: CONTINGENCIA"_s;
    lines << u"</ae></n>Chave"_s << u"</ae></n>"_s + printing::literal(row[VEN_A05_ID])
          << u"</ae></n></linha_simples>"_s
          << u"</ae><n>CAIXA: "_s + printing::literal(g.sessao.Caixa) + u" - "_s +
                 g.clock.now().format(u"dd/mm/yyyy hh:nn")
          << u"</ae><n>NFC-e: "_s + printing::literal(g.sessao.Identificador) << u"</ae></linha_dupla>"_s
          << u"</corte_parcial>"_s;
    return lines;
}

// Does nothing when `UsarFortes` is set. A platform error in setting up the printer or in printing
// becomes a message to the operator, and the caller carries on as if it had printed.
void ImprimirComprovanteCancelamento(TG& g, const Venda& row)
{
    if (g.config.UsarFortes)
        return;
    try {
        // The printer is configured before each receipt, inside the try, so a failure here is
        // reported in the same way as one in printing.
        receipts::ConfiguraImpressora(g);
        receipts::printLines(g, comprovanteCancelamento(g, row));
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(u"Impressora Desligada ou Não Responde. Verifique se a impressora está ligada e "
                                       "com Papel. "_s +
                                       error.message());
    }
}

} // namespace history
