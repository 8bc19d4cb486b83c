/*
 * Builds the documents the tests start from and wraps writing, reading and schema validation. The
 * documents grow in layers: sale() is a small consumer sale, invoice() turns it into an invoice
 * with a recipient, and fullInvoice() passes that through the fill functions to reach the rarer
 * groups. write() runs the writer with a fixed clock and fixed random numbers and returns a
 * Result, whose outline() shortens one element to a line that is easy to compare. read() gives
 * back a fresh document, and schemaErrors() validates a text with libxml2. Amounts and codes are
 * tied to expected texts in the tests, so a change here spreads widely.
 */
#include "documents.h"

#include "nfe/document_reader.h"
#include "nfe/xml/xml_text.h"
#include "support/locations.h"

#include <QRegularExpression>

#include <libxml/xmlschemas.h>

namespace nfe::tests {
namespace {

// Serves both as the date of issue and as the writer's clock, so written dates do not depend on
// the day of the run.
const DateTime issued(2027, 3, 5, 14, 20, 5);
// The check digits hold: the first weighted sum is 102, which leaves 3 when divided by 11 and
// gives 8; the second is 120, which leaves 10 and gives 1.
const QString cnpj = u"11222333000181"_s;
const QString cpf = u"52998224725"_s;

void setAddress(TEndereco& address)
{
    // Replaces the whole address, so nothing set earlier in it remains. CEP is a number and loses
    // its leading zero here; the writer pads it to 01001000.
    address = {.xLgr = u"Rua São João"_s,
               .nro = u"10"_s,
               .xCpl = u"Loja 2"_s,
               .xBairro = u"Sé"_s,
               .cMun = 3550308,
               .xMun = u"São Paulo"_s,
               .UF = u"SP"_s,
               .CEP = 1001000,
               .cPais = 1058,
               .xPais = u"BRASIL"_s,
               .fone = u"(11) 3333-4444"_s};
}

void fillParties(TNFe& document)
{
    document.ide.dSaiEnt = issued + std::chrono::hours(2);
    document.ide.indIntermed = iiComIntermediador;
    document.ide.dhCont = issued;
    document.ide.xJust = u"Sem comunicação com a SEFAZ"_s;
    // One entry for each kind of reference, so that every branch is exercised once.
    auto& references = document.ide.NFref;
    references.New().refNFe = saleKey;
    // Values without names follow the order in which the members are declared. Reordering members
    // of matching types would still compile and move the values.
    references.New().refNF = {35, u"2701"_s, cnpj, 1, 2, 30};
    references.New().refNFP = {35, u"2702"_s, cpf, u"110042490114"_s, 4, 3, 40};
    references.New().refCTe = saleKey;
    references.New().refECF = {ecf2D, u"7"_s, u"456"_s};
    document.emit.IM = u"12345"_s;
    document.emit.CNAE = u"4711302"_s;
    document.avulsa = {cnpj,   u"SEFAZ"_s, u"1"_s, u"Ana"_s,   u"1133334444"_s, u"SP"_s,
                       u"9"_s, issued,     3_brl,  u"Posto"_s, issued};
    for (TRetirada* place : {&document.retirada, &document.entrega}) {
        setAddress(*place);
        place->CNPJCPF = cnpj;
        place->xNome = u"Depósito"_s;
        place->email = u"a@example.com"_s;
        place->IE = u"110.042.490.114"_s;
    }
    document.autXML.New().CNPJCPF = cpf;
}

void fillImportedItem(TDetCollectionItem& item)
{
    TProd& prod = item.prod;
    prod.NVE.New().NVE = u"AA0001"_s;
    prod.CEST = u"17.001.00"_s;
    prod.indEscala = ieNaoRelevante;
    prod.CNPJFab = cnpj;
    prod.cBenef = u"SP010001"_s;
    prod.vFrete = prod.vSeg = prod.vDesc = prod.vOutro = 0.5_brl;
    prod.DI.push_back(
        {u"1"_s, issued, u"Santos"_s, u"SP"_s, issued, tvMaritima, {}, tinContaOrdem, cnpj, u"RJ"_s, u"E1"_s});
    // Needs the declaration pushed just before, and relies on it being the item's first.
    prod.DI[0].adi.push_back({1, 2, u"F"_s, 1.5_brl, u"20270000011"_s});
    prod.detExport.push_back({u"20270000011"_s, u"270000001001"_s, saleKey, 2_brl});
    prod.xPed = u"P1"_s;
    prod.nItemPed = u"3"_s;
    // The amounts agree with each other: 5% of 10 is 0.50.
    item.imposto.IPI = {.CST = ipi50, .vBC = 10_brl, .pIPI = 5_brl, .vIPI = 0.5_brl};
    item.imposto.II = {10_brl, 1_brl, 2_brl, 3_brl};
    // This tax goes by percentage, 1.65% of 10 being 0.165 and rounded to 0.17. The next one goes
    // by quantity, 2 times 0.10 giving 0.20, so both ways of charging are covered.
    item.imposto.PISST = {{10_brl}, 1.65_brl, 0.17_brl, ispCompoe};
    item.imposto.COFINSST = {{{}, 2_brl, 0.1_brl}, {}, 0.2_brl, iscNaoCompoe};
    item.imposto.ICMSUFDest = {10_brl, 9_brl, 2_brl, 18_brl, 12_brl, 100_brl, 0.2_brl, 0.6_brl, 0.1_brl};
    item.pDevol = 50_brl;
    // Half of the 0.50 of IPI above, to match the 50% returned.
    item.vIPIDevol = 0.25_brl;
    item.infAdProd = u"Frágil"_s;
    // A quote and an ampersand, to make the writer escape both.
    item.obsCont = {u"a\"&b"_s, u"c"_s};
    item.obsFisco = {u"d"_s, u"e"_s};
}

void fillSpecialItems(TNFe& document)
{
    // Each reference is used up before the next addItem() call, so it does not matter whether
    // growing the list moves the items.
    TProd& medicine = addItem(document, 2).prod;
    medicine.rastro.push_back({{u"L1"_s, 2_brl, {2027, 1, 1}, {2028, 1, 1}}, u"7"_s});
    medicine.med.push_back({{}, u"ISENTO"_s, u"RDC 1/2020"_s, 12.5_brl});

    TComb& gas = addItem(document, 3).prod.comb;
    gas = {.cProdANP = 210203001,
           .descANP = u"GLP"_s,
           .pGLP = 100_brl,
           .vPart = 4_brl,
           .CODIF = u"12"_s,
           .qTemp = 1_brl,
           .UFCons = u"SP"_s,
           .CIDE = {1_brl, 0.1_brl, 0.1_brl},
           .encerrante = {1, 2, 3, 10.5_brl, 11.5_brl}};

    addItem(document, 4).prod.arma.push_back({arUsoRestrito, u"S1"_s, u"C1"_s, u"Arma"_s});
    addItem(document, 5).prod.veicProd = {toVendaDireta,
                                          u"9BWZZZ377VT004251"_s,
                                          u"1"_s,
                                          u"Azul"_s,
                                          u"100"_s,
                                          u"1000"_s,
                                          u"900"_s,
                                          u"1000"_s,
                                          u"1"_s,
                                          u"16"_s,
                                          u"M1"_s,
                                          u"1"_s,
                                          u"2400"_s,
                                          2027,
                                          2026,
                                          u"M"_s,
                                          6,
                                          1,
                                          u"N"_s,
                                          cvInacabado,
                                          u"123"_s,
                                          u"02"_s,
                                          5,
                                          9};

    // The ICMS values that addItem() sets stay in this item next to the service tax.
    TImposto& service = addItem(document, 6).imposto;
    service.IPI.CST = ipi52;
    service.ISSQN = {.vBC = 10_brl,
                     .vAliq = 5_brl,
                     .vISSQN = 0.5_brl,
                     .cMunFG = 3550308,
                     .cListServ = u"14.01"_s,
                     .vDeducao = 1_brl,
                     .vISSRet = 0.1_brl,
                     .indISS = iisIsencao,
                     .cServico = u"S"_s,
                     .cMun = 3550308,
                     .cPais = 1058,
                     .nProcesso = u"P"_s,
                     .indIncentivo = iiNao};
}

void fillFooter(TNFe& document)
{
    document.total.ISSQNtot = {
        .vServ = 10_brl, .vISS = 0.5_brl, .dCompet = issued, .vDeducao = 1_brl, .cRegTrib = RTISSMEI};
    document.total.retTrib.vIRRF = 1_brl;
    TTransp& transp = document.transp;
    transp.transporta = {cnpj, u"Expresso"_s, u"ISENTO"_s, u"Rua B"_s, u"Santos"_s, u"SP"_s};
    // 12% of 4 is 0.48.
    transp.retTransp = {5_brl, 4_brl, 12_brl, 0.48_brl, u"5.352"_s, 3550308};
    transp.veicTransp = {u"ABC1234"_s, u"SP"_s, u"1"_s};
    transp.reboque.push_back({u"DEF5678"_s, u"RJ"_s});
    transp.vol.push_back({2, u"Caixa"_s, u"M"_s, u"1"_s, 1.5_brl, 2_brl});
    transp.vol[0].lacres.push_back({u"L9"_s});
    document.cobr.fat = {u"F1"_s, 10_brl, {}, 10_brl};
    document.cobr.dup.push_back({u"001"_s, issued, 10_brl});
    document.pag.vTroco = 1_brl;
    document.infIntermed = {cnpj, u"loja"_s};
    document.infAdic = {u"Fisco"_s, u"Obrigado"_s};
    // The lists are filled after infAdic is assigned as a whole; the other way round the
    // assignment would empty them. The same holds for cana below.
    document.infAdic.obsCont.push_back({u"x"_s, u"y"_s});
    document.infAdic.obsFisco.push_back({u"z"_s, u"w"_s});
    document.infAdic.procRef.push_back({u"1"_s, ipSEFAZ, atRegimeEspecial});
    document.exporta = {u"SP"_s, u"Santos"_s, u"Pátio"_s, u"SP"_s, u"Santos"_s};
    document.compra = {u"N"_s, u"P"_s, u"C"_s};
    // The figures add up: 1.5 and 2 make 3.5, and 9 less 1 leaves 8. The day and the deduction
    // added below match qTotMes and vTotDed.
    document.cana = {.safra = u"2027"_s,
                     .ref = u"03/2027"_s,
                     .qTotMes = 1.5,
                     .qTotAnt = 2,
                     .qTotGer = 3.5,
                     .vFor = 9_brl,
                     .vTotDed = 1_brl,
                     .vLiqFor = 8_brl};
    document.cana.forDia.push_back({4, 1.5_brl});
    document.cana.deduc.push_back({u"Taxa"_s, 1_brl});
    document.infRespTec = {cnpj, u"Suporte"_s, u"a@example.com"_s, u"1133334444"_s};
}

// Ties a libxml2 object to its release function, so it is freed on every way out. A null pointer
// is held without calling release, so callers can test for it.
template <class Object>
auto owned(Object* object, void (*release)(Object*))
{
    return std::unique_ptr<Object, decltype(release)>(object, release);
}

auto loadSchema(const QString& name)
{
    const QByteArray path = support::fiscalDataPath(u"schemas/"_s + name).toUtf8();
    const auto parser = owned(xmlSchemaNewParserCtxt(path.constData()), xmlSchemaFreeParserCtxt);
    // The parser context is freed on return, while the schema lives on with the caller. It is null
    // when the file cannot be parsed.
    return owned(xmlSchemaParse(parser.get()), xmlSchemaFree);
}

} // namespace

// Appends a complete item whose amounts agree: 2 units at 5 make 10, and 18% of that is 1.80.
// nItem is taken as given, so tests may add numbers in any order. The result refers to the item
// inside the document, for further changes in place.
TDetCollectionItem& addItem(TNFe& document, int nItem)
{
    TDetCollectionItem& item = document.det.New();
    item.prod = {.cProd = QString::number(nItem),
                 .nItem = nItem,
                 .xProd = u"Café"_s,
                 .NCM = u"09012100"_s,
                 .CFOP = u"5102"_s,
                 .uCom = u"UN"_s,
                 .qCom = 2_brl,
                 .vUnCom = 5,
                 .vProd = 10_brl,
                 .uTrib = u"UN"_s,
                 .qTrib = 2_brl,
                 .vUnTrib = 5};
    item.imposto.ICMS = {.modBC = dbiValorOperacao, .vBC = 10_brl, .pICMS = 18_brl, .vICMS = 1.8_brl};
    return item;
}

// Everything here that enters the access key, such as cUF, dEmi, the CNPJ, mod, serie, nNF and
// cNF, must agree with saleKey. cNF is not zero, so no code is drawn. There is no recipient, and
// no total follows an added item by itself.
TNFe sale()
{
    TNFe document;
    document.infNFe.Versao = 4;
    document.ide = {.cUF = 35,
                    .cNF = 5032027,
                    .natOp = u"VENDA"_s,
                    .mod = 65,
                    .serie = 1,
                    .nNF = 123,
                    .dEmi = issued,
                    .tpNF = tnSaida,
                    .cMunFG = 3550308,
                    .tpImp = tiNFCe,
                    .indFinal = cfConsumidorFinal,
                    .indPres = pcPresencial,
                    .verProc = u"1.0"_s};
    document.emit = {.CNPJCPF = cnpj, .xNome = u"Loja Ltda"_s, .IE = u"110.042.490.114"_s};
    setAddress(document.emit.enderEmit);
    addItem(document, 1);
    // Creates the one payment and gives it and both totals the 10.00 of the single item.
    document.total.ICMSTot.vProd = document.total.ICMSTot.vNF = document.pag.New().vPag = 10_brl;
    document.transp.modFrete = mfSemFrete;
    return document;
}

TNFe invoice()
{
    TNFe document = sale();
    // The model is part of the access key, so saleKey is no longer this document's own key.
    document.ide.mod = 55;
    document.dest = {.CNPJCPF = cpf, .xNome = u"Maria"_s, .indIEDest = inNaoContribuinte};
    setAddress(document.dest.enderDest);
    return document;
}

TNFe fullInvoice()
{
    TNFe document = invoice();
    fillParties(document);
    // Works on the item that sale() added; the special items are appended after it as numbers 2 to
    // 6.
    fillImportedItem(document.det[0]);
    fillSpecialItems(document);
    fillFooter(document);
    return document;
}

void sign(TNFe& document)
{
    // Computes nothing, so the document may change afterwards. Four characters are a whole base64
    // group, so repeating them 400 times gives 1600 characters without padding in between.
    document.Signature.DigestValue = document.Signature.SignatureValue = u"QUJD"_s;
    document.Signature.X509Certificate = u"QUJD"_s.repeated(400);
}

QString Result::outline(QStringView tag) const
{
    const auto pattern = [](const char16_t* text) { return QRegularExpression(QString::fromUtf16(text)); };
    // Order matters. Elements holding only text become name=value first, then empty ones become
    // name= with nothing after it. The closing tags still left belong to groups and become
    // brackets, and the opening tags follow. A detPag with tPag 01 and vPag 10.00 ends as
    // detPag(tPag=01 vPag=10.00). Groups closing together leave a space between brackets, which
    // the last replacement removes.
    return textBetween(xml, u"<%1>"_s.arg(tag), u"</%1>"_s.arg(tag))
        .replace(pattern(u"<(\\w+)>([^<]*)</\\1>"), u"\\1=\\2 "_s)
        .replace(pattern(u"<(\\w+)/>"), u"\\1= "_s)
        .replace(pattern(u" ?</\\w+>"), u") "_s)
        .replace(pattern(u"<([^>]+)>"), u"\\1("_s)
        .replace(u" )"_s, u")"_s)
        .trimmed();
}

Result write(TNFe& document, const TNFeWOpcoes& options)
{
    const support::FixedClock clock(issued);
    // Made anew in each call, so every writing starts again from the first number.
    const support::FixedRandom random({11111111, 123, 40506070, 80706050});
    TNFeW writer(document, clock, random);
    writer.Opcoes = options;
    // Set here for all callers, since tests compare and replace accented text.
    writer.Gerador.Opcoes.RetirarAcentos = false;
    const bool succeeded = writer.GerarXml();
    // Every call also checks that success is reported exactly when there are no alerts.
    EXPECT_EQ(succeeded, writer.Gerador.ListaDeAlertas.isEmpty());
    return {writer.Gerador.ArquivoFormatoXML, writer.Gerador.ListaDeAlertas, writer.Gerador.ArquivoFormatoTXT};
}

TNFe read(const QString& xml)
{
    TNFe document;
    TNFeR reader(document);
    reader.Leitor.Arquivo = xml;
    reader.LerXml();
    return document;
}

QString schemaErrors(const QString& xml)
{
    // Both schemas are parsed on the first call and kept, as the function runs once for each
    // sample.
    static const auto signedSchema = loadSchema(u"nfe_v4.00.xsd"_s);
    static const auto authorisedSchema = loadSchema(u"procNFe_v4.00.xsd"_s);
    const QByteArray bytes = xml.toUtf8();
    const auto tree = owned(xmlReadMemory(bytes.constData(), bytes.size(), nullptr, "UTF-8", 0), xmlFreeDoc);
    if (!tree)
        return u"not well-formed"_s;

    const auto& schema = xml.contains(u"<nfeProc") ? authorisedSchema : signedSchema;
    const auto validator = owned(xmlSchemaNewValidCtxt(schema.get()), xmlSchemaFreeValidCtxt);
    QString errors;
    // Captures nothing, so it can serve as a C callback; the string to extend arrives through the
    // first argument.
    const auto collect = [](void* text, auto error) {
        *static_cast<QString*>(text) += QString::fromUtf8(error->message);
    };
    xmlSchemaSetValidStructuredErrors(validator.get(), collect, &errors);
    // The prefix keeps the result from being empty when validation fails without a message, so an
    // empty string means valid.
    return xmlSchemaValidateDoc(validator.get(), tree.get()) == 0 ? QString() : u"invalid: "_s + errors;
}

} // namespace nfe::tests
