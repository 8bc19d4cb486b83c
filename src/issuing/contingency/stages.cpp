// The part of `ContingencyPass` that takes one note through a stage.
#include "issuing/contingency/pass.h"
#include "issuing/contingency/rules.h"
#include "issuing/nfce/setup.h"
#include "issuing/nfce/withdrawal.h"
#include "platform/text.h"

namespace issuing {
namespace {

using nfe::Failure;
using platform::orIfBlank;

/// The codes from here on are rejections.
constexpr int firstRejection = 200;

// Goes out with the voiding request and is then recorded in the row, so both carry the same text.
// The authority wants at least 15 characters here; this has 20.
const QString justification = u"NOTA EM CONTINGENCIA"_s;
const QString substitutionPrefix = u" Cancelamento por Substituição: "_s;

QString reasonOf(const Answer& answer)
{
    // The error text comes first, and the authority's own reason stands in only when that text is
    // blank.
    return orIfBlank(answer.errorText, answer.xMotivo).trimmed();
}

} // namespace

// True only when the authority authorised the note and the row was saved. False also covers a note
// that the query in the error branch has settled, so a caller must not read it as "still pending".
bool ContingencyPass::EnviaContingencia(Venda& note)
{
    const QString number = note[VEN_NUMERO].trimmed();
    try {
        // The pointer belongs to the component's batch and is good only until the batch is next
        // cleared, as any later `loadDocument` does.
        sefaz::NotaFiscal* document = requireDocument(note);
        if (!document || !isValid(note, *document))
            return false;

        const Answer answer = sendDocument(nfe_, number);
        if (answer.outcome == Outcome::Authorised) {
            // The answer and the path of the file it belongs to go into the row in one save. If
            // that save throws, the branch below asks the authority again instead of losing the
            // authorisation.
            save(note, [&](Venda& row) {
                recordAnswer(row, answer, document);
                row.set(VEN_CAMINHO_XML_RECEBIDO, document->NomeArq);
            });
            logNotice(note, u"NFC-e: %1 chave: %2 .Enviada com Sucesso. Protocolo: %3"_s.arg(
                                number, document->NFe.infNFe.Id, answer.protocol));
            return true;
        }
        // An undecided answer that carries a code is logged and leaves the note as it was. Without
        // a code, `cStat` 0, it is classified like any other failure.
        if (answer.outcome == Outcome::Undecided && answer.cStat != 0)
            logError(note, u"NFC-e: %1  .Protoloco de autorização não retornado pela SEFAZ. Motivo: %2"_s.arg(
                               number, answer.xMotivo));
        else
            ClassificaFalhaEnvio(note, answer);
    } catch (const platform::Error& error) {
        // The error may have come after the authority took the note, so its real state is asked
        // for before the log line. The query catches its own platform errors, which lets that line
        // still be written.
        if (dm_.isOnline())
            ConsultaSituacaoNFCe(note);
        logError(note, u"Envio automático - NFC-e: "_s + number + u' ' + error.message());
    }
    return false;
}

/// A note that breaks its schema is given up; without the schemas it waits.
bool ContingencyPass::isValid(const Venda& note, sefaz::NotaFiscal& document)
{
    try {
        document.Validar();
        return true;
    } catch (const nfe::EPdvDFeException& error) {
        const QString text = u"Não foi possível validar a NFC-e número: "_s + error.message();
        // Only a fault in the document itself ends the note here.
        if (error.kind == Failure::InvalidDocument)
            MarcaNotaRejeitada(note, text);
        else
            logError(note, text);
        return false;
    }
}

// Voids the number of a note that is not to be sent, and returns true only once the voiding is in
// the row.
bool ContingencyPass::InutilizaContingencia(Venda& note)
{
    try {
        const Answer answer = voidNumber(nfe_, emitente_.CNPJ, note, justification);
        if (!answer.errorText.isEmpty())
            logError(note, u"Inutilização - Numero: "_s + note[VEN_NUMERO].trimmed() + u' ' + answer.errorText);
        // Both are needed: 102 with a protocol is recorded, while a protocol with another kind of
        // code, or 102 without one, is not.
        if (!answer.protocol.isEmpty() && AcaoConcluida(answer.cStat)) {
            save(note, [&](Venda& row) { recordVoiding(row, answer, justification); });
            return true;
        }
        // Whatever else keeps the number from being voided may pass.
        if (AcaoRejeicao(answer.cStat) || AcaoDuplicidade(answer.cStat))
            ClassificaFalhaEnvio(note, answer);
    } catch (const platform::Error& error) {
        logError(note, u" Falha durante a tentativa de Inutilização.\r\n"_s + error.message());
    }
    return false;
}

// The checks run from the row outwards, and nothing is sent until all have passed. A wrong link, a
// lost document or a bad state code gives the note up; a missing substitute only logs, since it
// may still become authorised.
bool ContingencyPass::CancelaPorSubstituicao(Venda& note)
{
    const QString link = note[VEN_NR_CCF].trimmed();
    // The link must be a number above the note's own: note 120 passes with link 121, but not with
    // 120 or a blank.
    if (!ValidaSequencia(link, note[VEN_NUMERO], note[VEN_TPEMIS])) {
        MarcaNotaRejeitada(note, u"Numero CCF da nota difere do esperado."_s);
        return false;
    }
    const std::optional<Venda> substitute = LocalizaNotaSubstituta(note);
    if (!substitute) {
        logError(note, substitutionPrefix + u"%1 não será cancelada nesse processo pois a nota tipo 9 %2 não foi "
                                            "encontrada ou não esta enviada."_s.arg(note[VEN_NUMERO].trimmed(), link));
        return false;
    }
    if (!requireDocument(note))
        return false;
    const std::optional<qint64> state = platform::parseInteger(emitente_.CodigoUF);
    if (!state) {
        MarcaNotaRejeitada(note, u"cancelamento por substituição, o código do IBGE da cidade do estabelecimento não "
                                 "foi informado corretamente no Varesso. [Ide.cMunFG]"_s);
        return false;
    }

    const Answer event =
        cancelBySubstitution(nfe_, note, {emitente_.CNPJ, int(*state), link, (*substitute)[VEN_A05_ID].trimmed()});
    // A failure that still brought a protocol goes on, because the event was registered. So does a
    // refusal that is not a failure, which `recordSubstitution` weighs against a query.
    if (event.failure && event.protocol.isEmpty()) {
        ClassificaFalhaEnvio(note, event);
        return false;
    }
    return recordSubstitution(note, event);
}

/// The query also finds a cancellation for which this event was refused, because an earlier one had been registered.
bool ContingencyPass::recordSubstitution(Venda& note, const Answer& event)
{
    const QString failure = u" Ao tentar cancelar NFC-e por Sustituição"_s;
    // Asked even after a successful event, since the authority's view of the note is preferred to
    // the event's own answer.
    Answer situation = queryDocument(nfe_, note[VEN_A05_ID]);
    if (situation.outcome == Outcome::Cancelled) {
        // `saveSituation` hands over one answer, so the code and XML of the query are copied to
        // its cancellation part, to give it the same shape as the one built from the event below.
        situation.cancellation.cStat = situation.cStat;
        situation.cancellation.xml = situation.xml.trimmed();
    } else if (!event.protocol.isEmpty()) {
        // The query does not show the cancellation, but a protocol proves that the event was
        // registered, so the answer is built from the event.
        situation = {.outcome = Outcome::Cancelled,
                     .cancellation = {event.protocol, event.cStat, event.xMotivo, event.xml.trimmed()}};
    } else {
        logError(note, failure + u", a SEFAZ não retornou protocolo / evento. "_s + event.xMotivo);
        // Given up only if the note still stands as authorised and the refusal is final: 501 ends
        // it, while 999 leaves it for another attempt.
        if (situation.outcome == Outcome::Authorised && AcaoRejeicao(event.cStat))
            MarcaNotaRejeitada(note, event.xMotivo);
        return false;
    }

    try {
        saveSituation(note, situation);
        return true;
    } catch (const platform::Error& error) {
        // The cancellation stands at the authority even though the row could not be saved, so
        // false here does not mean that the note is still valid.
        logError(note, failure + u' ' + error.message());
        return false;
    }
}

std::optional<data::Venda> ContingencyPass::LocalizaNotaSubstituta(const Venda& note)
{
    // Rows may hold the number padded or plain, so link 123 is looked up as both "000123" and
    // "123".
    const qint64 link = platform::toInteger(note[VEN_NR_CCF]);
    const std::vector<Venda> found = dm_.read().select(
        VEN_CODIGO_EMPRESA == note[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == note[VEN_CODIGO_ESTAB] &&
        (VEN_NUMERO == platform::IntToStrZero(link, 6) || VEN_NUMERO == QString::number(link)) &&
        VEN_SERIE == note[VEN_SERIE] && data::wasIssuedOffline());
    // With two candidates nothing tells which one replaced the note, so neither is taken.
    if (found.size() > 1) {
        logError(note, u"Foi encontrada mais de uma nota para substituição.:%1-%2. "_s.arg(note[VEN_NUMERO],
                                                                                           note[VEN_SERIE]));
        return std::nullopt;
    }

    // No match gives an empty row, whose blank key fails the check below, so that case also ends
    // in a log line and no substitute.
    const Venda substitute = found.empty() ? Venda() : found.front();
    const data::DocumentState state = data::documentState(substitute);
    const QString number = substitute[VEN_NUMERO];
    // In the 44-digit key, digits 26 to 34 are the number and digit 35 is the emission type; both
    // must agree with the row.
    if (!ValidaChave(substitute[VEN_A05_ID], number, substitute[VEN_TPEMIS]))
        logError(substitute, u"Numero da nota %1-%2 difere da chave selecionada. %3"_s.arg(
                                 number, substitute[VEN_SERIE], substitute[VEN_A05_ID]));
    else if (data::isCancelled(state))
        logError(substitute, substitutionPrefix + number + u" já foi cancelada."_s);
    else if (!data::isAuthorised(state))
        logError(substitute, substitutionPrefix + number + u" sem protocolo de autorização."_s);
    else
        return substitute;
    return std::nullopt;
}

// The order of the branches decides. A denial comes first, whatever its code. Then 204 leads to a
// query, 778 and 203 give the note up, and so does a code from 200 on that the table lacks. 108
// and 656 are only logged, although 656 is above 200.
void ContingencyPass::ClassificaFalhaEnvio(Venda& note, const Answer& answer)
{
    const QString text = note[VEN_NUMERO].trimmed() + u' ' + reasonOf(answer);
    const Acao action = acaoOf(answer.cStat);
    if (answer.outcome == Outcome::Denied) {
        MarcaNotaRejeitada(note, reasonOf(answer), answer.cStat);
    } else if (action == Acao::Duplicidade || answer.failure == Failure::DigestMismatch) {
        logNotice(note, text);
        ConsultaSituacaoNFCe(note);
    } else if (action == Acao::Rejeicao || (answer.cStat >= firstRejection && action != Acao::Adiada)) {
        MarcaNotaRejeitada(note, reasonOf(answer));
    } else if (answer.failure == Failure::InvalidDocument) {
        // Reached only when the code did not settle the matter; the note is kept and the reason is
        // noted.
        logNotice(note, text);
    } else {
        logError(note, u" NFC-e: "_s + text);
    }
}

// Brings the row in line with what the authority holds. Platform errors end here as a log line, so
// it can be called from another error branch.
void ContingencyPass::ConsultaSituacaoNFCe(Venda& note)
{
    const QString number = note[VEN_NUMERO].trimmed();
    try {
        // Unlike `requireDocument`, this does not give the note up when no document is found,
        // because the query goes by the key alone. What is loaded is picked up by `saveSituation`.
        loadDocument(note);
        const Answer answer = queryDocument(nfe_, note[VEN_A05_ID]);
        if (answer.outcome == Outcome::Authorised || answer.outcome == Outcome::Cancelled) {
            saveSituation(note, answer);
        } else if (answer.outcome == Outcome::Denied) {
            return MarcaNotaRejeitada(note, answer.xMotivo, answer.cStat);
        } else if (answer.failure || answer.outcome == Outcome::Foreign) {
            // A failed query, or an answer with the outcome `Foreign`, proves nothing about this
            // note, so its row stays untouched.
            return GravaLogThread(u"073 - Thread ERRO: "_s + reasonOf(answer) + u"NFC-e: "_s + number,
                                  {.item = number});
        } else if (AcaoRejeicao(answer.cStat)) {
            return MarcaNotaRejeitada(note, answer.xMotivo);
        }
        // Reached after a save, and also after an answer that settled nothing.
        GravaLogThread(u"072 - Thread:  Consulta NFC-e"_s, {.item = number});
    } catch (const platform::Error& error) {
        logError(note, u" consulta - NFC-e: "_s + number + u' ' + error.message());
    }
}

void ContingencyPass::saveSituation(Venda& note, const Answer& answer)
{
    save(note, [&](Venda& row) {
        // The document is looked up by key in the batch at the time of saving, so the batch must
        // not be loaded with another note between the query and this call.
        recordAnswer(row, answer, nfe_.NotasFiscais.find(note[VEN_A05_ID]));
        row.set(VEN_EXPORTOU_RETAGUARDA, u"N"_s);
    });
}

} // namespace issuing
