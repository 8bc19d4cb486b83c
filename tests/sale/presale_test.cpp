// Sales from pre-sales and comandas, by the keys of the sale screen and the PV/DAV lookup.
#include "data/presale.h"
#include "data/sale/document_state.h"
#include "data/schema/upgrade.h"
#include "demo/rows.h"
#include "dialogs/pre_sale_lookup.h"
#include "history/cancellation.h"
#include "sale/payment/paying_lane.h"
#include "sale/presale/presale.h"
#include "servers/firebird_server.h"

#include <QElapsedTimer>

namespace {

using namespace demo::produto;

// A lane whose pre-sales are dated today. Each has two numbers: PRE_NUMERO, by which the tests
// read it back, and the PV/DAV number that the cashier types. The one typed as 123 is number 1.
class PreSales : public testing::Test, public PayingLane {
protected:
    PreSales(shop::Options options = {}) : PayingLane(std::move(options))
    {
        // Dated by the lane's own clock, because central() looks for a number together with that
        // day.
        g.DM.write([&](data::Transaction& central) { demo::insertPreSales(central, clock.today()); });
    }

    // Each call begins its own transaction, so it sees what the lane has committed since the last
    // one. It gives nothing when that day has no such pre-sale.
    std::optional<data::PreVenda> central(qint64 number)
    {
        return g.DM.beginCentral().find(PRE_NUMERO == number && PRE_DT_EMISSAO == clock.today().dateOnly());
    }

    // What follows the pick differs from case to case, so the messages and the next window are
    // left to the caller.
    void pickInLookup(const QString& typed)
    {
        cashier::pickPreSale(cashier, typed, [this] { snapshots(u"consulta-pre-venda"_s); });
    }
};

TEST_F(PreSales, APreSalePickedByItsNumberIsSoldPaidAndWrittenBack)
{
    openScreen();
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    snapshots(u"pagamento-pre-venda"_s);
    // Copied now, because the checks after the closing still need the number and series of this
    // sale when it is no longer the open one.
    const data::Venda copied = header();
    EXPECT_EQ(copied[VEN_NUMERO_PREVENDA], 1);
    EXPECT_EQ(copied[VEN_NR_PV_DAV], 123);
    EXPECT_EQ(copied[VEN_CODIGO_CLIENTE], demo::cliente::padaria.code);
    EXPECT_EQ(copied[VEN_CODIGO_VENDEDOR], demo::funcionario::vendedor.code);
    EXPECT_EQ(copied[VEN_VLR_DESCONTO], 5_brl);
    // Two of the shirts are M and three G: one row each.
    EXPECT_EQ(items().size(), 4);
    // With the discount of 5.00, the 228.00 of items leave 223.00 to pay, which the 300.00 typed
    // below covers.
    EXPECT_EQ(copied[VEN_VLR_ITENS], 228_brl);

    cashier.type(u"300"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    // The pre-sale is written back when the sale is released, so the central database is read only
    // after this.
    released();
    const auto pv = central(1);
    ASSERT_TRUE(pv);
    EXPECT_EQ((*pv)[PRE_NR_CUPOM], copied[VEN_NUMERO]);
    EXPECT_EQ((*pv)[PRE_SERIE_CUPOM], copied[VEN_SERIE]);
    EXPECT_EQ((*pv)[PRE_NR_IF], g.sessao.Identificador);

    // It is no longer offered.
    cashier.press(Qt::Key_F6);
    cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
    snapshots(u"consulta-pre-venda-faturada"_s);
    cashier.press(Qt::Key_F8);
}

TEST_F(PreSales, TheLookupAddsTheNewerColumnsThatTheCentralDatabaseLacksAndLogsEach)
{
    {
        // The block ends this transaction before the lane touches the table, and the commit makes
        // the columns really missing by then.
        data::Transaction central = g.DM.beginCentral();
        central.execute(u"ALTER TABLE PDV_PREVENDA DROP PRE_TICKET"_s);
        central.execute(u"ALTER TABLE PDV_PREVENDA DROP PRE_CNPJ_TRANSP"_s);
        central.commit();
    }
    openScreen();
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_EQ(header()[VEN_NR_PV_DAV], 123);

    // ElementsAre wants these two lines, in this order, and no third: a column that was not
    // missing must not be logged.
    const QStringList updates = log().filter(u"064 - Atualizou Banco Dados"_s);
    EXPECT_THAT(updates,
                testing::ElementsAre(
                    Has(u"064 - Atualizou Banco Dados  Campo: PRE_TICKET Tabela: PDV_PREVENDA BD do ZOZ Local"_s),
                    Has(u"064 - Atualizou Banco Dados  Campo: PRE_CNPJ_TRANSP Tabela: PDV_PREVENDA BD do ZOZ "
                        "Centralizado: "_s +
                        g.DM.paths().central)));
    // The pre-sale survived the upgrade, and the column that was dropped can be read again.
    const auto pv = central(1);
    ASSERT_TRUE(pv);
    EXPECT_EQ((*pv)[PRE_TICKET], QString());
}

TEST_F(PreSales, LettersAreNoNumber)
{
    openScreen();
    cashier.press(Qt::Key_F6);
    cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
    // The complaint comes from the typing itself; no key was pressed to look the number up.
    cashier.type(u"12A"_s);
    cashier.expectMessage(u"Código da Pré Venda/DAV inválido."_s);
    cashier.press(Qt::Key_F8);
}

TEST_F(PreSales, F3CopiesOnlyThePreSaleThatTheTypedNumberNamesOrARowPickedInTheList)
{
    // The list holds PV 123, PV 124 and DAV 200, in that order. `picks`: afterwards, down the list and back up.
    const struct {
        // An empty refusal means that F3 copies pre-sale 1. With nothing typed the first row is
        // taken, but a typed text that names no pre-sale is refused although the list still has a
        // row to offer. Moving through the list after typing 999 makes the row count instead.
        QString typed;
        bool picks;
        QString refusal;
    } cases[] = {
        {u"999"_s, false, u"A Pré Venda/DAV 999 não foi encontrada."_s},
        {u"12a"_s, false, u"A Pré Venda/DAV 12A não foi encontrada."_s},
        {u"1' OR '1'='1"_s, false, u"A Pré Venda/DAV 1' OR '1'='1 não foi encontrada."_s},
        {u""_s, false, {}},
        {u"123"_s, false, {}},
        {u"999"_s, true, {}},
    };
    openScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + (c.picks ? " and a pick" : ""));
        cashier.press(Qt::Key_F6);
        cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
        // One key at a time, as a person types, past the complaint of each text that is no number.
        for (const QChar key : c.typed) {
            cashier.type(key);
            // "12a" is complained of only once the letter is in, and "999" not at all, so the
            // message is looked for after each key and not required.
            if (cashier.message())
                cashier.expectMessage(u"Código da Pré Venda/DAV inválido."_s);
        }
        if (c.picks) {
            cashier::tabTo(cashier, u"dbg_PreVenda"_s);
            // Down and up again ends on the first row, PV 123. The move is what makes it a pick.
            cashier.press(Qt::Key_Down);
            cashier.press(Qt::Key_Up);
        }
        cashier.press(Qt::Key_F3);
        if (!c.refusal.isEmpty()) {
            cashier.expectMessage(c.refusal);
            cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
            cashier.press(Qt::Key_F8);
            EXPECT_FALSE(isSelling());
            // A refusal must leave no trace: no sale is opened, and the pre-sale is not reserved
            // for this station.
            EXPECT_TRUE((*central(1))[PRE_NR_IF].isEmpty());
            continue;
        }
        cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
        cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        EXPECT_EQ(header()[VEN_NUMERO_PREVENDA], 1);
        // Back from the payment to the items, where the copied sale is cancelled to make room for
        // the next case.
        cashier.press(Qt::Key_F3);
        cashier.expectWindow<sale::Tfrm_Venda>();
        cashier.press(Qt::Key_F9);
        giveManagerPassword();
        cashier.expectQuestion(u"será Cancelada"_s, true);
        cashier.expectMessage(u"com sucesso"_s);
        // Takes the station's name off the pre-sale again, so that the next case finds it as the
        // first one did.
        g.DM.write([&](data::Transaction& t) { t.update(PRE_NUMERO == 1, {PRE_NR_IF.to(QString())}); });
    }
}

TEST_F(PreSales, AnotherStationsReservationIsRefused)
{
    // A station's name in PRE_NR_IF with no sale number beside it is all that a reservation is.
    g.DM.write([&](data::Transaction& t) { t.update(PRE_NUMERO == 1, {PRE_NR_IF.to(u"CAIXA-02"_s)}); });
    openScreen();
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"Já ocorreu uma tentativa de faturamento dessa PV/DAV na máquina: CAIXA-02"_s);
    cashier.press(Qt::Key_F8);
    EXPECT_FALSE(isSelling());
}

TEST_F(PreSales, APrintedPreSaleNotConfirmedStaysOnItemEntryAndTakesNothingMore)
{
    openScreen();
    pickInLookup(u"124"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    ASSERT_TRUE(isSelling());
    // Unlike PV 123, this one does not go on to the payment, so the item entry is where further
    // items have to be kept out.
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_EQ(items().size(), 2);
    const QString bound = u"Este cupom já está vinculado a Pré Venda/DAV número 124. Operação Bloqueada."_s;
    cashier.enter(arroz.barcode);
    cashier.expectMessage(bound);
    // The block covers these keys as well as a scanned item; each gives the same message, and the
    // sale stays open with its two items.
    for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F12}) {
        cashier.press(key);
        cashier.expectMessage(bound);
    }
    EXPECT_EQ(items().size(), 2);
    EXPECT_TRUE(isSelling());
}

TEST_F(PreSales, ASaleWhoseOnlyItemWasCancelledTakesThePreSale)
{
    startSale();
    scan(arroz);
    // Cancelling the item leaves the sale open but with nothing live in it, which is the state
    // under test.
    askToCancelItem(u"1"_s);
    cashier.expectQuestion(u"será Cancelado"_s, true);
    cashier.expectMessage(u"foi cancelado com sucesso."_s);
    pickInLookup(u"123"_s);
    // No message about the test environment is expected here: it comes when a sale is opened, and
    // this one was open before the pick.
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_EQ(header()[VEN_NUMERO_PREVENDA], 1);
    EXPECT_EQ(header()[VEN_VLR_ITENS], 228_brl);
    // The cancelled rice is not among these: items() gives the live rows alone, four from the
    // pre-sale.
    EXPECT_EQ(items().size(), 4);

    // A live item still refuses it.
    cashier.press(Qt::Key_F3);
    cashier.expectWindow<sale::Tfrm_Venda>();
    cashier.press(Qt::Key_F6);
    cashier.expectMessage(u"Para Selecionar a Pré Venda/DAV, não pode haver itens informados no Cupom."_s);
    // The pre-sale must later name this sale, the one begun by hand before the pick.
    const QString sold = header()[VEN_NUMERO];
    openPayment();
    cashier.type(u"300"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    // 228.00 of items less the pre-sale's discount of 5.00; the rice that was cancelled adds
    // nothing.
    EXPECT_EQ(paidSale().header[VEN_VLR_TOTAL], 223_brl);
    EXPECT_EQ(central(1).value()[PRE_NR_CUPOM], sold);
}

TEST_F(PreSales, AnItemCancelledInThePreSaleTakesNoEqualItemWithItWhereEqualItemsShareARow)
{
    g.config.AgruparItens = true;
    // Two rice live, and one more that the pre-sale cancelled, of the same price.
    g.DM.write([&](data::Transaction& central) {
        // The second item becomes rice at the same price as the live rice, so with grouping on the
        // two would share a row, and cancelling it could take the live ones along.
        central.update(ITP_NR_PREVENDA == 1 && ITP_NR_ORDEM == 2,
                       {ITP_CODIGO_ITEM.to(arroz.code), ITP_VLR_UNITARIO.to(arroz.price), ITP_CANCELADO.to(u"S"_s)});
        // The beans that were the second item leave the totals and the discount goes, so that what
        // is copied matches the pre-sale to the cent.
        central.update(PRE_NUMERO == 1, {PRE_VLR_ITENS.to(228_brl - feijao.price), PRE_VLR_DESCONTO.to({}),
                                         PRE_VLR_TOTAL.to(228_brl - feijao.price)});
    });
    openScreen();
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_EQ(header()[VEN_VLR_ITENS], 228_brl - feijao.price);
    // A difference between the copied items and the pre-sale would show up here as a surcharge.
    EXPECT_EQ(header()[VEN_VLR_ACRESCIMO], 0_brl);
    // Kept in a variable because the iterator found below points into it.
    const auto live = items();
    const auto rice = std::ranges::find(live, arroz.code, [](const auto& item) { return item[ITV_CODIGO]; });
    ASSERT_NE(rice, live.end());
    // Three would mean that the cancelled rice was sold; fewer than two, that its cancelling took
    // live rice with it.
    EXPECT_EQ((*rice)[ITV_QTD], 2_brl);
}

TEST_F(PreSales, ARefusedItemCancelsTheSaleWithNoneOfThePreSale)
{
    g.DM.write([&](data::Transaction& central) {
        // A code that no product has makes the copy fail at its second item, when the sale is
        // already open.
        central.update(ITP_NR_PREVENDA == 1 && ITP_NR_ORDEM == 2, {ITP_CODIGO_ITEM.to(u"0000099999"_s)});
    });
    openScreen();
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.expectMessage(u"Produto não cadastrado"_s);
    cashier.expectMessage(u"O Cupom será cancelado. Ocorreu um erro ao processar os dados da Pré Venda/DAV."_s);
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    EXPECT_TRUE(items().empty());
    // The sale opened for the copy may stay in the local database, but only as cancelled.
    for (const data::Venda& sale : g.DM.read().select<data::Venda>())
        EXPECT_EQ(sale[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_THAT(logText(), Has(u"003 - ERRO PV/DAV: O Cupom será cancelado. Ocorreu um erro"_s));
}

TEST(PreSaleRules, AdjustmentsAndShares)
{
    using sale::adjustedToPreSale;
    // The result is the discount and the surcharge. Items that sum to 100.02 where the pre-sale
    // has 100.00 need 0.02 off; 99.97 needs 0.03 added.
    EXPECT_EQ(adjustedToPreSale({}, {}, 100.02_brl, 100_brl, true, true), std::pair(0.02_brl, Currency()));
    EXPECT_EQ(adjustedToPreSale({}, {}, 99.97_brl, 100_brl, true, true), std::pair(Currency(), 0.03_brl));
    // A difference is first taken out of a discount that is already there: 5.00 - 0.03 is 4.97,
    // with no surcharge. With both flags off, the next case keeps the 5.00 and adds 0.03.
    EXPECT_EQ(adjustedToPreSale(5_brl, {}, 99.97_brl, 100_brl, true, true), std::pair(4.97_brl, Currency()));
    EXPECT_EQ(adjustedToPreSale(5_brl, {}, 99.97_brl, 100_brl, false, false), std::pair(5_brl, 0.03_brl));
    // 0.004 is less than half a cent and adjusts nothing.
    EXPECT_EQ(adjustedToPreSale({}, {}, 100.004_brl, 100_brl, true, true), std::pair(Currency(), Currency()));
    EXPECT_EQ(sale::sharedByQuantity(1_brl, {2_brl, 3_brl}), (std::vector{0.4_brl, 0.6_brl}));
    // Each third of 1.00 is cut to 0.33, and the last share takes the cent left over, so the
    // shares still add up to the whole.
    EXPECT_EQ(sale::sharedByQuantity(1_brl, {1_brl, 1_brl, 1_brl}), (std::vector{0.33_brl, 0.33_brl, 0.34_brl}));
    // A typed number is filled with zeros to ten digits; a text with a letter gives no number at
    // all.
    EXPECT_EQ(data::typedPreSaleNumber(u"123"_s), u"0000000123"_s);
    EXPECT_FALSE(data::typedPreSaleNumber(u"12a"_s));
}

} // namespace

namespace {

// A comanda is an order in the back office that becomes a pre-sale in the central database when it
// is brought. Orders 7, 12, 30, 50 and 51 carry comandas of the same number, so the tests use one
// figure for both, the order's as a number and the comanda's as text.
class Comandas : public testing::Test, public PayingLane {
protected:
    /// A sale of that comanda alone.
    void sellComanda(const QString& comanda)
    {
        g.config.Comanda = true;
        openScreen();
        cashier::bringComanda(cashier, comanda);
        ASSERT_TRUE(isSelling());
    }

    /// F6 and that comanda, which the screen refuses with that message.
    void expectComandaRefused(const QString& comanda, const QString& message)
    {
        cashier.press(Qt::Key_F6);
        cashier.expectInput(u"Informe o Número da Comanda:"_s, comanda);
        cashier.expectMessage(message);
        EXPECT_FALSE(isSelling());
    }

    /// Where the company says that database is; a missing file is one that is down.
    void pointAt(data::Column<data::Empresa, QString> database, const QString& path)
    {
        change<data::Empresa>({}, {database.to(path)});
    }

    /// The comanda's imported pre-sale and its back office's order both name the sale.
    void expectBilled(qint64 order, const QString& sale)
    {
        // value() throws when there is no row, so this also fails for an order that was never
        // imported.
        EXPECT_EQ(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == order).value()[PRE_NR_CUPOM], sale);
        EXPECT_EQ(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == order).value()[PVE_NUMERO_CUPOM], sale);
    }

    /// The day and the time at which the restaurant table of comanda 7 was closed.
    std::pair<DateTime, DateTime> tableClosing()
    {
        // Table 5 belongs to order 7. Day and time are separate columns, and the pair lets a test
        // see that neither was written a second time.
        const auto table = g.DM.beginBackOffice().find(MRS_PK_MESARESTAURANTE_SAIDA == 5).value();
        return {table[MRS_DATA_FECHAMENTO], table[MRS_HORA_FECHAMENTO]};
    }

    /// Those comandas billed together.
    void groupComandas(const std::vector<QString>& comandas)
    {
        g.config.Comanda = true;
        g.config.AgruparComanda = true;
        openScreen();
        askGroup(comandas);
    }

    /// On the open sale screen, F6 and those comandas, to be billed together.
    void askGroup(const std::vector<QString>& comandas)
    {
        cashier.press(Qt::Key_F6);
        for (const QString& comanda : comandas)
            cashier.expectInput(u"Informe o Número da Comanda:"_s, comanda);
        // The empty entry ends the list; only then does the screen ask for the confirmation.
        cashier.expectInput(u"Informe o Número da Comanda:"_s, {});
        cashier.expectQuestion(u"Confirma a Emissão do NFC-e das Comandas Informadas ?"_s, true);
        cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    }

    /// Closes the open sale while the central database is gone: the sale ends owing its write-back. Gives what the
    /// operator was told; `restoreCentral` brings the database back.
    QString closeWithoutCentral(const QString& paid)
    {
        dropCentral();
        // This first F12 goes to the payment, which already complains of the missing database but
        // opens all the same. The second, after the amount, closes the sale.
        cashier.press(Qt::Key_F12);
        cashier.expectMessage(u"Erro ao Atualizar a Pré Venda/DAV "_s);
        cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        cashier.type(paid);
        cashier.press(Qt::Key_F12);
        released();
        return cashier.expectMessage(
            u"Não foi possível atualizar a Pré Venda/DAV desta venda. A venda foi concluída."_s);
    }

    void dropCentral()
    {
        // The path is kept first, because the next line puts a missing file in its place.
        central_ = g.DM.paths().central;
        pointAt(EMP_CAMINHO_BD_PDV_CENTRALIZADO, root.path(u"sumiu.fdb"_s));
    }
    void restoreCentral() { pointAt(EMP_CAMINHO_BD_PDV_CENTRALIZADO, central_); }

    /// Those comandas billed together while the central database is gone, which is back now. Gives the sale's number.
    QString closeGroupWithoutCentral(const std::vector<QString>& comandas, const QString& paid)
    {
        groupComandas(comandas);
        // Read while the sale is still open; after the closing, header() no longer speaks of it.
        const QString sold = header()[VEN_NUMERO];
        closeWithoutCentral(paid);
        restoreCentral();
        return sold;
    }

    /// The station's group rows of that order all name the sale.
    void expectGroupedIn(qint64 order, const QString& sale)
    {
        const auto rows = g.DM.beginCentral().select(AGR_PK_PREVENDA_VARESSO == order);
        // Without a row the loop below would pass without having checked anything.
        ASSERT_FALSE(rows.empty());
        for (const data::AgruparComanda& row : rows)
            EXPECT_EQ(row[AGR_NR_VENDA], sale) << row[AGR_NR_COMANDA];
    }

private:
    QString central_;
};

TEST_F(Comandas, AComandaBecomesASaleAndItsOrderAndTableAreClosed)
{
    sellComanda(u"7"_s);
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"7"_s);
    EXPECT_EQ(header()[VEN_VLR_ITENS], 36_brl);
    openPayment();
    cashier.type(u"50"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();

    data::Transaction backOffice = g.DM.beginBackOffice();
    // Billing the comanda reaches past the sale: the order gets the sale's number, and the
    // restaurant table that it was for is closed with today's date.
    const auto order = backOffice.find(PVE_PK_PREVENDA == 7);
    ASSERT_TRUE(order);
    EXPECT_FALSE((*order)[PVE_NUMERO_CUPOM].isEmpty());
    EXPECT_EQ(backOffice.find(MRS_PK_MESARESTAURANTE_SAIDA == 5).value()[MRS_DATA_FECHAMENTO], clock.today());

    // The order is billed: the comanda is free, and F6 stops as it does on a failure.
    EXPECT_THAT(logText().toStdString(), testing::Not(testing::HasSubstr("Ao processar PV.")));
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(u"COMANDA LIBERADA."_s);
    EXPECT_THAT(logText().toStdString(), testing::HasSubstr("001 - ERRO:   Ao processar PV."));
}

TEST_F(Comandas, AClosingWhoseCentralDatabaseIsGoneEndsAndTheComandaIsRefusedUntilTheNextReleaseWritesItBack)
{
    sellComanda(u"7"_s);
    const QString sold = header()[VEN_NUMERO];
    // Kept for the note written by hand further down, which must point at this same sale.
    const QString identifier = header()[VEN_IDENTIFICADOR];
    const QString told = closeWithoutCentral(u"50"_s);
    EXPECT_THAT(told.toStdString(), testing::HasSubstr("001 - ERRO:"));
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    EXPECT_THAT(logText().toStdString(), testing::HasSubstr("Erro ao atualizar a Pré Venda/DAV no Banco de Dados"));
    restoreCentral();
    // With one database missing, neither was written: the order counts as unbilled in both, and
    // only the station knows better.
    EXPECT_TRUE(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 7).value()[PRE_NR_CUPOM].isEmpty());
    EXPECT_TRUE(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == 7).value()[PVE_NUMERO_CUPOM].isEmpty());

    // The order is still open in the back office, but this station has billed it.
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(
        u"A PV/DAV selecionada já foi faturada na máquina: %1 NFC-e: %2"_s.arg(g.sessao.Identificador, sold));
    EXPECT_FALSE(isSelling());

    // The release of any later sale also delivers what an earlier one still owes.
    sellOneInCash();
    expectBilled(7, sold);
    const auto closed = tableClosing();
    EXPECT_EQ(closed.first, clock.today());
    // The note of the owed write-back goes once it is done, so it will not be tried for ever.
    EXPECT_EQ(g.DM.read().count<data::RetornoPreVenda>(), 0);
    // A crash between the write-back and the end of its note leaves the note: trying again changes nothing.
    data::RetornoPreVenda left;
    left.set(RPV_IDENTIFICADOR, identifier).set(RPV_DT_INCLUSAO, clock.now()).set(RPV_COMANDA, u"S"_s);
    g.DM.write([&](data::Transaction& database) { database.store(left); });
    // An hour later, a table closed a second time would get another closing time, and the
    // comparison below would show it.
    advance(std::chrono::hours(1));
    const qsizetype lines = log().size();
    // Stored is the answer even though there was nothing left to change; no line is logged, and
    // the note goes.
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    expectBilled(7, sold);
    EXPECT_EQ(tableClosing(), closed);
    EXPECT_EQ(log().size(), lines);
    EXPECT_EQ(g.DM.read().count<data::RetornoPreVenda>(), 0);
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(u"COMANDA LIBERADA."_s);
}

TEST_F(Comandas, F6AsksAgainWhetherTheShopTakesPreSalesUntilTheCentralDatabaseTells)
{
    const QString unanswered = u"Erro ao Verificar se o Estabelecimento trabalha com Pré Venda "_s;
    // Opens the screen with the central database gone and presses F6 once more. The same error
    // both times shows that the failure at the opening was not taken for an answer.
    const auto untilCentralIsBack = [&] {
        dropCentral();
        openScreen({unanswered});
        cashier.press(Qt::Key_F6);
        cashier.expectMessage(unanswered);
        EXPECT_FALSE(isSelling());
        restoreCentral();
    };

    untilCentralIsBack();
    cashier.press(Qt::Key_F6);
    cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
    cashier.press(Qt::Key_F8);
    // The first F8 closed the lookup and this one leaves the sale screen, which the next round
    // opens anew.
    cashier.press(Qt::Key_F8);

    // Without pre-sales F6 has nothing to bring, and once that is told it stays off.
    g.DM.write([](data::Transaction& central) { central.remove<data::PreVenda>({}); });
    untilCentralIsBack();
    // This press is the one that asks and learns that there are no pre-sales; from the next on,
    // the key is unavailable.
    cashier.press(Qt::Key_F6);
    cashier.pressUnavailable(Qt::Key_F6);
    cashier.press(Qt::Key_F8);

    // Comandas come whatever the central database holds.
    g.config.Comanda = true;
    untilCentralIsBack();
    cashier::bringComanda(cashier, u"7"_s);
    ASSERT_TRUE(isSelling());
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"7"_s);
}

TEST_F(Comandas, AClosingWhoseBackOfficeIsGoneEndsAndTheNextStartClosesTheOrderAndItsTable)
{
    sellComanda(u"7"_s);
    const QString sold = header()[VEN_NUMERO];
    // dropCentral looks after the central path alone, so the back office's is kept here by hand.
    const QString backOffice = g.DM.paths().backOffice;
    pointAt(EMP_CAMINHO_BD_RETAGUARDA, root.path(u"sumiu.fdb"_s));
    openPayment();
    cashier.type(u"50"_s);
    cashier.press(Qt::Key_F12);
    released();
    cashier.expectMessage(u"Não foi possível atualizar a Pré Venda/DAV desta venda. A venda foi concluída."_s);
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    pointAt(EMP_CAMINHO_BD_RETAGUARDA, backOffice);
    // The order is reachable again but still open, so the refusal that follows rests on what this
    // station knows of its own sales.
    EXPECT_TRUE(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == 7).value()[PVE_NUMERO_CUPOM].isEmpty());

    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(
        u"A PV/DAV selecionada já foi faturada na máquina: %1 NFC-e: %2"_s.arg(g.sessao.Identificador, sold));
    // No further sale is made: starting the program again is enough to deliver what is owed.
    crashAndReopen();
    expectBilled(7, sold);
    EXPECT_EQ(tableClosing().first, clock.today());
}

TEST_F(Comandas, AComandaWhoseSaleWasCancelledBeforeItsWriteBackComesAgain)
{
    sellComanda(u"7"_s);
    closeWithoutCentral(u"50"_s);

    // With this off, the cancellation asks for no password, and the first thing to answer is its
    // confirmation.
    g.config.SenhaCancelamentoVenda = false;
    history::Historico historico;
    const data::Venda sold = g.DM.read().find<data::Venda>().value();
    // The cancellation stops for a question and a justification, so it is started through the
    // cashier, who then answers both.
    cashier.start([&] { history::CancelarNFCe(g, historico, sold); });
    cashier.expectQuestion(u"será Cancelada. Confirma ?"_s, true);
    cashier.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    cashier.expectMessage(u"NFC-e Cancelada com Sucesso."_s);
    ASSERT_TRUE(data::isCancelled(data::documentState(g.DM.read().find<data::Venda>().value())));

    restoreCentral();
    // The write-back never happened, so only the sale itself could hold the comanda back, and a
    // cancelled sale does not.
    cashier::bringComanda(cashier, u"7"_s);
    EXPECT_TRUE(isSelling());
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"7"_s);
}

TEST_F(Comandas, AnOrderThatAnotherStationBroughtAndNeverBilledHoldsBackOnlyThatOrder)
{
    // Another station brought comanda 7, and its sale was cancelled.
    const QString here = g.sessao.Identificador;
    // Borrowing the other station's name for the import leaves its reservation on the order. No
    // sale is opened, just as if it had been cancelled.
    g.sessao.Identificador = u"CAIXA-B"_s;
    ASSERT_TRUE(data::PreSaleStore(g.DM).importComanda(u"7"_s, {}));
    g.sessao.Identificador = here;
    g.config.Comanda = true;
    openScreen();
    expectComandaRefused(u"7"_s, u"Já ocorreu uma tentativa de faturamento dessa PV/DAV na máquina: CAIXA-B"_s);

    // The back office's counter billed that order, and the comanda's card went to the next table.
    {
        data::Transaction backOffice = g.DM.beginBackOffice();
        // Order 7 is now billed and order 12 carries the card, so the same typed "7" leads to
        // another order.
        backOffice.update(PVE_PK_PREVENDA == 7, {PVE_NUMERO_CUPOM.to(u"000900"_s)});
        backOffice.update(PVE_PK_PREVENDA == 12, {PVE_COMANDA.to(u"7"_s)});
        backOffice.commit();
    }
    cashier::bringComanda(cashier, u"7"_s);
    ASSERT_TRUE(isSelling());
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"7"_s);
    // The reservation is held against the order, not against the comanda's number, so CAIXA-B's
    // mark on order 7 does not stop this one.
    EXPECT_EQ(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 12).value()[PRE_NR_IF], here);
}

TEST_F(Comandas, AServiceByTheHourIsSoldForItsHoursAndOneStillRunningIsRefused)
{
    g.config.Comanda = true;
    openScreen();
    expectComandaRefused(u"51"_s, u"Erro: Atenção. Comanda com serviço sem hora final definida."_s);
    // The refusal comes before anything is written: the running service left no imported pre-sale
    // behind.
    EXPECT_FALSE(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 51));

    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"50"_s);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    ASSERT_TRUE(isSelling());
    const auto imported = g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 50).value();
    // The item total is 50.00 in the pre-sale and in the group row alike; the discount of 5.00 is
    // not taken off here but reaches the sale's header.
    EXPECT_EQ(imported[PRE_VLR_ITENS], 50_brl);
    EXPECT_EQ(g.DM.beginCentral().find(AGR_PK_PREVENDA_VARESSO == 50).value()[AGR_VLR_TOTAL], 50_brl);
    const auto sold = items();
    const auto parking = std::ranges::find_if(
        sold, [](const data::ItemVenda& item) { return item[ITV_CODIGO] == demo::produto::estacionamento.code; });
    ASSERT_NE(parking, sold.end());
    // The service is sold by quantity: two hours are a quantity of 2.
    EXPECT_EQ((*parking)[ITV_QTD], 2_brl);
    EXPECT_EQ(header()[VEN_VLR_DESCONTO], 5_brl);
}

TEST_F(Comandas, ThreeCourtesiesCloseAtOnceOnAccount)
{
    groupComandas({u"40"_s, u"41"_s, u"42"_s});
    snapshots(u"comandas-cortesia"_s);
    // No payment window in between: with nothing to collect from the customer, the sale closes and
    // the screen is back at the items.
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    EXPECT_FALSE(isSelling());
    const auto stored = g.DM.read().select<data::Venda>();
    ASSERT_EQ(stored.size(), 1);
    const data::Venda& sale = stored.front();
    EXPECT_EQ(sale[VEN_CORTESIA], u"S"_s);
    EXPECT_EQ(sale[VEN_VLR_ITENS], 23.58_brl);
    // In the fiscal document, payment type 05 is store credit.
    EXPECT_THAT(documents().value(0), Has(u"<tPag>05</tPag>"_s));
    for (const data::AgruparComanda& row : g.DM.beginCentral().select<data::AgruparComanda>())
        EXPECT_EQ(row[AGR_NR_VENDA], sale[VEN_NUMERO]) << row[AGR_NR_COMANDA];
}

TEST_F(Comandas, TheBackOfficesLongerTextsAreCutToTheirColumns)
{
    const QString name = u"RESTAURANTE E LANCHONETE DO SEU JOAQUIM DA SILVA X"_s;
    const QString street = u"AVENIDA DOUTOR JOAQUIM NABUCO DE ARAUJO 1234 FUNDO"_s;
    // The texts must be longer than the columns for the cut to show: of 50 characters the name
    // keeps 45 and the street 40.
    ASSERT_EQ(name.size(), 50);
    ASSERT_EQ(street.size(), 50);
    {
        data::Transaction backOffice = g.DM.beginBackOffice();
        backOffice.update(PVE_PK_PREVENDA == 7, {PVE_NOME_CLIENTE.to(name), PVE_ENDERECO_CLIENTE.to(street)});
        backOffice.commit();
    }
    sellComanda(u"7"_s);
    const auto imported = g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 7).value();
    EXPECT_EQ(imported[PRE_NOME_CLIENTE], name.left(45));
    EXPECT_EQ(imported[PRE_ENDERECO_CLIENTE], street.left(40));
}

TEST_F(Comandas, AQuotedComandaIsOnlyNotFound)
{
    g.config.Comanda = true;
    openScreen();
    cashier.press(Qt::Key_F6);
    // The whole text, quote included, is looked up as a comanda's number and matches none; the
    // eight orders counted below are all still there.
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7'; DELETE FROM RTG_PREVENDA"_s);
    cashier.expectMessage(u"COMANDA LIBERADA."_s);
    EXPECT_EQ(g.DM.beginBackOffice().count<data::PedidoRetaguarda>(), 8);
}

TEST_F(Comandas, GroupedComandasMakeOneSale)
{
    groupComandas({u"12"_s, u"7"_s, u"30"_s});
    ASSERT_TRUE(isSelling());
    // The order is that of the texts, not of typing or of the numbers: entered as 12, 7, 30, they
    // sort as "12", "30", "7".
    EXPECT_EQ(g.venda.ComandasAgrupadas, u"12-30-7"_s);
    // A grouping that went through is no failure.
    EXPECT_THAT(logText().toStdString(), testing::Not(testing::HasSubstr("Ao processar PV.")));
    snapshots(u"comandas-agrupadas"_s);
    openPayment();
    cashier.type(u"200"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    const auto rows = g.DM.beginCentral().select<data::AgruparComanda>();
    // One row for each comanda. A row that no sale has billed yet holds "0" as its sale number.
    ASSERT_EQ(rows.size(), 3);
    for (const data::AgruparComanda& row : rows)
        EXPECT_NE(row[AGR_NR_VENDA], u"0"_s);
}

TEST_F(Comandas, AGroupingThatCannotReadItsNextComandaCancelsTheSaleAndBillsNone)
{
    g.config.Comanda = true;
    g.config.AgruparComanda = true;
    openScreen();
    cashier.press(Qt::Key_F6);
    for (const QString& comanda : {u"12"_s, u"30"_s})
        cashier.expectInput(u"Informe o Número da Comanda:"_s, comanda);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, {});
    cashier.expectQuestion(u"Confirma a Emissão do NFC-e das Comandas Informadas ?"_s, true);
    // The central database goes away as the sale opens for the first comanda, whose items are read already.
    const data::DatabasePaths paths = g.DM.paths();
    // Waits for the message without answering it. The import stands still behind it, which gives a
    // fixed moment at which to take the database away.
    cashier.waitUntil([&] { return cashier.message().value_or(QString()).contains(u"HOMOLOGAÇÃO"_s); });
    // Only the central path changes; the back office stays reachable, so the failure can come from
    // the central database alone.
    g.DM.adoptPaths(data::Empresa()
                        .set(EMP_CAMINHO_BD_PDV_CENTRALIZADO, root.path(u"sumiu.fdb"_s))
                        .set(EMP_CAMINHO_BD_RETAGUARDA, paths.backOffice));
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    cashier.expectMessage(u"O Cupom será cancelado. Ocorreu um erro ao processar os dados da Pré Venda/DAV."_s);
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    // Put back before the checks, which read both databases themselves.
    g.DM.adoptPaths(data::Empresa()
                        .set(EMP_CAMINHO_BD_PDV_CENTRALIZADO, paths.central)
                        .set(EMP_CAMINHO_BD_RETAGUARDA, paths.backOffice));
    ASSERT_TRUE(data::isCancelled(g.DM.read().find<data::Venda>().value()));
    // The first comanda counts too: its items had been read, but the sale that would have billed
    // it is cancelled.
    for (const qint64 order : {12, 30}) {
        SCOPED_TRACE(order);
        EXPECT_TRUE(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == order).value()[PRE_NR_CUPOM].isEmpty());
        EXPECT_TRUE(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == order).value()[PVE_NUMERO_CUPOM].isEmpty());
    }
}

TEST_F(Comandas, AGroupedSaleCutShortByACrashBillsOnlyTheComandasThatItHolds)
{
    groupComandas({u"12"_s});
    ASSERT_TRUE(isSelling());
    const QString sold = header()[VEN_NUMERO];
    // As a crash leaves a grouping of 12 and 30: both imported, the items of the first copied and the second's not.
    ASSERT_TRUE(data::PreSaleStore(g.DM).importComanda(u"30"_s, g.DMXML.vendaAtual.localHeaders()));
    crashAndReopen();
    // Set again after the restart, before the sale that was cut short is taken over.
    g.config.Comanda = true;
    g.config.AgruparComanda = true;
    takeOverSale();
    openPayment();
    cashier.type(u"100"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    expectBilled(12, sold);
    expectGroupedIn(12, sold);
    // Comanda 30 was imported beside the sale but none of its items were copied, so billing it
    // would close an order that nobody paid for.
    EXPECT_TRUE(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 30).value()[PRE_NR_CUPOM].isEmpty());
    EXPECT_TRUE(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == 30).value()[PVE_NUMERO_CUPOM].isEmpty());

    // Its comanda comes with the next grouping.
    askGroup({u"30"_s});
    // Its import still carries this station's name, which does not stop the same station from
    // bringing it again.
    EXPECT_TRUE(isSelling());
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"30"_s);
}

TEST_F(Comandas, AGroupedSaleThatOwesItsWriteBackLeavesTheNextSalesComandasAlone)
{
    const QString sold = closeGroupWithoutCentral({u"12"_s}, u"100"_s);

    // The next sale groups comanda 30, and something sends before it is closed.
    askGroup({u"30"_s});
    ASSERT_TRUE(isSelling());
    // This delivers the owed sale while the group rows of comanda 30 already exist. They must be
    // told apart by their sale, not taken as all that is pending.
    g.DMXML.Atualiza_Retaguarda();
    const auto pending = g.DM.beginCentral().find(AGR_PK_PREVENDA_VARESSO == 30).value();
    EXPECT_EQ(pending[AGR_NR_VENDA], u"0"_s);
    EXPECT_TRUE(g.DM.beginCentral().find(PRE_PK_PREVENDA_VARESSO == 30).value()[PRE_NR_CUPOM].isEmpty());
    EXPECT_TRUE(g.DM.beginBackOffice().find(PVE_PK_PREVENDA == 30).value()[PVE_NUMERO_CUPOM].isEmpty());
    // The owed sale's comanda is still its own.
    expectBilled(12, sold);
    expectGroupedIn(12, sold);
}

TEST_F(Comandas, EachComandaOfAGroupedSaleOwingItsWriteBackIsRefusedNamingItAndTheNextReleaseBillsThemAll)
{
    const QString sold = closeGroupWithoutCentral({u"12"_s, u"7"_s}, u"200"_s);
    ASSERT_EQ(g.DM.read().find<data::Venda>().value()[VEN_NR_COMANDA], u"7"_s);
    // One note for the whole sale, not one for each comanda.
    EXPECT_EQ(g.DM.read().count<data::RetornoPreVenda>(), 1);

    // The sale names only the last comanda that it copied; the first is refused as well.
    for (const QString& comanda : {u"12"_s, u"7"_s}) {
        SCOPED_TRACE(comanda.toStdString());
        cashier.press(Qt::Key_F6);
        cashier.expectInput(u"Informe o Número da Comanda:"_s, comanda);
        cashier.expectMessage(
            u"A PV/DAV selecionada já foi faturada na máquina: %1 NFC-e: %2"_s.arg(g.sessao.Identificador, sold));
        EXPECT_FALSE(isSelling());
    }

    sellOneInCash();
    // The single note has to lead to both orders, though the sale's header names only comanda 7.
    for (const qint64 order : {12, 7}) {
        SCOPED_TRACE(order);
        expectBilled(order, sold);
        expectGroupedIn(order, sold);
    }
    EXPECT_EQ(tableClosing().first, clock.today());
    EXPECT_EQ(g.DM.read().count<data::RetornoPreVenda>(), 0);
}

TEST_F(Comandas, AGroupedSaleOwingItsWriteBackIsBilledWholeByTheNextReleaseAlone)
{
    const QString sold = closeGroupWithoutCentral({u"12"_s, u"7"_s}, u"200"_s);

    // Unlike the test before, no comanda is asked for and no sale is made in between, so nothing
    // but this call can have billed the orders.
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    for (const qint64 order : {12, 7}) {
        SCOPED_TRACE(order);
        expectBilled(order, sold);
        expectGroupedIn(order, sold);
    }
    EXPECT_EQ(g.DM.read().count<data::RetornoPreVenda>(), 0);
}

TEST_F(Comandas, AGroupedNoteForARegisteredCustomerTakesItsAddressElseTheShops)
{
    // The shop is in 03104000, São Paulo (3550308), SP.
    const struct {
        qint64 comanda;
        QString cep, city, state, expectedCep, expectedCity;
    } cases[] = {
        {7, u"13015000"_s, u"3509502"_s, u"SP"_s, u"13015000"_s, u"3509502"_s},
        {12, {}, {}, {}, u"03104000"_s, u"3550308"_s},
    };
    g.config.Comanda = true;
    g.config.AgruparComanda = true;
    openScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedCep.toStdString());
        {
            data::Transaction backOffice = g.DM.beginBackOffice();
            // Code 2 has to be that of padaria, whose address record is changed further down; the
            // order then counts as a registered customer's.
            backOffice.update(PVE_PK_PREVENDA == c.comanda,
                              {PVE_CODIGO_CLIENTE.to(2), PVE_NOME_CLIENTE.to(demo::cliente::padaria.name),
                               PVE_CNPJ_CIC_CLIENTE.to(demo::cliente::padaria.document)});
            backOffice.commit();
        }
        // The same customer serves both cases: the first gives it a full address, the second
        // empties it, and the note falls back to the shop's.
        data::Cliente customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == demo::cliente::padaria.code).value();
        g.DMXML.CDS_CLIENTERESUMIDO.store(
            customer.set(CLR_ENDERECO_CEP, c.cep).set(CLR_ENDERECO_CODIGO_MUNICIPIO, c.city).set(CLR_ESTADO, c.state));
        askGroup({QString::number(c.comanda)});
        ASSERT_TRUE(isSelling());
        EXPECT_EQ(header()[VEN_ENDERECO_CEP], c.expectedCep);
        EXPECT_EQ(header()[VEN_ENDERECO_CODIGO_MUNICIPIO], c.expectedCity);
        EXPECT_EQ(header()[VEN_ENDERECO_UF], u"SP"_s);
        openPayment();
        cashier.type(u"100"_s);
        cashier.press(Qt::Key_F12);
        cashier.expectWindow<sale::Tfrm_Venda>();
        released();
        // Cut to the recipient's part, because the issuer's address uses the same tags and in the
        // second case has the very values expected.
        const QString recipient = documents().constLast().section(u"<dest>"_s, 1).section(u"</dest>"_s, 0, 0);
        EXPECT_THAT(recipient, Has(u"<CEP>%1</CEP>"_s.arg(c.expectedCep)));
        EXPECT_THAT(recipient, Has(u"<cMun>%1</cMun>"_s.arg(c.expectedCity)));
        EXPECT_THAT(recipient, Has(u"<UF>SP</UF>"_s));
    }
}

} // namespace

namespace {

// The same pre-sales with the shop in SAT mode, where the sale goes to a device and not to the
// authority's service.
struct PreSalesSat : PreSales {
    PreSalesSat() : PreSales(shop::satMode) {}
};

TEST_F(PreSalesSat, APreSaleIsSoldByTheDeviceAndWrittenBack)
{
    openScreen();
    pickInLookup(u"123"_s);
    // No message about the test environment comes first here, as it does for an NFC-e.
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    const data::Venda copied = header();
    EXPECT_EQ(copied[VEN_NUMERO_PREVENDA], 1);
    EXPECT_EQ(copied[VEN_VLR_DESCONTO], 5_brl);
    EXPECT_EQ(items().size(), 4);
    cashier.type(u"300"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    const auto pv = central(1);
    ASSERT_TRUE(pv);
    // Number and series are compared with the stored sale, not with the header copied before the
    // payment.
    const auto stored = g.DM.read().select<data::Venda>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ((*pv)[PRE_NR_CUPOM], stored.front()[VEN_NUMERO]);
    EXPECT_EQ((*pv)[PRE_SERIE_CUPOM], stored.front()[VEN_SERIE]);
    EXPECT_EQ((*pv)[PRE_NR_IF], g.sessao.Identificador);
    EXPECT_EQ(documents().size(), 1);
}

struct PreSalesOnServer : PreSales {
    PreSalesOnServer() : PreSales({.onServer = true}) {}
};

TEST_F(PreSalesOnServer, F6IsRefusedEachTimeTheServerIsDownAndWorksWhenItIsBack)
{
    openScreen();
    server->stop();
    // Twice, because the first refusal must neither switch the key off nor change what the second
    // one says.
    for (int time = 0; time < 2; ++time) {
        cashier.press(Qt::Key_F6);
        cashier.expectMessage(u"Opção não disponível o servidor ZOZ está Off-Line"_s);
    }
    EXPECT_FALSE(isSelling());
    server->start();
    // The screen stayed open all the while: the key works again without a restart.
    cashier.press(Qt::Key_F6);
    cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
    cashier.press(Qt::Key_F8);
    EXPECT_FALSE(isSelling());
}

// Built on the lane directly, because Comandas takes no options and this one needs its databases
// on a server that can be stopped.
struct ComandasOnServer : testing::Test, PayingLane {
    ComandasOnServer() : PayingLane({.onServer = true}) { g.config.Comanda = true; }

    // Gives all the rows of the order, so that a test can tell one import from none or from two.
    std::vector<data::PreVenda> importedFrom(qint64 order)
    {
        return g.DM.beginCentral().select(PRE_PK_PREVENDA_VARESSO == order);
    }
};

TEST_F(ComandasOnServer, AServerLostDuringAGroupedImportLeavesNothingHalfWritten)
{
    g.config.AgruparComanda = true;
    openScreen();
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"12"_s);
    // Stopped between two entries: comanda 12 is already accepted, and comanda 7 is the first to
    // need the missing server.
    server->stop();
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(u"Erro na função Seleciona Caminho Retaguarda O servidor do banco de dados não responde."_s);
    cashier.expectMessage(u"Erro ao realizar conexão com o Banco de Dados da Retaguarda. "_s);
    EXPECT_FALSE(isSelling());
    server->start();
    // Each comanda is imported as it is entered, so 12 stays in the central database. Of 7 neither
    // the pre-sale nor its group row may exist.
    EXPECT_EQ(importedFrom(12).size(), 1);
    EXPECT_TRUE(importedFrom(7).empty());
    EXPECT_TRUE(g.DM.beginCentral().select(AGR_PK_PREVENDA_VARESSO == 7).empty());
}

} // namespace

namespace {

using namespace std::chrono_literals;

/// A step ends within the client library's call limit of 20 s and the attempts to connect again that follow it: a
/// silent server is not waited for once for each connection.
constexpr auto mostWaited = 40s;

/// The databases' server stops answering (SIGSTOP) and answers again (SIGCONT).
class FrozenServer : public PreSales {
protected:
    FrozenServer(shop::Options options = {.onServer = true}) : PreSales(std::move(options)) {}
    // A test that stops at a failed assertion would otherwise leave the server's process
    // suspended.
    ~FrozenServer() override { thaw(); }

    // Lets a derived fixture freeze another server than the lane's own.
    virtual servers::FirebirdServer& frozen() { return *server; }
    void freeze()
    {
        // The pointer is kept because thaw also runs in the destructor, where a call to frozen()
        // would no longer reach a derived class.
        frozen_ = &frozen();
        frozen_->setFrozen(true);
        watch_.start();
    }
    /// How long it was frozen.
    std::chrono::milliseconds thaw()
    {
        // Gives zero when nothing is frozen, so the destructor can call it after a test that has
        // already thawed the server.
        if (!frozen_)
            return {};
        std::exchange(frozen_, nullptr)->setFrozen(false);
        return std::chrono::milliseconds(watch_.elapsed());
    }
    /// PV 123 copied and paid in cash, and the server frozen as the authority gets its document.
    void closeFreezingAtTheDocument()
    {
        openScreen();
        pickInLookup(u"123"_s);
        cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
        cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        cashier.type(u"300"_s);
        // The handler is set only now, with the sale ready to close. The databases go silent while
        // the document is being authorised, so that whatever must be stored after it meets the
        // frozen server.
        authority.onRequest([this](const authority::Request& request) {
            if (request.service == authority::Service::Authorisation && !isFrozen_.exchange(true))
                freeze();
        });
        cashier.press(Qt::Key_F12);
    }

private:
    // Stays true after the thaw, so that a later sale in the same test is authorised without a
    // second freeze. It is atomic because the request may be handled on another thread.
    std::atomic<bool> isFrozen_ = false;
    servers::FirebirdServer* frozen_ = nullptr;
    QElapsedTimer watch_;
};

TEST_F(FrozenServer, F6IsRefusedWithinTheCallLimitAndWorksOnceTheServerAnswers)
{
    openScreen();
    freeze();
    cashier.press(Qt::Key_F6);
    cashier.expectMessage(u"Opção não disponível o servidor ZOZ está Off-Line"_s);
    // The time runs from the freeze to this thaw, so it covers the whole refused step.
    EXPECT_LT(thaw(), mostWaited);
    EXPECT_FALSE(isSelling());
    cashier.press(Qt::Key_F6);
    cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
    cashier.press(Qt::Key_F8);
}

TEST_F(FrozenServer, AGroupedImportWritesNothingOfTheComandaAndLocksNothing)
{
    g.config.Comanda = true;
    g.config.AgruparComanda = true;
    openScreen();
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"12"_s);
    // Frozen, not stopped: the connections stay open and simply get no answer, so the import can
    // end only by running out of time.
    freeze();
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectMessage(u"Erro na função Seleciona Caminho Retaguarda O servidor do banco de dados não responde."_s);
    cashier.expectMessage(u"Erro ao realizar conexão com o Banco de Dados da Retaguarda. "_s);
    // Thawed before the checks, which need the same server to answer them.
    EXPECT_LT(thaw(), mostWaited);
    EXPECT_FALSE(isSelling());
    data::Transaction central = g.DM.beginCentral();
    EXPECT_EQ(central.select(PRE_PK_PREVENDA_VARESSO == 12).size(), 1);
    EXPECT_TRUE(central.select(PRE_PK_PREVENDA_VARESSO == 7).empty());
    EXPECT_TRUE(central.select(AGR_PK_PREVENDA_VARESSO == 7).empty());

    // The order that the frozen import had reached is free.
    cashier.press(Qt::Key_F6);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, u"7"_s);
    cashier.expectInput(u"Informe o Número da Comanda:"_s, {});
    cashier.expectQuestion(u"Confirma a Emissão do NFC-e das Comandas Informadas ?"_s, true);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    // Comanda 7 can be entered again and billed alone, so the interrupted import left neither a
    // reservation nor a lock on its order.
    ASSERT_TRUE(isSelling());
    EXPECT_EQ(header()[VEN_NR_COMANDA], u"7"_s);
}

TEST_F(FrozenServer, AClosingFrozenAfterIssuingEndsAndTheNextSaleWritesBack)
{
    closeFreezingAtTheDocument();
    // The document was issued, so the sale cannot be undone. The error concerns storing its
    // number, and the sale still ends.
    cashier.expectMessage(u"Erro ao gravar o número da última NFC-e emitida: 000001"_s);
    EXPECT_LT(thaw(), mostWaited);
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    // The sale waits in the local files, and its pre-sale with it.
    EXPECT_TRUE((*central(1))[PRE_NR_CUPOM].isEmpty());
    // Starting the next sale is enough to deliver the waiting one; it need not be paid.
    cashier.press(Qt::Key_F5);
    cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    const auto pv = central(1);
    EXPECT_EQ((*pv)[PRE_NR_CUPOM], u"000001"_s);
    EXPECT_EQ((*pv)[PRE_NR_IF], g.sessao.Identificador);
}

/// The central database alone is on the server; the station's own is embedded.
struct CentralServer {
    servers::FirebirdServer centralServer;
};

// CentralServer comes first among the bases so that its server is built before FrozenServer and
// destroyed after it: the destructor that thaws it still finds it there.
class FrozenCentral : public CentralServer, public FrozenServer {
protected:
    // The empty options replace the default that would put the station's own database on a server
    // too.
    FrozenCentral() : FrozenServer({})
    {
        // The embedded engine takes any password.
        g.config.SenhaBanco = centralServer.login().password;
        const QString path = root.path(u"central.fdb"_s);
        data::createDatabase(centralServer.address(path), centralServer.login());
        const data::Empresa company = data::Empresa()
                                          .set(EMP_CAMINHO_BD_PDV_CENTRALIZADO, centralServer.setting(path))
                                          .set(EMP_CAMINHO_BD_RETAGUARDA, g.DM.paths().backOffice);
        // The company's record is changed as well as the paths in use below, so that whatever
        // reads the record later finds the same central database.
        g.DM.write([&](data::Transaction& database) {
            database.update<data::Empresa>({}, {EMP_CAMINHO_BD_PDV_CENTRALIZADO.to(centralServer.setting(path))});
        });
        g.DM.adoptPaths(company);
        data::Transaction central = g.DM.beginCentral();
        // PreSales inserted its rows before the central database was moved, so the new one starts
        // without them.
        demo::insertPreSales(central, clock.today());
        central.commit();
    }
    servers::FirebirdServer& frozen() override { return centralServer; }
};

TEST_F(FrozenCentral, AWriteBackFrozenEndsTheSaleAndTellsThatItFailed)
{
    closeFreezingAtTheDocument();
    // The station's own database still answers, so the sale is stored and released as usual, and
    // only the write-back meets the silence.
    released();
    const QString told =
        cashier.expectMessage(u"Não foi possível atualizar a Pré Venda/DAV desta venda. A venda foi concluída."_s);
    EXPECT_LT(thaw(), mostWaited);
    EXPECT_THAT(told.toStdString(), testing::HasSubstr("001 - ERRO:"));
    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    EXPECT_THAT(logText().toStdString(), testing::HasSubstr("Erro ao atualizar a Pré Venda/DAV no Banco de Dados"));
    // Nothing half-written: the pre-sale stays this station's, unbilled, and this station refuses it as sold.
    const auto pv = central(1);
    // The reservation made at the pick stands, and the number and series were not written.
    EXPECT_TRUE((*pv)[PRE_NR_CUPOM].isEmpty());
    EXPECT_EQ((*pv)[PRE_NR_IF], g.sessao.Identificador);
    const auto stored = g.DM.read().select<data::Venda>();
    ASSERT_EQ(stored.size(), 1);
    const QString sold = stored.front()[VEN_NUMERO];
    // The central database calls the pre-sale unbilled, so this refusal comes from the station's
    // own stored sale, whose number it names.
    pickInLookup(u"123"_s);
    cashier.expectMessage(u"A PV/DAV selecionada já foi faturada na NFC-e: "_s + sold);
    cashier.press(Qt::Key_F8);

    // The next sale's release writes it back.
    sellOneInCash();
    EXPECT_EQ((*central(1))[PRE_NR_CUPOM], sold);
    EXPECT_EQ((*central(1))[PRE_SERIE_CUPOM], stored.front()[VEN_SERIE]);
}

} // namespace
