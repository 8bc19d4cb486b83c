/*
 * Sends the requests that void a number or cancel a note, and brings each reply into the common
 * `Answer`. Both kinds of cancellation go through `sendEvent`, which sends a single event and
 * reads the result given for it; voiding has a service of its own. The requests only read the
 * sale's header. Writing a voiding into it is the separate step `recordVoiding`, which a caller
 * takes once the answer shows that the number is voided.
 */
#include "issuing/nfce/withdrawal.h"

#include "data/sale/document_changes.h"
#include "data/sale/rules.h"
#include "issuing/nfce/setup.h"
#include "platform/one_of.h"
#include "platform/text.h"
#include "sefaz/component.h"

namespace issuing {

using platform::isOneOf;
using platform::toInteger;

namespace {

constexpr int voided = 102, rangeVoidedBefore = 256, requestedBefore = 563;

/// Sends the one event that `fill` describes, for the header's key, and reads the answer given for that key.
Answer sendEvent(sefaz::TPdvNFe& component, const data::Venda& header,
                 const std::function<void(sefaz::TInfEvento&)>& fill, qint64 lote = 0)
{
    const QString key = header[VEN_A05_ID].trimmed();
    // The batch must hold this event alone, since its result is read from the front of the list
    // after the sending.
    component.EventoNFe.Evento.clear();
    sefaz::TInfEvento& event = component.EventoNFe.Evento.New().InfEvento;
    event.chNFe = key;
    event.detEvento.nProt = header[VEN_NR_PROTOCOLO];
    // Runs after the key and the protocol are set, so the callers add only what differs: the CNPJ,
    // the time, the type and the details.
    fill(event);

    sefaz::TNFeEnvEvento& service = component.WebServices.EnvEvento;
    // Clears what the previous event left in the service, so that an old reply is not read as the
    // answer to this one.
    service.Clear();
    // Batch number 0 stands for "none given" and is replaced by the sale's number: "000123" is
    // sent as batch 123.
    Answer answer =
        exchange(service, [&] { component.EnviarEvento(lote != 0 ? lote : toInteger(header[VEN_NUMERO])); });
    // Only the answer that names this event is this note's: the service leaves it beside the event it matched.
    if (const sefaz::TRetInfEvento& result = component.EventoNFe.Evento.front().RetInfEvento;
        !answer.isForeign && result.cStat != 0) {
        // The batch's status says only how the batch fared, so the event's own status replaces it.
        // An event refused with 573 gives that status and an empty protocol, and `cancellation` is
        // not filled. If the event has no status, the batch's stays.
        answer.cStat = result.cStat;
        answer.xMotivo = result.xMotivo;
        answer.protocol = result.isRegistered() ? result.nProt : QString();
        if (result.isRegistered())
            answer.cancellation = {result.nProt, result.cStat, result.xMotivo, result.XML};
    }
    return answer;
}

} // namespace

Answer voidNumber(sefaz::TPdvNFe& component, const QString& cnpj, const data::Venda& header,
                  const QString& justification)
{
    sefaz::TNFeInutilizacao& service = component.WebServices.Inutilizacao;
    service.Clear();
    Answer answer = exchange(service, [&] {
        const int number = int(toInteger(header[VEN_NUMERO]));
        // The service voids a range, so the same number is passed as its first and last. The year
        // is that of the sale's emission, not the current one.
        component.WebServices.Inutiliza(cnpj, justification, header[VEN_DT_EMISSAO].date().year(), 65,
                                        int(toInteger(header[VEN_SERIE])), number, number);
    });
    answer.protocol = service.Protocolo;
    answer.xml = service.RespostaSoap;
    const sefaz::TRetInutNFe& result = component.InutNFe.RetInutNFe;
    // A reply about a wider range, say 120 to 130, does not prove that 123 itself was voided, so
    // it stays a refusal.
    const bool namesThisNumber = result.nNFIni == toInteger(header[VEN_NUMERO]) && result.nNFFin == result.nNFIni;
    // Both say that the number is voided already, and no service tells that voiding again.
    if (isOneOf(answer.cStat, {rangeVoidedBefore, requestedBefore}) && answer.protocol.isEmpty() && namesThisNumber) {
        // For number 123, a 256 without a protocol that names 123 to 123 becomes 102. It takes the
        // voiding protocol already in the header, or the fixed one if that is blank. The failure
        // and its text are then cleared, because the caller is to see a success.
        answer.protocol = platform::orIfBlank(header[VEN_NR_PROTOCOLO_INUTILIZACAO], voidedWithoutProtocol);
        answer.cStat = voided;
        answer.failure.reset();
        answer.errorText.clear();
    }
    return answer;
}

Answer cancelBySubstitution(sefaz::TPdvNFe& component, const data::Venda& header, const Substitution& substitute)
{
    Answer answer = sendEvent(
        component, header,
        [&](sefaz::TInfEvento& event) {
            event.CNPJ = substitute.cnpj;
            // Timed by the component's clock, whereas `cancelDocument` gets its time from the
            // caller.
            event.dhEvento = component.clock.now();
            event.tpEvento = nfe::teCancelamentoPorSubstituicao;
            event.detEvento.cOrgaoAutor = substitute.cOrgaoAutor;
            event.detEvento.tpAutor = nfe::TTpAutor::tauEmpresaEmitente;
            // A blank justification is replaced by a sentence that names both numbers, the
            // cancelled one first.
            event.detEvento.xJust = platform::orIfBlank(
                substitute.justification, u"CANCELAMENTO POR SUBSTITUIÇÃO DE NFC-e: %1 PELA NFC-e: %2"_s.arg(
                                              header[VEN_NUMERO], substitute.number));
            event.detEvento.verAplic = versaoAplicativo;
            // The key of the note that takes the place of this one; the event's own key, set in
            // `sendEvent`, is that of the note being cancelled.
            event.detEvento.chNFeRef = substitute.key;
        },
        substitute.lote);
    // `sendEvent` fills this for a registered event. Here the status and the protocol alone report
    // the result.
    answer.cancellation = {};
    return answer;
}

Answer cancelDocument(sefaz::TPdvNFe& component, const data::Venda& header, const QString& cnpj,
                      const QString& justification, DateTime when)
{
    // The event carries the protocol; a document left in the batch by another sale would be refused as not its own.
    component.NotasFiscais.Clear();
    Answer answer = sendEvent(component, header, [&](sefaz::TInfEvento& event) {
        event.CNPJ = cnpj;
        event.dhEvento = when;
        event.tpEvento = nfe::teCancelamento;
        event.detEvento.xJust = justification;
    });
    // Depends on the event's protocol, not on the status, so a refusal that hints at an earlier
    // cancellation does not set the outcome.
    if (!answer.cancellation.protocol.isEmpty())
        answer.outcome = Outcome::Cancelled;
    return answer;
}

bool showsCancellationRegistered(int cStat)
{
    return isOneOf(cStat, {573, 218, 580});
}

void recordVoiding(data::Venda& header, const Answer& answer, const QString& justification)
{
    // The protocol may be `voidedWithoutProtocol`, when `voidNumber` found the number voided
    // before. A customer already in the sale is kept, and only a blank code becomes the final
    // consumer's.
    data::changes::voided(header, answer.protocol, answer.cStat, answer.xml)
        .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
        .set(VEN_NATUREZA_OP, u"04"_s)
        .set(VEN_MOTIVO_CANCELAMENTO, justification)
        .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(header[VEN_CODIGO_CLIENTE], data::finalConsumerCode));
}

} // namespace issuing
