/*
 * Follows the sale in progress from the local files to the Firebird database and back after a
 * restart. The tests change it through `current()` and compare `current().sale()`, the sale in
 * hand, with `storedSales()`, the rows in the database. Some saves leave the database behind on
 * purpose, and a later save or `requireStored` brings it level. After `restart`, the tests that go
 * on with the sale call `XML_Venda_Ler` to take it up again. `Atualiza_Retaguarda` then delivers
 * closed sales, and the last two tests handle many stored sales at once.
 */
#include "checkout.h"
#include "platform/text.h"

using namespace data;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace {

using CurrentSale = Checkout;

TEST_F(CurrentSale, EverySaveReachesTheDatabaseAndSurvivesARestart)
{
    openFullSale();
    const RegistroVenda before = current().sale();
    sell(rice);
    const RegistroVenda sale = current().sale();
    EXPECT_EQ(sale.header[VEN_NUMERO], u"000001"_s);
    // The sale in hand already counts the rice just sold, though the database has not received it.
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL], 80_brl);
    EXPECT_EQ(sale.gridOf(sale.items[1]).value()[GIV_CODIGO], shirt);
    // The item waits for the sale's next save of another kind; the database holds the sale as it was before it.
    EXPECT_THAT(storedSales(), ElementsAre(before));
    // A header save also takes along the waiting item, so the database now equals the sale in
    // hand.
    current().saveHeader(Venda(sale.header).set(VEN_OBSERVACAO1, u"ENTREGAR"_s));
    const RegistroVenda saved = current().sale();
    EXPECT_THAT(storedSales(), ElementsAre(saved));
    EXPECT_EQ(current().nextNumber(), u"000002"_s);

    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    EXPECT_TRUE(current().sale() == saved);
    // The sale read back is still open, and a new one may not begin beside it.
    EXPECT_THAT(support::thrownMessage([&] { openSale(); }), Has(u"não foi encerrado"_s));
    EXPECT_THAT(logged, IsEmpty());
}

TEST_F(CurrentSale, ItemsSavedAloneReachTheDatabaseInFewTransactions)
{
    // A sale just begun waits in the local files with its items, where the numbering finds its number.
    openSale();
    const auto storedItems = [&] { return storedSales().at(0).items.size(); };
    // Fills the allowance of waiting items exactly. The database still knows nothing of the sale,
    // yet the next number is already 2, which the local files alone can tell.
    for (int item = 0; item < VendaAtual::itemsAheadAtMost; ++item)
        sell(rice);
    EXPECT_THAT(storedSales(), IsEmpty());
    EXPECT_EQ(current().nextNumber(), u"000002"_s);
    // One item beyond the allowance sends the header and all the items together.
    sell(shirt);
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
    EXPECT_EQ(dm->Valor_Gerador(GEN_VEN_CONTADOR), 2);

    // An item cancelled, and one sold after it, wait too; whatever reads the sale there brings them first.
    current().edit([](RegistroVenda& sale) { sale.items.back().set(ITV_CANCELADO, u"S"_s); });
    sell(rice);
    // The rice just sold is missing here: the database holds the allowance plus the shirt, one
    // item fewer than the sale in hand.
    EXPECT_EQ(storedItems(), VendaAtual::itemsAheadAtMost + 1);
    current().requireStored();
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));

    // After a restart the database's state is not known, and the next save stores the sale whole.
    sell(rice);
    // The rice before this restart was saved to the local files alone. The single item sold after
    // it must therefore bring that one to the database as well, and not just itself.
    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    sell(rice);
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
    sell(rice);
    closeSale(300_brl);
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
}

TEST_F(CurrentSale, KeepsOneRowPastMidnight)
{
    clock.set(DateTime(2027, 3, 5, 23, 59, 59));
    openSale();
    // Moves the clock to 00:00:59 on 6 March with the sale still open. The date of issue belongs
    // to the sale's key, so taking the new day at a later save would leave a second header in the
    // database.
    clock.advance(std::chrono::minutes(1));
    sell(rice);
    closeSale(10_brl);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);

    const std::vector<RegistroVenda> stored = storedSales();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].header[VEN_DT_EMISSAO], DateTime(2027, 3, 5));
    EXPECT_EQ(stored[0].items.size(), 1);
}

TEST_F(CurrentSale, ACancelledItemLeavesTheTotalsAndKeepsItsPlaceInTheCount)
{
    openFullSale();
    // The cancelled row stays in the sale under another number, `1001`, and its value leaves the
    // total of the items.
    current().edit(
        [](RegistroVenda& sale) { sale.items[0].set(ITV_CANCELADO, u"S"_s).set(ITV_CODIGO_IMP, u"1001"_s); });
    EXPECT_EQ(current().header()[VEN_VLR_ITENS], 50_brl);
    sell(rice);
    // Numbering counts rows and does not look for the highest number: two rows, one of them
    // cancelled, make the next one `0003`.
    EXPECT_EQ(current().sale().items.back()[ITV_CODIGO_IMP], u"0003"_s);

    // Closing up the numbers for a document hands each row the key of another.
    current().edit([](RegistroVenda& sale) {
        // The shirt moves from `0002` to `0001`, and the rice from `0003` to the `0002` just left
        // free. Written row by row in an unlucky order, the rice would meet the shirt's old key.
        sale.items[1].set(ITV_CODIGO_IMP, u"0001"_s);
        sale.items[2].set(ITV_CODIGO_IMP, u"0002"_s);
    });
    current().requireStored();
    const std::vector<ItemVenda> stored = storedSales().at(0).items;
    // Compared in any order, since the new numbers may change the order in which the rows are read
    // back.
    EXPECT_THAT(stored, testing::UnorderedElementsAreArray(current().sale().items));
}

TEST_F(CurrentSale, ARefusedSaveChangesNothing)
{
    openFullSale();
    const RegistroVenda before = current().sale();
    // Two faults of different weight in one edit: dropping an item is allowed, repeating a card's
    // key is not. The refusal has to bring the item back too.
    EXPECT_THROW(current().edit([](RegistroVenda& sale) {
        sale.items.pop_back();
        sale.cards.push_back(sale.cards.front());
    }),
                 KeyViolation);
    // Here the edit itself is good, and the extra statement in the same transaction fails. The new
    // series must then stay out of the database, the local files and the sale in hand.
    EXPECT_THROW(current().editOnline([](RegistroVenda& sale) { sale.header.set(VEN_SERIE, u"P1"_s); },
                                      [](Transaction& transaction) { transaction.execute(u"DELETE FROM NOWHERE"_s); }),
                 DatabaseError);

    EXPECT_TRUE(current().sale() == before);
    EXPECT_THAT(storedSales(), ElementsAre(before));
    // Reading the sale again shows that the local files were not changed by the refused edits
    // either.
    restart();
    current().XML_Venda_Ler();
    EXPECT_TRUE(current().sale() == before);
}

TEST_F(CurrentSale, HeldEditsAreSavedTogetherBeforeAnyOtherSaveAndAtTheHoldsEnd)
{
    openFullSale();
    // Two edits in a row, as a payment in two forms makes them. Outside a hold, each would be a
    // save of its own.
    const auto pay = [&](Currency cash, Currency ticket) {
        current().edit([&](RegistroVenda& sale) { sale.header.set(VEN_VLR_DINHEIRO, cash); });
        current().edit([&](RegistroVenda& sale) { sale.header.set(VEN_VLR_TICKET, ticket); });
    };
    // Each of these must save the held edits and end the hold, including an online edit and a
    // batch that change nothing themselves.
    const struct {
        const char* name;
        std::function<void()> save;
    } saves[] = {
        {"saveHeld", [&] { current().saveHeld(); }},
        {"editOnline", [&] { current().editOnline([](RegistroVenda&) {}); }},
        {"batch", [&] { current().batch([] {}); }},
    };
    Currency cash = 1_brl;
    for (const auto& save : saves) {
        const VendaAtual::HeldEdits held(current());
        const RegistroVenda before = current().sale();
        pay(cash, 2_brl);
        // A held edit is visible at once in the sale in hand, while the database still has the
        // sale from before it.
        EXPECT_EQ(current().header()[VEN_VLR_DINHEIRO], cash) << save.name;
        EXPECT_THAT(storedSales(), ElementsAre(before)) << save.name;
        save.save();
        EXPECT_EQ(storedSales().at(0).header[VEN_VLR_DINHEIRO], cash) << save.name;
        // The hold is over: the next edit is saved at once.
        pay(cash, 3_brl);
        EXPECT_THAT(storedSales(), ElementsAre(current().sale())) << save.name;
        // A new amount for each pass, 1.00, 2.00 and 3.00, so that a value left by the pass before
        // cannot satisfy the check.
        cash += 1_brl;
    }
    {
        // Nothing asks for a save in this block, so it falls to the end of the hold.
        const VendaAtual::HeldEdits held(current());
        pay(9_brl, 4_brl);
    }
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
    const RegistroVenda stored = current().sale();

    // Saved to the local files alone, the edits reach the database with the next save that does, or when it must.
    const struct {
        const char* name;
        std::function<void()> level;
    } levellings[] = {
        {"edit", [&] { current().edit([](RegistroVenda& sale) { sale.header.set(VEN_VLR_TROCO, 1_brl); }); }},
        {"requireStored", [&] { current().requireStored(); }},
    };
    for (const auto& levelling : levellings) {
        const RegistroVenda before = storedSales().at(0);
        {
            const VendaAtual::HeldEdits held(current());
            pay(cash, 5_brl);
            // The edits are in the files from here on, so the end of the hold has nothing left to
            // save and the database stays as it was.
            current().saveHeldLocally();
        }
        EXPECT_THAT(storedSales(), ElementsAre(before)) << levelling.name;
        levelling.level();
        EXPECT_THAT(storedSales(), ElementsAre(current().sale())) << levelling.name;
        cash += 1_brl;
    }
    const RegistroVenda last = current().sale();
    EXPECT_NE(last, stored);
    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    EXPECT_TRUE(current().sale() == last);
}

TEST_F(CurrentSale, TheDatabaseRequiredTakesTheSaleAsSavedAndHeldEditsStayHeld)
{
    openFullSale();
    const auto pay = [&](Currency cash) {
        current().edit([&](RegistroVenda& sale) { sale.header.set(VEN_VLR_DINHEIRO, cash); });
    };
    // Two ways to leave the database behind: an item saved alone, and an edit made in the local
    // files on purpose.
    const struct {
        const char* name;
        std::function<void()> save;
    } behind[] = {
        {"an item", [&] { sell(rice); }},
        {"a card's row",
         [&] {
             current().editLocally([](RegistroVenda& sale) {
                 sale.tef.push_back(TransacaoTEF().set(TEF_CONTADOR, 99).set(TEF_012_NSU, u"000123"_s));
             });
         }},
    };
    Currency cash = 1_brl;
    for (const auto& save : behind) {
        save.save();
        const RegistroVenda saved = current().sale();
        EXPECT_THAT(storedSales(), Not(ElementsAre(saved))) << save.name;
        {
            const VendaAtual::HeldEdits held(current());
            pay(cash);
            // The database receives the sale as last saved, with the item or the card's row but
            // without the payment. Storing the held payment here would save an edit that its hold
            // still covers.
            current().requireStored();
            EXPECT_THAT(storedSales(), ElementsAre(saved)) << save.name;
            // Still held: the commit before the send saves them to the files alone.
            pay(cash + 1_brl);
            current().saveHeldLocally();
            EXPECT_THAT(storedSales(), ElementsAre(saved)) << save.name;
        }
        // The payment was saved to the files during the hold, so now it does belong to the saved
        // sale and is stored.
        current().requireStored();
        EXPECT_THAT(storedSales(), ElementsAre(current().sale())) << save.name;
        EXPECT_EQ(current().header()[VEN_VLR_DINHEIRO], cash + 1_brl) << save.name;
        // A pass uses two amounts, `cash` and `cash + 1`, so a step of two keeps them new: 1.00
        // and 2.00, then 3.00 and 4.00.
        cash += 2_brl;
    }
    const RegistroVenda last = current().sale();
    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    EXPECT_TRUE(current().sale() == last);
}

TEST_F(CurrentSale, MovesToACancelledSeriesAndGivesItsNumberBack)
{
    openFullSale();
    // The series is part of the key, so the move has to carry every row of the sale with it. The
    // count below finds no item left under `001`.
    current().editOnline(
        [](RegistroVenda& sale) { sale.header.set(VEN_SERIE, u"P1"_s).set(VEN_VENDA_CANCELADA, u"S"_s); });
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
    EXPECT_EQ(dm->read().count(ITV_SERIE_CUPOM == u"001"_s), 0);

    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    dm->giveSaleNumberBack(1);
    // The second call must change nothing: number 1 is offered next, as after the first.
    dm->giveSaleNumberBack(1);
    EXPECT_EQ(current().nextNumber(), u"000001"_s);
    // A delivered sale that was cancelled takes nothing from the stock.
    EXPECT_EQ(stockOf(rice), 100_brl);
}

TEST_F(CurrentSale, NeverOverwritesAnotherSaleThatHasItsNumber)
{
    openFullSale();
    closeSale(20_brl);
    local->Atualiza_Retaguarda();
    const std::vector<RegistroVenda> before = storedSales();

    // Begins another sale under the number of one already stored. Storing it has to fail, since
    // replacing the rows would lose the earlier sale.
    current().begin(local->newHeader(u"000001"_s));
    EXPECT_THROW(current().requireStored(), DatabaseError);
    EXPECT_EQ(storedSales(), before);
}

TEST_F(CurrentSale, ANumberThatOnlyTheLocalFilesKnowIsNotGivenAgain)
{
    const Venda header = local->newHeader(current().nextNumber());
    // An absent file stands in for an unreachable database, so the sale is begun and closed in the
    // local files alone. The number was asked for beforehand.
    const QString database = std::exchange(station.database, root.path(u"absent.fdb"_s));
    current().begin(header);
    closeSale({});
    station.database = database;
    // The database is back but holds no sale 1, so the 2 can come from nothing but the local
    // files.
    EXPECT_EQ(current().nextNumber(), u"000002"_s);
}

TEST_F(CurrentSale, AReissueCopiesEveryRowAndIsBookedOnce)
{
    openFullSale();
    Venda first = current().header();
    first.set(VEN_VLR_DINHEIRO, 20_brl);
    // The first header closes the old sale, and the second opens its copy under number 2 with
    // emission type 9. Both sales then hold the same items and payments, which must not be booked
    // twice.
    current().reissue(Venda(first).set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_NR_CCF, u"2"_s),
                      Venda(first).set(VEN_NUMERO, u"000002"_s).set(VEN_TPEMIS, 9));

    restart();
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    current().XML_Venda_Ler();
    ASSERT_TRUE(current().isOpen());
    EXPECT_EQ(current().header()[VEN_NUMERO], u"000002"_s);
    closeSale(20_brl);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);

    const std::vector<RegistroVenda> stored = storedSales();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(allRows(stored[0]).size(), 8);
    EXPECT_EQ(allRows(stored[1]).size(), 8);
    // The stock falls from 100 to 98 and the cash is 20.00. Booking both sales would give 96 and
    // 40.00.
    EXPECT_EQ(stockOf(rice), 98_brl);
    EXPECT_EQ(local->moveCash(), 20_brl);
    EXPECT_EQ(current().nextNumber(), u"000003"_s);
}

TEST_F(CurrentSale, RowsLostWithTheirCopyComeBackFromTheDatabase)
{
    openFullSale();
    const RegistroVenda sale = current().sale();
    for (const QString& name : {u"ItensV"_s, u"Venda"_s}) {
        restart();
        // The file is cut to 100 bytes and its copy deleted, so nothing local can restore the rows
        // and the database has to supply them.
        ASSERT_TRUE(QFile::resize(localPath(name + u".cds"_s), 100));
        ASSERT_TRUE(QFile::remove(localPath(name + u".bac"_s)));
        ASSERT_TRUE(current().XML_Venda_Ler());
        EXPECT_TRUE(current().sale() == sale) << name;
        // Taking the message off the list leaves the next pass to find its own, with the other
        // file's name.
        EXPECT_THAT(shown.takeLast(), Has(name + u".cds está corrompido"_s));
    }
}

TEST_F(CurrentSale, AFileLostWhileItHeldNothingDoesNotStopOfflineSales)
{
    ASSERT_TRUE(current().XML_Venda_Ler());
    station.database = root.path(u"absent.fdb"_s);
    sellBySat();
    restart();
    // Both the file of instalments and its copy go, while the database cannot be reached. As no
    // instalment was in them, the sales that follow must not be stopped.
    ASSERT_TRUE(QFile::remove(localPath(u"Parcela.cds"_s)) && QFile::remove(localPath(u"Parcela.bac"_s)));
    for (int sale = 0; sale < 2; ++sale) {
        openSale();
        closeSale({});
    }
    EXPECT_EQ(current().localHeaders().size(), 2);
}

} // namespace

TEST_F(CurrentSale, SalesReadTogetherAreThoseReadOneByOne)
{
    openFullSale();
    const RegistroVenda full = storedSales().at(0);
    // More sales than one statement asks for, some with the same number in another series or on another day, and
    // one without any row beside its header.
    dm->write([&](Transaction& t) {
        // The numbers run from 500 to 559 and repeat: 1 and 61 both give `000501` in series `001`,
        // a day apart. A reader that matched rows by number alone would mix their items.
        for (int n = 1; n <= 120; ++n) {
            RegistroVenda sale = full;
            sale.header.set(VEN_NUMERO, platform::IntToStrZero(n % 60 + 500, 6))
                .set(VEN_SERIE, n % 3 ? u"001"_s : u"002"_s)
                .set(VEN_DT_EMISSAO, full.header[VEN_DT_EMISSAO] - std::chrono::days(n / 60))
                .set(VEN_IDENTIFICADOR, newIdentifier());
            if (n == 7)
                sale = RegistroVenda{sale.header};
            // The rows copied from `full` belong to its key, so they are stamped after the header
            // has its final number, series and date.
            stampKeys(sale);
            Incluir_Venda(t, sale);
        }
    });
    Transaction reading = dm->read();
    const std::vector<Venda> headers = reading.select<Venda>({}, {VEN_IDENTIFICADOR});
    // The 120 sales written here and the one that `openFullSale` left in the database.
    ASSERT_EQ(headers.size(), 121u);
    const std::vector<RegistroVenda> together = Seleciona_Vendas(reading, headers);
    ASSERT_EQ(together.size(), headers.size());
    // The sale read alone is the measure for the one read in the group. Comparing by position also
    // demands that the result follows the order of the headers given.
    for (size_t i = 0; i < headers.size(); ++i)
        EXPECT_EQ(together[i], Seleciona_Venda(reading, headers[i])) << headers[i][VEN_NUMERO].toStdString();
}

TEST_F(CurrentSale, TheSummaryMarksEveryRowThatLacksItsMarkAmongManySales)
{
    openFullSale();
    const RegistroVenda full = storedSales().at(0);
    std::vector<Venda> headers;
    // Over two registers and three days: one register's sales stand close together, the other's far apart. The sale
    // left out of the list, among the others, is not the summary's.
    const QString leftOut = u"000520"_s;
    dm->write([&](Transaction& t) {
        // Numbers 501 to 570. Every third sale goes to series `002`, so its numbers stand three
        // apart, and `n / 35` spreads the sales over three days, the last holding sale 70 alone.
        for (int n = 1; n <= 70; ++n) {
            RegistroVenda sale = full;
            sale.header.set(VEN_NUMERO, platform::IntToStrZero(n + 500, 6))
                .set(VEN_SERIE, n % 3 ? u"001"_s : u"002"_s)
                .set(VEN_DT_EMISSAO, full.header[VEN_DT_EMISSAO] - std::chrono::days(n / 35))
                .set(VEN_IDENTIFICADOR, newIdentifier());
            stampKeys(sale);
            // Marks the whole sale first. The lines after it then take single marks away, so each
            // gap is known: items in sales 3, 4 and 20, cards in 55 and 66, an instalment in 45
            // and a header in 61.
            LiberarVendaBanco(sale, u"S"_s);
            if (n == 3 || n == 4 || n == 20)
                sale.items.back().set(ITV_EXPORTOU_BD_CENTRALIZADO, u"N"_s);
            // Cleared, not set to `N`: the repair has to find a blank mark as well as a negative
            // one.
            if (n == 55 || n == 66)
                sale.cards.front().clear(MCA_EXPORTOU_BD_CENTRALIZADO);
            if (n == 45)
                sale.instalments.front().set(PAR_EXPORTOU_BD_CENTRALIZADO, u"N"_s);
            if (n == 61)
                sale.header.set(VEN_EXPORTOU_BD_CENTRALIZADO, u"N"_s);
            Incluir_Venda(t, sale);
            if (sale.header[VEN_NUMERO] != leftOut)
                headers.push_back(sale.header);
        }
    });
    ASSERT_TRUE(local->repairSummarySales(headers));
    Transaction reading = dm->read();
    // Of the three items without a mark, 3 and 4 were repaired and 20 remains, because `000520`
    // was not in the list. The bound above `000500` keeps out the open sale `000001`, whose rows
    // this test never marked.
    EXPECT_EQ(reading.count(ITV_EXPORTOU_BD_CENTRALIZADO != u"S"_s && ITV_NUMERO_CUPOM > u"000500"_s), 1);
    EXPECT_EQ(reading.count(ITV_EXPORTOU_BD_CENTRALIZADO != u"S"_s && ITV_NUMERO_CUPOM == leftOut), 1);
    EXPECT_EQ(reading.count(MCA_EXPORTOU_BD_CENTRALIZADO != u"S"_s && MCA_NUMERO_VENDA > u"000500"_s), 0);
    EXPECT_EQ(reading.count(PAR_EXPORTOU_BD_CENTRALIZADO != u"S"_s && PAR_NUMERO_VENDA > u"000500"_s), 0);
    // The header of sale 61 went into the list with its `N`, so the repair must mend the sale's
    // own row and not just those below it.
    EXPECT_EQ(reading.count(VEN_EXPORTOU_BD_CENTRALIZADO != u"S"_s && VEN_NUMERO > u"000500"_s), 0);
}
