/*
 * Voids a range of document numbers: it signs the request, has the base send it, and joins request
 * and answer into one file. Both live in `component_.InutNFe`, which each run overwrites. The
 * caller sets the range and the justification before `Executar`, and `Clear` leaves them alone. An
 * answer yields a protocol only after `requireThisRange` has matched it with the range asked for.
 */
#include "sefaz/services/voiding.h"

#include "nfe/validation.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"
#include "sefaz/xml_fragments.h"

namespace sefaz {
namespace {

constexpr ServiceDescriptor descriptor{
    .className = u"TNFeInutilizacao",
    .status = TStatusNFe::Voiding,
    .layout = nfe::ltNfeInutilizacao,
    .requestFile = u"ped-inu",
    .answerFile = u"inu",
    .name = u"NFeInutilizacao4",
    .operation = u"nfeInutilizacaoNF",
    .olderName = u"NfeInutilizacao2",
    .bahiaName = u"NfeInutilizacao",
    .bahiaOperation = u"NfeInutilizacao",
    .results = {u"nfeInutilizacaoNF2Result", u"nfeInutilizacaoNFResult", u"nfeResultMsg"},
    .integratorMethod = u"NfeInutilizacao2Soap12",
};

constexpr int voided = 102, voidedBefore = 563;

} // namespace

TNFeInutilizacao::TNFeInutilizacao(TPdvNFe& component) : TDFeWebService(component, descriptor) {}

void TNFeInutilizacao::Clear()
{
    TDFeWebService::Clear();
    Protocolo = XML_ProcInutNFe = QString();
    dhRecbto = {};
    // The component holds the former request with its answer, so a run that fails early would
    // otherwise leave them there as if they were current.
    component_.InutNFe = TinutNFe();
}

void TNFeInutilizacao::setJustificativa(const QString& text)
{
    // The length is checked on the cleaned text, which is the one that is sent: 14 characters are
    // refused, 15 pass.
    const QString cleaned = nfe::justificationText(text);
    const QString subject = u"Justificativa para Inutilização de numeração da Nota Fiscal Eletronica"_s;
    if (cleaned.isEmpty())
        component_.GerarException(u"Informar uma "_s + subject, Failure::InvalidDocument);
    else if (cleaned.size() < 15)
        component_.GerarException(u"A "_s + subject + u" deve ter no minimo 15 caracteres"_s, Failure::InvalidDocument);
    // Comes after both checks, so that a refused text does not replace the former justification.
    justification_ = cleaned;
}

void TNFeInutilizacao::DefinirURL()
{
    // The model comes from the caller's field and not from the settings, so it is checked before
    // the service table is searched with it.
    bool isKnown = false;
    const nfe::TModeloDF model = nfe::StrToModeloDF(QString::number(Modelo), &isKnown);
    if (!isKnown)
        throw EPdvNFeException(u"Modelo Inválido: "_s + QString::number(Modelo), Failure::InvalidDocument);
    ServiceQuery query = queryFor(descriptor.layout);
    query.model = nfe::ModeloDFToPrefixo(model);
    // The contingency authorities void nothing.
    query.place = settings_.WebServices.UF();
    useEntry(query);
}

void TNFeInutilizacao::DefinirDadosMsg()
{
    TinutNFe& request = component_.InutNFe;
    // Assigns a whole new value, so members not listed here, `RetInutNFe` among them, go back to
    // their defaults.
    request = {.tpAmb = tpAmb,
               .cUF = cUF,
               .ano = Ano,
               .CNPJ = CNPJ,
               .modelo = Modelo,
               .serie = Serie,
               .nNFIni = NumeroInicial,
               .nNFFin = NumeroFinal,
               .xJust = justification_,
               .Versao = VersaoDados,
               .Gerador = newWriter()};
    // White space between elements counts in an XML signature, so the text is written without
    // indentation whatever the settings say.
    request.Gerador.Opcoes.IdentarXML = false;
    request.GerarXML();
    DadosMsg = AssinarXML(request.Gerador.ArquivoFormatoXML, {u"inutNFe"_s, u"infInut"_s},
                          u"Falha ao assinar Inutilização Nota Fiscal Eletrônica "_s);
    // `Executar` saves the request right after this, under a file name made from the digits of
    // `ID`.
    ID = request.ID;
}

bool TNFeInutilizacao::TratarResposta()
{
    TRetInutNFe& answer = component_.InutNFe.RetInutNFe;
    adopt(answer, answer.LerXml(RespostaServico));
    // Needs the `cStat` that `adopt` has just set, and must come before the protocol is copied, so
    // that an answer for another range leaves none.
    requireThisRange(answer);
    dhRecbto = answer.dhRecbto;
    Protocolo = answer.nProt;
    if (cStat != voided && cStat != voidedBefore)
        return false;

    // Joins the signed request and the answer's text as they were exchanged, without writing
    // either anew from its fields.
    XML_ProcInutNFe =
        nfe::withDeclaration(wrap(u"ProcInutNFe", versionAndNamespace(VersaoDados), DadosMsg + RespostaServico));
    answer.Id = ID;
    answer.xJust = justification_;
    TArquivosConfNFe& files = settings_.Arquivos;
    // The name is set even when `Salvar` is off and no file is written.
    NomeArquivo = files.GetPathInu(CNPJ) + GerarPrefixoArquivo() + u"-procInutNFe.xml"_s;
    if (files.Salvar)
        component_.Gravar(NomeArquivo, XML_ProcInutNFe);
    return cStat == voided;
}

void TNFeInutilizacao::requireThisRange(TRetInutNFe& answer)
{
    const auto range = [](int model, int serie, int first, int last, const QString& cnpj, int year) {
        return u"%1 a %2 da série %3 do modelo %4 do CNPJ %5 do ano %6"_s.arg(
            QString::number(first), QString::number(last), QString::number(serie), QString::number(model),
            platform::SomenteNumeros(cnpj), nfe::FormatarComZeros(year, 2));
    };
    // The request names the year by its last two digits.
    const int year = Ano % 100;
    // One of these three being set is enough for the answer to count as naming a range.
    const bool names = answer.nNFIni != 0 || answer.nNFFin != 0 || answer.serie != 0;
    // Series and both numbers must match, while model, year and CNPJ may be absent. Asked for 10
    // to 12 of series 1 in 2024, an answer with 10 to 12, series 1 and year 24 passes, and one
    // with 10 to 11 does not. Punctuation in the CNPJ makes no difference.
    const bool isThis =
        answer.serie == Serie && answer.nNFIni == NumeroInicial && answer.nNFFin == NumeroFinal &&
        (answer.mod == 0 || answer.mod == Modelo) && (answer.ano == 0 || answer.ano == year) &&
        (answer.CNPJ.isEmpty() || platform::SomenteNumeros(answer.CNPJ) == platform::SomenteNumeros(CNPJ));
    // A refusal may name no range; a voiding must name this one.
    if (names ? !isThis : (cStat == voided || cStat == voidedBefore)) {
        // Built before the answer is emptied, since its text quotes the answer's numbers.
        const ForeignAnswer foreign{
            ForeignAnswer::Range, range(Modelo, Serie, NumeroInicial, NumeroFinal, CNPJ, year),
            names ? range(answer.mod, answer.serie, answer.nNFIni, answer.nNFFin, answer.CNPJ, answer.ano)
                  : u"nenhuma"_s};
        // Empties the component's copy. `refuseForeign` resets only this service's own status
        // fields, and then throws.
        answer = {};
        refuseForeign(foreign);
    }
}

QString TNFeInutilizacao::GerarPrefixoArquivo() const
{
    return platform::SomenteNumeros(ID);
}

QString TNFeInutilizacao::GerarMsgLog() const
{
    return AnswerLog(*this).environment().application().status().state().add(u"Recebimento", dhRecbto).text();
}

} // namespace sefaz
