/*
 * Supplies the steps in which four services differ from the common run of
 * `TDFeWebService::Executar`. Three of them write their request from the fields of a message class
 * that they also inherit, and read the answer into a result member of their own. The free-form
 * service sends the caller's text and reads nothing from the answer. `Executar` clears first, so
 * the `Clear` methods drop results but leave the request's fields as the caller set them. The
 * distribution service also names and saves the documents that its answer brings.
 */
#include "sefaz/services/registry.h"

#include "nfe/xml/group_reader.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/xml_fragments.h"

#include <QRegularExpression>

namespace sefaz {
namespace {

using platform::SomenteNumeros;

constexpr ServiceDescriptor taxpayerQuery{
    .className = u"TNFeConsultaCadastro",
    .status = TStatusNFe::TaxpayerQuery,
    .layout = nfe::ltNfeConsultaCadastro,
    .requestFile = u"ped-cad",
    .answerFile = u"cad",
    .name = u"CadConsultaCadastro4",
    .operation = u"consultaCadastro",
    .olderName = u"CadConsultaCadastro2",
    .results = {u"consultaCadastro2Result", u"nfeResultMsg", u"consultaCadastro4Result"},
    .integratorMethod = u"CadConsultaCadastro2Soap12",
};

// Has no `olderName`, so `DefinirServicoEAction` ignores the names in the service table and builds
// both from `name` and `operation` in every layout version.
constexpr ServiceDescriptor cscAdministration{
    .className = u"TAdministrarCSCNFCe",
    .status = TStatusNFe::CscAdministration,
    .layout = nfe::ltAdministrarCSCNFCe,
    .requestFile = u"ped-csc",
    .answerFile = u"csc",
    .name = u"CscNFCe",
    .operation = u"admCscNFCe",
    .results = {u"cscNFCeResult", u"nfeResultMsg"},
    .errorTitle = u"WebService Administrar CSC da NFC-e:",
};

// `hasHeader` keeps the SOAP header out also in layouts before 4.00, where the other services send
// one.
constexpr ServiceDescriptor distribution{
    .className = u"TDistribuicaoDFe",
    .status = TStatusNFe::Distribution,
    .layout = nfe::ltNFeDistribuicaoDFe,
    .requestFile = u"con-dist-dfe",
    .answerFile = u"dist-dfe",
    .name = u"NFeDistribuicaoDFe",
    .operation = u"nfeDistDFeInteresse",
    .results = {u"nfeDistDFeInteresseResult", u"nfeResultMsg"},
    .errorTitle = u"WebService Distribuição de DFe:",
    .hasHeader = false,
};

// The whole content of the SOAP body counts as the answer. Without file parts, `save` writes
// neither request nor answer.
constexpr ServiceDescriptor freeForm{.className = u"TNFeEnvioWebService", .results = {u"soap:Body"}};

/// Only digits of the answer's texts go into it, so that it cannot name a folder.
QString fileNameOf(const TdocZip& item)
{
    const TresEvento& event = item.resEvento;
    switch (item.schema) {
    case nfe::schresNFe:
        return SomenteNumeros(item.resDFe.chDFe) + u"-resNFe.xml"_s;
    case nfe::schresEvento:
        // The sequence number is padded to two digits: type, key and number 1 give a name that
        // ends in `01-resEventoNFe.xml`.
        return SomenteNumeros(nfe::TpEventoToStr(event.tpEvento) + event.chDFe) +
               platform::IntToStrZero(event.nSeqEvento, 2) + u"-resEventoNFe.xml"_s;
    case nfe::schprocNFe:
        return SomenteNumeros(item.resDFe.chDFe) + u"-nfe.xml"_s;
    case nfe::schprocEventoNFe:
        return SomenteNumeros(item.procEvento.Id) + u"-procEventoNFe.xml"_s;
    default:
        // Any other schema gets no name, which makes `keep` pass over the item.
        return {};
    }
}

} // namespace

TNFeConsultaCadastro::TNFeConsultaCadastro(TPdvNFe& component) : TDFeWebService(component, taxpayerQuery) {}

void TNFeConsultaCadastro::Clear()
{
    TDFeWebService::Clear();
    RetConsCad = {};
}

void TNFeConsultaCadastro::DefinirURL()
{
    // The fallback is written back to `UF`, because `headerState` and `needsWrapping` read it
    // later in the run. A later run on the same object therefore keeps this state.
    UF = platform::orIfBlank(UF, settings_.WebServices.UF()).toUpper();
    ServiceQuery query = queryFor(taxpayerQuery.layout);
    // Replaces the place from `queryFor`, which in contingency would be SVC-AN or SVC-RS instead
    // of the state asked about.
    query.place = UF;
    useEntry(query);
}

int TNFeConsultaCadastro::headerState() const
{
    return nfe::UFParaCodigo(UF);
}

bool TNFeConsultaCadastro::needsWrapping() const
{
    // In layout 4.00 Mato Grosso expects one more element around the message. `bodyElement` and
    // `DefinirDadosMsg` must both go by this test: one names the outer element, the other adds the
    // inner `nfeDadosMsg`.
    return layoutVersion() == nfe::ve400 && UF == u"MT";
}

QString TNFeConsultaCadastro::bodyElement() const
{
    return needsWrapping() ? u"consultaCadastro"_s : TDFeWebService::bodyElement();
}

void TNFeConsultaCadastro::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    GerarXML(writer);
    DadosMsg = needsWrapping() ? wrap(u"nfeDadosMsg", {}, writer.ArquivoFormatoXML) : writer.ArquivoFormatoXML;
}

bool TNFeConsultaCadastro::TratarResposta()
{
    // `LerXml` has filled `RetConsCad` by the time `adopt` runs, since `adopt` takes it by
    // reference and arguments are evaluated before the call.
    adopt(RetConsCad, RetConsCad.LerXml(RespostaServico));
    // The answer does not name one.
    tpAmb = settings_.WebServices.Ambiente;
    return cStat == 111 || cStat == 112;
}

QString TNFeConsultaCadastro::GerarMsgLog() const
{
    return AnswerLog(*this)
        .application()
        .status()
        .state()
        .add(u"Consulta", AnswerLog::textOf(RetConsCad.dhCons))
        .text();
}

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TPdvNFe& component) : TDFeWebService(component, cscAdministration) {}

void TAdministrarCSCNFCe::Clear()
{
    TDFeWebService::Clear();
    RetAdmCSCNFCe = {};
}

void TAdministrarCSCNFCe::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    // `VersaoDados` comes from the service table through `useEntry`, so the address must be
    // settled before the message is written.
    GerarXML(writer, VersaoDados, tpAmb);
    DadosMsg = writer.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta()
{
    adopt(RetAdmCSCNFCe, RetAdmCSCNFCe.LerXml(RespostaServico));
    return cStat >= 150 && cStat <= 153;
}

QString TAdministrarCSCNFCe::GerarMsgLog() const
{
    return AnswerLog(*this).environment().status().text();
}

// The first group keeps the opening tag, and the text up to the next `<` or `&` becomes eight
// asterisks whatever its length: `<codigoCsc>ABC</codigoCsc>` turns into
// `<codigoCsc>********</codigoCsc>`.
QString TAdministrarCSCNFCe::withoutSecrets(QString text) const
{
    // Also in an answer that arrives escaped.
    static const QRegularExpression code(uR"(((?:<|&lt;)(?:\w+:)?codigoCsc(?:>|&gt;))[^<&]*)"_s);
    return text.replace(code, uR"(\1********)"_s);
}

TDistribuicaoDFe::TDistribuicaoDFe(TPdvNFe& component) : TDFeWebService(component, distribution) {}

void TDistribuicaoDFe::Clear()
{
    TDFeWebService::Clear();
    NomeArq.clear();
    // `keep` appends to this list, so names from an earlier answer would otherwise stay in it.
    ListaArqs.clear();
    RetDistDFeInt = {};
}

void TDistribuicaoDFe::DefinirURL()
{
    ServiceQuery query = queryFor(distribution.layout);
    // The key's own model selects the table entry. A key without a known model falls back to the
    // configured one.
    query.model = nfe::ModeloDFToPrefixo(ModeloDFDaChave(chNFe));
    query.place = u"AN"_s;
    useEntry(query);
}

void TDistribuicaoDFe::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    GerarXML(writer, VersaoDados, tpAmb);
    DadosMsg = writer.ArquivoFormatoXML;
}

bool TDistribuicaoDFe::TratarResposta()
{
    adopt(RetDistDFeInt, RetDistDFeInt.LerXml(RespostaServico));
    // Runs after `adopt`, so an answer that it refuses saves no documents.
    for (TdocZip& item : RetDistDFeInt.docZip)
        keep(item);
    return cStat == 137 || cStat == 138;
}

void TDistribuicaoDFe::keep(TdocZip& item)
{
    // An item without text or without a known schema also empties `NomeArq`, and is neither listed
    // nor saved.
    NomeArq = item.XML.isEmpty() ? QString() : fileNameOf(item);
    if (NomeArq.isEmpty())
        return;
    ListaArqs << NomeArq;
    item.NomeArq = GerarPathDistribuicao(item) + NomeArq;
    const bool isEvent = item.schema == nfe::schresEvento || item.schema == nfe::schprocEventoNFe;
    // An event needs both switches. With `Salvar` on and `SalvarEvento` off, a document is written
    // but an event is not, although its name is still listed.
    if (settings_.Arquivos.Salvar && (!isEvent || settings_.Arquivos.SalvarEvento))
        component_.Gravar(item.NomeArq, item.XML);
}

QString TDistribuicaoDFe::GerarPathDistribuicao(const TdocZip& item) const
{
    TArquivosConfNFe& files = settings_.Arquivos;
    const TresDFe& summary = item.resDFe;
    // The state registration comes from the document's summary also for events. The date is left
    // empty unless `EmissaoPathNFe` is on.
    const auto owner = [&](const QString& cnpj, DateTime date) {
        return FileOwner{cnpj, summary.IE, files.EmissaoPathNFe ? date : DateTime()};
    };
    if (const TresEvento& event = item.resEvento; item.schema == nfe::schresEvento)
        return files.GetPathDownloadEvento(event.tpEvento, summary.xNome, owner(event.CNPJCPF, event.dhEvento));
    if (const TprocEvento& event = item.procEvento; item.schema == nfe::schprocEventoNFe)
        return files.GetPathDownloadEvento(event.tpEvento, summary.xNome, owner(event.CNPJ, event.dhEvento));
    return files.GetPathDownload(summary.xNome, owner(summary.CNPJCPF, summary.dhEmi));
}

QString TDistribuicaoDFe::GerarMsgLog() const
{
    AnswerLog log(*this);
    log.environment().application().status().add(u"Resposta", RetDistDFeInt.dhResp);
    return log.add(u"Último NSU", RetDistDFeInt.ultNSU).add(u"Máximo NSU", RetDistDFeInt.maxNSU).text();
}

TNFeEnvioWebService::TNFeEnvioWebService(TPdvNFe& component) : TDFeWebService(component, freeForm) {}

void TNFeEnvioWebService::DefinirDadosMsg()
{
    // This service reads no table entry, so the version for the SOAP header is taken from the
    // message itself. It must be set before `DefinirEnvelopeSoap` uses it.
    VersaoDados = nfe::TLeitor(DadosEnvio).rAtributo(u"versao");
    DadosMsg = DadosEnvio;
}

QString TNFeEnvioWebService::GerarMensagemErro() const
{
    // The descriptor has no title, so the base's text would be empty. This one names the service
    // by the action that the caller gave.
    return u"WebService: %1%2"_s.arg(Servico, tryAgain);
}

} // namespace sefaz
