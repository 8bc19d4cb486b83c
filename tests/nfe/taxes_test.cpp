/*
 * Checks which tax elements are written for each tax situation, first by short outlines and then
 * on whole documents. The outline tests put one tax into a fresh or reused sale and compare only
 * its group. The later tests build documents that hold the situations and payments item by item,
 * sign them, and hold them against the official schemas and against their own reading back. Codes
 * and amounts come mostly from the tables of the library, so a new table entry joins these tests
 * by itself.
 */
#include "documents.h"
#include "nfe/layout/amounts.h"
#include "support/locations.h"

namespace nfe::tests {
namespace {

// The regime must agree with the code in use: with an empty CSOSN the issuer gets a regime that
// writes CST, otherwise the one that writes CSOSN. The sale is built anew each time, so no case
// inherits from another.
QString icmsOutline(const TICMS& icms, const TNFeWOpcoes& options = {})
{
    TNFe document = sale();
    document.emit.CRT = icms.CSOSN == csosnVazio ? crtSimplesExcessoReceita : crtSimplesNacional;
    document.det[0].imposto.ICMS = icms;
    return write(document, options).outline(u"ICMS");
}

TEST(Icms, EachSituationWritesItsOwnElements)
{
    // Groups are named by family, not by code: 41 and 50 share ICMS40, and CSOSN 400 goes into
    // ICMSSN102. An amount that the group has no element for is dropped, like vFCP in ICMSPart and
    // vBC in ICMSSN102. Optional parts appear with their first non-zero amount: vICMSDeson brings
    // motDesICMS along, and pFCP alone brings a vFCP of 0.00.
    const std::pair<TICMS, QStringView> cases[] = {
        {sale().det[0].imposto.ICMS, u"ICMS00(orig=0 CST=00 modBC=3 vBC=10.00 pICMS=18.0000 vICMS=1.80)"},
        {{.pFCP = 2_brl}, u"ICMS00(orig=0 CST=00 modBC=0 vBC=0.00 pICMS=0.0000 vICMS=0.00 pFCP=2.0000 vFCP=0.00)"},
        {{.CST = cst50}, u"ICMS40(orig=0 CST=50)"},
        {{.CST = cst41, .vICMSDeson = 1_brl}, u"ICMS40(orig=0 CST=41 vICMSDeson=1.00 motDesICMS=1)"},
        {{.CST = cst51, .modBC = dbiNenhum},
         u"ICMS51(orig=0 CST=51 pRedBC=0.0000 vBC=0.00 pICMS=0.0000 vICMSOp=0.00 pDif=0.0000 vICMSDif=0.00 "
         u"vICMS=0.00)"},
        {{.CST = cst60}, u"ICMS60(orig=0 CST=60)"},
        {{.CST = cst90, .vFCP = 1_brl, .pMVAST = 40_brl, .vBCST = 5_brl},
         u"ICMS90(orig=0 CST=90 vFCP=1.00 modBCST=0 pMVAST=40.00 vBCST=5.00 pICMSST=0.0000 vICMSST=0.00)"},
        {{.CST = cstPart10, .pRedBC = 33.33_brl, .vFCP = 1_brl},
         u"ICMSPart(orig=0 CST=10 modBC=0 vBC=0.00 pRedBC=33.33 pICMS=0.0000 vICMS=0.00 modBCST=0 vBCST=0.00 "
         u"pICMSST=0.0000 vICMSST=0.00)"},
        {{.CST = cst53}, u"ICMS53(orig=0 CST=53 adRemICMSDif=0.0000 vICMSMonoDif=0.00)"},
        {{.CSOSN = csosn400, .vBC = 1_brl}, u"ICMSSN102(orig=0 CSOSN=400)"},
        {{.CSOSN = csosn900}, u"ICMSSN900(orig=0 CSOSN=900)"},
    };
    for (const auto& [icms, outline] : cases)
        EXPECT_EQ(icmsOutline(icms), outline.toString());
}

TEST(Icms, OptionsForceTheElementsThatSomeStatesDemand)
{
    const TICMS retained{.CST = cst60};
    EXPECT_EQ(icmsOutline(retained, {.ForcarGerarTagRejeicao938 = fgtSempre}),
              u"ICMS60(orig=0 CST=60 vBCSTRet=0.00 pST=0.0000 vICMSSubstituto=0.00 vICMSSTRet=0.00)"_s);
    // The two options name opposite environments and only the one for production adds its
    // elements, which shows that the environment of the document decides.
    EXPECT_EQ(icmsOutline(retained, {.ForcarGerarTagRejeicao938 = fgtSomenteHomologacao,
                                     .ForcarGerarTagRejeicao906 = fgtSomenteProducao}),
              u"ICMS60(orig=0 CST=60 pRedBCEfet=0.0000 vBCEfet=0.00 pICMSEfet=0.0000 vICMSEfet=0.00)"_s);
}

TEST(Taxes, ASaleLeavesOutIpiAndEmptyContributions)
{
    // The amounts show the rounding: 0.165 fits in a Currency but is written with two places as
    // 0.17. A contribution that was never filled leaves no group at all.
    const std::pair<TPIS, QStringView> cases[] = {
        {{}, u""},
        {{{}, pis07}, u"PISNT(CST=07)"},
        {{{}, pis99}, u"PISOutr(CST=99 vBC=0.00 pPIS=0.0000 vPIS=0.00)"},
        {{{10_brl}, pis01, 1.65_brl, 0.165_brl}, u"PISAliq(CST=01 vBC=10.00 pPIS=1.6500 vPIS=0.17)"},
        {{{{}, 2_brl, 0.1_brl}, pis03, {}, 0.2_brl}, u"PISQtde(CST=03 qBCProd=2.0000 vAliqProd=0.1000 vPIS=0.20)"},
    };
    TNFe document = sale();
    // A non-zero IPI is set so that its absence below comes from the kind of document and not from
    // an empty tax.
    document.det[0].imposto.IPI.vIPI = 1_brl;
    for (const auto& [pis, outline] : cases) {
        document.det[0].imposto.PIS = pis;
        EXPECT_EQ(write(document).outline(u"PIS"), outline.toString());
    }
    EXPECT_FALSE(write(document).xml.contains(u"<IPI>"));
}

TEST(Taxes, MixedBasesAlert)
{
    TNFe document = invoice();
    TImposto& taxes = document.det[0].imposto;
    // Value and quantity are both given, which the layout treats as alternatives; the outline
    // below shows that the quantity form is the one written.
    taxes.IPI = {.vBC = 100_brl, .qUnid = 2_brl};
    taxes.PISST = {{100_brl, 2_brl}};
    taxes.COFINS = {{100_brl, 2_brl}, cof99};

    const Result written = write(document);
    EXPECT_EQ(written.outline(u"IPI"), u"cEnq=999 IPITrib(CST=00 qUnid=2.0000 vUnid=0.0000 vIPI=0.00)"_s);
    EXPECT_EQ(written.xml.count(u"<PISST>"_s), 2);
    // Exactly three alerts, in the order in which the taxes are written.
    EXPECT_THAT(
        written.alerts,
        testing::ElementsAre(
            Has(u"O07/IPITrib"_s), Has(u"R01/PISST"_s),
            Has(u"As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s)));
}

/// One item for each published situation, with every amount either zero or different from the others.
TNFe everySituation(TCRT regime, bool withAmounts)
{
    TNFe document = invoice();
    document.emit.CRT = regime;
    document.det.clear();
    const auto add = [&]() -> TICMS& {
        TICMS& icms = addItem(document, std::ssize(document.det) + 1).imposto.ICMS;
        // Assigning a whole new TICMS removes whatever addItem filled in, so that only the values
        // named here and the amounts below remain.
        icms = {.UFST = u"RJ"_s, .pBCOp = 50_brl, .motDesICMS = mdi9, .motDesICMSST = mdi9};
        Currency value = 1_brl;
        if (withAmounts) {
            // The sum is raised before it is stored, so the amounts run 1.01, 1.02, 1.03 and so
            // on. As no two are equal, a value read into the wrong member shows up when the
            // document is written again.
            for (const auto& amount : layout::icmsAmounts)
                icms.*amount.member = value += 0.01_brl;
        }
        return icms;
    };
    if (regime == crtSimplesNacional) {
        // The first entry of the table is the empty code, which stands for no situation and is
        // skipped.
        for (const auto& code : codesOf(csosnVazio).subspan(1))
            add().CSOSN = code.member;
        return document;
    }
    for (const TCSTIcms CST : {cst00, cst02, cst10, cst15, cst20, cst30, cst40, cst41, cst50, cst51, cst60, cst61,
                               cst70, cst90, cstPart10, cstRep41, cstRep60})
        add().CST = CST;
    if (withAmounts)
        add().CST = cstPart90;
    return document;
}

TNFe everyContributionAndPayment()
{
    TNFe document = invoice();
    // Each code gets both forms of calculation: PIS by value, 10 at 1.65% being 0.165 and so 0.17,
    // and COFINS by quantity, 2 times 0.10 being 0.20. The COFINS code is looked up by the text of
    // the PIS code, so both tables must share their texts.
    for (const auto& code : codesOf(pis01)) {
        TImposto& taxes = addItem(document, std::ssize(document.det) + 1).imposto;
        taxes.PIS = {{10_brl}, code.member, 1.65_brl, 0.17_brl};
        taxes.COFINS = {{{}, 2_brl, 0.1_brl}, StrToCSTCOFINS(code.text), {}, 0.2_brl};
    }
    for (const auto& code : codesOf(fpDinheiro))
        document.pag.push_back(
            {ipPrazo, code.member, u"Meio"_s, 1_brl, tipIntegrado, document.emit.CNPJCPF, bcElo, u"A1"_s});
    return document;
}

std::vector<TNFe> signedDocuments()
{
    std::vector documents{sale(), fullInvoice(), everyContributionAndPayment()};
    // Two regimes, each without and with amounts, add four documents to the three above.
    for (const bool withAmounts : {false, true}) {
        documents.push_back(everySituation(crtRegimeNormal, withAmounts));
        documents.push_back(everySituation(crtSimplesNacional, withAmounts));
    }
    // Signing comes last, after the contents are complete; the schema check expects signed
    // documents.
    std::ranges::for_each(documents, sign);
    return documents;
}

TEST(EveryGroup, IsValidByTheOfficialSchemas)
{
    SKIP_WITHOUT_FISCAL_DATA();
    for (TNFe& document : signedDocuments()) {
        const Result written = write(document);
        EXPECT_EQ(written.alerts, QStringList());
        EXPECT_EQ(schemaErrors(written.xml), QString());
    }
}

TEST(EveryGroup, IsReadBackInEveryLayout)
{
    for (TNFe& document : signedDocuments()) {
        // The newest layout must come first: the items erased for the older ones are gone from the
        // document for good, and would otherwise be missing from the 4.00 round as well.
        for (const double version : {4.0, 3.1, 3.0, 2.0}) {
            document.infNFe.Versao = version;
            // Older layouts have no group that tells this situation from the plain 60.
            if (version < 4)
                std::erase_if(document.det, [](const auto& item) { return item.imposto.ICMS.CST == cstRep60; });
            const QString xml = write(document).xml;
            TNFe again = read(xml);
            const QString rewritten = write(again).xml;
            // The place of the first difference, or the end of the shorter text. For equal texts
            // both pieces below are empty and match; if one text is only longer, its remainder
            // makes the check fail.
            const auto same = std::ranges::mismatch(xml, rewritten).in1 - xml.begin();
            // Comparing 80 characters from that place, with the 80 before it as the message, keeps
            // a failure readable although the documents are long.
            EXPECT_EQ(rewritten.mid(same, 80), xml.mid(same, 80)) << version << " after " << xml.first(same).right(80);
        }
    }
}

} // namespace
} // namespace nfe::tests
