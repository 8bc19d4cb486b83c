/*
 * Fills the product tables of the demo shop from the short `Product` constants. `row` widens a
 * product and a `Taxation` into a whole item row, small helpers such as `byTheKilo` and
 * `underIssqn` adjust it, and `insert` writes it together with its barcode. `insertCatalogue` must
 * write the named products first, because `insertSizes` then rewrites the barcode row of one of
 * them. The generated products go in by a call of their own and are numbered far above the others.
 */
#include "data/schema/customers.h"
#include "data/schema/products.h"
#include "data/store.h"
#include "demo/names.h"
#include "demo/rows.h"
#include "platform/documents.h"
#include "platform/text.h"

namespace demo {
namespace {

const QString yes = u"S"_s;
const QString no = u"N"_s;

// The tax fields that vary between products. `row` copies `icms` into two columns and uses
// `cstPisCofins` for both PIS and COFINS.
struct Taxation {
    QString situation, cfop, cst, csosn;
    Currency icms;
    QString cstPisCofins;
};
const Taxation taxed{u"01"_s, u"5102"_s, u"00"_s, u"102"_s, 18_brl, u"01"_s};
const Taxation staple{u"02"_s, u"5102"_s, u"00"_s, u"102"_s, 7_brl, u"06"_s};
const Taxation exempt{u"II"_s, u"5102"_s, u"40"_s, u"400"_s, 0_brl, u"06"_s};
const Taxation substituted{u"FF"_s, u"5405"_s, u"60"_s, u"500"_s, 0_brl, u"04"_s};
// Here `icms` holds the ISSQN rate: `underIssqn` reads the 5 from this constant and clears the
// ICMS rate that `row` made of it in ITR_N08_PICMS.
const Taxation service{u"05"_s, u"5933"_s, {}, {}, 5_brl, u"01"_s};

constexpr qint64 sizeGrid = 1;
// Must equal the key that `insertSizes` gives to "M". Keys count from 1 in the order P, M, G, so M
// gets 2; a size put before it would shift that.
constexpr qint64 mediumSize = 2;

// Sets the defaults of an ordinary item: active, sold by the whole unit, stock not controlled.
// Callers chain further `set` calls on the result, and the later value counts, as when `inativo`
// turns ITR_ATIVO to no.
data::Produto row(const Product& product, const char* ncm, const Taxation& tax = taxed)
{
    data::Produto row;
    row.set(ITR_CODIGO_EMPRESA, empresa).set(ITR_CODIGO_ESTAB, estabelecimento).set(ITR_CODIGO, product.code);
    row.set(ITR_DESCRICAO, product.description).set(ITR_VLR_VENDA, product.price).set(ITR_ATIVO, yes);
    row.set(ITR_UNIDADE, u"UN"_s).set(ITR_UNIDADE_FRACIONARIA, no).set(ITR_CODIGO_GRUPO, u"MER"_s);
    row.set(ITR_SALDO, 1000_brl).set(ITR_CONTROLA_SALDO, no).set(ITR_PRODUCAO_PROPRIA_TERCEIRO, u"T"_s);
    row.set(ITR_I05_NCM, QString::fromLatin1(ncm)).set(ITR_N06_ORIG, u"0"_s).set(ITR_CODIGO_CFOP, tax.cfop);
    row.set(ITR_CODIGO_ICMS, tax.situation).set(ITR_N07_CST, tax.cst).set(ITR_N10_CSOSN, tax.csosn);
    row.set(ITR_ALIQUOTA_ICMS, tax.icms).set(ITR_N08_PICMS, tax.icms);
    row.set(ITR_Q07_CST_PIS, tax.cstPisCofins).set(ITR_S07_CST_COFINS, tax.cstPisCofins);
    // Only situation 01 gets PIS and COFINS rates; for the others both columns stay unset. These
    // rates are fractions, 0.0165 for 1.65 %, whereas the ICMS rate is a percentage such as 18.
    if (tax.cstPisCofins == u"01")
        row.set(ITR_Q09_PPIS, 0.0165_brl).set(ITR_S09_PCOFINS, 0.076_brl);
    return row.set(ITR_ALIQUOTA_TRIBUTOS, 13.45_brl).set(ITR_ALIQUOTA_TRIBUTOS_ESTADUAL, 12_brl);
}

data::Produto byTheKilo(data::Produto row)
{
    return row.set(ITR_UNIDADE, u"KG"_s).set(ITR_UNIDADE_FRACIONARIA, yes);
}

// Expects a row built with `service`, since the rate is read from that constant and not from the
// row. The state's share of the taxes gives way to a municipal one.
data::Produto underIssqn(data::Produto row)
{
    row.set(ITR_CODIGO_GRUPO, u"SER"_s).clear(ITR_N08_PICMS).set(ITR_U04_VALIQ_ISSQN, service.icms);
    row.set(ITR_U06_CMUNFG_ISSQN, u"3550308"_s).set(ITR_U07_CLISTSERV_ISSQN, u"1406"_s);
    row.set(ITR_U09_CNATOP_ISSQN, u"01"_s).set(ITR_U10_INDINCFISC_ISSQN, u"2"_s);
    return row.clear(ITR_ALIQUOTA_TRIBUTOS_ESTADUAL).set(ITR_ALIQUOTA_TRIBUTOS_MUNICIPAL, 4.5_brl);
}

data::CodigoBarras barcodeOf(const Product& product)
{
    data::CodigoBarras row;
    row.set(COB_CODIGO_EMPRESA, empresa).set(COB_CODIGO_ESTAB, estabelecimento);
    return row.set(COB_CODIGO_EAN, product.barcode).set(COB_CODIGO_ITEM, product.code);
}

// A product without a barcode, such as `banana`, gets no barcode row and can be sold by its code
// only.
void insert(data::Store& database, const Product& product, const data::Produto& row)
{
    database.insert(row);
    if (!product.barcode.isEmpty())
        database.insert(barcodeOf(product));
}

// Derives code and barcode from one number, so distinct numbers keep both distinct. Number 20
// gives the code 0000000020 and the twelve digits 789100000020; their weighted sum is 45, so the
// check digit is 5 and the barcode 7891000000205.
Product numbered(int number, const QString& description, Currency price)
{
    const QString digits = u"7891"_s + platform::IntToStrZero(number, 8);
    return {platform::IntToStrZero(number, 10), description, price,
            digits + QString::number(platform::gtinCheckDigit(digits))};
}

void insertNamedProducts(data::Store& database)
{
    using namespace produto;
    // The first member is a reference to the constant in names.h, so no product is copied. Links
    // between rows go by code or key: the pizza names the juice's code, and the shirt names the
    // grid that `insertSizes` adds later.
    const std::pair<const Product&, data::Produto> products[] = {
        {arroz, row(arroz, "10063021")},
        {feijao, row(feijao, "07133399", staple)},
        {cafe, row(cafe, "09012100")},
        {leite, row(leite, "04012010", exempt)},
        {refrigerante, row(refrigerante, "22021000", substituted).set(ITR_I05W_CEST, u"0301000"_s)},
        {queijo, byTheKilo(row(queijo, "04061010"))},
        {banana, byTheKilo(row(banana, "08039000", exempt)).set(ITR_LER_BALANCA, yes)},
        {camiseta, row(camiseta, "61091000").set(ITR_PK_TIPOGRADE, sizeGrid)},
        {sabonete, row(sabonete, "34011190").set(ITR_QTD_PROMOCAO, 2_brl).set(ITR_PERC_DESCONTO_PROMOCAO, 100_brl)},
        {biscoito, row(biscoito, "19053100").set(ITR_PERC_DESCONTO, 10_brl)},
        {pizza, row(pizza, "19059090").set(ITR_CODIGO_ITEM_PROMOCAO, suco.code)},
        {suco, row(suco, "20096100").set(ITR_PROMOCAO_FILHA, yes)},
        {azeite, row(azeite, "15092000").set(ITR_CONTROLA_SALDO, yes).set(ITR_SALDO, 5_brl)},
        {liquidificador,
         row(liquidificador, "85094010").set(ITR_SOLICITA_NR_SERIE, yes).set(ITR_REFERENCIA, u"LQ-550"_s)},
        {cerveja, row(cerveja, "22030000", substituted)
                      .set(ITR_I05W_CEST, u"0302100"_s)
                      .set(ITR_MENSAGEM, u"VENDA PROIBIDA PARA MENORES DE 18 ANOS"_s)},
        {cesta, row(cesta, "48191000").set(ITR_IMPRIME_MIX, yes)},
        {inativo, row(inativo, "19052010").set(ITR_ATIVO, no)},
        {montagem, underIssqn(row(montagem, "00", service))},
        {estacionamento, underIssqn(row(estacionamento, "00", service))},
        {ingresso, row(ingresso, "49119900").set(ITR_INGRESSO, yes).set(ITR_QTD_TICKET, 1_brl)},
        {gorjeta, row(gorjeta, "21069090", exempt)},
    };
    // Inside this loop `row` is the finished item row and hides the function of that name.
    for (const auto& [product, row] : products)
        insert(database, product, row);
}

void insertGroceries(data::Store& database)
{
    const struct {
        const char* description;
        Currency price;
        const char* ncm;
        const Taxation& tax;
    } groceries[] = {
        {"AÇÚCAR REFINADO 1KG", 4.79_brl, "17019900", staple},
        {"ÓLEO DE SOJA 900ML", 7.49_brl, "15079011", staple},
        {"MACARRÃO ESPAGUETE 500G", 4.29_brl, "19021900", staple},
        {"FARINHA DE TRIGO 1KG", 5.59_brl, "11010010", staple},
        {"MOLHO DE TOMATE 300G", 2.69_brl, "21032010", taxed},
        {"OVOS BRANCOS DÚZIA", 11.90_brl, "04072100", exempt},
        {"MANTEIGA COM SAL 200G", 12.49_brl, "04051000", taxed},
        {"PÃO DE FORMA 480G", 8.99_brl, "19059010", taxed},
        {"DETERGENTE NEUTRO 500ML", 2.49_brl, "34025000", taxed},
        {"PAPEL HIGIÊNICO 12 ROLOS", 21.90_brl, "48181000", taxed},
        {"CREME DENTAL 90G", 4.99_brl, "33061000", taxed},
        {"CHOCOLATE AO LEITE 90G", 6.79_brl, "18063210", taxed},
    };
    // Named products use the numbers up to 19 in their codes and barcodes, so the twelve groceries
    // take 20 to 31. A new named product numbered 20 would collide with the sugar.
    int number = 20;
    for (const auto& grocery : groceries) {
        const Product product = numbered(number++, QString::fromUtf8(grocery.description), grocery.price);
        insert(database, product, row(product, grocery.ncm, grocery.tax));
    }
}

void insertSizes(data::Store& database)
{
    database.insert(data::TipoGrade().set(TGR_PK_TIPOGRADE, sizeGrid).set(TGR_TIPO, u"1"_s));
    qint64 key = 1;
    for (const QString& size : {u"P"_s, u"M"_s, u"G"_s}) {
        data::ItemTipoGrade entry;
        database.insert(
            entry.set(ITG_PK_ITEMTIPOGRADE, key++).set(ITG_CODIGO_TIPOGRADE, sizeGrid).set(ITG_NUMERACAO, size));
    }
    // `insertNamedProducts` has already written this barcode without a size. The row is written
    // again with the key of M, through `store` and not `insert`.
    database.store(barcodeOf(produto::camiseta).set(COB_CODIGO_ITEMTIPOGRADE, mediumSize));
}

// The unit price is the product's own and the total follows from it: two `feijao` at 8.50 make
// 17.00. The price of the basket itself is not touched.
data::ItemMix inBasket(const Product& product, Currency quantity)
{
    data::ItemMix row;
    row.set(MIX_CODIGO_EMPRESA, empresa).set(MIX_CODIGO_ESTAB, estabelecimento);
    row.set(MIX_CODIGO_ITEM_PAI, produto::cesta.code).set(MIX_CODIGO_ITEM, product.code).set(MIX_QTD, quantity);
    return row.set(MIX_VLR_UNITARIO, product.price).set(MIX_VLR_TOTAL, product.price.times(quantity));
}

} // namespace

// The same `n` always gives the same product, so a caller can name one without reading the
// database. For 10 the remainders are 1 of 9 kinds and 3 of 7 flavours, hence "BALA DE BAUNILHA
// 10". The number at the end keeps descriptions distinct once the pairs repeat, after 63. `n` must
// not be negative, as it indexes the lists.
Product produto::generated(int n)
{
    static const QStringList kinds{u"BISCOITO"_s, u"BALA"_s,  u"CEREAL"_s, u"GELEIA"_s, u"IOGURTE"_s,
                                   u"SORVETE"_s,  u"TORTA"_s, u"WAFER"_s,  u"BOLO"_s};
    static const QStringList flavours{u"MORANGO"_s, u"LIMÃO"_s, u"COCO"_s,    u"BAUNILHA"_s,
                                      u"MAÇÃ"_s,    u"MEL"_s,   u"AMENDOIM"_s};
    const QString description =
        u"%1 DE %2 %3"_s.arg(kinds[n % kinds.size()], flavours[n % flavours.size()], QString::number(n));
    // Starting at 1,000,000 keeps clear of the named products and groceries. Prices run from 0.99
    // to 20.89 and repeat every 200 products; `n` = 10 costs 1.99.
    return numbered(1'000'000 + n, description, 0.99_brl + 0.10_brl * (n % 200));
}

void insertCatalogue(data::Store& database)
{
    insertNamedProducts(database);
    insertGroceries(database);
    insertSizes(database);
    // A second barcode for the same item: the later `set` replaces the bottle's barcode with that
    // of the box, and the quantity makes one scan count as twelve.
    database.insert(
        barcodeOf(produto::refrigerante).set(COB_CODIGO_EAN, produto::caixaRefrigerante).set(COB_QTD_CAIXA, 12_brl));
    database.insert(inBasket(produto::arroz, 1_brl));
    database.insert(inBasket(produto::feijao, 2_brl));

    data::PrecoCliente price;
    price.set(PRC_CODIGO_EMPRESA, empresa).set(PRC_CODIGO_ESTAB, estabelecimento);
    price.set(PRC_CODIGO_CLIENTE, cliente::carlos.code).set(PRC_CODIGO_ITEM, produto::cafe.code);
    database.insert(price.set(PRC_VLR_ITEM, 15_brl));
}

// A count of zero or less inserts nothing. All these rows share one NCM and the `taxed` situation.
void insertGeneratedProducts(data::Store& database, int count)
{
    for (int n = 0; n < count; ++n) {
        const Product product = produto::generated(n);
        insert(database, product, row(product, "19053100"));
    }
}

} // namespace demo
