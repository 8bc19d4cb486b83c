/*
 * Checks the rules that work out taxes, totals, the release of a sale and promotions, on records
 * built in memory without a database. The helpers build a header, a product with known rates and a
 * line of two units at 50, so that a line is worth 100 and most expected amounts can be read off
 * the percentages. Lines are computed before the header that sums them. The promotion test alone
 * writes to disk, in a temporary folder.
 */
#include "data/local/archive.h"
#include "data/sale/promotions.h"
#include "data/sale/rules.h"
#include "platform/files.h"
#include "support/support.h"

using namespace data;

namespace {

Venda headerOf(const QString& regime, bool isSat = false)
{
    // Without SAT the station keeps its default values, which a test below expects to give model
    // 65. The regime matters as much as the station: under "1" the same product has no ICMS base,
    // under "3" it has one.
    const StationValues station = isSat ? StationValues{.documentType = u"SAT"_s,
                                                        .documentModel = u"59"_s,
                                                        .takesTip = false,
                                                        .numbersByRegister = false}
                                        : StationValues{};
    return newHeader(u"000001"_s, station, Estabelecimento().set(ESR_CREGTRIB, regime), DateTime(2027, 3, 5));
}

// Some rates are percentages and others fractions: 18 stands for 18% ICMS, while 0.0165 is 1.65%
// PIS and 0.3333 takes a third off the base. The price and the rates give each rule an amount that
// is easy to tell from an untaxed one.
Produto taxedProduct(const QString& cst)
{
    return Produto()
        .set(ITR_CODIGO, u"1"_s)
        .set(ITR_VLR_VENDA, 50_brl)
        .set(ITR_N07_CST, cst)
        .set(ITR_ALIQUOTA_ICMS, 18_brl)
        .set(ITR_ICMS_PERC_REDUCAOBASE, 0.3333_brl)
        .set(ITR_ICMS_PICMSEFET, 12_brl)
        .set(ITR_Q07_CST_PIS, u"01"_s)
        .set(ITR_Q09_PPIS, 0.0165_brl)
        .set(ITR_ALIQUOTA_TRIBUTOS, 13.45_brl)
        .set(ITR_ALIQUOTA_TRIBUTOS_ESTADUAL, 18_brl);
}

ItemVenda twoOf(const Produto& product, const Venda& header)
{
    ItemVenda item = newItem(header, product, 2_brl);
    computeItem(item, header);
    return item;
}

TEST(ItemRule, WorksOutEachTaxOfAnItemOf100)
{
    const Venda normal = headerOf(u"3"_s);
    const Venda sat = headerOf(u"3"_s, true);
    const Produto plain = taxedProduct(u"00"_s);
    const auto exempting = [](const QString& cst) {
        return taxedProduct(cst).set(ITR_DESONERACAO_ICMS_MOTIVO, u"9"_s);
    };
    // On a line of 100, CST 20 leaves a base of 66.67, whose 18% is 12; with a reason for
    // exemption, the 6 missing from the full 18 is the exempted tax. Deducting ICMS from the PIS
    // base gives 100 - 18 = 82. CST 03 charges PIS by quantity, 2 x 0.25 = 0.50. The approximate
    // taxes are 13.45 + 18 = 31.45. An empty expected value means that the tax must stay at zero.
    const struct {
        Produto product;
        Venda header;
        Column<ItemVenda, Currency> column;
        Currency expected;
    } cases[] = {
        {plain, normal, ITV_VLR_ICMS, 18_brl},
        {plain, headerOf(u"1"_s), ITV_VLR_BASE_ICMS, {}},
        {taxedProduct(u"20"_s), normal, ITV_VLR_BASE_ICMS, 66.67_brl},
        {taxedProduct(u"20"_s), sat, ITV_VLR_BASE_ICMS, 66.67_brl},
        {taxedProduct({}), normal, ITV_VLR_ICMS, {}},
        {exempting(u"20"_s), normal, ITV_VLR_ICMS_DESONERADO, 6_brl},
        {exempting(u"40"_s), normal, ITV_VLR_ICMS_DESONERADO, 18_brl},
        {taxedProduct(u"60"_s), normal, ITV_ICMS_VICMSEFET, 12_brl},
        {plain, normal, ITV_ICMS_VICMSEFET, {}},
        {Produto(plain).set(ITR_CODIGO, u"S1"_s), normal, ITV_VLR_ISS, 18_brl},
        {Produto(plain).set(ITR_CODIGO, u"S1"_s), normal, ITV_VLR_ICMS, {}},
        {plain, normal, ITV_Q10_VPIS, 1.65_brl},
        {plain, Venda(normal).set(VEN_ICMS_DEDUZ_BASE_PISCOFINS, u"S"_s), ITV_Q08_VBC_PIS, 82_brl},
        {Produto(plain).set(ITR_Q07_CST_PIS, u"06"_s), normal, ITV_Q08_VBC_PIS, {}},
        {Produto(plain).set(ITR_Q07_CST_PIS, u"03"_s).set(ITR_Q12_VALIQPROD_PIS, 0.25_brl), normal, ITV_Q10_VPIS,
         0.5_brl},
        {plain, sat, ITV_Q09_PPIS, 0.0165_brl},
        {plain, sat, ITV_Q08_VBC_PIS, 100_brl},
        {plain, normal, ITV_M02_VITEM12741, 31.45_brl},
    };
    for (const auto& c : cases)
        EXPECT_EQ(twoOf(c.product, c.header)[c.column], c.expected) << &c - cases << ' ' << c.column.info().name;
}

// The exact product of 0.501 and 0.05 is 0.02505, which rounds up to 0.03. Rounded to 0.025 on the
// way, it would sit exactly on the half, and the result would depend on how ties are treated.
TEST(ItemRule, RoundsATotalOnce)
{
    EXPECT_EQ(CalculaTotalItem(0.333_brl, 1_brl), 0.33_brl);
    EXPECT_EQ(CalculaTotalItem(1_brl, 10_brl, -0.5_brl), 9.5_brl);
    EXPECT_EQ(CalculaTotalItem(0.501_brl, 0.05_brl), 0.03_brl) << "0,02505 is above the half";
}

TEST(HeaderRule, ANewSaleCarriesTheModelOfItsFiscalMode)
{
    for (const auto& [isSat, model] : {std::pair(false, u"65"_s), {true, u"59"_s}}) {
        const Venda header = headerOf(u"3"_s, isSat);
        EXPECT_EQ(header[VEN_MODELO_ECF], model);
        EXPECT_EQ(header[VEN_B04_MOD], model);
    }
}

// The cancelled line counts for nothing, so the total is 100 + 95 - 10 = 185, with ICMS of 18 for
// each of the two live lines and 62.90 of approximate taxes. The current account value of 1 is
// cleared at first; with nature "03" and the exempted ICMS deducted it becomes 185 - 2 = 183. Once
// the sale is closed, the PIS set to 3.29 stays, though the lines add up to 3.30.
TEST(HeaderRule, TotalsTheLiveItemsAndLeavesADocumentsValuesAlone)
{
    RegistroVenda sale{headerOf(u"3"_s)};
    const ItemVenda item = twoOf(taxedProduct(u"00"_s), sale.header);
    sale.items = {item, ItemVenda(item).set(ITV_CANCELADO, u"S"_s),
                  ItemVenda(item).set(ITV_VLR_DESCONTO, 5_brl).set(ITV_VLR_ICMS_DESONERADO, 2_brl)};
    sale.header.set(VEN_VLR_DESCONTO, 10_brl).set(VEN_VLR_CONTA_CORRENTE, 1_brl);
    computeHeader(sale);
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL], 185_brl);
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL_ICMS], 36_brl);
    EXPECT_EQ(sale.header[VEN_VLR_CONTA_CORRENTE], Currency());
    EXPECT_EQ(sale.header[VEN_W20_VDESCSUBTOT], 10_brl);
    EXPECT_EQ(sale.header[VEN_W22_VCFELEI12741], 62.9_brl);

    sale.header.set(VEN_DEDUZ_ICMSDESON_TOTALNF, u"S"_s).set(VEN_NATUREZA_OP, u"03"_s);
    sale.header.set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_W06_VPIS, 3.29_brl);
    computeHeader(sale);
    EXPECT_EQ(sale.header[VEN_VLR_CONTA_CORRENTE], 183_brl);
    EXPECT_EQ(sale.header[VEN_W06_VPIS], 3.29_brl);
}

TEST(HeaderRule, RunningTotalsAgreeWithAFreshSumWhateverHappensToTheItems)
{
    const Venda header = headerOf(u"3"_s);
    const ItemVenda item = twoOf(taxedProduct(u"00"_s), header);
    const ItemVenda cheaper = ItemVenda(item).set(ITV_VLR_DESCONTO, 5_brl);
    const ItemVenda cancelled = ItemVenda(item).set(ITV_CANCELADO, u"S"_s);
    // One RunningTotals goes through all the states in turn: a line added, nothing changed, a line
    // cancelled with another added, a line dropped, none left, and one again. Whatever it
    // remembers from the state before must not show in the next result.
    const std::vector<ItemVenda> states[] = {
        {item}, {item, cheaper}, {item, cheaper}, {cancelled, cheaper, item}, {cancelled, cheaper}, {}, {cheaper}};
    RunningTotals totals;
    for (const auto& items : states) {
        RegistroVenda running{header, items}, fresh = running;
        totals.computeHeader(running);
        computeHeader(fresh);
        EXPECT_TRUE(running == fresh) << "state " << &items - states;
    }
}

// The total starts at zero and becomes 100 - 10 = 90. The card amount is 90 and not 97, as the
// transaction with status 999 is left out. The function returns true when it repaired something,
// so a second call on the repaired sale returns false.
TEST(Release, RepairsZeroTotalsFromTheNewItemSumAndTheCardFromItsTransactions)
{
    RegistroVenda sale{Venda().set(VEN_VLR_DESCONTO, 10_brl).set(VEN_TEF, u"S"_s)};
    sale.items = {ItemVenda().set(ITV_VLR_TOTAL, 100_brl)};
    sale.tef = {TransacaoTEF().set(TEF_003_VLR_TOTAL, 90_brl),
                TransacaoTEF().set(TEF_003_VLR_TOTAL, 7_brl).set(TEF_009_STATUS, u"999"_s)};
    EXPECT_TRUE(Liberar_Venda_Retaguarda(sale));
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL], 90_brl);
    EXPECT_EQ(sale.header[VEN_VLR_CARTAO], 90_brl);
    EXPECT_FALSE(Liberar_Venda_Retaguarda(sale));
}

TEST(Promotions, AParentsTextListsItsChildrenOnceWhateverIsSoldFirst)
{
    const support::TemporaryRoot root;
    QStringList shown;
    const Environment environment{.show = [&](const QString& text, const QString&) { shown += text; }};
    const QString parent = u"0000000010"_s;
    const QString text = u"P00042-0000000010-00003-0000000011-00001-0000000012-00001"_s;
    Promocoes promotions;
    // The child is sold before its parent, with a text that names just the parent. Nothing is
    // known about that parent yet, so no promotion code comes back. Once the parent's text has
    // listed its children, the same call must not list them a second time.
    EXPECT_EQ(Processa_Promocao(environment, promotions, parent, u"0000000012"_s), QString());
    EXPECT_EQ(Processa_Promocao(environment, promotions, text, parent), u"00042"_s);
    Processa_Promocao(environment, promotions, parent, u"0000000012"_s);
    Processa_Promocao(environment, promotions, u"P00043-lixo"_s, parent);

    QStringList rows;
    for (const Promocoes::Geral& row : promotions.CDS_PROMOCAO_GERAL)
        rows += row.CODIGO_PROMOCAO + u' ' + row.CODIGO_ITEM_FILHO.right(2) + u' ' +
                QString::number(row.QTD_ITEM_PAI.units());
    // The parent is listed among its own children, and each row carries the parent's quantity, the
    // 00003 of the text. The malformed text adds no row, only a message with its number.
    EXPECT_THAT(rows, testing::ElementsAre(u"00042 10 3"_s, u"00042 11 3"_s, u"00042 12 3"_s));
    EXPECT_THAT(shown, testing::ElementsAre(Has(u"Erro ao processar promoção 00043"_s)));

    archivePromotions(environment, promotions, u"000123"_s);
    const QString folder = archiveFolder(Archive::Finished, environment.clock->now());
    EXPECT_THAT(platform::readFile(folder + u"/Promocao_000123.XML"_s), Has("CODIGO_ITEM_FILHO=\"0000000011\""_ba));
}

} // namespace
