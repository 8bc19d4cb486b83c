/*
 * Asks the authority for the situation of one access key and brings the loaded document into line
 * with it. The key set by setNFeChave decides the address, the message and which answers are
 * accepted. TratarResposta first checks that the answer concerns that key, then takes protocol,
 * cancellation and events into the fields, and only then touches a document or the disk. With no
 * documents loaded, only the events are saved.
 */
#include "sefaz/services/query.h"

#include "nfe/access_key.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/services/protocols.h"
#include "sefaz/xml_fragments.h"

namespace sefaz {
namespace {

constexpr ServiceDescriptor descriptor{
    .className = u"TNFeConsulta",
    .status = TStatusNFe::Query,
    .layout = nfe::ltNfeConsultaProtocolo,
    .requestFile = u"ped-sit",
    .answerFile = u"sit",
    .name = u"NFeConsultaProtocolo4",
    .operation = u"nfeConsultaNF",
    .olderName = u"NfeConsulta2",
    .bahiaName = u"NfeConsulta",
    .results = {u"NfeConsultaNF2Result", u"NfeConsultaNFResult", u"nfeResultMsg"},
    .integratorMethod = u"NfeConsulta2Soap12",
};

/// The answer to the last cancellation or cancellation by substitution, or null.
const TRetInfEvento* cancellationIn(const std::vector<TRetEventoNFe>& events)
{
    // Later entries replace earlier ones, so with two cancellations in the answer the second is
    // returned. The pointer leads into the caller's vector and lasts only as long as that is
    // unchanged.
    const TRetInfEvento* last = nullptr;
    for (const TRetEventoNFe& event : events) {
        for (const TRetInfEvento& answer : event.retEvento) {
            if (answer.tpEvento == nfe::teCancelamento || answer.tpEvento == nfe::teCancelamentoPorSubstituicao)
                last = &answer;
        }
    }
    return last;
}

} // namespace

TNFeConsulta::TNFeConsulta(TPdvNFe& component) : TDFeWebService(component, descriptor) {}

void TNFeConsulta::Clear()
{
    TDFeWebService::Clear();
    Protocolo = XMLNFeDFe = QString();
    dhRecbto = {};
    protNFe = TProtDFe();
    RetCancNFe = {};
    procEventoNFe.clear();
}

void TNFeConsulta::setNFeChave(const QString& key)
{
    const QString digits = platform::SomenteNumeros(key);
    if (!nfe::ValidarChave(digits)) {
        // Built before the clearing, so the message still has the rejected text if the argument
        // refers to a field that Clear empties. The old key goes too, so a failed call cannot
        // leave the former document to be queried.
        const EPdvNFeException refusal(u"Chave "_s + quoted(key) + u" inválida."_s, Failure::InvalidDocument);
        key_.clear();
        Clear();
        throw refusal;
    }
    key_ = digits;
}

int TNFeConsulta::headerState() const
{
    return nfe::ExtrairUFChaveAcesso(key_);
}

void TNFeConsulta::DefinirURL()
{
    cUF = headerState();
    // The first loaded document overrides the environment, for both the address and the message.
    if (!component_.NotasFiscais.empty())
        tpAmb = component_.NotasFiscais.Items(0).NFe.ide.tpAmb;
    ServiceQuery query = queryFor(descriptor.layout);
    query.model = nfe::ModeloDFToPrefixo(ModeloDFDaChave(key_));
    query.place = placeFor(cUF);
    query.tpAmb = tpAmb;
    useEntry(query);
}

void TNFeConsulta::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    TConsSitNFe{VersaoDados, tpAmb, key_}.GerarXML(writer);
    DadosMsg = writer.ArquivoFormatoXML;
}

bool TNFeConsulta::TratarResposta()
{
    TRetConsSitNFe answer;
    adopt(answer, answer.LerXml(RespostaServico));
    // Comes before takeSituation, so that the protocol and event fields are not filled from an
    // answer about another key.
    requireThisKey(answer);
    takeSituation(answer);
    // The fields stay filled for the caller to read, but no document or file is changed.
    if (!CstatConfirmada(cStat) && !CstatCancelada(cStat))
        return false;

    // When documents are loaded and none has this key, nothing is updated or saved, events
    // included.
    if (component_.NotasFiscais.empty())
        SalvarEventos();
    else if (NotaFiscal* note = component_.NotasFiscais.find(key_))
        updateDocument(*note, answer);
    return true;
}

void TNFeConsulta::requireThisKey(const TRetConsSitNFe& answer)
{
    // The authority names the key of its answer, the protocol's and each event's: all must be the one asked for.
    QStringList named{answer.chNFe, answer.protNFe.chNFe, answer.retCancNFe.chNFe};
    // A protocol that has a number but names no key gets a text without digits. It is not empty,
    // so the loop below does not pass over it, and its digits cannot equal the key, so the answer
    // is refused.
    if (!answer.protNFe.nProt.isEmpty() && answer.protNFe.chNFe.isEmpty())
        named << u"(nenhuma)"_s;
    for (const TRetEventoNFe& event : answer.procEventoNFe) {
        named << event.InfEvento.chNFe;
        for (const TRetInfEvento& registered : event.retEvento)
            named << registered.chNFe;
    }
    for (const QString& key : named) {
        // Empty keys are passed over, as an answer may lack a part; the others are compared by
        // digits alone, so a prefix of letters does no harm.
        if (!key.isEmpty() && platform::SomenteNumeros(key) != key_)
            refuseForeign({ForeignAnswer::Document, key_, key});
    }
}

void TNFeConsulta::takeSituation(const TRetConsSitNFe& answer)
{
    protNFe = answer.protNFe;
    RetCancNFe = answer.retCancNFe;
    procEventoNFe = answer.procEventoNFe;
    // A cancellation event outranks the cancellation answer, and that outranks the authorisation.
    // A cancelled document therefore shows the number and date of its cancellation even though the
    // answer also holds its first protocol.
    if (const TRetInfEvento* event = cancellationIn(procEventoNFe)) {
        Protocolo = event->nProt;
        dhRecbto = event->dhRegEvento;
        Msg = event->xMotivo;
        // Filled from the event only when the answer brought no cancellation of its own, so
        // readers of RetCancNFe find one either way.
        if (RetCancNFe.cStat == 0) {
            RetCancNFe = {{versao, event->tpAmb, event->verAplic, event->cStat, event->xMotivo, event->cOrgao},
                          event->chNFe,
                          dhRecbto,
                          Protocolo};
        }
    } else if (RetCancNFe.cStat > 0) {
        Protocolo = RetCancNFe.nProt;
        dhRecbto = RetCancNFe.dhRecbto;
    } else if (!protNFe.nProt.isEmpty()) {
        Protocolo = protNFe.nProt;
        dhRecbto = protNFe.dhRecbto;
        Msg = protNFe.xMotivo;
    }
}

void TNFeConsulta::updateDocument(NotaFiscal& note, const TRetConsSitNFe& answer)
{
    // Without the protocol's XML nothing is updated. With it, a cancelled document takes the
    // cancellation if AtualizarXMLCancelado is on; if it is off, the document still takes its
    // authorisation, provided the protocol's own status is a confirmed one.
    const bool takesCancellation = CstatCancelada(cStat) && settings_.Geral.AtualizarXMLCancelado;
    const bool updates = !protNFe.XMLProtocolo.isEmpty() &&
                         (!CstatCancelada(cStat) || takesCancellation || CstatConfirmada(protNFe.cStat));
    // Throws on a mismatch before anything in the document changes. An unsigned document has no
    // digest to compare.
    if (!note.NFe.Signature.DigestValue.isEmpty())
        checkDigest(note, protNFe, settings_, Qt::CaseInsensitive);
    // Two documents of one day under one number share a key: an authorisation without a digest is no proof that it
    // is of this one, which therefore gets no protocol and no file.
    if (!note.NFe.Signature.DigestValue.isEmpty() && protNFe.digVal.isEmpty() && !CstatCancelada(cStat))
        return;

    // The status is recorded even when the rest of the protocol is not updated.
    note.NFe.procNFe.cStat = cStat;
    if (updates && takesCancellation) {
        // The cancellation's number and date replace those of the authorisation, while digest and
        // layout version still come from the protocol. The XML is then generated anew from these
        // fields instead of being wrapped with the received protocol.
        note.NFe.procNFe = {.tpAmb = tpAmb,
                            .verAplic = verAplic,
                            .chNFe = platform::orIfBlank(answer.chNFe, key_),
                            .dhRecbto = dhRecbto,
                            .nProt = Protocolo,
                            .digVal = protNFe.digVal,
                            .cStat = cStat,
                            .xMotivo = xMotivo,
                            .versao = protNFe.versao};
        note.GerarXML();
    } else if (updates) {
        copyProtocol(note, protNFe);
        // The answer's version is used for the wrapper, or that of the request when the protocol
        // names none.
        wrapWithProtocol(note, QString(protNFe.XMLProtocolo).replace(u'\'', u'"'),
                         platform::orIfBlank(protNFe.versao, VersaoDados));
    }
    // Follows the update because it embeds the document's XML as it now stands. The caller gets
    // the text even when the lines below save nothing.
    XMLNFeDFe = withEvents(note);
    if (!updates || !settings_.Arquivos.Salvar)
        return;

    if (!XMLNFeDFe.isEmpty())
        component_.Gravar(key_ + u"-NFeDFe.xml"_s, XMLNFeDFe, note.CalcularPathArquivo());
    saveProcessed(note, component_);
    SalvarEventos();
}

QString TNFeConsulta::withEvents(const NotaFiscal& note) const
{
    if (procEventoNFe.empty())
        return {};
    QString events;
    for (const TRetEventoNFe& event : procEventoNFe)
        events += event.XML;
    const QString version = nfe::xmlAttribute(u"versao", versao);
    // The content is taken out of its nfeProc because procNFe takes that element's place here.
    const QString document = contentOf(note.XMLDocumento(), u"nfeProc"_s);
    return nfe::withDeclaration(
        wrap(u"NFeDFe", {}, wrap(u"procNFe", version, document) + wrap(u"procEventoNFe", version, events)));
}

void TNFeConsulta::SalvarEventos()
{
    if (!ExtrairEventos || !settings_.Arquivos.Salvar)
        return;
    for (const TRetEventoNFe& event : procEventoNFe) {
        const TInfEvento& request = event.InfEvento;
        // Up to 52 digits of the event's identifier name the file; an identifier without digits
        // gives way to a timestamp.
        const QString name = platform::orIfBlank(platform::SomenteNumeros(request.ID).left(52), timestamp());
        component_.Gravar(name + u"-procEventoNFe.xml"_s,
                          wrap(u"procEventoNFe", versionAndNamespace(versao), contentOf(event.XML, u"procEventoNFe"_s)),
                          settings_.Arquivos.GetPathEvento(request.tpEvento, {request.CNPJ}));
    }
}

QString TNFeConsulta::GerarMsgLog() const
{
    AnswerLog log(*this);
    log.add(u"Identificador", key_).environment().application().status().state().add(u"Chave Acesso", key_);
    // Formatted directly, so a zero date is printed as a date here, where passing the moment
    // itself to add would leave the value empty.
    log.add(u"Recebimento", AnswerLog::textOf(dhRecbto)).add(u"Protocolo", Protocolo);
    return log.add(u"Digest Value", protNFe.digVal).text();
}

} // namespace sefaz
