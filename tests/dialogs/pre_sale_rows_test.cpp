// What the PV/DAV lookup lists and finds among the central database's pre-sales.
#include "dialogs/pre_sale_rows.h"
#include "support/support.h"

namespace {

using namespace dialogs;

data::PreVenda preSale(qint64 number, const QString& kind, const QString& name, const QString& comanda)
{
    data::PreVenda row;
    row.set(PRE_NUMERO_PREVENDA_DAV, number).set(PRE_TIPO_REGISTRO, kind);
    row.set(PRE_NOME_CLIENTE, name).set(PRE_NR_COMANDA, comanda);
    return row;
}

TEST(PreSaleRows, ATypedTextFindsItsPreSaleOrTheNearestName)
{
    // Number 7 belongs to both a pre-sale and a DAV, so the kind must decide between them. The
    // third row's kind is in lower case with a trailing space, and must still count as a pre-sale.
    const std::vector<data::PreVenda> rows = {preSale(7, u"PRV"_s, u"MARIA"_s, u"30"_s),
                                              preSale(7, u"DAV"_s, u"ANA"_s, u"10"_s),
                                              preSale(12, u"prv "_s, u"CARLOS"_s, u"20"_s)};
    // The expected value is an index into the rows above. An absent number such as 99 gives the
    // first row, while "7A", which is no number, gives none. Names and comandas take the next one
    // in order: "B" comes before CARLOS, row 2, and "15" before comanda 20, also row 2. "Z" lies
    // past every name and gives the last in order, MARIA, row 0.
    const struct {
        PreSaleSearch by;
        QString typed;
        std::optional<int> row;
    } cases[] = {
        {PreSaleSearch::PreSaleNumber, u"7"_s, 0},
        {PreSaleSearch::DavNumber, u"0007"_s, 1},
        {PreSaleSearch::PreSaleNumber, u"12"_s, 2},
        {PreSaleSearch::PreSaleNumber, u"99"_s, 0},
        {PreSaleSearch::DavNumber, u"7A"_s, std::nullopt},
        {PreSaleSearch::Name, u"B"_s, 2},
        {PreSaleSearch::Name, u"MARIA"_s, 0},
        {PreSaleSearch::Name, u"Z"_s, 0},
        {PreSaleSearch::Comanda, u"15"_s, 2},
        {PreSaleSearch::PreSaleNumber, {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rowFound(rows, c.by, c.typed), c.row) << c.typed;
}

TEST(PreSaleRows, TheFinalConsumerKeepsATypedNameAndACustomerTakesTheRegisteredOne)
{
    const auto row = [](const QString& code, const QString& name) {
        data::PreVenda pv;
        return pv.set(PRE_CODIGO_CLIENTE, code).set(PRE_NOME_CLIENTE, name);
    };
    // A name of only dots and spaces counts as blank, and the registered name is ignored for this
    // code.
    EXPECT_EQ(listedName(row(u"099000"_s, u" . "_s), u"ALGUÉM"_s), u"CONSUMIDOR FINAL"_s);
    EXPECT_EQ(listedName(row(u"099000"_s, {}), std::nullopt), u"CONSUMIDOR FINAL"_s);
    EXPECT_EQ(listedName(row(u"099000"_s, u"JOSÉ"_s), std::nullopt), u"JOSÉ"_s);
    // For another code the registered name replaces the one stored in the row.
    EXPECT_EQ(listedName(row(u"000002"_s, u"PADARIA"_s), u"PADARIA ESTRELA LTDA"_s), u"PADARIA ESTRELA LTDA"_s);
    // Without a registered name, the row's own name is all there is to list.
    EXPECT_EQ(listedName(row(u"000003"_s, u"NÃO CADASTRADO"_s), std::nullopt), u"NÃO CADASTRADO"_s);
}

} // namespace
