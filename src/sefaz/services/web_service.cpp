/*
 * Carries one exchange with a SEFAZ web service, from the address to the saved answer. `Executar`
 * fixes the order, and each step relies on what earlier ones left in the members: the address
 * lookup gives `VersaoDados` to the message, and the message goes into the envelope. Derived
 * services write the request and interpret the answer, mostly through `adopt`, which takes over
 * the status or refuses the answer. Errors in sending or reading pass through `converse`, which
 * reports them under the service's own text. Texts go through `withoutSecrets` before they are
 * saved or quoted in an error.
 */
#include "sefaz/services/web_service.h"

#include "nfe/access_key.h"
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/encoding.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/xml_fragments.h"

#include <QUrl>

namespace sefaz {
namespace {

// The pieces join into one list of attributes, so the blank that ends each of the first two is
// needed.
constexpr QStringView envelopeNamespaces = uR"(xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" )"
                                           R"(xmlns:xsd="http://www.w3.org/2001/XMLSchema" )"
                                           R"(xmlns:soap12="http://www.w3.org/2003/05/soap-envelope")";
constexpr int bahia = 29;

// Tries the names in the descriptor's order and returns the first content that is not blank. An
// empty result means that none was found, which `readAnswer` treats as a failure.
QString resultOf(const QString& soap, std::span<const QStringView> elements)
{
    for (const QStringView element : elements) {
        // An empty name stands for an unused place in the list and is skipped.
        const QString result = element.isEmpty() ? QString() : contentOf(soap, element.toString()).trimmed();
        // Some servers send the answer as the result's text rather than as its child.
        if (result.startsWith(u"&lt;") && !result.contains(u'<'))
            return nfe::withoutDeclaration(nfe::DecodificarTextoXML(result));
        if (!result.isEmpty())
            return result;
    }
    return {};
}

[[noreturn]] void refuseAnswer(const QString& soap)
{
    // The server's text follows on a line of its own when there is any. Callers mask it first.
    throw EPdvDFeException(u"Erro ao obter resposta do webservice."_s + (soap.isEmpty() ? soap : lineBreak + soap),
                           Failure::Transport);
}

void requireValidCertificate(TPdvNFe& component)
{
    const TCertificadosConf& source = component.Configuracoes.Certificados;
    const bool isConfigured =
        !source.NumeroSerie().isEmpty() || !source.DadosPFX().isEmpty() || !source.ArquivoPFX().isEmpty();
    // The expiry date is asked for only when a certificate is configured and the check is on.
    if (isConfigured && source.VerificarValidade && component.clock.now() > component.SSL.CertDataVenc())
        throw CertificateError(u"Data de Validade do Certificado já expirou: "_s +
                               component.SSL.CertDataVenc().dateText());
}

} // namespace

TDFeWebService::TDFeWebService(TPdvNFe& component, const ServiceDescriptor& descriptor)
    : component_(component), settings_(component.Configuracoes), descriptor_(descriptor)
{
    // The derived part does not exist yet during construction, so only the base's members are
    // cleared here.
    TDFeWebService::Clear();
}

void TDFeWebService::Clear()
{
    // Replaces all status fields at once: environment and state come from the settings, the rest
    // return to their defaults.
    ServiceAnswer::operator=({.tpAmb = settings_.WebServices.Ambiente, .cUF = settings_.WebServices.UFCodigo()});
    DadosMsg = EnvelopeSoap = RespostaSoap = RespostaServico = Msg = QString();
    foreignAnswer.reset();
    PrefixoArqEnvio = descriptor_.requestFile.toString();
    PrefixoArqResposta = descriptor_.answerFile.toString();
    // The SSL object belongs to the component and is shared, so each run sets this again whatever
    // was left there.
    component_.SSL.UseCertificateHTTP = true;
}

bool TDFeWebService::Executar()
{
    Clear();
    component_.FazerLog(u"Inicio %1"_s.arg(descriptor_.className));
    // Stands outside `during`, so a missing address is reported before the component's status
    // changes.
    InicializarServico();
    bool succeeded = false;
    component_.during(descriptor_.status, [&] {
        DefinirDadosMsg();
        DefinirEnvelopeSoap();
        // Saved before sending, so that a copy remains when the transmission fails. The envelope
        // has no XML declaration yet, since `EnviarDados` adds it.
        save(PrefixoArqEnvio, DadosMsg, EnvelopeSoap);
        succeeded = converse();
    });
    return succeeded;
}

void TDFeWebService::refuse() const
{
    component_.GerarException(Msg, Failure::StatusCode, cStat);
}

void TDFeWebService::InicializarServico()
{
    const auto require = [&](const QString& value, const QString& complaint) {
        if (value.isEmpty())
            component_.GerarException(complaint + descriptor_.className.toString());
    };
    // Must come before `DefinirServicoEAction`, which completes or replaces the names that the
    // table entry supplies.
    DefinirURL();
    require(URL, u"URL não definida para: "_s);
    requireHttps();
    DefinirServicoEAction();
    require(Servico, u"Servico não definido para: "_s);
    require(SoapAction, u"SoapAction não definido para: "_s);
    // An asterisk stands for a service without an action. It passes the check for a missing value
    // above and is emptied only here.
    if (SoapAction == u"*")
        SoapAction.clear();
}

void TDFeWebService::requireHttps() const
{
    if (QUrl(URL.trimmed()).scheme().compare(u"https", Qt::CaseInsensitive) == 0)
        return;
    // `serviceKey_` is empty when the address did not come from the table through `useEntry`, and
    // the class name then takes its place.
    const QString service = serviceKey_.isEmpty() ? descriptor_.className.toString() : serviceKey_;
    QString text =
        u"O endereço do serviço %1 não usa HTTPS: %2\r\nOs serviços da SEFAZ só são chamados por HTTPS."_s.arg(
            quoted(service), URL);
    if (!addressSource_.isEmpty())
        text += u" Corrija o endereço em %1 (configuração \"Tabela de Servicos\")."_s.arg(quoted(addressSource_));
    component_.GerarException(text);
}

// Contingency overrides the state: code 35 gives SP in normal emission, but SVC-RS under
// `teSVCRS`.
QString TDFeWebService::placeFor(int state) const
{
    if (settings_.Geral.FormaEmissao == nfe::teSVCAN)
        return u"SVC-AN"_s;
    return settings_.Geral.FormaEmissao == nfe::teSVCRS ? u"SVC-RS"_s : nfe::CUFToUF(state);
}

// Describes the usual table entry. Services that need another place or model change the result
// before they pass it to `useEntry`.
ServiceQuery TDFeWebService::queryFor(nfe::TLayOut layout) const
{
    return {component_.GetNomeModeloDFe(), placeFor(settings_.WebServices.UFCodigo()), settings_.WebServices.Ambiente,
            nfe::LayOutToServico(layout), nfe::VersaoDFToDbl(layoutVersion())};
}

nfe::TModeloDF TDFeWebService::ModeloDFDaChave(const QString& key) const
{
    bool isKnown = false;
    const nfe::TModeloDF model = nfe::StrToModeloDF(nfe::ExtrairModeloChaveAcesso(key), &isKnown);
    return isKnown ? model : settings_.Geral.ModeloDF;
}

void TDFeWebService::useEntry(const ServiceQuery& query)
{
    // Emptied before the lookup, so that one that throws does not leave a former service's address
    // behind.
    URL = VersaoDados = Servico = SoapAction = QString();
    const ServiceEntry entry = component_.LerServicoDeParams(query);
    serviceKey_ = query.service;
    addressSource_ = entry.source;
    URL = entry.URL;
    Servico = entry.WSDL;
    SoapAction = entry.SoapAction;
    // The version is that of the entry found, not the one in the query.
    VersaoDados = FormatarVersao(entry.version);
}

void TDFeWebService::DefinirURL()
{
    useEntry(queryFor(descriptor_.layout));
}

void TDFeWebService::DefinirServicoEAction()
{
    const ServiceDescriptor& names = descriptor_;
    const TGeralConfNFe& general = settings_.Geral;
    // Bahia, state 29, has names of its own only for model `moNFe` in layout 3.10 under normal
    // emission.
    const bool isBahias = !names.bahiaName.isEmpty() && settings_.WebServices.UFCodigo() == bahia &&
                          general.ModeloDF == nfe::moNFe && general.VersaoDF == nfe::ve310 &&
                          general.FormaEmissao == nfe::teNormal;
    // Without an older name the table's values are dropped, so the first branch below builds both
    // from the descriptor.
    if (names.olderName.isEmpty())
        Servico = SoapAction = QString();

    if (layoutVersion() >= nfe::ve400 || names.olderName.isEmpty()) {
        // The table's values win where it has them. Otherwise an action is the service's address,
        // a slash and the operation, as in `NFeStatusServico4/nfeStatusServicoNF`.
        Servico = platform::orIfBlank(Servico, wsdlAddress(names.name));
        SoapAction = platform::orIfBlank(SoapAction, u"%1/%2"_s.arg(Servico, names.operation));
    } else if (isBahias) {
        Servico = wsdlAddress(names.bahiaName);
        SoapAction = names.bahiaOperation.isEmpty() ? Servico : u"%1/%2"_s.arg(Servico, names.bahiaOperation);
    } else {
        // Before 4.00 the table's names are overwritten, and the address serves as service and
        // action alike.
        Servico = SoapAction = wsdlAddress(names.olderName);
    }
}

nfe::TVersaoDF TDFeWebService::layoutVersion() const
{
    return settings_.Geral.VersaoDF;
}

int TDFeWebService::headerState() const
{
    return settings_.WebServices.UFCodigo();
}

QString TDFeWebService::bodyElement() const
{
    return u"nfeDadosMsg"_s;
}

void TDFeWebService::DefinirEnvelopeSoap()
{
    const QString serviceNamespace = nfe::xmlAttribute(u"xmlns", Servico);
    // An XML declaration may stand only at the very start of a document, so the message loses its
    // own inside the envelope.
    QString content =
        wrap(u"soap12:Body", {}, wrap(bodyElement(), serviceNamespace, nfe::withoutDeclaration(DadosMsg)));
    if (layoutVersion() < nfe::ve400 && descriptor_.hasHeader) {
        const QString header =
            nfe::xmlElement(u"cUF", QString::number(headerState())) + nfe::xmlElement(u"versaoDados", VersaoDados);
        // SOAP requires the header to come before the body.
        content.prepend(wrap(u"soap12:Header", {}, wrap(u"nfeCabecMsg", serviceNamespace, header)));
    }
    EnvelopeSoap = wrap(u"soap12:Envelope", envelopeNamespaces.toString(), content);
}

nfe::TGerador TDFeWebService::newWriter() const
{
    nfe::TGerador writer;
    writer.Opcoes = settings_.writerOptions();
    return writer;
}

QString TDFeWebService::AssinarXML(const QString& xml, const SignatureTarget& target, const QString& errorText)
{
    try {
        // The signed text will be placed inside other XML, where a declaration is not allowed.
        return nfe::withoutDeclaration(component_.SSL.Assinar(xml, target));
    } catch (const platform::Error& error) {
        component_.GerarException(errorText, error);
        return {};
    }
}

// Sending and reading share one handler, so a refused answer is reported with the same service
// text as a failed connection, and the original error goes along with it.
bool TDFeWebService::converse()
{
    try {
        EnviarDados();
        return readAnswer();
    } catch (const platform::Error& error) {
        component_.GerarException(GerarMensagemErro(), error);
        return false;
    }
}

void TDFeWebService::EnviarDados()
{
    requireValidCertificate(component_);
    // An envelope that contains a signature is sent as it stands. Others get a declaration in
    // front.
    if (!nfe::XmlEstaAssinado(EnvelopeSoap))
        EnvelopeSoap = nfe::withDeclaration(EnvelopeSoap);

    // Built once, so every retry sends the same bytes.
    const HttpRequest request{.url = URL, .body = EnvelopeSoap.toUtf8(), .soapAction = SoapAction};
    // Each round starts with a fresh response. After an error the handler decides: `Retry` sends
    // again, `Raise` passes the original error on, and any other value ends the loop without an
    // error. With no handler the error is raised.
    for (auto next = AfterTransmitError::Retry; next == AfterTransmitError::Retry;) {
        HttpResponse response;
        try {
            RespostaSoap = platform::decodeUtf8Or1252(transmit(request, response));
            return;
        } catch (const platform::Error&) {
            next =
                component_.OnTransmitError ? component_.OnTransmitError(request, response) : AfterTransmitError::Raise;
            if (next == AfterTransmitError::Raise)
                throw;
        }
    }
}

QByteArray TDFeWebService::transmit(const HttpRequest& request, HttpResponse& response)
{
    // A transmit handler replaces both other ways. The integrator comes next, but never for model
    // `moNFe`, and the component's own connection is the last choice.
    if (component_.OnTransmit) {
        response = component_.OnTransmit(request);
        if (response.error)
            throw EPdvDFeException(u"Erro ao Transmitir"_s, Failure::Transport);
        return response.body;
    }
    if (component_.Integrador && settings_.Geral.ModeloDF != nfe::moNFe)
        return throughIntegrator(request.body);
    try {
        return component_.SSL.Enviar(request);
    } catch (const platform::Error&) {
        // Hands the server's response to `OnTransmitError`, which would otherwise see an empty
        // one.
        response = component_.SSL.lastResponse();
        throw;
    }
}

QByteArray TDFeWebService::throughIntegrator(const QByteArray& envelope) const
{
    IntegratorRequest request{
        .NomeComponente = component_.GetNomeModeloDFe().toUpper(),
        .NomeMetodo = descriptor_.integratorMethod.toString(),
        .Parametros = {{u"versaoDados"_s, nfe::VersaoDFToStr(settings_.Geral.VersaoDF)},
                       {u"cUF"_s, QString::number(settings_.WebServices.UFCodigo())},
                       {u"dados"_s, platform::toBase64(envelope)}},
    };
    // The test environment has method names of its own with an H in front:
    // `NfeStatusServico2Soap12` becomes `HNfeStatusServico2Soap12`. An empty name stays empty.
    if (!request.NomeMetodo.isEmpty() && settings_.WebServices.Ambiente == nfe::taHomologacao)
        request.NomeMetodo.prepend(u'H');
    DefinirDadosIntegrador(request);

    constexpr qsizetype errorPart = 2, answerPart = 6;
    const QStringList parts = component_.Integrador(request);
    // The answer is the seventh part, so at least seven are needed. With fewer, the third part is
    // taken as the error text, or the fixed text when that is missing too.
    if (parts.size() <= answerPart)
        throw EPdvDFeException(parts.value(errorPart, u"Resposta do Integrador inválida"_s), Failure::Transport);
    // A part that is not valid Base64 is taken as plain text.
    return platform::fromBase64(parts[answerPart]).value_or(parts[answerPart].toUtf8());
}

bool TDFeWebService::readAnswer()
{
    bool succeeded = false;
    try {
        RespostaServico = resultOf(RespostaSoap, descriptor_.results);
        if (RespostaServico.isEmpty())
            refuseAnswer(withoutSecrets(RespostaSoap));
        succeeded = TratarResposta();
    } catch (const platform::Error&) {
        // A failed reading is still logged and saved, so that the answer can be examined. The
        // `throw` below then passes on the first error, not one from closing.
        try {
            closeAnswer();
        } catch (const EPdvDFeException&) {
            // Already logged. What is wrong with the answer matters more to the caller than the lost copy of it.
        }
        throw;
    }
    // Stands outside the `try`, so an error while closing reaches the caller and does not close
    // the answer a second time.
    closeAnswer();
    return succeeded;
}

namespace {

QString environmentName(nfe::TTipoAmbiente environment)
{
    return environment == nfe::taProducao ? u"de produção"_s : u"de homologação"_s;
}

} // namespace

void TDFeWebService::adopt(const ServiceAnswer& answer, bool wasRead)
{
    // A status of 0 means that the answer brought none, so it is refused like one that could not
    // be read.
    if (!wasRead || answer.cStat == 0)
        refuseAnswer(withoutSecrets(RespostaSoap));
    // Compared before the assignment below, while `tpAmb` still holds the environment asked for.
    if (answer.namesEnvironment && answer.tpAmb != tpAmb)
        refuseForeign({ForeignAnswer::Environment, environmentName(tpAmb), environmentName(answer.tpAmb)});
    ServiceAnswer::operator=(answer);
    Msg = xMotivo;
}

void TDFeWebService::refuseForeign(const ForeignAnswer& foreign)
{
    static const std::map<ForeignAnswer::Subject, QStringView> subjects = {
        {ForeignAnswer::Document, u"à chave"},
        {ForeignAnswer::Range, u"à numeração"},
        {ForeignAnswer::Environment, u"ao ambiente"},
    };
    const nfe::TTipoAmbiente asked = tpAmb;
    // Removes a status that `adopt` may already have taken over, so no `cStat` of a foreign answer
    // remains. Environment and state are kept.
    ServiceAnswer::operator=({.tpAmb = asked, .cUF = cUF});
    foreignAnswer = foreign;
    // The texts are inserted in a single pass, so a percent sign in what the answer named is not
    // taken for a place to fill.
    Msg = u"A resposta da SEFAZ se refere %1 %2, e não %1 %3 do pedido: ela não vale para este documento, que "
          "continua pendente."_s.arg(subjects.at(foreign.subject), foreign.named, foreign.asked);
    throw EPdvDFeException(Msg, Failure::Transport);
}

void TDFeWebService::closeAnswer()
{
    const QString text = GerarMsgLog();
    // `FazerLog` must stay ahead of the other conditions, or the text would not be logged when
    // `Visualizar` is off. The viewer gets it only when `FazerLog` returns false.
    if (!text.isEmpty() && !component_.FazerLog(text) && settings_.WebServices.Visualizar && component_.OnVisualizar)
        component_.OnVisualizar(text);
    save(PrefixoArqResposta, RespostaServico, RespostaSoap);
}

void TDFeWebService::save(const QString& part, const QString& message, const QString& envelope)
{
    if (part.isEmpty())
        return;
    // A prefix may come from an answer, which must not choose the folder.
    const QString stem = platform::SomenteNumeros(GerarPrefixoArquivo()) + u'-' + part;
    // Message and envelope have separate switches. A status request at 10:15 on 31 January 2024
    // gives `20240131101500-ped-sta.xml` and `20240131101500-ped-sta-soap.xml`.
    if (settings_.Geral.Salvar)
        component_.Gravar(stem + u".xml"_s, withoutSecrets(message));
    if (settings_.WebServices.Salvar)
        component_.Gravar(stem + u"-soap.xml"_s, withoutSecrets(envelope));
}

QString TDFeWebService::GerarMensagemErro() const
{
    return descriptor_.errorTitle.isEmpty() ? QString() : u"%1%2"_s.arg(descriptor_.errorTitle, tryAgain);
}

QString TDFeWebService::GerarPrefixoArquivo() const
{
    // Taken anew for each file, so request and answer of one run can carry different times.
    // Services that override this with a key or an ID give both the same prefix.
    return timestamp();
}

QString TDFeWebService::timestamp() const
{
    // In this format `mm` is the month and `nn` the minutes.
    return component_.clock.now().format(u"yyyymmddhhnnss");
}

} // namespace sefaz
