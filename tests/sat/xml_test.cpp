/*
 * Checks how sales and cancellations are written to XML and read back. GerarXML(true) gives the
 * request for the device, and GerarXML(false) the complete document. The writing tests alter a
 * fresh issuedSale and look for exact text, so padding, decimals and element order count. The
 * reading tests cover round trips, what a document keeps from before, and samples written by other
 * software, which run only where the fiscal data is present.
 */
#include "documents.h"
#include "platform/files.h"
#include "sat/cfe/writer.h"
#include "support/locations.h"
#include "support/support.h"

namespace sat {
namespace {

// Tests that use a sample first call SKIP_WITHOUT_FISCAL_DATA, since the files may not be there.
QString sample(const QString& name)
{
    return support::fiscalDataPath(u"samples/cfe/"_s + name);
}

TEST(SaleXml, SaleDataLeavesOutWhatTheDeviceAdds)
{
    // Number, date, key, item amounts, total and change are absent although issuedSale has them
    // all. By default accents are removed and the double space is reduced, so "Café  torrado"
    // becomes "Cafe torrado". CEST is missing because the layout is 0.07.
    EXPECT_EQ(issuedSale().GerarXML(true),
              uR"(<?xml version="1.0" encoding="UTF-8"?><CFe><infCFe versaoDadosEnt="0.07">)"
              "<ide><CNPJ>16716114000172</CNPJ><signAC>AC</signAC><numeroCaixa>001</numeroCaixa></ide>"
              "<emit><CNPJ>11222333000181</CNPJ><IE>111072115110</IE><indRatISSQN>S</indRatISSQN></emit><dest></dest>"
              R"(<det nItem="1"><prod><cProd>42</cProd><xProd>Cafe torrado</xProd><CFOP>5102</CFOP><uCom>UN</uCom>)"
              "<qCom>2.0000</qCom><vUnCom>617.25</vUnCom><indRegra>A</indRegra></prod><imposto>"
              "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
              "<PIS><PISSN><CST>49</CST></PISSN></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"
              "</imposto></det><total><vCFeLei12741>0.00</vCFeLei12741></total>"
              "<pgto><MP><cMP>01</cMP><vMP>1300.00</vMP></MP></pgto></infCFe></CFe>"_s);
}

TEST(SaleXml, TheSaleChoosesItsElements)
{
    using Change = void (*)(TCFe&, TProd&, TImposto&);
    // Each case makes one change and names the text it must produce. CEST appears from 0.08 on;
    // fuel gets three decimals and rule T, while asking for truncation on another item still gives
    // A. One filled field is enough to write the whole delivery group, with number 12 padded to
    // 012.
    const std::pair<Change, QString> cases[] = {
        {[](TCFe& c, TProd&, TImposto&) { c.infCFe.versaoDadosEnt = 0.08_brl; }, u"<CEST>1709600</CEST><CFOP>"_s},
        {[](TCFe&, TProd& p, TImposto&) { p.ItemCombustivel = true; }, u"617.250</vUnCom><indRegra>T<"_s},
        {[](TCFe&, TProd& p, TImposto&) { p.indRegra = nfe::irgTruncamento; }, u"<indRegra>A<"_s},
        {[](TCFe&, TProd& p, TImposto&) {
             // The name goes into an attribute, so a quote left as it is would end the value
             // early.
             p.obsFiscoDet.push_back({u"\"><x"_s, u"1"_s});
         },
         uR"(<obsFiscoDet xCampoDet="&quot;&gt;&lt;x"><xTextoDet>1<)"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.dest.CNPJCPF = u"529.982.247-25"_s; }, u"<dest><CPF>52998224725</CPF>"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.entrega.nro = u"12"_s; }, u"<entrega><xLgr/><nro>012</nro><xBairro/>"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.emit.IE.clear(); }, u"<IE></IE>"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.infAdic.infCpl = u"a  b"_s; }, u"<infAdic><infCpl>a  b</infCpl>"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.total.DescAcrEntr.vDescSubtot = 1_brl; },
         u"<total><DescAcrEntr><vDescSubtot>1.00</vDescSubtot></DescAcrEntr>"_s},
        {[](TCFe&, TProd&, TImposto& t) { t.ICMS.CSOSN = nfe::csosn101; }, u"<ICMS></ICMS>"_s},
        {[](TCFe&, TProd&, TImposto& t) { t.ICMS.CSOSN = nfe::csosn900; }, u"<pICMS>0.00</pICMS></ICMSSN900>"_s},
        {[](TCFe& c, TProd&, TImposto&) { c.emit.cRegTrib = nfe::RTRegimeNormal; },
         u"<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>0.00</pICMS></ICMS00>"_s},
        {[](TCFe&, TProd&, TImposto& t) {
             // The rate is written as a fraction with four decimals, next to a base with two.
             t.PIS = {{10_brl, 0.0165_brl}, nfe::pis01};
         },
         u"<PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>0.0165</pPIS></PISAliq>"_s},
        {[](TCFe&, TProd&, TImposto& t) { t.PIS.CST = nfe::pis07; }, u"<PISNT><CST>07</CST></PISNT>"_s},
        {[](TCFe&, TProd&, TImposto& t) {
             // With only a quantity given, the group takes the quantity form and writes its rate
             // even though it is zero.
             t.COFINS = {{.qBCProd = 2_brl}, nfe::cof99};
         },
         u"<COFINSOutr><CST>99</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.0000</vAliqProd></COFINSOutr>"_s},
        {[](TCFe&, TProd&, TImposto& t) { t.PISST.vBC = 3_brl; }, u"</PIS><PISST><vBC>3.00</vBC></PISST><COFINS>"_s},
        {[](TCFe&, TProd&, TImposto& t) { t.ISSQN = {.vAliq = 5_brl, .cNatOp = 1}; },
         u"<imposto><ISSQN><vDeducISSQN>0.00</vDeducISSQN><vAliq>005.00</vAliq><cNatOp>01</cNatOp>"
         "<indIncFisc>2</indIncFisc></ISSQN><PIS>"_s},
    };
    for (const auto& [change, expected] : cases) {
        // A fresh sale for each case, so that changes do not pile up.
        TCFe cfe = issuedSale();
        change(cfe, cfe.det[0].prod, cfe.det[0].imposto);
        EXPECT_THAT(cfe.GerarXML(true), Has(expected));
    }
}

TEST(SaleXml, AlertsDoNotStopTheWriter)
{
    TCFe cfe = issuedSale();
    // The writer works on this very document, not on a copy: the changes made below show up in its
    // second run.
    TCFeW writer(cfe);
    EXPECT_TRUE(writer.GerarXml(true)) << writer.Gerador.ListaDeAlertas.join(u'\n');

    // One payment more than the ten allowed. All eleven are still written, and the excess is
    // reported as an alert.
    cfe.pgto.resize(11);
    // A base by value and a base by quantity exclude each other, so filling both raises the first
    // alert.
    cfe.det[0].imposto.PIS = {{.vBC = 1_brl, .qBCProd = 1_brl}, nfe::pis99};
    EXPECT_FALSE(writer.GerarXml(true));
    EXPECT_EQ(writer.Gerador.ArquivoFormatoXML.count(u"<MP>"), 11);
    EXPECT_THAT(writer.Gerador.ListaDeAlertas,
                testing::ElementsAre(Has(u"Q06/PISOutr(Grupo PIS outras operações) - As TAG <vBC> e <pPIS> não"_s),
                                     Has(u"Número de ocorrências maior que o máximo permitido - Máximo 10"_s)));
}

// Nearly every field gets its own number, so that two fields swapped in writing or reading would
// change the text.
TEST(SaleXml, ACompleteCouponReadsBackAsItWasWritten)
{
    for (const Currency version : {0.07_brl, 0.08_brl}) {
        TCFe cfe = issuedSale();
        // Otherwise "João" and "à vista" would lose their accents in writing.
        cfe.RetirarAcentos = false;
        cfe.infCFe.versao = cfe.infCFe.versaoDadosEnt = version;
        cfe.dest = {u"52998224725"_s, u"João & Maria"_s};
        cfe.entrega = {u"Rua A"_s, u"100"_s, u"fundos"_s, u"Centro"_s, u"Campinas"_s, u"SP"_s};
        cfe.det[0].prod.obsFiscoDet.push_back({u"Cod. ANP"_s, u"320102001"_s});
        cfe.det[0].imposto.PISST = {1_brl, 0.1_brl, {}, {}, 2_brl};
        cfe.det[0].imposto.COFINS = {{{}, {}, 3_brl, 4_brl, 5_brl}, nfe::cof03};
        // The copy brings along the taxes and notes set above, so both items exercise those
        // groups.
        TDetCollectionItem& service = cfe.det.emplace_back(cfe.det[0]);
        service.nItem = 2;
        service.infAdProd = u"à vista"_s;
        service.imposto.ISSQN = {1_brl, 2_brl, 3_brl, 4_brl, 3509502, u"01.01"_s, u"123"_s, 1, nfe::iiSim};
        cfe.total = {{1_brl, 2_brl, 3_brl, 4_brl, 5_brl, 6_brl, 7_brl, 8_brl},
                     9_brl,
                     {10_brl, 11_brl, 12_brl, 13_brl, 14_brl, 15_brl},
                     {16_brl, 17_brl},
                     18_brl};
        cfe.pgto.push_back({nfe::mpCartaodeDebito, 5_brl, 12});
        cfe.infAdic.infCpl = u"Volte sempre"_s;
        cfe.obsFisco.assign({{u"a&b"_s, u"1"_s}, {u"c"_s, u"2"_s}, {u"d"_s, u"3"_s}});
        cfe.infAdic.obsFisco = cfe.obsFisco;
        const QString xml = cfe.GetXMLString();

        // Starts from a filled sale on purpose: were the items of a complete coupon added, there
        // would be three instead of two and the texts would differ.
        TCFe read = issuedSale();
        read.RetirarAcentos = false;
        read.SetXMLString(xml);
        EXPECT_EQ(read.obsFisco.size(), 3u);
        // The notes are found in obsFisco under both layouts, but in infAdic only under 0.07.
        EXPECT_EQ(read.infAdic.obsFisco.size(), version == 0.07_brl ? 3u : 0u);
        EXPECT_EQ(read.GerarXML(false), xml);
    }
}

TEST(SaleXml, SaleDataIsAddedButAFileReplaces)
{
    const support::TemporaryRoot root;
    TCFe cfe = issuedSale();
    cfe.SetXMLString(issuedSale().GerarXML(true));
    // Sale data joins what is already there: one item and one more make two, and a field the XML
    // lacks, such as xFant, keeps its value.
    EXPECT_EQ(cfe.det.size(), 2u);
    EXPECT_EQ(cfe.emit.xFant, u"Aurora"_s);

    // A well-formed file with another root raises no error, but leaves the document empty.
    platform::writeFile(root.path(u"other.xml"_s), "<NFe/>");
    cfe = issuedSale();
    cfe.LoadFromFile(root.path(u"other.xml"_s));
    EXPECT_EQ(cfe.infCFe.Id, QString());

    cfe = issuedSale();
    // The document is cleared even though the file cannot be read, so a caller cannot count on the
    // previous sale after a failure.
    EXPECT_THROW(cfe.LoadFromFile(root.path(u"missing.xml"_s)), platform::FileError);
    EXPECT_EQ(cfe.infCFe.Id, QString());
}

TEST(SaleXml, CommentsAndLiteralTextAreNoMarkup)
{
    const QString forgery = u"</det><total><vCFe>1.00</vCFe></total>"_s;
    TCFe cfe;
    // The search text is the name as the writer gives it, without accent and with one space; the
    // spelling in issuedSale would not be found. Taken as markup, the forged text would close the
    // item and set the total to 1.00.
    cfe.SetXMLString(issuedSale().GerarXML(false).replace(u"Cafe torrado"_s, u"<![CDATA[%1]]>"_s.arg(forgery)));
    ASSERT_EQ(cfe.det.size(), 1u);
    EXPECT_EQ(std::tuple(cfe.det[0].prod.xProd, cfe.total.vCFe), std::tuple(forgery, 1234.50_brl));

    TCFeCanc cancellation;
    // The comment stands before the root, where a plain text search would meet its total first.
    cancellation.SetXMLString(u"<!--%1-->"_s.arg(forgery) + issuedCancellation().GerarXML(false));
    EXPECT_EQ(cancellation.total.vCFe, issuedCancellation().total.vCFe);
}

TEST(SaleXml, ReadsWhatOtherSoftwareWrote)
{
    SKIP_WITHOUT_FISCAL_DATA();
    TCFe cfe;
    cfe.LoadFromFile(sample(u"sale-issued.xml"_s));
    EXPECT_EQ(cfe.infCFe.Id, u"35150708723218000186599000040190000215133408"_s);
    // Id is held without the "CFe" prefix that the signature's reference includes.
    EXPECT_EQ(cfe.signature.URI, u"#CFe"_s + cfe.infCFe.Id);
    EXPECT_EQ(std::tuple(cfe.infCFe.versao, cfe.infCFe.versaoSB, cfe.ide.nCFe), std::tuple(0.06_brl, 10000, 21));
    EXPECT_EQ(cfe.ide.DataHoraEmissao, DateTime(2015, 7, 18, 15, 44, 23));
    EXPECT_EQ(std::tuple(cfe.ide.tpAmb, cfe.emit.cRegTrib), std::tuple(nfe::taHomologacao, nfe::RTRegimeNormal));
    // The postal code is held as a number, so the leading zero of 04362060 is gone.
    EXPECT_EQ(cfe.emit.enderEmit.CEP, 4362060);
    ASSERT_EQ(std::tuple(cfe.det.size(), cfe.pgto.size(), cfe.obsFisco.size()), std::tuple(1u, 1u, 1u));
    EXPECT_EQ(cfe.det[0].imposto.ICMS.CSOSN, nfe::csosn500);
    EXPECT_EQ(std::tuple(cfe.det[0].prod.vItem, cfe.total.vCFe, cfe.pgto[0].vMP), std::tuple(2_brl, 2_brl, 2_brl));

    // Loaded over the previous sale: a single item and the other environment show that nothing of
    // it remains.
    cfe.LoadFromFile(sample(u"sale-input.xml"_s));
    EXPECT_EQ(std::tuple(cfe.infCFe.versaoDadosEnt, cfe.ide.tpAmb), std::tuple(0.06_brl, nfe::taProducao));
    ASSERT_EQ(cfe.det.size(), 1u);
    EXPECT_EQ(cfe.det[0].prod.xProd, u"TODDYNHO 200 ML"_s);
}

TEST(CancellationXml, TheRequestNamesTheConsumerOnlyInOldLayouts)
{
    TCFeCanc cancellation = issuedCancellation();
    cancellation.dest.CNPJCPF = u"52998224725"_s;
    // The request identifies the sale by its prefixed key and leaves the issuer and total empty.
    // Under 0.07 the consumer is left out although it is set.
    EXPECT_EQ(cancellation.GerarXML(true),
              uR"(<CFeCanc><infCFe chCanc="CFe%1"><ide><CNPJ>16716114000172</CNPJ><signAC>AC</signAC>)"
              "<numeroCaixa>001</numeroCaixa></ide><emit></emit><dest></dest><total></total></infCFe></CFeCanc>"_s.arg(
                  saleKey));

    // The layout version alone decides this: at 0.06 the same consumer is written.
    cancellation.infCFe.versao = 0.06_brl;
    EXPECT_THAT(cancellation.GerarXML(true), Has(u"<dest><CPF>52998224725</CPF></dest>"_s));
}

TEST(CancellationXml, ReadsWhatOtherSoftwareWrote)
{
    SKIP_WITHOUT_FISCAL_DATA();
    const QString sale = u"CFe35150908723218000186599000040190000360539948"_s;
    TCFeCanc issued;
    issued.SetXMLBytes(platform::readFile(sample(u"cancel-issued.xml"_s)));
    TCFeCanc rewritten;
    // Written and read again, so the checks below hold for the sample and for our own rendering of
    // it.
    rewritten.SetXMLString(issued.GerarXML(false));
    for (const TCFeCanc& c : {issued, rewritten}) {
        EXPECT_EQ(c.infCFe.Id, u"35150908723218000186599000040190000378585470"_s);
        EXPECT_EQ(c.infCFe.chCanc, sale);
        // This is the sale's time; the cancellation's own, 41 seconds later, is in ide.
        EXPECT_EQ(c.infCFe.DataHoraEmissao, DateTime(2015, 9, 11, 17, 58, 40));
        EXPECT_EQ(c.ide.DataHoraEmissao, DateTime(2015, 9, 11, 17, 59, 21));
        EXPECT_EQ(std::tuple(c.ide.nCFe, c.total.vCFe, c.infAdic.obsFisco.size()), std::tuple(37, 2_brl, 1u));
        EXPECT_EQ(c.emit.IE, u"149626224113"_s);
        // The digest comes through the rewriting as it was read.
        EXPECT_EQ(c.signature.DigestValue, u"cKjiw47QNwzsTllPL2AqZa2q53472inwU8Uavl3sBQg="_s);
    }

    // Reuses a filled object: the request has no Id, and the earlier one must not linger.
    issued.SetXMLBytes(platform::readFile(sample(u"cancel-input.xml"_s)));
    EXPECT_EQ(std::tuple(issued.infCFe.Id, issued.infCFe.chCanc), std::tuple(QString(), sale));
}

} // namespace
} // namespace sat
