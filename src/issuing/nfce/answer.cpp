/*
 * Turns an exchange with SEFAZ into one `Outcome` and writes what follows from it into the sale's
 * header. `sendDocument` and `queryDocument` clear their service, run it through `exchange`, which
 * changes exceptions into fields of the `Answer`, and have the outcome judged from status,
 * protocol and failure. `recordAnswer` then changes the header only for outcomes that settle the
 * matter. The documents live in the component's batch, which `loadStoredDocument` refills from the
 * sale, so a pointer to one lasts only until the batch is next emptied.
 */
#include "issuing/nfce/answer.h"

#include "data/sale/document_changes.h"
#include "platform/one_of.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/component.h"

#include <QFile>

namespace issuing {

using nfe::Failure;
using platform::isOneOf;

namespace {

constexpr int batchReceived = 103;

// For an answer with no status. Transport trouble, or a failure that was not named, may have
// struck after the request arrived, so it cannot count as unsent.
Outcome withoutStatus(const Answer& answer)
{
    const Failure failure = answer.failure.value_or(Failure::Transport);
    if (failure == Failure::Transport || failure == Failure::StatusCode)
        return Outcome::NoAnswer;
    // The file may have been the request's or the answer's.
    return failure == Failure::FileWrite ? Outcome::Undecided : Outcome::NotSent;
}

// The order matters. A digest mismatch is tested before any status, and the document's own
// authorisation is then preferred to the status of the answer.
Outcome outcomeOfSend(const Answer& answer, const sefaz::NotaFiscal& document)
{
    if (answer.failure == Failure::DigestMismatch)
        return Outcome::Duplicate;
    if (isAuthorisation(document.cStat()) && !answer.protocol.isEmpty())
        return Outcome::Authorised;
    if (answer.cStat == 0)
        return withoutStatus(answer);
    if (data::isDenial(answer.cStat))
        return Outcome::Denied;
    // Both mean that SEFAZ already holds a document with this number, 539 under a different key.
    if (isOneOf(answer.cStat, {204, 539}))
        return Outcome::Duplicate;
    // Status 100 without a protocol gets this far and ends as `Undecided`: the document was taken,
    // but there is no protocol to record. A status outside these, such as 225, is a rejection.
    const bool wasTaken = isAuthorisation(answer.cStat) || isOneOf(answer.cStat, {batchReceived, 104, 105});
    return wasTaken ? Outcome::Undecided : Outcome::Rejected;
}

// Another document's content is ruled out first, so that its protocol is not recorded for this
// sale. Cancellation comes before authorisation, because a cancelled document can still carry the
// protocol of its authorisation.
Outcome outcomeOfQuery(const Answer& answer, bool isOtherContent)
{
    if (answer.failure == Failure::DigestMismatch || isOtherContent)
        return Outcome::Foreign;
    if (answer.cStat == 0)
        return withoutStatus(answer);
    if (!answer.cancellation.protocol.isEmpty())
        return Outcome::Cancelled;
    if (isAuthorisation(answer.cStat) && !answer.protocol.isEmpty())
        return Outcome::Authorised;
    if (data::isDenial(answer.cStat))
        return Outcome::Denied;
    // 217 knows no such number, and the others know it under another key.
    return isOneOf(answer.cStat, {217, 561, 562, 613}) ? Outcome::Rejected : Outcome::Undecided;
}

// The XML starts as the whole response and is replaced by the event whose protocol is the
// cancellation's. Without a protocol everything is dropped, so callers need to test only that
// field.
Answer::Cancellation cancellationOf(const sefaz::TNFeConsulta& query)
{
    const sefaz::TRetCancNFe& result = query.RetCancNFe;
    Answer::Cancellation cancellation{result.nProt, result.cStat, result.xMotivo, query.RespostaServico.trimmed()};
    for (const sefaz::TRetEventoNFe& event : query.procEventoNFe) {
        if (std::ranges::count(event.retEvento, result.nProt, &sefaz::TRetInfEvento::nProt) > 0)
            cancellation.xml = event.XML;
    }
    return cancellation.protocol.isEmpty() ? Answer::Cancellation() : cancellation;
}

// Keeps the first path recorded; a later answer does not replace it.
void recordFile(data::Venda& header, const sefaz::NotaFiscal* document)
{
    if (document && !document->NomeArq.isEmpty() && header[VEN_CAMINHO_XML_RECEBIDO].isEmpty())
        header.set(VEN_CAMINHO_XML_RECEBIDO, document->NomeArq);
}

void recordEmitter(data::Venda& header, const nfe::TEmit& emitter)
{
    const nfe::TenderEmit& address = emitter.enderEmit;
    header.set(VEN_C03_XNOME, emitter.xNome)
        .set(VEN_C04_XFANT, emitter.xFant)
        .set(VEN_C06_XLGR, address.xLgr)
        .set(VEN_C07_NRO, address.nro)
        .set(VEN_C08_XCPL, address.xCpl)
        .set(VEN_C09_BAIRRO, address.xBairro)
        .set(VEN_C10_XMUN, address.xMun)
        .set(VEN_C11_CEP, QString::number(address.CEP));
}

void recordTotals(data::Venda& header, const nfe::TICMSTot& goods, const nfe::TISSQNtot& services)
{
    header.set(VEN_W03_VICMS, goods.vICMS)
        .set(VEN_W04_VPROD, goods.vProd)
        .set(VEN_W05_VDESC, goods.vDesc)
        .set(VEN_W06_VPIS, goods.vPIS)
        .set(VEN_W07_VCOFINS, goods.vCOFINS)
        .set(VEN_W10_VOUTRO, goods.vOutro)
        .set(VEN_W11_VCFE, goods.vNF)
        .set(VEN_VLR_TOTAL_IF, goods.vNF)
        .set(VEN_W13_VBC, services.vBC)
        .set(VEN_W14_VISS, services.vISS)
        .set(VEN_W15_VPIS, services.vPIS)
        .set(VEN_W16_VCOFINS, services.vCOFINS);
}

} // namespace

// 150 is an authorisation given after the deadline. A true result does not vouch for a protocol,
// which the callers here check separately.
bool isAuthorisation(int cStat)
{
    return isOneOf(cStat, {100, 150});
}

// Lets no standard exception out. The service's fields are copied after a failure too, because a
// status may have come in before it; callers must therefore clear the service first, or the status
// of an earlier exchange could be taken for this one's.
Answer exchange(const sefaz::TDFeWebService& service, const std::function<void()>& run)
{
    Answer answer;
    try {
        run();
    } catch (const nfe::EPdvDFeException& error) {
        answer.failure = error.kind;
        answer.errorText = error.message();
    } catch (const std::exception& error) {
        // Nothing says how far it got.
        answer.failure = Failure::Transport;
        answer.errorText = messageOf(error);
    }
    answer.isForeign = service.foreignAnswer.has_value();
    answer.cStat = service.cStat;
    answer.xMotivo = service.xMotivo;
    answer.versao = service.versao;
    answer.xml = service.RespostaServico;
    return answer;
}

Answer sendDocument(sefaz::TPdvNFe& component, const QString& lote)
{
    sefaz::TNFeRecepcao& service = component.WebServices.Enviar;
    service.Clear();
    // Not `Enviar`, which signs again: what leaves must be the very text that the sale has stored.
    Answer answer = exchange(service, [&] { component.WebServices.Envia(lote, true); });
    if (component.NotasFiscais.empty()) {
        answer.outcome = Outcome::NotSent;
        return answer;
    }
    const sefaz::NotaFiscal& document = component.NotasFiscais.Items(0);
    // The batch's status is not the document's: with 103 for the batch and 100 for the document,
    // the answer takes 100 and the document's protocol. Otherwise the protocol stays empty.
    if (document.Confirmada() || (answer.cStat == batchReceived && document.cStat() != 0)) {
        answer.cStat = document.cStat();
        answer.xMotivo = document.Msg();
        answer.protocol = document.NFe.procNFe.nProt;
    }
    answer.outcome = outcomeOfSend(answer, document);
    return answer;
}

Answer queryDocument(sefaz::TPdvNFe& component, const QString& key)
{
    // The batch may hold no document for the key. The digest is then empty and the contents are
    // not compared.
    const sefaz::NotaFiscal* document = component.NotasFiscais.find(key);
    const QString digest = document ? document->NFe.Signature.DigestValue : QString();

    sefaz::TNFeConsulta& service = component.WebServices.Consulta;
    service.Clear();
    Answer answer = exchange(service, [&] {
        service.setNFeChave(key);
        service.Executar();
    });
    answer.protocol = service.protNFe.nProt;
    answer.cancellation = cancellationOf(service);
    const QString& heldDigest = service.protNFe.digVal;
    answer.outcome = outcomeOfQuery(answer, !digest.isEmpty() && !heldDigest.isEmpty() &&
                                                !platform::equalsIgnoringCase(digest, heldDigest));
    // Asked only when there is a digest of ours to compare; without one the authorisation stands
    // as it came.
    answer.lacksDigest = answer.outcome == Outcome::Authorised && !digest.isEmpty() && heldDigest.isEmpty();
    if (answer.lacksDigest) {
        answer.outcome = Outcome::Undecided;
        answer.errorText = u"A SEFAZ autorizou a chave sem informar o resumo (digVal) do documento, que pode não ser "
                           "este: a NFC-e continua pendente."_s;
    }
    return answer;
}

// Demands exactly 44 digits, since the key is to name a file. Only outer blanks are forgiven; a
// key with punctuation throws.
QString keyAsFileName(const data::Venda& header)
{
    const QString key = header[VEN_A05_ID].trimmed();
    if (key.size() != 44 || !platform::isDigits(key))
        throw InvalidKey(u"A chave de acesso da NFC-e %1-%2 não é válida: %3. Nenhum arquivo foi gravado."_s.arg(
            header[VEN_NUMERO], header[VEN_SERIE], key));
    return key;
}

// Only builds the path; nothing is created or checked. The folder is that of the sale's issue
// month, so a change of that date has the file sought elsewhere.
QString documentPath(const sefaz::TPdvNFe& component, const data::Venda& header, const QString& key)
{
    return u"%1/%2/%3/NFCe/%4-nfe.xml"_s.arg(platform::mapPath(component.Configuracoes.Arquivos.PathNFe),
                                             platform::SomenteNumeros(header[VEN_C02_CNPJ]),
                                             header[VEN_DT_EMISSAO].format(u"yyyymm"), platform::SomenteNumeros(key));
}

// Tries the received XML, the generated XML, the recorded path and the usual path, in that order,
// and takes the first that holds the sale's key. Documents already in the batch are lost, even
// when the result is null.
sefaz::NotaFiscal* loadStoredDocument(sefaz::TPdvNFe& component, const data::Venda& header)
{
    sefaz::TNotasFiscais& batch = component.NotasFiscais;
    const QString key = platform::SomenteNumeros(header[VEN_A05_ID]);
    const auto holdsDocumentAfter = [&](const std::function<void()>& load) {
        batch.Clear();
        try {
            load();
        } catch (const platform::Error&) {
            // A damaged copy is passed over like a missing one.
            batch.Clear();
        }
        // A copy that loads but holds another key is refused as well.
        return batch.find(key) != nullptr;
    };

    for (const auto column : {VEN_XML_RECEBIDO, VEN_XML_GERADO}) {
        if (holdsDocumentAfter([&] { batch.LoadFromString(QString::fromUtf8(header[column])); }))
            return batch.find(key);
    }
    for (const QString& path : {header[VEN_CAMINHO_XML_GERADO], documentPath(component, header, key)}) {
        if (QFile::exists(platform::mapPath(path)) && holdsDocumentAfter([&] { batch.LoadFromFile(path); }))
            return batch.find(key);
    }
    // The last copy tried may have left another document in the batch, which must not be taken for
    // this sale's.
    batch.Clear();
    return nullptr;
}

// `document` may be null: status and protocol are recorded all the same, without the XML or the
// path.
void recordAnswer(data::Venda& header, const Answer& answer, const sefaz::NotaFiscal* document)
{
    switch (answer.outcome) {
    case Outcome::Authorised:
        data::changes::authorised(header, answer.protocol, answer.cStat);
        if (document)
            header.set(VEN_XML_RECEBIDO, document->XMLDocumento().toUtf8())
                .set(VEN_B07_DEMI, document->NFe.ide.dEmi.format(u"ddmmyyyy"));
        recordFile(header, document);
        break;
    case Outcome::Cancelled:
        data::changes::cancelled(header, answer.cancellation.protocol, answer.cancellation.cStat,
                                 answer.cancellation.xml);
        recordFile(header, document);
        break;
    case Outcome::Denied:
        data::changes::denied(header, answer.cStat);
        break;
    case Outcome::Foreign:
    case Outcome::Rejected:
        data::changes::doubtCleared(header);
        break;
    case Outcome::Duplicate:
    case Outcome::Undecided:
    case Outcome::NoAnswer:
    case Outcome::NotSent:
        // None of these settles the matter, so the header stays as it was.
        break;
    }
}

// Number 42 goes into `VEN_NUMERO` as "000042" and into `VEN_B06_NCFE` as "42". The path of the
// received XML falls back to that of the generated one when the document has no file name.
void AtualizarVendaParcial(data::Venda& header, const sefaz::NotaFiscal& document, const Answer& answer,
                           const QString& station)
{
    const nfe::TIde& ide = document.NFe.ide;
    data::changes::documentClosed(header, answer.cStat)
        .set(VEN_A05_ID, document.NumID())
        .set(VEN_NUMERO, platform::IntToStrZero(ide.nNF, 6))
        .set(VEN_NR_MD5_TXT, QString::number(ide.cNF))
        .set(VEN_B06_NCFE, QString::number(ide.nNF))
        .set(VEN_A02_VERSAO, answer.versao)
        .set(VEN_A04_VERSAOSB, ide.verProc)
        .set(VEN_B04_MOD, QString::number(ide.mod))
        .set(VEN_B05_NSERIESAT, station)
        .set(VEN_B07_DEMI, ide.dEmi.format(u"ddmmyyyy"))
        .set(VEN_XML_RECEBIDO, document.XMLDocumento().toUtf8())
        .set(VEN_CAMINHO_XML_RECEBIDO, platform::orIfBlank(document.NomeArq, header[VEN_CAMINHO_XML_GERADO]))
        .set(VEN_QTD_REGISTRO_VENDA_IF, 0);
    recordEmitter(header, document.NFe.emit);
    recordTotals(header, document.NFe.total.ICMSTot, document.NFe.total.ISSQNtot);
}

} // namespace issuing
