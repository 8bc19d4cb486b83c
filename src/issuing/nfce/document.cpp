/*
 * Turns a sale into the fields of an NFC-e without storing anything. `fillNFCe` cleans a copy of
 * the sources and passes it through the helpers, which fill identification, parties, items,
 * totals, payments and additional text in turn. The order matters: later steps read what earlier
 * ones put in the document, such as the city code and the items. A value that cannot be used ends
 * the filling with `Refusal`, and an operator who declines the address question ends it with
 * `Abort`.
 */
#include "issuing/nfce/document.h"

#include "data/sale/rules.h"
#include "issuing/document_rules.h"
#include "issuing/nfce/setup.h"
#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/prompts.h"
#include "station/session.h"
#include "station/settings.h"

#include <QRegularExpression>

namespace issuing {

using platform::isBlank;

namespace {

// Takes the sources by value, so the cleaning touches only this copy and the caller's sale keeps
// its texts as they were.
NFCeSources withCleanTexts(NFCeSources sources)
{
    cleanTexts(sources.establishment);
    cleanSaleTexts(sources.sale);
    sources.text = nfe::schemaText(sources.text);
    return sources;
}

// Spaces around the number are accepted, so " 12 " gives 12. Blank text, other characters and
// values beyond an `int` throw `Refusal` with the given complaint.
int numberOr(const QString& text, const QString& complaint)
{
    bool isNumber = false;
    const int number = text.trimmed().toInt(&isNumber);
    if (!isNumber)
        throw Refusal(complaint);
    return number;
}

/// A code of the customer's address; 0 when blank.
int addressCode(const QString& text, const QString& name)
{
    // Codes may be stored with their punctuation: "01310-100" becomes "01310100" and then 1310100,
    // since an `int` keeps no leading zero. Text that holds only these characters counts as blank
    // and gives 0.
    static const QRegularExpression punctuation(u"[-. ]"_s);
    const QString digits = QString(text).remove(punctuation);
    return digits.isEmpty() ? 0 : numberOr(digits, name + u" inválido: "_s + text);
}

void fillPlace(nfe::TIde& ide, const station::Emitente& emitente)
{
    if (isBlank(emitente.CodigoMunicipio))
        throw Refusal(u"O código do IBGE da cidade do estabelecimento deve ser informado no Varesso. [Ide.cMunFG]"_s);
    const QString complaint =
        u"O código do IBGE da cidade do estabelecimento não foi informado corretamente no Varesso. [Ide.cMunFG]"_s;
    ide.cUF = numberOr(emitente.CodigoUF, complaint);
    ide.cMunFG = numberOr(emitente.CodigoMunicipio, complaint);
}

void fillEmission(nfe::TIde& ide, const data::Venda& header, DateTime now)
{
    // Only the two known emission types pass. The off-line one also carries the moment and the
    // reason of the contingency, which a normal document leaves unset.
    if (header[VEN_TPEMIS] == emissaoNormal) {
        ide.tpEmis = nfe::teNormal;
    } else if (header[VEN_TPEMIS] == emissaoOffLine) {
        ide.tpEmis = nfe::teOffLine;
        ide.dhCont = now;
        ide.xJust = u"CONTINGENCIA OFF LINE"_s;
    } else {
        throw Refusal(u"O Tipo de Emissão não foi informado [Ide.tpEmis]"_s);
    }

    bool isKnown = false;
    ide.tpAmb = nfe::StrToTpAmb(QString::number(header[VEN_B10_TPAMB]), &isKnown);
    if (!isKnown)
        throw Refusal(u"O Tipo de Ambiente não foi informado [Ide.tpAmb]"_s);
}

void fillIdentification(nfe::TIde& ide, const NFCeSources& sources)
{
    const data::Venda& header = sources.sale.header;
    // The history rebuilds a lost key from the date.
    const QString code = platform::orIfBlank(header[VEN_NR_MD5_TXT], header[VEN_DT_EMISSAO].format(u"ddmmyyyy"));
    // `Issue::storeDocument` writes the document's code back to `VEN_NR_MD5_TXT`, so a later run
    // for the same sale finds it here. With the column blank, a sale of 5 March 2024 gives
    // "05032024", hence 5032024.
    ide.cNF = numberOr(code, u"O Código Numérico da NFC-e só pode conter números [Ide.cNF]"_s);
    ide.nNF = numberOr(header[VEN_NUMERO], u"O Número da NFC-e só pode conter números [Ide.nNF]"_s);
    ide.natOp = u"VENDA"_s;
    ide.mod = 65;
    ide.tpNF = nfe::tnSaida;
    ide.idDest = nfe::doInterna;
    ide.tpImp = nfe::tiNFCe;
    ide.finNFe = nfe::fiNormal;
    ide.indFinal = nfe::cfConsumidorFinal;
    // A default: `fillPresence` replaces it when the station uses that step and the row has a
    // known value.
    ide.indPres = nfe::pcPresencial;
    ide.verProc = versaoAplicativo;
    fillPlace(ide, sources.emitente);
    fillEmission(ide, header, sources.now);
    const QTime time = sources.emissionTime.time();
    // The date comes from the sale and only the time from `emissionTime`. Milliseconds are cut, so
    // 14:05:09.250 becomes 14:05:09.000 and the value holds whole seconds only.
    ide.dEmi = DateTime(header[VEN_DT_EMISSAO].date(), time.addMSecs(-time.msec()));
    ide.dSaiEnt = ide.hSaiEnt = ide.dEmi;
    ide.serie = numberOr(header[VEN_SERIE], u"A Série da NFC-e só pode conter números [Ide.serie]"_s);
    ide.indPag = header[VEN_NATUREZA_OP].trimmed() == u"01" ? nfe::ipVista : nfe::ipPrazo;
}

/// How the customer bought, through whom, and who delivers.
void fillPresence(nfe::TNFe& document, const data::Venda& header)
{
    bool isKnown = false;
    const nfe::TIndPres presence =
        nfe::StrToIndPres(QString::number(header[VEN_B25B_IND_PRESENCA_COMPRADOR]), &isKnown);
    // A null column or an unknown code leaves the value that `fillIdentification` set.
    if (isKnown && !header.isNull(VEN_B25B_IND_PRESENCA_COMPRADOR))
        document.ide.indPres = presence;
    // Zero is a meaningful answer here, so null is tested apart from it. Null and numbers other
    // than 0 and 1 leave the field untouched.
    if (const qint64 through = header[VEN_B25C_INDINTERMED];
        !header.isNull(VEN_B25C_INDINTERMED) && (through == 0 || through == 1))
        document.ide.indIntermed = through == 0 ? nfe::iiSemIntermediador : nfe::iiComIntermediador;
    document.infIntermed = {header[VEN_YB02_CNPJ].trimmed(), header[VEN_YB03_IDENT_INTERMEDIADOR]};

    // The CNPJ goes before the CPF. The carrier is written only for a home delivery, judged by the
    // presence just settled above, and only when one of the two documents is filled in.
    const QString carrier = platform::orIfBlank(header[VEN_CNPJ_TRANSP], header[VEN_CPF_TRANSP]);
    if (document.ide.indPres == nfe::pcEntregaDomicilio && !isBlank(carrier))
        document.transp.transporta = {.CNPJCPF = carrier,
                                      .xNome = header[VEN_XNOME_TRANSP],
                                      .IE = header[VEN_IE_TRANSP],
                                      .xEnder = header[VEN_XENDER_TRANSP],
                                      .xMun = header[VEN_XMUN_TRANSP],
                                      .UF = header[VEN_UF_TRANSP]};
}

void fillEmitter(nfe::TNFe& document, const station::Emitente& emitente, const data::Estabelecimento& establishment)
{
    nfe::TEmit& emitter = document.emit;
    emitter.CNPJCPF = emitente.CNPJ;
    emitter.IE = emitente.IE;
    emitter.IM = emitente.IM.trimmed();
    emitter.xNome = establishment[ESR_DESCRICAO];
    emitter.CNAE = establishment[ESR_CNAE].trimmed();
    bool isKnown = false;
    // An unknown regime leaves `CRT` as the document had it, without a refusal.
    if (const nfe::TCRT regime = nfe::StrToCRT(QString::number(emitente.RegimeTributario), &isKnown); isKnown)
        emitter.CRT = regime;

    nfe::TenderEmit& address = emitter.enderEmit;
    address.xLgr = establishment[ESR_ENDERECO];
    address.nro = establishment[ESR_NRO];
    address.xBairro = establishment[ESR_BAIRRO];
    // Read from the identification, so `fillIdentification` must have run before this.
    address.cMun = document.ide.cMunFG;
    address.xMun = establishment[ESR_CIDADE];
    address.UF = emitente.UF;
    address.CEP = numberOr(emitente.CEP, u"CEP do Emitente inválido."_s);
    address.fone = establishment[ESR_TELEFONE];
}

// Unlike the codes, which refuse the sale when malformed, weak texts are replaced or left out. A
// blank or "0" house number and a district shorter than three characters become "SEM NUMERO", and
// a street of up to two characters is not copied.
void fillRecipientAddress(nfe::TenderDest& address, const data::Venda& header)
{
    const QString none = u"SEM NUMERO"_s;
    const QString number = header[VEN_ENDERECO_NUMERO];
    // The phone is sent only with 11 digits: a number of 10 digits is dropped, and a longer one is
    // cut to its first 11.
    const QString phone = platform::SomenteNumeros(header[VEN_ENDERECO_FONE]).left(11);
    if (header[VEN_ENDERECO_CLIENTE].size() > 2)
        address.xLgr = header[VEN_ENDERECO_CLIENTE];
    address.nro = isBlank(number) || number.trimmed() == u"0" ? none : number;
    address.xCpl = header[VEN_ENDERECO_REFERENCIA].trimmed();
    address.xBairro = header[VEN_ENDERECO_BAIRRO].size() >= 3 ? header[VEN_ENDERECO_BAIRRO] : none;
    address.cMun = addressCode(header[VEN_ENDERECO_CODIGO_MUNICIPIO], u"Código do Município do Cliente"_s);
    address.xMun = header[VEN_CIDADE_CLIENTE].trimmed();
    address.UF = header[VEN_ENDERECO_UF];
    address.CEP = addressCode(header[VEN_ENDERECO_CEP], u"CEP do Cliente"_s);
    if (!isBlank(header[VEN_ENDERECO_CODIGO_PAIS]))
        address.cPais = addressCode(header[VEN_ENDERECO_CODIGO_PAIS], u"Código do País do Cliente"_s);
    // A blank country name keeps the one that the address already holds.
    address.xPais = platform::orIfBlank(header[VEN_ENDERECO_NOME_PAIS], address.xPais);
    address.fone = phone.size() == 11 ? phone : QString();
}

// The recipient grows in stages: nothing without a customer document, only the document for the
// final consumer, and name and address for a named customer.
void fillRecipient(nfe::TDest& recipient, const NFCeSources& sources)
{
    const data::Venda& header = sources.sale.header;
    if (!hasCustomerDocument(header))
        return;
    recipient.CNPJCPF = header[VEN_CNPJ_CIC];
    recipient.indIEDest = nfe::inNaoContribuinte;
    if (header[VEN_NOME_CLIENTE] == data::finalConsumerName)
        return;
    recipient.xNome = header[VEN_CODIGO_CLIENTE] + u'-' + header[VEN_NOME_CLIENTE];
    // The limit covers the code and the hyphen too: with code "123", 56 characters remain for the
    // name.
    recipient.xNome.truncate(60);

    const QString shopState = sources.emitente.UF.trimmed(), customerState = header[VEN_ENDERECO_UF].trimmed();
    // The address goes in only when both states match. Otherwise the operator must agree to leave
    // it out, and a "no" throws `Abort`, which `Issue::fill` does not catch, so the issue stops
    // there.
    if (customerState == shopState) {
        fillRecipientAddress(recipient.enderDest, header);
        return;
    }
    const QString question = u"Atenção !!! A UF do Estabelecimento \"%1\" está Diferente da UF do Cliente \"%2\". "
                             "O Endereço do Cliente não será enviado na NFC-e. Confirma ?"_s;
    if (!sources.prompts.confirm(question.arg(shopState, customerState), u"Confirmação"_s))
        throw Abort();
}

void fillDelivery(nfe::TEntrega& delivery, const data::Venda& header)
{
    // The street decides whether there is a delivery place at all. Once it is filled in, blank
    // city, CEP and country codes go in as 0, while malformed ones throw `Refusal`.
    if (isBlank(header[VEN_ENTREGA_ENDERECO]))
        return;
    delivery.CNPJCPF = header[VEN_CNPJ_CIC];
    delivery.xLgr = header[VEN_ENTREGA_ENDERECO];
    delivery.nro = header[VEN_ENTREGA_NUMERO];
    delivery.xCpl = header[VEN_ENTREGA_REFERENCIA];
    delivery.xBairro = header[VEN_ENTREGA_BAIRRO];
    delivery.cMun = addressCode(header[VEN_ENTREGA_CODIGO_MUNICIPIO], u"Código do Município da Entrega"_s);
    delivery.xMun = header[VEN_ENTREGA_CIDADE];
    delivery.UF = header[VEN_ENTREGA_UF];
    delivery.CEP = addressCode(header[VEN_ENTREGA_CEP], u"CEP da Entrega"_s);
    delivery.cPais = addressCode(header[VEN_ENTREGA_CODIGO_PAIS], u"Código do País da Entrega"_s);
    delivery.xPais = header[VEN_ENTREGA_NOME_PAIS];
    delivery.fone = header[VEN_ENTREGA_FONE];
    delivery.email = header[VEN_ENTREGA_EMAIL];
}

// The notice for regime 1 goes before the caller's text and the tax relief after it. The relief is
// mentioned only when it is not zero and the row says "S", that it is deducted from the note's
// total.
QString additionalInformation(const NFCeSources& sources)
{
    const data::Venda& header = sources.sale.header;
    QString text = sources.text;
    if (sources.emitente.RegimeTributario == 1)
        text.prepend(u"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL;"
                     "NÃO GERA DIREITO A CRÉDITO FISCAL DE IPI;"_s);
    if (const Currency relief = header[VEN_DESONERACAO_ICMS_VALOR];
        !relief.isZero() && header[VEN_DEDUZ_ICMSDESON_TOTALNF] == u"S")
        text += u" Benefício fiscal concedido no valor de R$ %1 referente a ICMS desonerado"_s.arg(
            platform::formatDecimal(relief));
    return text;
}

} // namespace

void fillNFCe(nfe::TNFe& document, const NFCeSources& given)
{
    // From here on the helpers must get `sources`, not `given`, or uncleaned texts would reach the
    // document.
    const NFCeSources sources = withCleanTexts(given);
    const station::ConfiguracaoPDV& config = sources.config;
    fillIdentification(document.ide, sources);
    // Must follow `fillIdentification`, which would otherwise overwrite the presence taken from
    // the row.
    if (config.AtivaNT2020006)
        fillPresence(document, sources.sale.header);
    if (config.EnviarResponsavelTecnico)
        document.infRespTec = {.CNPJ = platform::SomenteNumeros(config.RespTecCNPJ),
                               .xContato = config.RespTecContato,
                               .email = config.RespTecEmail,
                               .fone = platform::SomenteNumeros(config.RespTecFone)};
    // A blank row adds no entry: a party without its CNPJ or CPF fails the schema, and the whole document with it.
    for (const QString& party : sources.authorised) {
        if (!isBlank(party))
            document.autXML.New().CNPJCPF = party;
    }
    fillEmitter(document, sources.emitente, sources.establishment);
    fillRecipient(document.dest, sources);
    fillDelivery(document.entrega, sources.sale.header);
    fillItems(document, sources);
    // Totals are summed from the document's items, so `fillItems` has to come first.
    fillTotals(document, sources);
    document.transp.modFrete = nfe::mfSemFrete;
    fillPayments(document.pag, sources);
    document.infAdic.infCpl = additionalInformation(sources);
}

} // namespace issuing
