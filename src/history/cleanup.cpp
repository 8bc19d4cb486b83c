/*
 * Cancels or voids notes at the authority one at a time, in passes that hand each listed row to a
 * callback through `runBatch`, or singly for two typed numbers. In the plain passes `testaLinha`
 * first decides from the stored state, and from a query where that is not enough, and
 * `cancelInPass` or `voidInBatch` then acts. Substitution has its own road: both notes are
 * checked, the XML of the replaced one is loaded into `g.NFe`, and `substitute` sends the event,
 * queries and records. The component must be set up by `configureStored` before anything is sent.
 * `Abort` gives up an operation, while `EndOfPass` stops a whole batch.
 */
#include "history/cleanup.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "history/consultation.h"
#include "history/placeholder.h"
#include "history/withdrawal.h"
#include "issuing/identity.h"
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
using station::TG;

namespace {

const QString substitutionError = u"001 - ERRO:   Cancelamento por Substituição NFC-e: "_s;
const QString stopQuestion = u"O Envio Automático da NFC-e será Cancelado. Confirma ?"_s;
const QString howToStop = u"PRESSIONE ESC PARA CANCELAR O CANCELAMENTO AUTOMÁTICA DA NFC-e"_s;
const TextosJustificativa justificativaSubstituicaoTextos{
    u"WebServices Cancelamento por Substituição"_s, u"O Motivo do Cancelamento por Substituição deve ser informado"_s,
    u"O Motivo do Cancelamento por Substituição, deve conter mais de 15 caracteres."_s};
const TextosJustificativa justificativaCancelamentoLote{
    u"WebServices Cancelamento"_s, u"O Motivo do Cancelamento deve ser informado"_s,
    u"O Motivo do Cancelamento deve conter mais de 15 caracteres."_s};

/// Ends a whole pass, not only its row.
struct EndOfPass {};

// `Pular` covers both a row that needs nothing and one whose query settled nothing, so a skipped
// row is not necessarily finished. `Inutilizar` is chosen only after a query answered that the
// authority does not know the note.
enum class Decisao { Pular, Inutilizar, Cancelar };

/// What becomes of one row of a pass over first attempts. A query may tell, and its record is then in `row`.
Decisao testaLinha(TG& g, Historico& historico, Venda& row)
{
    // Nothing can be asked of the authority about a note without a key, given up or not.
    if (!hasKey(row))
        return Decisao::Pular;
    const DocumentState state = documentState(row);
    if (state == DocumentState::GivenUpInDoubt || state == DocumentState::GivenUpAuthorised) {
        // Given up at the sale screen: the query tells whether the authority holds it, and records its protocol.
        const auto [consulted, isKnown] = consultNote(g, historico, row);
        // A query that settled nothing leaves the row to the next pass.
        if (isKnown != Conhecida::Sim)
            return isKnown == Conhecida::Nao ? Decisao::Inutilizar : Decisao::Pular;
        // The caller's row is replaced because the event that may follow needs the protocol that
        // the query has just recorded. Callers therefore pass their own copy of the listed row.
        row = consulted;
        // Only a note now known as authorised is left to cancel. If the query found it cancelled
        // already, there is nothing more to send.
        return documentState(consulted) == DocumentState::GivenUpAuthorised ? Decisao::Cancelar : Decisao::Pular;
    }
    if (isCancelled(state))
        return Decisao::Pular;
    const bool isLinked = hasLink(row);
    // A linked row is queried only when it has a number. Every path in this block returns, so a
    // linked row goes past it only with a blank number.
    if (isLinked && !row[VEN_NUMERO].trimmed().isEmpty()) {
        const auto [consulted, isKnown] = consultNote(g, historico, row);
        if (isKnown != Conhecida::Sim)
            return isKnown == Conhecida::Nao ? Decisao::Inutilizar : Decisao::Pular;
        // The query recorded what the authority holds in the stored row; the event takes the row as it was listed.
        return isCancelled(documentState(consulted)) ? Decisao::Pular : Decisao::Cancelar;
    }
    // Reached with a link only when the number is blank. Such a row is cancelled without a query,
    // on what is stored, and `cancelInPass` still demands a key and an authorisation.
    if (isLinked && !tookSeriesOfCancelled(row))
        return Decisao::Cancelar;
    return Decisao::Pular;
}

/// The cancellation event of one row of a pass, as the row stands. True when the cancellation was recorded.
bool cancelInPass(TG& g, Historico& historico, const Venda& row, const QString& justificativa)
{
    const QString number = row[VEN_NUMERO];
    QString missing;
    if (!hasKey(row))
        missing = u"Sem Chave de Acesso"_s;
    else if (!holdsAuthorisation(row))
        missing = u"Sem Protocolo de Autorização"_s;
    // A missing key or protocol sends no event. The row then gets two log entries, this notice
    // with the reason and the general error below, since only a recorded cancellation returns
    // early.
    if (!missing.isEmpty()) {
        station::GravaLog(g, u"022 - AVISO: NFC-e: %1  não pode ser Cancelada. %2"_s.arg(number, missing),
                          {.cupom = number});
    } else if (const std::optional<Venda> recorded = cancelWithEvent(g, historico, row, justificativa);
               recorded && isCancelled(documentState(*recorded))) {
        // A returned row is not enough for success: its own state must say that it is cancelled,
        // otherwise the row is logged as an error and not counted.
        return true;
    }
    station::GravaLog(g, u"001 - ERRO:   Erro ao Cancelar a NFC-e: "_s + number, {.cupom = number});
    return false;
}

/// The checks before a pass of cancellation: the database, the service, and the component set up.
void requireStart(TG& g, const QString& offline)
{
    // The database comes first and has its own message. The service and the register number are
    // tested after it, and the number only once the service has answered well.
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, offline);
    if (!g.fiscalMode().status(g) || !station::NumeroCaixa(g))
        throw Abort();
}

void requireManager(TG& g)
{
    // Without `SenhaCancelamentoVenda` in the configuration nobody is asked and the operation goes
    // on. With it, a password that is refused or not given ends the operation.
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
}

/// This station's own rows.
Where<Venda> ofStation(TG& g)
{
    return VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
           VEN_SERIE == g.sessao.Caixa;
}

/// The stored note of `number` in the series of `row`, of emission type `tipo`.
std::optional<Venda> noteOf(TG& g, const Venda& row, const QString& number, qint64 tipo)
{
    // The emission type is part of the search, so the number of a note of the other type finds
    // nothing. That is why the refusal for a missing note also speaks of its type.
    return g.DM.read().find(VEN_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] &&
                            VEN_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] && VEN_NUMERO == number &&
                            VEN_SERIE == row[VEN_SERIE] && VEN_TPEMIS == tipo);
}

QString typeText(qint64 tipo)
{
    return tipo == emissaoNormal ? u"\"1 - NFC-e Normal\""_s : u"\"9-NFC-e Emitida em Contingência\""_s;
}

/// Why a note may not take part in a substitution, as its row stands; nothing when it may.
std::optional<QString> substitutionRefusal(const std::optional<Venda>& note, const QString& number, qint64 tipo)
{
    // Cancellation is tested before authorisation, so that a cancelled note gets the message that
    // fits it and not the one about a missing protocol.
    if (note && documentState(*note) == DocumentState::Cancelled)
        return u"NFC-e: %1 Já foi Cancelada ou Inutilizada."_s.arg(number);
    // The copy is held to the wider test: any state that `isCancelled` accepts refuses it. A note
    // to be replaced in such a state, other than `Cancelled`, goes on to the test of its
    // authorisation.
    if (note && isCancelled(documentState(*note)) && tipo == emissaoOffLine)
        return u"NFC-e: %1 Já foi Cancelada ou Inutilizada."_s.arg(number);
    // A note that was not found is refused here, so a caller that gets no refusal may dereference
    // the note.
    if (!note || !holdsAuthorisation(*note))
        return u"NFC-e: %1 sem Protocolo de Autorização ou não é do Tipo %2."_s.arg(number, typeText(tipo));
    return std::nullopt;
}

/// Sends the substitution of `replaced` by `copy` and records, without booking anything, what the query then finds:
/// the cancellation is there also when this event was refused because an earlier one had been registered.
std::optional<Venda> substitute(TG& g, const Venda& replaced, const Venda& copy, bool logMotive)
{
    const std::optional<qint64> state = platform::parseInteger(g.emitente.CodigoUF);
    if (!state) {
        g.prompts.ExibeMensagemSimples(u"O Código do IBGE da Cidade do Estabelecimento não foi informado corretamente "
                                       "no Varesso. [Ide.cMunFG]"_s);
        // The state code belongs to the issuer and not to the note, so the next rows would fail in
        // the same way. The whole pass ends here, before any event is sent.
        throw EndOfPass();
    }
    const QString n = replaced[VEN_NUMERO], m = copy[VEN_NUMERO], series = replaced[VEN_SERIE];
    // The event carries this fixed text, not the one the operator typed. For 000123 of series 001
    // replaced by 000124 it ends in "000123-001 PELA NFC-e: 000124-001": the series is that of the
    // replaced note for both, as the copy is looked up in the same series.
    const issuing::Answer event = g.fiscalMode().substituteStored(
        g, replaced,
        {.cnpj = g.emitente.CNPJ,
         .cOrgaoAutor = int(*state),
         .number = m,
         .key = copy[VEN_A05_ID].trimmed(),
         .justification = u"CANCELAMENTO POR SUBSTITUIÇÃO DE NFC-e: %1-%2 PELA NFC-e: %3-%2"_s.arg(n, series, m),
         .lote = platform::toInteger(m)});
    if (logMotive && !event.xMotivo.trimmed().isEmpty())
        station::GravaLog(g, u"001 - ERRO:   Cancelamento por Substituição. "_s + event.xMotivo.trimmed(),
                          {.cupom = n});

    const issuing::Answer situation = g.fiscalMode().queryStored(g, replaced).answer;
    // The query is believed first, with its own protocol and status, and only the XML is taken
    // from the event when that has one. If the query does not show the cancellation, a protocol in
    // the event's answer is enough. With neither, nothing is returned and the stored row stays as
    // it was.
    issuing::Answer::Cancellation cancellation;
    if (situation.outcome == issuing::Outcome::Cancelled)
        cancellation = {situation.cancellation.protocol, situation.cStat, situation.cancellation.xMotivo,
                        platform::orIfBlank(event.xml, situation.xml)};
    else if (!event.protocol.isEmpty())
        cancellation = {event.protocol, event.cStat, event.xMotivo, event.xml};
    else
        return std::nullopt;

    Venda recorded = replaced;
    try {
        recorded = changeStored(g.DM, replaced, [&](Venda& row) {
                       changes::cancelled(row, cancellation.protocol, cancellation.cStat, cancellation.xml.trimmed())
                           .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s);
                   }).value_or(replaced);
    } catch (const platform::Error& error) {
        // By now the authority holds the cancellation and the stored row does not. The failure is
        // logged with the number and thrown on, so that the caller cannot take it for a success.
        station::GravaLog(g, u"001 - ERRO:   Ao tentar cancelar NFC-e por Sustituição"_s,
                          {.cupom = n + u' ' + error.message()});
        throw;
    }
    return recorded;
}

/// The number that the operator typed, as six digits; nothing, silently, when it is not a whole number.
std::optional<QString> askNumber(TG& g, const QString& prompt, const QString& initial)
{
    const std::optional<QString> typed = g.prompts.input(u"ZOZ NFC-e"_s, prompt, initial.trimmed());
    if (!typed) {
        g.prompts.ExibeMensagemSimples(u"O Número da NFC-e que será Substituida não foi informado."_s);
        throw Abort();
    }
    // Each failure in this function throws `Abort` and none returns an empty value, which is why
    // the callers dereference the result without a test.
    const std::optional<qint64> value = platform::parseInteger(typed->trimmed());
    if (typed->trimmed().isEmpty() || !value)
        throw Abort();
    // Padding gives the form in which numbers are compared: 123 becomes 000123. The length is
    // checked after the conversion, so leading zeros do not count and 0000123 also gives 000123.
    const QString number = platform::IntToStrZero(*value, 6);
    if (number.size() > 6) {
        g.prompts.ExibeMensagemSimples(u"Número da NFC-e deve conter 6 dígitos."_s);
        throw Abort();
    }
    return number;
}

} // namespace

void CancelarInutilizarContingencia(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    // The automatic run skips these checks and, further down, the question, the password and the
    // prompt. It uses the text that `g.JustificativaNFCe` already holds.
    if (!historico.automatico)
        requireStart(g, u"Não foi possível Cancelar/Inutilizar a NFC-e. Não existe conexão com o Banco de Dados."_s);
    g.fiscalMode().configureStored(g);
    if (!historico.automatico) {
        if (!g.prompts.confirm(u"Confirma o Cancelamento/Inutilização de Todas as NFC-e(s) Emitidas em Contingência e "
                               "Não Utilizadas ?"_s,
                               u"Confirmação"_s))
            throw Abort();
        requireManager(g);
        pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaCancelamentoInutilizacao);
    }
    const QString justificativa = g.JustificativaNFCe;
    int cancelled = 0, voided = 0;
    // The condition of the last search is widened, not narrowed: a sale of this station that may
    // be given up in doubt takes part even when the search did not list it.
    const std::optional<int> done =
        runBatch(g, historico, condition || (ofStation(g) && mayBeGivenUpInDoubt()),
                 {{}, stopQuestion, u"Processando a NFC-e: "_s, howToStop}, view, [&](const Venda& listed) {
                     Venda row = listed;
                     const Decisao decisao = testaLinha(g, historico, row);
                     // Comes after the decision, so that it sees the row as a query may have
                     // refreshed it, and before anything is sent. It runs for skipped rows too,
                     // and only logs.
                     warnOfCards(g, row, avisoTEFLote, false);
                     const QString identity = row[VEN_NUMERO] + u'-' + row[VEN_SERIE];
                     if (decisao == Decisao::Inutilizar) {
                         view.show(u"INUTILIZANDO NFC-e: "_s + identity);
                         if (voidInBatch(g, historico, row, justificativa))
                             ++voided;
                     } else if (decisao == Decisao::Cancelar) {
                         view.show(u"CANCELANDO NFC-e: "_s + identity);
                         if (cancelInPass(g, historico, row, justificativa))
                             ++cancelled;
                     }
                     // Tells that the row was acted on, not that it succeeded: a refused
                     // cancellation still gives true. The successes are counted apart, in
                     // `cancelled` and `voided`, for the closing message.
                     return decisao != Decisao::Pular;
                 });
    if (done && !historico.automatico)
        g.prompts.ExibeMensagemSimples(
            u"%1 NFC-e(s) Cancelada(s) e %2 Inutilizada(s) com Sucesso."_s.arg(cancelled).arg(voided));
}

void CancelarContingencia(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    // `automatico` is not consulted here, so this pass asks for the confirmation and the
    // justification each time.
    requireStart(g, u"Não foi possível Cancelar as NFc-es. Não existe conexão com o Banco de Dados."_s);
    requireManager(g);
    g.fiscalMode().configureStored(g);
    if (!g.prompts.confirm(
            u"Confirma o Cancelamento de Todas as NFC-e(s) Emitidas em Contingência e Não Utilizadas ?"_s,
            u"Confirmação"_s))
        throw Abort();
    const QString justificativa = pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaCancelamentoLote);
    const std::optional<int> cancelled =
        runBatch(g, historico, condition, {{}, stopQuestion, u"Processando a NFC-e: "_s, howToStop}, view,
                 [&](const Venda& listed) {
                     Venda row = listed;
                     const Decisao decisao = testaLinha(g, historico, row);
                     warnOfCards(g, row, avisoTEFLote, false);
                     // A note that the authority does not know comes back as `Inutilizar` and is
                     // left alone here, since this pass sends only cancellations.
                     if (decisao != Decisao::Cancelar)
                         return false;
                     view.show(u"Cancelando a NFC-e: "_s + row[VEN_NUMERO]);
                     // Here the result is the success itself, unlike in the pass that also voids,
                     // so the total from `runBatch` can be told as the number cancelled.
                     return cancelInPass(g, historico, row, justificativa);
                 });
    if (cancelled)
        g.prompts.ExibeMensagemSimples(u"%1 NFC-e(s) Cancelada(s)) e 0 com Sucesso."_s.arg(*cancelled));
}

namespace {

/// One first attempt of the batch substitution: skipped, with a logged reason, unless it and its copy are both
/// authorised and its XML is there.
bool substituteInPass(TG& g, const Venda& row, const BatchView& view)
{
    if (!hasKey(row) || tookSeriesOfCancelled(row) || row[VEN_NUMERO].trimmed().isEmpty())
        return false;
    requireStored(g, row);
    const QString n = row[VEN_NUMERO].trimmed();
    bool dropped = false;
    // Dropping only logs and marks the row, and the checks go on. One row can thus log up to three
    // reasons in one pass: its own state, its copy's and the missing XML.
    const auto drop = [&](const QString& number, const QString& text) {
        station::GravaLog(g, substitutionError + text, {.cupom = number});
        dropped = true;
    };
    if (isCancelled(documentState(row)))
        drop(n, n + u" Já foi Cancelada ou Inutilizada."_s);
    else if (!holdsAuthorisation(row) || row[VEN_TPEMIS] != emissaoNormal)
        drop(n, n + u" sem Protocolo de Autorização ou não é do Tipo \"1 - NFC-e Normal\"."_s);

    const QString link = row[VEN_NR_CCF].trimmed();
    if (link.isEmpty())
        return false;
    // A link stored as 124 is looked up as 000124. One that is not a number becomes 000000 and
    // goes through the same lookup, where a note that is not found drops the row.
    const QString m = platform::IntToStrZero(platform::parseInteger(link).value_or(0), 6);
    const std::optional<Venda> copy = noteOf(g, row, m, emissaoOffLine);
    if (copy && isCancelled(documentState(*copy)))
        drop(m, m + u" Já foi Cancelada ou Inutilizada."_s);
    else if (!copy || !holdsAuthorisation(*copy))
        drop(m, m + u" sem Protocolo de Autorização ou não é do Tipo "
                    "\"9-NFC-e Emitida em Contingência\"."_s);

    if (!issuing::loadStoredDocument(g.NFe, row)) {
        drop(n, n + u" Não será Substituida. XML não encontrado no caminho: "_s +
                    issuing::documentPath(g.NFe, row, row[VEN_A05_ID]));
    }
    // Past this point the copy exists and is authorised, since a missing one was dropped above, so
    // it can be dereferenced below.
    if (dropped)
        return false;
    view.show(u"CANC. SUB. NFC-e: %1 PELA NFC-e: %2"_s.arg(n, m));
    // The service is asked again for each row, just before its event. When it is not in operation
    // this row is logged and skipped, and the batch itself is not ended from here.
    if (!g.fiscalMode().status(g)) {
        station::GravaLog(g, u"001 - ERRO:   Cancelamento por Substituição. "_s + g.fiscal.StatusServico.xMotivo,
                          {.cupom = n});
        return false;
    }
    return substitute(g, row, *copy, true).has_value();
}

} // namespace

void CancelarPorSubstituicaoLote(TG& g, Historico& historico, const Where<Venda>& condition, const BatchView& view)
{
    if (!historico.automatico)
        requireStart(g, u"Não foi possível Cancelar o NFC-e. Não existe conexão com o Banco de Dados."_s);
    g.fiscalMode().configureStored(g);
    if (!historico.automatico) {
        if (!g.prompts.confirm(u"Confirma o Cancelamento por Substituição de Todas as NFC-e(s) selecionadas ?"_s,
                               u"Confirmação"_s))
            throw Abort();
        // Its own text, which the event does not carry.
        QString typed;
        pedeJustificativa(g.prompts, typed, justificativaSubstituicaoTextos);
        requireManager(g);
    }
    std::optional<int> substituted;
    try {
        substituted = runBatch(g, historico, condition, {{}, stopQuestion, u"Processando a NFC-e: "_s, howToStop}, view,
                               [&](const Venda& row) { return substituteInPass(g, row, view); });
    } catch (const EndOfPass&) {
        // The reason has already been shown by `substitute`. No total is told, and rows
        // substituted before this one keep what was recorded for them.
        return;
    }
    if (substituted && *substituted > 0)
        g.prompts.ExibeMensagemSimples(u"%1 NFC-es Canceladas por Substituição com Sucesso"_s.arg(*substituted));
}

Venda CancelarPorSubstituicao(TG& g, Historico&, const Venda& selected)
{
    requireManager(g);
    g.fiscalMode().configureStored(g);
    // The shared justification is overwritten with the default text before the prompt, so whatever
    // an earlier operation left there is not offered.
    g.JustificativaNFCe = justificativaSubstituicao;
    pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaSubstituicaoTextos);

    const QString n = *askNumber(g, u"Informe o Número da NFC-e que será Substituida"_s, selected[VEN_NUMERO]);
    // Both notes are sought in the company, establishment and series of the selected row, this one
    // as a normal emission and the copy as an off-line one. The confirmation can therefore print
    // one series for both.
    const std::optional<Venda> replaced = noteOf(g, selected, n, emissaoNormal);
    if (const std::optional<QString> refusal = substitutionRefusal(replaced, n, emissaoNormal)) {
        g.prompts.ExibeMensagemSimples(*refusal);
        throw Abort();
    }
    const QString m = *askNumber(g, u"Informe o Número da NFC-e que Substituirá a NFC-e: "_s + n, selected[VEN_NR_CCF]);
    const std::optional<Venda> copy = noteOf(g, selected, m, emissaoOffLine);
    if (const std::optional<QString> refusal = substitutionRefusal(copy, m, emissaoOffLine)) {
        g.prompts.ExibeMensagemSimples(*refusal);
        throw Abort();
    }
    requireStored(g, *replaced);
    if (!issuing::loadStoredDocument(g.NFe, *replaced)) {
        g.prompts.ExibeMensagemSimples(u"A NFC-e: %1 Não será Substituida. XML não encontrado no caminho: %2"_s.arg(
            n, issuing::documentPath(g.NFe, *replaced, (*replaced)[VEN_A05_ID])));
        throw Abort();
    }
    const QString series = (*replaced)[VEN_SERIE];
    if (!g.prompts.confirm(
            u"A NFC-e: %1-%2 será Cancelada e Substituida pela NFC-e: %3-%2. Confirma ?"_s.arg(n, series, m),
            u"Confirmação"_s))
        throw Abort();
    if (!g.fiscalMode().status(g))
        station::refuse(g.prompts, g.fiscal.StatusServico.xMotivo);

    std::optional<Venda> recorded;
    try {
        recorded = substitute(g, *replaced, *copy, false);
    } catch (const EndOfPass&) {
        // For a single operation the end of a pass means giving up, so it becomes the `Abort` that
        // callers of this function expect.
        throw Abort();
    }
    // A missing protocol is told but is no `Abort`: the row comes back unchanged, and a later
    // query can still find out what the authority holds.
    if (!recorded) {
        g.prompts.ExibeMensagemSimples(
            u"Protocolo de Cancelamento não retornado pela SEFAZ. Realize a consulta da NFC-e"_s);
        return *replaced;
    }
    g.prompts.ExibeMensagemSimples(
        u"NFC-e Cancelada Protocolo: %1 Status: %2"_s.arg((*recorded)[VEN_A06_CHCANC], (*recorded)[VEN_STATUS_NFCE]));
    return *recorded;
}

} // namespace history
