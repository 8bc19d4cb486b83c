/*
 * Voids stored notes, sends them to the authority and removes placeholder protocols, one at a time
 * or in a pass over a search. The single operations read the selected row again before they act,
 * and return the row as it is stored afterwards. A voiding is written on the row after the
 * authority gives a protocol; without one the row stays as it was. The passes go through runBatch,
 * whose callback returns whether the row was dealt with. Historico tells the steps whether they
 * run in a batch or unattended, and so whether they show messages or just log them. A step that
 * cannot go on throws Abort.
 */
#include "history/withdrawal.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdm.h"
#include "history/consultation.h"
#include "history/guards.h"
#include "issuing/nfce/answer.h"
#include "issuing/nfce/setup.h"
#include "issuing/nfce/withdrawal.h"
#include "issuing/status.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using issuing::Outcome;
using station::TG;

namespace {

// The selected row comes from the last search and may have changed since, so it is read again by
// its key. A row that is gone is refused, and the one found must still pass requireStored.
Venda freshRow(TG& g, const Venda& selected)
{
    std::optional<Venda> row = g.DM.read().find(selected.sameKey());
    if (!row)
        station::refuse(g.prompts, u"Não existe NFC-e selecionada. "_s);
    requireStored(g, *row);
    return *row;
}

// The error text comes first, and the authority's own reason stands in when that text is blank.
QString reasonOf(const issuing::Answer& answer)
{
    return platform::orIfBlank(answer.errorText, answer.xMotivo).trimmed();
}

/// The first attempt that an off-line copy replaced names the copy's number, without its zeros.
std::optional<Venda> replacedBy(TG& g, const Venda& copy)
{
    // A copy numbered 000123 is looked up as 123; a number that cannot be read becomes 0.
    const QString number = QString::number(platform::parseInteger(copy[VEN_NUMERO]).value_or(0));
    return g.DM.read().find(VEN_CODIGO_EMPRESA == copy[VEN_CODIGO_EMPRESA] &&
                            VEN_CODIGO_ESTAB == copy[VEN_CODIGO_ESTAB] && VEN_SERIE == copy[VEN_SERIE] &&
                            firstAttemptReplacedBy(number));
}

/// The voiding that the authority had registered before, whose protocol it no longer tells.
void logPlaceholder(TG& g, const Venda& row, const issuing::Answer& answer)
{
    // This only logs: the callers go on to record the voiding with the placeholder as its
    // protocol.
    if (answer.protocol == issuing::voidedWithoutProtocol)
        station::GravaLog(g,
                          u"001 - ERRO:   Erro ao Inutiliza NFC-e: %1 .%2 O Protocolo de Inutilização foi gravado com "
                          "99999.."_s.arg(row[VEN_NUMERO], answer.xMotivo),
                          {.cupom = row[VEN_NUMERO]});
}

/// What each pass of voiding checks before it starts: the database, the service, the manager.
void requirePassStart(TG& g)
{
    // The connection, the service and the register are checked before the password, so the manager
    // is not asked for a pass that cannot start.
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Não foi possível Inutilizar a NFC-e. Não existe conexão com o Banco de Dados."_s);
    if (!g.fiscalMode().status(g) || !station::NumeroCaixa(g))
        throw Abort();
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
    // One configuration serves the whole pass, without a note's emission type; the single
    // operations pass the type of their own row.
    g.fiscalMode().configureStored(g);
}

/// A pass of voiding over the rows of the last search that `qualifies` picks.
void voidingPass(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view,
                 const QString& confirmation, const std::function<bool(const Venda&)>& qualifies)
{
    requirePassStart(g);
    if (!g.prompts.confirm(confirmation, u"Confirmação"_s))
        throw Abort();
    // The justification is asked once and goes on each note that the pass voids.
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaInutilizacaoEmLote);
    const std::optional<int> voided =
        runBatch(g, historico, condition,
                 {{},
                  u"A Inutilização Automática da NFC-e será Cancelado. Confirma ?"_s,
                  u"Processando a NFC-e: "_s,
                  u"PRESSIONE ESC PARA CANCELAR A INUTILIZAÇÃO DA NFC-e"_s},
                 view, [&](const Venda& row) {
                     // The test runs when the row's turn comes, before the card warning and the
                     // status line, so a skipped row shows neither and is not sent for voiding.
                     if (!qualifies(row))
                         return false;
                     warnOfCards(g, row, avisoTEFLote, false);
                     view.show(u"INUTILIZANDO NFC-e: %1-%2"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]));
                     return voidInBatch(g, historico, row, justificativa);
                 });
    // Without a count from runBatch there is no closing message; a count of zero is still told.
    if (voided)
        g.prompts.ExibeMensagemSimples(u"%1 NFC-es Inutilizada(s) com Sucesso."_s.arg(*voided));
}

} // namespace

bool voidInBatch(TG& g, Historico& historico, const Venda& row, const QString& justificativa)
{
    // The pass hands over rows as it reads them, without freshRow, so the check that freshRow
    // makes is repeated here.
    requireStored(g, row);
    const QString number = row[VEN_NUMERO];
    const issuing::Answer answer = g.fiscalMode().voidStored(g, row, justificativa);
    // The protocol alone decides: a blank one means that the number was not voided, whatever else
    // the answer holds.
    if (answer.protocol.trimmed().isEmpty()) {
        // An unattended run shows no box, which would wait for an operator; the log line below is
        // written in either case.
        if (!answer.errorText.isEmpty() && !historico.automatico)
            g.prompts.ExibeMensagemSimples(u"Erro ao Inutiliza NFC-e: %1 .%2"_s.arg(number, reasonOf(answer)));
        station::GravaLog(g, u"001 - ERRO:   Erro ao Inutiliza NFC-e%1 .%2"_s.arg(number, reasonOf(answer)),
                          {.cupom = number});
        return false;
    }
    logPlaceholder(g, row, answer);
    // The authority has already voided the number when this writes the row. A failure to write is
    // not caught here and goes up to the pass, whereas InutilizarNFCe tells the operator.
    recordGivingBack(
        g, row, [&](Venda& voided) { issuing::recordVoiding(voided, answer, justificativa); }, false);
    return true;
}

void InutilizarNFCesContingencia(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    voidingPass(g, historico, condition, view,
                u"Confirma a Inutilização de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s,
                [&](const Venda& row) {
                    // The checks on the row itself come first, so that the authority is queried
                    // just for rows that could qualify. The link is required here, while
                    // InutilizarNFCesSelecionadas leaves out numbered rows that have one.
                    const DocumentState state = documentState(row);
                    if (isCancelled(state) || !hasKey(row) || row[VEN_NUMERO].trimmed().isEmpty() || !hasLink(row))
                        return false;
                    // Only a number that the authority never had may be voided.
                    return consultNote(g, historico, row).second == Conhecida::Nao;
                });
}

void InutilizarNFCesSelecionadas(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    // The search is narrowed to rows without a protocol, on top of the condition of the last
    // search. The test on each row then drops what the query still lets through: replaced first
    // attempts, withdrawn or authorised notes, and pre-sale documents.
    voidingPass(g, historico, condition && holdsNoProtocol(), view,
                u"Confirma a Inutilização de Todas as NFC-e(s) Selecionadas ?"_s, [](const Venda& row) {
                    const bool replaced = !row[VEN_NUMERO].trimmed().isEmpty() && hasLink(row);
                    return !replaced && !isWithdrawn(row) && !holdsAuthorisation(row) && !tookSeriesOfCancelled(row);
                });
}

Venda RemoverProtocoloProvisorio(TG& g, Historico&, const Venda& selected)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Não será possível Remover o Protocolo 999999. Não existe conexão com o Banco de "
                                   "Dados."_s);
    // The password is asked here whatever SenhaCancelamentoVenda says, unlike in the voidings.
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    const Venda row = freshRow(g, selected);
    if (tookSeriesOfCancelled(row)) {
        g.prompts.ExibeMensagemSimples(u"Opção não disponível para Documento com Série igual a: P"_s);
        throw Abort();
    }
    const QString placeholder = issuing::voidedWithoutProtocol;
    // The placeholder may stand in the cancellation's field or in the voiding's, and one of them
    // is enough. The row is refused when both hold something else, so a real protocol standing
    // alone is not removed.
    if (row[VEN_A06_CHCANC].trimmed() != placeholder && row[VEN_NR_PROTOCOLO_INUTILIZACAO].trimmed() != placeholder)
        station::refuse(g.prompts, u"Protocolo de Inutilização/Cancelamento diferente de 999999999999999"_s);
    if (!g.prompts.confirm(u"Será Removido o Protocolo 999999999999999 da NFC-e número: %1-%2 Confirma ?"_s.arg(
                               row[VEN_NUMERO], row[VEN_SERIE]),
                           u"Confirmação"_s))
        throw Abort();
    warnOfCards(g, row, avisoTEFLote, true);
    const Venda recorded =
        changeStored(g.DM, row, [](Venda& removed) {
            // The reason and the nature of the operation go with the protocol, and a blank
            // customer becomes the final consumer. Marking the row as not exported makes the
            // search's NaoExportadas box find it again.
            changes::provisionalRemoved(removed)
                .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
                .set(VEN_NATUREZA_OP, QString())
                .set(VEN_MOTIVO_CANCELAMENTO, QString())
                .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(removed[VEN_CODIGO_CLIENTE], finalConsumerCode));
        }).value_or(row);
    station::GravaLog(g, u"022 - AVISO:  Protocolo 999999999999999 Removido pelo Usuário."_s,
                      {.cupom = row[VEN_NUMERO]});
    g.prompts.ExibeMensagemSimples(u"Protocolo de Inutilização/Cancelamento Removido com Sucesso."_s);
    return recorded;
}

namespace {

/// One send of a stored note. A single send shows why it stops; a pass logs it, where the logs tell.
class Envio {
public:
    /// In a pass, `view` shows how the send went.
    Envio(TG& g, Historico& historico, const Venda& row, const BatchView* view)
        : g_(g), historico_(historico), row_(row), view_(view), number_(row[VEN_NUMERO]),
          identity_(number_ + u'-' + row[VEN_SERIE] + u' ')
    {
    }

    /// The stored document, checked against the row.
    sefaz::NotaFiscal& document();
    /// What the authority answered, told, logged and written on the row.
    Venda record(const issuing::Answer& answer, sefaz::NotaFiscal& document);

private:
    // Ends the send with Abort in every case. The text is shown outside a batch alone, and an
    // empty `logged` writes no log line, so a stop in a batch without it is silent.
    [[noreturn]] void stop(const QString& text, const QString& logged = {});
    /// The status panel of a pass.
    void show(const QString& text) const;
    /// A rejection, no protocol, or no answer: the row stays as it was.
    Venda unsent(const issuing::Answer& answer, const QString& id);

    TG& g_;
    Historico& historico_;
    // A reference, not a copy: the row must outlive the send, so a temporary must not be passed to
    // the constructor.
    const Venda& row_;
    // Null for a single send, where show does nothing.
    const BatchView* view_;
    // identity_ is built from number_, and members are initialised in the order of their
    // declaration, so number_ has to stay first. Note 123 of series 1 gives "123-1 ", with a blank
    // at the end for the text that follows.
    const QString number_, identity_;
};

void Envio::show(const QString& text) const
{
    if (view_)
        view_->show(text);
}

void Envio::stop(const QString& text, const QString& logged)
{
    if (!logged.isEmpty())
        station::GravaLog(g_, logged, {.cupom = number_});
    if (!historico_.lote)
        g_.prompts.ExibeMensagemSimples(text);
    throw Abort();
}

sefaz::NotaFiscal& Envio::document()
{
    const bool lote = historico_.lote;
    // sendStored receives just the note's number, so the document has to be loaded into the
    // component before it is called.
    sefaz::NotaFiscal* document = issuing::loadStoredDocument(g_.NFe, row_);
    if (!document) {
        const QString text = u"Não será enviada. XML não encontrado no caminho: "_s +
                             issuing::documentPath(g_.NFe, row_, row_[VEN_A05_ID]);
        stop(u"A NFC-e: "_s + identity_ + text, lote ? u"001 - ERRO:  A NFC-e: "_s + identity_ + text : QString());
    }
    // The Id in the XML is "NFe" followed by the 44 digits of the access key; the row stores the
    // key, so the digits alone are compared.
    const QString key = platform::SomenteNumeros(document->NFe.infNFe.Id);
    if (key.trimmed().isEmpty())
        stop(u"Não existe número da chave de acesso no XML selecionada para realizar o envio da NFC-e."_s,
             lote ? u"001 - ERRO:  A NFC-e: "_s + identity_ +
                        u"Não será enviada. Não existe Número da Chave de Acesso no XML selecionada para realizar o "
                        "Envio"_s
                  : QString());
    if (!hasKey(row_)) {
        if (!lote)
            g_.prompts.ExibeMensagem(u"Registro selecionado não pode ser enviado, sem chave de acesso."_s);
        throw Abort();
    }
    // Without this, a file that belongs to another note would be sent and its answer written on
    // this row.
    if (key != row_[VEN_A05_ID].trimmed())
        stop(u"Não existe NFC-e correspondente ao XML selecionado. Verifique a chave de acesso: "_s + key);
    // A failed validation is logged in both cases, but it stops a single send alone.
    try {
        document->Validar();
    } catch (const platform::Error& error) {
        station::GravaLog(g_, u"001 - ERRO:   Ao Validar a NFC-e número: %1 chave: %2 %3"_s.arg(
                                  number_, document->NFe.infNFe.Id, error.message()));
        // A pass sends it all the same: the authority judges it again.
        if (!lote)
            stop(u"Erro ao Validar a NFC-e: %1 %2"_s.arg(number_, error.message()));
    }
    return *document;
}

Venda Envio::unsent(const issuing::Answer& answer, const QString& id)
{
    const bool lote = historico_.lote;
    // Three cases end here: the authority was not reached, it answered without authorising, or it
    // authorised and gave no protocol. They differ in what is shown and logged; none of them
    // writes the row.
    if (answer.outcome == Outcome::NoAnswer || answer.outcome == Outcome::NotSent) {
        // Out of reach: it stays a contingency note, to be sent later.
        show(u"ERRO. NFC-e: %1 NÃO ENVIADA"_s.arg(number_));
        station::GravaLog(g_, u"001 - ERRO:  NFC-e: %1 %2"_s.arg(number_, reasonOf(answer)), {.cupom = number_});
        if (!lote)
            g_.prompts.ExibeMensagemSimples(u"Erro ao Enviar NFC-e: %1 Erro:%2"_s.arg(number_, reasonOf(answer)));
    } else if (answer.outcome != Outcome::Authorised) {
        show(u"ERRO. NFC-e: %1 NÃO ENVIADA."_s.arg(number_) + reasonOf(answer));
        station::GravaLog(g_,
                          lote ? u"022 - AVISO: NFC-e: %1 %2"_s.arg(number_, reasonOf(answer))
                               : u"022 - AVISO: NFC-e: %1 chave: %2 %3"_s.arg(number_, id, reasonOf(answer)),
                          {.cupom = number_});
        if (!lote)
            g_.prompts.ExibeMensagemSimples(reasonOf(answer));
    } else if (const QString motive = answer.lastQueryReason; lote) {
        // Authorised but without a protocol: the last query's reason says why none came. `motive`
        // belongs to the whole if, so the branch below can use it too.
        show(u"ERRO. NFC-e: %1 NÃO ENVIADA"_s.arg(number_));
        station::GravaLog(
            g_,
            u"001 - ERRO:  NFC-e: %1  .Protoloco de autorização não retornado pela SEFAZ. Motivo: %2"_s.arg(number_,
                                                                                                            motive),
            {.cupom = number_});
    } else {
        g_.prompts.ExibeMensagemSimples(u"Protoloco de autorização não retornado pela SEFAZ."_s + motive);
    }
    // The row goes back unchanged, so sendInBatch judges it by the state that it had before the
    // send.
    return row_;
}

Venda Envio::record(const issuing::Answer& answer, sefaz::NotaFiscal& document)
{
    const QString id = document.NFe.infNFe.Id;
    if (answer.outcome == Outcome::Duplicate) {
        // The authority holds it, maybe by an earlier send whose answer was lost: the query tells.
        show(u"NFC-e: %1 JÁ ENVIADA."_s.arg(number_) + reasonOf(answer));
        // The query must not show its own messages, so it gets a copy marked as a batch. The
        // original keeps its flag, which decides below whether the operator of a single send is
        // told.
        Historico quiet = historico_;
        quiet.lote = true;
        const Venda settled = ConsultarNFCe(g_, quiet, row_);
        if (isAuthorised(documentState(settled)) && !historico_.lote)
            g_.prompts.ExibeMensagemSimples(u"NFC-e: %1-%2 .Enviada com Sucesso"_s.arg(number_, row_[VEN_SERIE]));
        return settled;
    }
    // An authorisation with a blank protocol counts as unsent, since there would be nothing to
    // record as its proof.
    if (answer.outcome != Outcome::Authorised || answer.protocol.trimmed().isEmpty())
        return unsent(answer, id);
    show(u"NFC-e: %1 ENVIADA COM SUCESSO."_s.arg(number_));
    if (historico_.lote)
        station::GravaLog(
            g_,
            u"022 - AVISO: NFC-e: %1 chave: %2 .Enviada com Sucesso. Protocolo: %3"_s.arg(number_, id, answer.protocol),
            {.cupom = number_});
    else
        g_.prompts.ExibeMensagemSimples(
            u"NFCe: %1 .Enviada com Sucesso. Protocolo: %2"_s.arg(number_, answer.protocol));
    // By now the authority has authorised the note and the operator or the log has been told; this
    // writes it on the row. If changeStored gives no row back, the one read before the send is
    // returned.
    const Venda recorded =
        changeStored(g_.DM, row_, [&](Venda& sent) {
            issuing::recordAnswer(sent, answer, &document);
            // The row is marked as not exported, so that the search's NaoExportadas box lists it
            // with its new state.
            sent.set(VEN_CAMINHO_XML_RECEBIDO, document.NomeArq).set(VEN_EXPORTOU_RETAGUARDA, u"N"_s);
        }).value_or(row_);
    // The message before told the protocol; this one comes after the row was written, so a failure
    // to write shows the first without the second.
    if (!historico_.lote)
        g_.prompts.ExibeMensagemSimples(u"NFC-e: %1-%2 .Enviada com Sucesso"_s.arg(number_, row_[VEN_SERIE]));
    return recorded;
}

/// The manager's confirmation; of an off-line copy, whose first attempt is the number to void, a warning first.
void confirmVoiding(TG& g, const Venda& row)
{
    const QString number = row[VEN_NUMERO], series = row[VEN_SERIE];
    // If copy 124 replaced attempt 123, the warning names 123 as the number to void, while going
    // on voids 124. When no first attempt is found, the suggested number is left blank.
    if (wasIssuedOffline(row)) {
        const std::optional<Venda> first = replacedBy(g, row);
        const QString suggested = first ? (*first)[VEN_NUMERO] : QString();
        // No is the default answer here, so a careless Enter does not void the copy.
        if (!g.prompts.confirm(u"ATENÇÃO !! Em caso de NFC-e gerada em Contingência deve ser Inutilizada a NFC-e %1 "
                               ".Tem certeza que deseja prosseguir ?"_s.arg(suggested),
                               u"Confirmação"_s, station::Answer::No))
            throw Abort();
        // Both numbers are logged, because the operator went on with a note other than the
        // suggested one.
        station::GravaLog(g,
                          u"022 - AVISO:  Usuário escolheu Inutilizar NFC-e diferente da NFC-e sugerida pelo "
                          "Sistemas. Sugerida: %1 Inutilizada: %2"_s.arg(suggested, number),
                          {.cupom = u"000000"_s});
    } else if (!g.prompts.confirm(u"A NFC-e número: %1-%2 será Inutilizada. Confirma ?"_s.arg(number, series),
                                  u"Confirmação"_s)) {
        throw Abort();
    }
}

/// A single send, or with `view` one of a pass.
Venda send(TG& g, Historico& historico, const Venda& selected, const BatchView* view)
{
    // The rule is checked twice: on the listed row, before the database is read, and on the fresh
    // one, because the note may have been sent or cancelled since the search.
    exige(Operacao::Enviar, selected, g.prompts);
    const Venda row = freshRow(g, selected);
    exige(Operacao::Enviar, row, g.prompts);
    // The component is set for the note's own emission type before the document is loaded and
    // sent.
    g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
    Envio envio(g, historico, row, view);
    sefaz::NotaFiscal& document = envio.document();
    if (view)
        view->show(u"ENVIANDO NFC-e: "_s + row[VEN_NUMERO]);
    return envio.record(g.fiscalMode().sendStored(g, row[VEN_NUMERO]), document);
}

} // namespace

Venda EnviarNFCe(TG& g, Historico& historico, const Venda& selected)
{
    return send(g, historico, selected, nullptr);
}

bool sendInBatch(TG& g, Historico& historico, const Venda& row, const BatchView& view)
{
    const Venda after = send(g, historico, row, &view);
    // A send that stops with Abort does not get here, so this line is logged for sends that came
    // to an answer, accepted or not.
    station::GravaLog(g, u"022 - AVISO: Executou a Rotina: Enviar NFC-e Automática"_s, {.cupom = row[VEN_NUMERO]});
    // The stored state decides, not the answer, so a duplicate that the query settled as
    // authorised counts as sent too.
    return isAuthorised(documentState(after));
}

Venda InutilizarNFCe(TG& g, Historico& historico, const Venda& selected)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Não foi possível Inutilizar a NFC-e. Não existe conexão com o Banco de Dados."_s);
    if (!station::NumeroCaixa(g))
        throw Abort();
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
    exige(Operacao::Inutilizar, selected, g.prompts);
    const Venda row = freshRow(g, selected);
    exige(Operacao::Inutilizar, row, g.prompts);
    const QString number = row[VEN_NUMERO];

    // The confirmation, the card warning and the justification come before the request: once the
    // authority gives a protocol the number is void, and giving up here no longer changes that.
    confirmVoiding(g, row);
    warnOfCards(g, row, avisoTEF, true);
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaInutilizacao);

    g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
    const issuing::Answer answer = g.fiscalMode().voidStored(g, row, justificativa);
    // Nothing has been written on the row at this point, so the note can be voided again later.
    // The operator sees the reason first and then the raw answer, or the reason again when there
    // is no XML.
    if (answer.protocol.trimmed().isEmpty()) {
        station::GravaLog(g, u"001 - ERRO:   Tentativa de inutilizar: %1 .%2"_s.arg(number, reasonOf(answer)),
                          {.cupom = number});
        g.prompts.ExibeMensagemSimples(u"Tentativa de inutilizar: %1 .%2"_s.arg(number, reasonOf(answer)));
        g.prompts.ExibeMensagemSimples(u"Erro: "_s + platform::orIfBlank(answer.xml, reasonOf(answer)));
        throw Abort();
    }
    logPlaceholder(g, row, answer);
    // Declared outside the try, so that it covers the write alone and the steps after it can use
    // the row.
    Venda recorded;
    try {
        recorded = recordGivingBack(
            g, row, [&](Venda& voided) { issuing::recordVoiding(voided, answer, justificativa); }, false);
    } catch (const platform::Error& error) {
        // The authority has voided the number: the next voiding gets its protocol again (563).
        g.prompts.ExibeMensagem(u"Falha durante a tentativa de inutilização.\r\n"_s + error.message());
        throw Abort();
    }
    station::GravaLog(g, u"022 - AVISO:  Motivo da Inutilização da NFC-e. "_s + justificativa, {.cupom = number});
    // The protocol is told from the recorded row, not from the answer, so the operator sees what
    // was stored.
    if (!historico.lote)
        g.prompts.ExibeMensagemSimples(u"Numeração inutilizada com sucesso. Protocolo do inutilização: "_s +
                                       recorded[VEN_NR_PROTOCOLO_INUTILIZACAO]);
    return recorded;
}

} // namespace history
