/*
 * Checks how a typed row fits values to its columns, and that a Firebird transaction and a local
 * file answer alike to the same inserts, selects, counts and changes. The row test needs no store.
 * The others pass a lambda to `onEach`, which runs it on one store and then on the other through
 * the common `Store` interface. Expected values are written once, so a difference between the
 * stores fails under the name of the one that strayed.
 */
#include "checkout.h"

using namespace data;

namespace {

/// Every case runs on a Firebird transaction and on a local file, which must agree.
class BothStores : public Checkout {
protected:
    // `R` appears in no parameter, so the caller has to name it, as in `onEach<Venda>`. It chooses
    // both the table emptied in Firebird and the one that the local file holds.
    template <class R>
    void onEach(const std::function<void(Store&)>& check)
    {
        {
            // The inner block ends this trace and the transaction before the local file's turn, so
            // a failure there is not labelled with both names.
            SCOPED_TRACE("Firebird");
            Transaction transaction = dm->begin();
            // An empty condition matches every row. Without this, rows already in the table would
            // enter the counts and sums that the checks expect exactly.
            transaction.remove(Where<R>());
            check(transaction);
        }
        SCOPED_TRACE("local file");
        // The apostrophe in the path would break any statement that put it between quotes without
        // escaping it.
        LocalFiles file(dm->environment(), root.path(u"it's here"_s), {{&R::table(), u"Tabela"_s}},
                        LocalFiles::Size::Small);
        check(file);
    }
};

TEST(Row, FitsAValueToItsColumn)
{
    Venda header;
    // A new row already holds its columns' defaults: the protocol is not null though nothing was
    // set.
    EXPECT_FALSE(header.isNull(VEN_NR_PROTOCOLO));
    EXPECT_EQ(header[VEN_NOTA_REJEITADA], u"N"_s);

    // The text is cut to nine characters, and 1.2346 is rounded to three decimals, giving 1.235
    // where cutting would give 1.234.
    header.set(VEN_B05_NSERIESAT, u"CAIXA-DA-FRENTE"_s).set(VEN_VLR_TOTAL_TRIBUTOS_ESTAD, 1.2346_brl);
    EXPECT_EQ(header[VEN_B05_NSERIESAT], u"CAIXA-DA-"_s);
    EXPECT_EQ(header[VEN_VLR_TOTAL_TRIBUTOS_ESTAD], 1.235_brl);

    // Clearing a text column leaves a value that is not null. An empty date becomes null, but the
    // same empty value in the time column is kept as midnight.
    header.set(VEN_NR_CCF, u"124"_s).clear(VEN_NR_CCF).set(VEN_DT_TRANSMISSAO, {}).set(VEN_HR_EMISSAO, {});
    EXPECT_FALSE(header.isNull(VEN_NR_CCF));
    EXPECT_TRUE(header.isNull(VEN_DT_TRANSMISSAO));
    EXPECT_FALSE(header.isNull(VEN_HR_EMISSAO)) << "midnight is a time";
}

TEST_F(BothStores, GiveBackEveryKindOfValueExactly)
{
    // Each value strains one conversion: quotes and a statement inside a text, an amount of 18
    // digits that a double could not hold exactly, milliseconds, an XML of 9,000 times 22 bytes
    // with characters of one to three bytes, and an empty blob and text that must not change on
    // the way.
    const Venda header = local->newHeader(u"000001"_s)
                             .set(VEN_NOME_CLIENTE, u"D'ÁVILA \"?\"'); DROP TABLE PDV_VENDA; --"_s)
                             .set(VEN_VLR_TOTAL, 92233720368547.7501_brl)
                             .set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5, 23, 59, 58, 123))
                             .set(VEN_XML_GERADO, u"<a>Ação Í 漢</a>\r\n"_s.toUtf8().repeated(9'000))
                             .set(VEN_XML_RECEBIDO, ""_ba)
                             .set(VEN_OBSERVACAO1, u""_s);
    onEach<Venda>([&](Store& store) {
        store.insert(header);
        // The name with the quotes also serves as the search value, so it has to survive as a
        // parameter of a condition and not just of an insert.
        const Venda stored = store.find(VEN_NOME_CLIENTE == header[VEN_NOME_CLIENTE]).value();
        // A time of day comes back on 30 December 1899, the day zero of Delphi's `TDateTime`.
        EXPECT_EQ(stored[VEN_HR_EMISSAO], DateTime(1899, 12, 30, 10, 11, 12));
        EXPECT_TRUE(stored[VEN_XML_GERADO] == header[VEN_XML_GERADO]);
        EXPECT_TRUE(stored == header);
    });
}

TEST_F(BothStores, SelectByTypedConditions)
{
    // Customer 2 has an empty status and customer 3 a null one. Comparing with an empty string
    // finds both, and `!= "B"` keeps the null row, which plain SQL would drop; `isNull` alone
    // separates them. `between` includes both ends, 10.00 and 20.50. The characters `%` and `_`
    // are searched for literally: `JO_` finds JO_SILVA and not JOANA.
    const struct {
        Where<Cliente> where;
        const char* codes;
    } cases[] = {
        {{}, "123"},
        {CLR_STATUS == u"B"_s, "1"},
        {CLR_STATUS == QString(), "23"},
        {CLR_STATUS != u"B"_s, "23"},
        {CLR_STATUS != QString(), "1"},
        {!(CLR_STATUS == u"B"_s), "23"},
        {CLR_STATUS.isNull(), "3"},
        {CLR_CODIGO == u"far longer than the column"_s, ""},
        {CLR_VLR_LIMITE.between(10_brl, 20.5_brl), "12"},
        {(CLR_VLR_LIMITE > 10_brl || CLR_CODIGO == u"3"_s) && CLR_CODIGO != u"2"_s, "3"},
        {CLR_NOME.containing(u"ção"_s), "1"},
        {CLR_NOME.containing(u"%"_s), "2"},
        {CLR_NOME.startingWith(u"JO_"_s), "3"},
    };
    onEach<Cliente>([&](Store& store) {
        store.insert(customer(u"1"_s, u"JOANA Conceição"_s).set(CLR_STATUS, u"B"_s).set(CLR_VLR_LIMITE, 10_brl));
        store.insert(customer(u"2"_s, u"LOJA 100%"_s).set(CLR_STATUS, u""_s).set(CLR_VLR_LIMITE, 20.5_brl));
        store.insert(customer(u"3"_s, u"JO_SILVA"_s));
        for (const auto& c : cases) {
            QString codes;
            for (const Cliente& row : store.select(c.where, {CLR_CODIGO}))
                codes += row[CLR_CODIGO];
            EXPECT_EQ(codes.toStdString(), c.codes) << c.where.clause.sql;
        }
        EXPECT_EQ(store.find<Cliente>({}, {CLR_CODIGO.descending()}).value()[CLR_CODIGO], u"3"_s);
        // 10.00 plus 20.50: the customer without a limit adds nothing and does not make the sum
        // null.
        EXPECT_EQ(store.sum(CLR_VLR_LIMITE), 30.5_brl);
    });
}

TEST_F(BothStores, ReadChosenColumnsAndCountSeveralPartsAtOnce)
{
    onEach<Cliente>([&](Store& store) {
        store.insert(customer(u"1"_s, u"JOANA"_s).set(CLR_STATUS, u"B"_s).set(CLR_VLR_LIMITE, 10_brl));
        store.insert(customer(u"2"_s, u"LOJA"_s).set(CLR_VLR_LIMITE, 20.5_brl));
        store.insert(customer(u"3"_s, u"JO_SILVA"_s).set(CLR_STATUS, u"B"_s));

        const std::vector<Cliente> rows =
            store.select({CLR_VLR_LIMITE, CLR_CODIGO}, CLR_CODIGO != u"3"_s, {CLR_CODIGO.descending()});
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0][CLR_CODIGO], u"2"_s);
        EXPECT_EQ(rows[0][CLR_VLR_LIMITE], 20.5_brl);
        EXPECT_EQ(rows[1][CLR_VLR_LIMITE], 10_brl);
        // Customer 1 was stored with a name and status `B`, but neither column was asked for, so
        // the row read holds a new row's defaults there.
        EXPECT_TRUE(rows[1] == Cliente().set(CLR_CODIGO, u"1"_s).set(CLR_VLR_LIMITE, 10_brl))
            << "the others as a new row's";

        const std::vector<Where<Cliente>> codes{CLR_CODIGO == u"1"_s, CLR_CODIGO == u"3"_s};
        // The first number counts the rows that meet the main condition, customers 1 and 3, and
        // each further one counts those among them that meet its part: both have status `B`, one
        // has a limit above zero, both have a listed code.
        EXPECT_EQ(store.counts(CLR_CODIGO != u"2"_s, {CLR_STATUS == u"B"_s, CLR_VLR_LIMITE > 0_brl, anyOf(codes)}),
                  (std::vector<qint64>{2, 2, 1, 2}));
        // With no row to count, the parts must still be zeros, one for each number asked.
        EXPECT_EQ(store.counts(CLR_CODIGO == u"4"_s, {CLR_STATUS == u"B"_s}), (std::vector<qint64>{0, 0}));
        // An empty list of alternatives matches nothing, not everything.
        EXPECT_EQ(store.count(anyOf<Cliente>({})), 0);
        EXPECT_EQ(
            store.tally({Count::of(CLR_CODIGO != u"2"_s, {CLR_STATUS == u"B"_s}), Count::of(CLR_VLR_LIMITE > 15_brl),
                         Count::of(CLR_CODIGO == u"4"_s, {CLR_STATUS == u"B"_s})}),
            (std::vector<qint64>{2, 2, 1, 0, 0}))
            << "each count over its own rows, in their order";
    });
}

TEST_F(BothStores, ChangeRows)
{
    onEach<Cliente>([&](Store& store) {
        const Cliente first = customer(u"1"_s, u"ANA"_s);
        store.insert(first);
        EXPECT_THAT(support::thrownMessage([&] { store.insert(first); }), Has(u"Já existe um registro"_s));
        store.store(customer(u"2"_s, u"BIA"_s));
        // The same key again: `store` replaces the row where `insert` above was refused, and the
        // count at the end finds BEATRIZ alone.
        store.store(customer(u"2"_s, u"BEATRIZ"_s));

        // `plus` adds to the stored balance, and `SPX` is cut to the column's two characters.
        EXPECT_EQ(store.update(Where<Cliente>(), {CLR_VLR_SALDO.plus(1.2345_brl), CLR_ESTADO.to(u"SPX"_s)}), 2);
        // `first` is out of date by now, as it knows nothing of the new state and balance. They
        // survive because the update writes the columns that differ between its two rows, here the
        // name. A key that is not stored gives false and adds no row.
        EXPECT_TRUE(store.update(first, Cliente(first).set(CLR_NOME, u"ANITA"_s)));
        EXPECT_FALSE(store.update(customer(u"9"_s, {}), customer(u"9"_s, u"NINGUÉM"_s)));
        const Cliente changed = store.find(first.sameKey()).value();
        EXPECT_EQ(changed[CLR_NOME] + changed[CLR_ESTADO], u"ANITASP"_s);
        EXPECT_EQ(changed[CLR_VLR_SALDO], 1.2345_brl);

        store.remove(first);
        EXPECT_EQ(store.count<Cliente>(), 1);
        EXPECT_EQ(store.count(CLR_NOME == u"BEATRIZ"_s), 1);
    });
}

} // namespace
