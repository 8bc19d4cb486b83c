/*
 * Sends a batch of documents for authorisation and brings the protocols back to them. The base
 * class picks the address and the action from the batch's destination; the sending class then
 * reads either the protocol itself, when the exchange is synchronous, or a receipt number. With
 * that number the polling class asks again until the batch is no longer pending, while its parent
 * puts the same question without touching the documents. Both ways end in the same two steps, in
 * this order: foreign keys are refused, then the protocols are copied, wrapped and saved.
 */
#include "sefaz/services/authorisation.h"

#include "nfe/xml/xml_text.h"
#include "platform/encoding.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/services/protocols.h"

namespace sefaz {
namespace {

constexpr qsizetype maxBatchSize = 500 * 1024;

constexpr ServiceDescriptor sending{
    .className = u"TNFeRecepcao",
    .status = TStatusNFe::Sending,
    .requestFile = u"env-lot",
    .answerFile = u"rec",
    .name = u"NFeAutorizacao4",
    .operation = u"nfeAutorizacaoLote",
    .olderName = u"NfeAutorizacao",
    .results = {u"nfeAutorizacaoLoteResult", u"nfeAutorizacaoResult", u"nfeAutorizacaoLoteZipResult", u"nfeResultMsg",
                u"nfeResultMsgZip", u"nfeRecepcaoLote2Result"},
    .integratorMethod = u"NfeAutorizacaoLote12",
};

// The query and the polling ask the same service the same question, and differ in the class name
// and in the status shown meanwhile.
constexpr ServiceDescriptor receiptService(QStringView className, TStatusNFe status)
{
    return {
        .className = className,
        .status = status,
        .requestFile = u"ped-rec",
        .answerFile = u"pro-rec",
        .name = u"NFeRetAutorizacao4",
        .operation = u"nfeRetAutorizacaoLote",
        .olderName = u"NfeRetAutorizacao",
        .results = {u"nfeRetAutorizacaoResult", u"nfeRetAutorizacaoLoteResult", u"nfeResultMsg",
                    u"nfeRetRecepcao2Result"},
        .integratorMethod = u"NfeRetAutorizacaoLote12",
    };
}
constexpr ServiceDescriptor receiptQuery = receiptService(u"TNFeRecibo", TStatusNFe::ReceiptQuery);
constexpr ServiceDescriptor polling = receiptService(u"TNFeRetRecepcao", TStatusNFe::Receiving);

struct Destination {
    nfe::TVersaoDF version;
    nfe::TModeloDF model;
    int state;
    nfe::TTipoAmbiente tpAmb;
};

// The first document speaks for the whole batch, so documents of different states, models or
// layouts must not be mixed. The settings stand in when no document is loaded, as when a receipt
// is queried by its number alone.
Destination destinationOf(TPdvNFe& component)
{
    const TConfiguracoesNFe& settings = component.Configuracoes;
    if (component.NotasFiscais.empty()) {
        return {settings.Geral.VersaoDF, settings.Geral.ModeloDF, settings.WebServices.UFCodigo(),
                settings.WebServices.Ambiente};
    }
    const nfe::TNFe& first = component.NotasFiscais.Items(0).NFe;
    return {nfe::DblToVersaoDF(first.infNFe.GetVersao()), nfe::StrToModeloDF(QString::number(first.ide.mod)),
            first.ide.cUF, first.ide.tpAmb};
}

/// Every document has its protocol before the first is saved, so that a full disk loses no answer.
void deliver(std::span<const TProtDFe> protocols, TPdvNFe& component, const QString& version)
{
    std::vector<NotaFiscal*> confirmed;
    for (const TProtDFe& protocol : protocols) {
        NotaFiscal* note = component.NotasFiscais.find(protocol.chNFe);
        if (!note)
            continue;
        checkDigest(*note, protocol, component.Configuracoes, Qt::CaseSensitive);
        copyProtocol(*note, protocol);
        // A document that is not confirmed keeps the protocol just copied, but is neither wrapped
        // nor saved.
        if (note->Confirmada()) {
            wrapWithProtocol(*note, protocol.XMLProtocolo, version);
            confirmed.push_back(note);
        }
    }
    for (NotaFiscal* note : confirmed)
        saveProcessed(*note, component);
}

} // namespace

BatchService::BatchService(TPdvNFe& component, const ServiceDescriptor& descriptor, Generations generations)
    : TDFeWebService(component, descriptor), generations_(generations)
{
}

// Runs before `deliver`, which passes over an unknown key in silence. An empty key is let through,
// because the synchronous path hands over its protocol even when the answer held none. With no
// document loaded, any other key counts as foreign.
void BatchService::requireBatchKeys(std::span<const TProtDFe> protocols)
{
    for (const TProtDFe& protocol : protocols) {
        if (protocol.chNFe.isEmpty() || component_.NotasFiscais.find(protocol.chNFe))
            continue;
        QStringList keys;
        for (const NotaFiscal& note : component_.NotasFiscais)
            keys += note.NumID();
        refuseForeign({ForeignAnswer::Document, keys.join(u", "_s), protocol.chNFe});
    }
}

nfe::TVersaoDF BatchService::layoutVersion() const
{
    return destinationOf(component_).version;
}

bool BatchService::usesAuthorisation() const
{
    const Destination to = destinationOf(component_);
    return EhAutorizacao(to.version, to.model, to.state);
}

void BatchService::DefinirURL()
{
    const Destination to = destinationOf(component_);
    // For an empty batch tpAmb was itself taken from the settings, so this can differ only when a
    // document is loaded.
    if (to.tpAmb != settings_.WebServices.Ambiente) {
        throw EPdvNFeException(u"Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                               "(Configuracoes.WebServices.Ambiente)"_s);
    }
    ServiceQuery query = queryFor(usesAuthorisation() ? generations_.authorisation : generations_.reception);
    query.model = nfe::ModeloDFToPrefixo(to.model);
    query.place = placeFor(to.state);
    useEntry(query);
}

// Asks the same question as `DefinirURL`, so that the address and the action belong to the same
// generation of the service. The older reception uses one text for both the service and the
// action.
void BatchService::DefinirServicoEAction()
{
    if (usesAuthorisation())
        TDFeWebService::DefinirServicoEAction();
    else
        Servico = SoapAction = wsdlAddress(generations_.receptionName);
}

TNFeRecepcao::TNFeRecepcao(TPdvNFe& component)
    : BatchService(component, sending, {nfe::ltNfeAutorizacao, nfe::ltNfeRecepcao, u"NfeRecepcao2"})
{
}

void TNFeRecepcao::Clear()
{
    TDFeWebService::Clear();
    Recibo = Protocolo = QString();
    dhRecbto = {};
    tMed = 0;
    RespostaSincrona = TRetConsSitNFe();
}

void TNFeRecepcao::DefinirServicoEAction()
{
    BatchService::DefinirServicoEAction();
    // The suffix extends the action that the base has just set, which is why the base goes first:
    // an action ending in nfeAutorizacaoLote ends in nfeAutorizacaoLoteZIP from layout 4.00 on.
    if (Zipado)
        SoapAction += layoutVersion() < nfe::ve400 ? u"LoteZip"_s : u"ZIP"_s;
}

QString TNFeRecepcao::bodyElement() const
{
    return Zipado ? u"nfeDadosMsgZip"_s : TDFeWebService::bodyElement();
}

bool TNFeRecepcao::knowsSynchronous() const
{
    return settings_.Geral.ModeloDF == nfe::moNFCe || layoutVersion() >= nfe::ve310;
}

void TNFeRecepcao::DefinirDadosMsg()
{
    QString content = nfe::xmlElement(u"idLote", Lote);
    if (knowsSynchronous())
        content += nfe::xmlElement(u"indSinc", Sincrono ? u"1" : u"0");
    // The signed text is copied rather than generated anew, since a change inside it would no
    // longer match its digest. Cutting from one tag to the other leaves out a declaration or a
    // wrapper around the document.
    for (NotaFiscal& note : component_.NotasFiscais)
        content += u"<NFe"_s + nfe::textBetween(note.XMLAssinado(), u"<NFe", u"</NFe>") + u"</NFe>"_s;
    DadosMsg = u"<%1>%2</enviNFe>"_s.arg(rootTag(u"enviNFe", VersaoDados), content);
    if (Zipado)
        DadosMsg = platform::toBase64(platform::gzip(nfe::withDeclaration(DadosMsg).toUtf8()));

    // Measured on the message as it will be sent, so a zipped batch counts after compression and
    // Base64. The limit is 512000: that size still passes, and one more is refused.
    if (DadosMsg.size() > maxBatchSize) {
        component_.GerarException(
            u"Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: %1 Kbytes"_s.arg(DadosMsg.size() / 1024),
            Failure::InvalidDocument);
    }
    if (Sincrono)
        PrefixoArqResposta = u"pro-lot"_s;
}

void TNFeRecepcao::DefinirDadosIntegrador(IntegratorRequest& request) const
{
    describeForIntegrator(component_.NotasFiscais.Items(0), request);
}

// A layout without indSinc was never told that a synchronous answer was wanted, so its answer is
// read as a receipt even when `Sincrono` is set.
bool TNFeRecepcao::TratarResposta()
{
    return Sincrono && knowsSynchronous() ? readProtocol() : readReceipt();
}

// A synchronous request may still be answered with a receipt number; the answer's file then takes
// the prefix of a receipt's result in place of the one set with the request.
void TNFeRecepcao::takeReceipt(const QString& number)
{
    Recibo = number;
    if (Sincrono && !Recibo.isEmpty())
        PrefixoArqResposta = u"pro-rec"_s;
}

bool TNFeRecepcao::readReceipt()
{
    TretEnvNFe answer;
    adopt(answer, answer.LerXml(RespostaServico));
    takeReceipt(answer.infRec.nRec);
    dhRecbto = answer.infRec.dhRecbto;
    tMed = answer.infRec.tMed;
    return cStat == 103;
}

bool TNFeRecepcao::readProtocol()
{
    TRetConsSitNFe& answer = RespostaSincrona;
    // The roots are tried in this order, and the search stops at the first that can be read.
    const bool wasRead = std::ranges::any_of(std::array{u"retEnviNFe", u"retConsReciNFe", u"retConsSitNFe"},
                                             [&](QStringView root) { return answer.LerXml(RespostaServico, root); });
    // "Processed" without the document's own status is no rejection: the document may have been authorised.
    adopt(answer, wasRead && (answer.cStat != 104 || answer.protNFe.cStat > 0));
    takeReceipt(answer.nRec);
    requireBatchKeys({&answer.protNFe, 1});
    // A copy, because the environment and the application version are filled in below, while
    // `RespostaSincrona` keeps what was received.
    TProtDFe protocol = answer.protNFe;
    if (protocol.cStat > 0)
        cStat = protocol.cStat;
    if (!protocol.xMotivo.isEmpty())
        Msg = xMotivo = protocol.xMotivo;
    // `cStat` may hold the document's status by now, so the batch's is taken from the answer: with
    // 104 for the batch and 100 for the document, `cStat` is already 100 here.
    if (answer.cStat != 104 || !CstatConfirmada(protocol.cStat))
        return false;

    Protocolo = protocol.nProt;
    protocol.tpAmb = answer.tpAmb;
    protocol.verAplic = answer.verAplic;
    deliver({&protocol, 1}, component_, VersaoDados);
    return true;
}

// Until a receipt number is stored the files go by the batch number, and so they do throughout
// when the exchange is not synchronous.
QString TNFeRecepcao::GerarPrefixoArquivo() const
{
    return Sincrono && !Recibo.isEmpty() ? Recibo : Lote;
}

QString TNFeRecepcao::GerarMsgLog() const
{
    AnswerLog log(*this);
    log.environment().application().status().state();
    if (Sincrono)
        return log.add(u"dhRecbto", AnswerLog::textOf(RespostaSincrona.dhRecbto))
            .add(u"chNFe", RespostaSincrona.chNFe)
            .text();
    return log.add(u"Recibo", Recibo).add(u"Recebimento", dhRecbto).add(u"Tempo Médio", tMed).text();
}

TNFeRecibo::TNFeRecibo(TPdvNFe& component) : TNFeRecibo(component, receiptQuery) {}

TNFeRecibo::TNFeRecibo(TPdvNFe& component, const ServiceDescriptor& descriptor)
    : BatchService(component, descriptor, {nfe::ltNfeRetAutorizacao, nfe::ltNfeRetRecepcao, u"NfeRetRecepcao2"})
{
}

// `Recibo` is the question and not part of the answer, so it is left alone here.
void TNFeRecibo::Clear()
{
    TDFeWebService::Clear();
    cMsg = 0;
    xMsg.clear();
    RespostaRecibo = {};
}

void TNFeRecibo::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    TConsReciDFe{VersaoDados, tpAmb, Recibo}.GerarXML(writer);
    DadosMsg = writer.ArquivoFormatoXML;
}

bool TNFeRecibo::TratarResposta()
{
    adopt(RespostaRecibo, RespostaRecibo.LerXml(RespostaServico));
    cMsg = RespostaRecibo.cMsg;
    xMsg = RespostaRecibo.xMsg;
    return cStat == 104;
}

QString TNFeRecibo::GerarMsgLog() const
{
    return AnswerLog(*this).environment().application().add(u"Recibo", RespostaRecibo.nRec).status().state().text();
}

TNFeRetRecepcao::TNFeRetRecepcao(TPdvNFe& component) : TNFeRecibo(component, polling) {}

// The documents must be reached before the parent's `Clear`, which empties the list of protocols
// that leads to them. Their earlier protocol data is reset, except for the environment.
void TNFeRetRecepcao::Clear()
{
    for (const TProtDFe& protocol : RespostaRecibo.ProtDFe) {
        if (NotaFiscal* note = component_.NotasFiscais.find(protocol.chNFe))
            note->NFe.procNFe = {.tpAmb = note->NFe.procNFe.tpAmb};
    }
    TNFeRecibo::Clear();
}

bool TNFeRetRecepcao::Executar()
{
    using std::chrono::milliseconds;
    const TWebServicesConf& timing = settings_.WebServices;
    bool isProcessed = false;
    component_.during(TStatusNFe::Receiving, [&] {
        component_.OnAguardar(milliseconds(timing.AguardarConsultaRet));
        // The qualified name keeps the call from coming back to this override.
        isProcessed = TNFeRecibo::Executar();
        // The first query is not counted as a retry: with 5 attempts configured, up to 6 requests
        // go out while the status stays 105.
        for (int retries = 0; cStat == 105 && retries < timing.Tentativas(); ++retries) {
            component_.OnAguardar(milliseconds(timing.IntervaloTentativas()));
            isProcessed = TNFeRecibo::Executar();
        }
    });
    // When the last query did not succeed, the documents are left untouched.
    return isProcessed && TratarRespostaFinal();
}

bool TNFeRetRecepcao::TratarRespostaFinal()
{
    if (!RespostaRecibo.ProtDFe.empty()) {
        // The first protocol stands for the batch in these fields. Overwriting `cStat` is possible
        // only now, as the polling loop depended on the batch's own status.
        const TProtDFe& first = RespostaRecibo.ProtDFe.front();
        Msg = xMotivo = first.xMotivo;
        ChaveNFe = first.chNFe;
        Protocolo = first.nProt;
        cStat = first.cStat;
    }
    requireBatchKeys(RespostaRecibo.ProtDFe);
    deliver(RespostaRecibo.ProtDFe, component_, VersaoDados);

    QString unconfirmed;
    for (const NotaFiscal& note : component_.NotasFiscais) {
        // Document 15 with status 204 gives "15->204-" followed by its message.
        if (!note.Confirmada())
            unconfirmed += u"%1->%2-"_s.arg(note.NFe.ide.nNF).arg(note.cStat()) + note.Msg() + lineBreak;
    }
    if (!unconfirmed.isEmpty())
        Msg = u"Nota(s) não confirmadas:"_s + lineBreak + unconfirmed;
    // One confirmed document is enough for success, so a caller must look at each document, or at
    // `Msg`, to find those that were left out.
    return std::ranges::any_of(component_.NotasFiscais, &NotaFiscal::Confirmada);
}

QString TNFeRetRecepcao::GerarPrefixoArquivo() const
{
    return Recibo;
}

QString TNFeRetRecepcao::GerarMsgLog() const
{
    return TNFeRecibo::GerarMsgLog() + u"cMsg: %1 \r\nxMsg: %2 \r\n"_s.arg(QString::number(cMsg), xMsg);
}

} // namespace sefaz
