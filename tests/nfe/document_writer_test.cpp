/*
 * Checks what writing produces: the XML, the alerts and the flat text, and also what it changes in
 * the document it is given. Most tests alter a small sale(), pass it to write() and compare a
 * compact outline of one element with the expected text. write() fixes the clock and the random
 * numbers, which is why whole keys and dates can be compared. Since writing stores values in the
 * document, several tests write the same one repeatedly, and the order of those calls matters.
 */
#include "documents.h"
#include "nfe/access_key.h"
#include "nfe/error.h"
#include "nfe/layout/flat_text.h"
#include "platform/files.h"

namespace nfe::tests {
namespace {

TEST(DocumentWriter, StoresTheKeyAndKeepsItOnLaterWritings)
{
    TNFe document = sale();
    const Result written = write(document);
    EXPECT_EQ(written.alerts, QStringList());
    EXPECT_EQ(document.infNFe.Id, u"NFe"_s + saleKey);
    EXPECT_EQ(written.outline(u"ide"),
              u"cUF=35 cNF=05032027 natOp=VENDA mod=65 serie=1 nNF=123 dhEmi=2027-03-05T14:20:05-03:00 tpNF=1 idDest=1 "
              "cMunFG=3550308 tpImp=4 tpEmis=1 cDV=8 tpAmb=1 finNFe=1 indFinal=1 indPres=1 procEmi=0 verProc=1.0"_s);

    // Zero asks for a drawn code. write() offers 11111111, 123, 40506070 and 80706050 in that
    // order, and the third is expected: the first repeats one digit and the second equals nNF. The
    // code is stored, so the second writing draws nothing new and gives the same XML. codigoZero
    // stays as it is through writing and reading.
    for (const auto& [given, held] : {std::pair{0, 40506070}, {codigoZero, codigoZero}}) {
        document.ide.cNF = given;
        const QString first = write(document).xml;
        EXPECT_EQ(document.ide.cNF, held);
        EXPECT_EQ(write(document).xml, first);
        EXPECT_EQ(read(first).ide.cNF, held);
    }
}

TEST(DocumentWriter, AlertsNameThePlaceAndTheWritingGoesOn)
{
    TNFe document = sale();
    document.ide.natOp.clear();
    // One more than the code that setAddress() uses, so the last digit no longer fits.
    document.emit.enderEmit.cMun = 3550309;
    addItem(document, 2).prod.NCM = u"123"_s;
    document.transp.reboque.assign(6, {u"ABC1234"_s});
    document.infAdic.obsCont.push_back({QString(21, u'x'), u"y"_s});

    const Result written = write(document);
    EXPECT_THAT(written.xml, Has(u"<natOp/>"_s));
    // An alert does not drop data: all six trailers are written although five is the maximum, just
    // as the empty natOp is.
    EXPECT_EQ(written.xml.count(u"<reboque>"_s), 6);
    EXPECT_THAT(
        written.alerts,
        testing::ElementsAre(
            u"TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."_s,
            u"TAG:<emit><enderEmit> ID:C10/cMun(Código do Município) - Conteúdo inválido."_s,
            u"TAG:<det nItem=\"2\"><prod> ID:I05/NCM(Código NCM) - Conteúdo inválido."_s,
            u"TAG:<transp> ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5."_s,
            u"TAG:<infAdic> ID:Z05/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido."_s));
}

TEST(DocumentWriter, ChecksBarcodesAndOnRequestRegistrations)
{
    TNFe document = sale();
    // Weighting 789100010010 alternately by 1 and 3 gives 47, so the check digit has to be 3 and
    // the 4 here is wrong.
    document.det[0].prod.cEAN = u"7891000100104"_s;
    document.emit.IE = u"110042490115"_s;
    // The registration is wrong as well, its last digit being 5 instead of 4, but it raises no
    // alert until ValidarInscricoes is set.
    EXPECT_THAT(write(document).alerts, testing::ElementsAre(Has(u"I03/cEAN"_s)));
    EXPECT_THAT(write(document, {.ValidarInscricoes = true}).alerts,
                testing::ElementsAre(Has(u"C17/IE"_s), Has(u"I03/cEAN"_s)));
    // Writing fills the blank barcode in the document itself, not just in the XML.
    EXPECT_EQ(document.det[0].prod.cEANTrib, u"SEM GTIN"_s);
}

TEST(DocumentWriter, HomologationReplacesTheFirstItemAndTheRecipientsName)
{
    TNFe document = sale();
    document.ide.tpAmb = taHomologacao;
    document.dest.CNPJCPF = u"52998224725"_s;
    addItem(document, 2);
    const TNFe written = read(write(document).xml);
    EXPECT_EQ(written.det[0].prod.xProd, u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s);
    // The second item keeps its own name; the fixed text goes into the first item alone.
    EXPECT_EQ(written.det[1].prod.xProd, u"Café"_s);
    EXPECT_EQ(written.dest.xNome, u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s);
}

TEST(DocumentWriter, NamesTheRecipientAsItIsKnown)
{
    const auto located = [](int cPais) {
        TDest dest = invoice().dest;
        dest.enderDest.cPais = cPais;
        return dest;
    };
    // The anchored patterns prove absence too: the blank IE of the first case and the IE of the
    // exempt second case are not written. Country 0 is treated as a domestic address without
    // cPais. Country 639 makes the recipient foreign, so the CPF gives way to an empty
    // idEstrangeiro and the municipality to 9999999, EXTERIOR and EX.
    const std::pair<TDest, QString> cases[] = {
        {{.CNPJCPF = u"529.982.247-25"_s, .IE = u" "_s}, u"^CPF=52998224725 indIEDest=1$"_s},
        {{.idEstrangeiro = u"X12345"_s, .indIEDest = inIsento, .IE = u"1"_s}, u"^idEstrangeiro=X12345 indIEDest=2$"_s},
        {located(0), u"^CPF=.* cMun=3550308 xMun=São Paulo UF=SP CEP=01001000 xPais="_s},
        {located(639), u"^idEstrangeiro= .* cMun=9999999 xMun=EXTERIOR UF=EX CEP=01001000 cPais=639 "_s},
    };
    TNFe document = sale();
    EXPECT_FALSE(write(document).xml.contains(u"<dest>"));
    for (const auto& [dest, pattern] : cases) {
        document.dest = dest;
        EXPECT_THAT(write(document).outline(u"dest").toStdString(), testing::ContainsRegex(pattern.toStdString()));
    }
}

TEST(DocumentWriter, CompletesMunicipalitiesFromTheTable)
{
    const support::TemporaryRoot root;
    const TNFeWOpcoes options{.NormatizarMunicipios = true, .PathArquivoMunicipios = root.path()};
    TNFe document = invoice();
    document.emit.enderEmit.cMun = 0;
    document.dest.enderDest.cMun = 3304557;
    document.dest.enderDest.xMun.clear();
    // The table does not exist yet, and normalising without it is an error and not an alert.
    EXPECT_THROW(write(document, options), EPdvDFeException);

    platform::writeFile(root.path(u"PdvIBGE.txt"_s), "3304557|Rio de Janeiro\r\n3550308|SAO PAULO\r\n");
    const Result written = write(document, options);
    // The missing code is found by name, although the table has SAO PAULO without accents and in
    // capitals; the written name keeps its own spelling.
    EXPECT_THAT(written.outline(u"enderEmit"), Has(u"cMun=3550308 xMun=São Paulo"_s));
    // The name comes from the code 3304557, and so does RJ, since setAddress() had put SP there.
    EXPECT_THAT(written.outline(u"enderDest"), Has(u"xMun=Rio de Janeiro UF=RJ"_s));
}

TEST(DocumentWriter, WritesCardDataOnlyForCards)
{
    TNFe document = sale();
    // The first payment is not by card, so this value must leave no card group.
    document.pag[0].tpIntegra = tipIntegrado;
    document.pag.push_back({.tPag = fpCartaoCredito, .vPag = 1_brl});
    // A CNPJ is enough to open the card group, which then needs tpIntegra: it is written empty and
    // raises the alert. The credit payment before it has no card data and gets no group.
    document.pag.push_back({.indPag = ipVista, .tPag = fpCartaoDebito, .CNPJ = document.emit.CNPJCPF});
    const Result written = write(document);
    EXPECT_EQ(written.outline(u"pag"), u"detPag(tPag=01 vPag=10.00) detPag(tPag=03 vPag=1.00) "
                                       "detPag(indPag=0 tPag=04 vPag=0.00 card(tpIntegra= CNPJ=11222333000181))"_s);
    EXPECT_THAT(written.alerts, testing::ElementsAre(Has(u"YA04a/tpIntegra"_s)));
}

TEST(DocumentWriter, WritesTheHashOfTheSecurityCodeAndNeverTheCode)
{
    TNFe document = sale();
    document.infRespTec = fullInvoice().infRespTec;
    document.infAdic.infCpl = u"Linha 1\r\nLinha 2\nAção"_s;
    // Built directly and not through write(), so the default options apply and Ação loses its
    // accents. Nothing is drawn at random, because sale() already sets cNF.
    TNFeW writer(document);
    writer.IdCSRT = 1;
    writer.CSRT = u"SEGREDO"_s;
    EXPECT_TRUE(writer.GerarXml());

    const Result written{writer.Gerador.ArquivoFormatoXML};
    EXPECT_THAT(written.outline(u"infRespTec"), Has(u"idCSRT=01 hashCSRT=+KqL2fRgtVFB9PBzQwQFVey1Fxw="_s));
    EXPECT_FALSE(written.xml.contains(writer.CSRT));
    // Both kinds of line break become one semicolon.
    EXPECT_EQ(written.outline(u"infCpl"), u"Linha 1;Linha 2;Acao"_s);
}

TEST(DocumentWriter, AddsTheSignatureAndTheQrCodeWhenTheyAreThere)
{
    TNFe document = sale();
    document.Signature.DigestValue = u"QUJD"_s;
    document.infNFeSupl.qrCode = u"http://a/?chNFe=1&b=2"_s;
    // A digest alone does not bring the signature into the XML by default; taSempre forces it.
    EXPECT_FALSE(write(document).xml.contains(u"<Signature"));
    EXPECT_THAT(write(document, {.GerarTagAssinatura = taSempre}).xml, Has(u"URI=\"#NFe"_s + saleKey));
    EXPECT_THAT(write(document).xml, Has(u"<qrCode><![CDATA[http://a/?chNFe=1&b=2]]></qrCode>"_s));
    EXPECT_EQ(read(write(document).xml).infNFeSupl.qrCode, document.infNFeSupl.qrCode);
}

TEST(DocumentWriter, FollowsOlderLayouts)
{
    TNFe document = sale();
    document.pag.New().vPag = 1_brl;
    document.infNFe.Versao = 3.1;
    Result written = write(document);
    // In layout 3.10 each payment is a pag of its own, without detPag inside.
    EXPECT_THAT(written.xml, Has(u"</transp><pag><tPag>01</tPag><vPag>10.00</vPag></pag><pag>"_s));
    EXPECT_THAT(written.outline(u"prod"), Has(u"cEAN= "_s));
    EXPECT_EQ(read(written.xml).pag.size(), 2);

    // Version 0 falls back to 2.00, where the date has no time, pICMS has two decimals and
    // payments are left out.
    document.infNFe.Versao = 0;
    written = write(document);
    EXPECT_THAT(written.xml, Has(u"versao=\"2.00\""_s));
    EXPECT_THAT(written.outline(u"ide"), Has(u"indPag=0 mod=65 serie=1 nNF=123 dEmi=2027-03-05 tpNF=1 cMunFG"_s));
    EXPECT_THAT(written.outline(u"ICMS00"), Has(u"pICMS=18.00 "_s));
    EXPECT_FALSE(written.xml.contains(u"<pag>"));
}

TEST(FlatText, EachLayoutHasItsRows)
{
    // 3.00 has no rows of its own, and that is expected rather than an error.
    const std::pair<QStringView, int> cases[] = {
        {u"1.10", 87}, {u"2.00", 105}, {u"3.00", 0}, {u"3.10", 118}, {u"4.00", 130}};
    for (const auto& [version, rows] : cases)
        EXPECT_EQ(LayOutTXT(version).size(), rows) << version.toString();
}

TEST(FlatText, HasOneRecordForEachFilledGroup)
{
    TNFe document = sale();
    TProd& second = addItem(document, 2).prod;
    // The bar separates fields and the line break separates records, so both must turn into spaces
    // or this name would split the record.
    second.xProd = u"A|B\nC"_s;
    second.CEST = u"1700100"_s;
    second.indEscala = ieRelevante;
    document.pag.vTroco = 1_brl;
    EXPECT_EQ(write(document).flatText, QString());

    const QStringList records = write(document, {.GerarTXTSimultaneamente = true}).flatText.split(u"\r\n"_s);
    QStringList names;
    for (const QString& record : records)
        names += record.section(u'|', 0, 0);
    // The space at the end stands for an empty last entry: the text ends with a line break, and
    // split() keeps what follows it.
    EXPECT_EQ(names.join(u' '), u"NOTA FISCAL A B C C02 C05 H I M N N02 H I I05c M N N02 W W02 X YA YA01 YA09 "_s);
    EXPECT_THAT(
        records,
        testing::IsSupersetOf({
            u"A|4.00|NFe"_s + saleKey,
            u"C|Loja Ltda||110042490114||||3"_s,
            u"I|1|SEM GTIN|Café|09012100||5102|UN|2.0000|5.0000000000|10.00|SEM GTIN|UN|2.0000|5.0000000000|||||1||||||"_s,
            u"I|2|SEM GTIN|A B C|09012100||5102|UN|2.0000|5.0000000000|10.00|SEM GTIN|UN|2.0000|5.0000000000|||||1||||S||"_s,
            u"N02|0|00|3|10.00|18.0000|1.80||"_s,
            u"YA01||01|10.00"_s,
        }));
}

} // namespace
} // namespace nfe::tests
