// A sale in each means of payment, from the scanned item to the printed coupon, in both fiscal modes.
#include "paying_lane.h"

using testing::ElementsAre;

namespace {

class Paying : public testing::TestWithParam<bool>, public PayingLane {
protected:
    Paying() : PayingLane({.shop = {.sat = GetParam()}}) {}

    /// The document's entry for a means of payment, by its code in each of the two layouts.
    void expectPayment(const QString& nfceCode, const QString& satCode, const QString& value)
    {
        // Looks at the first document only. If none was issued, value(0) gives an empty text and
        // the check fails without reading past the list.
        EXPECT_THAT(documents().value(0), Has(GetParam() ? u"<cMP>%1</cMP><vMP>%2</vMP>"_s.arg(satCode, value)
                                                         : u"<tPag>%1</tPag><vPag>%2</vPag>"_s.arg(nfceCode, value)));
    }
};

INSTANTIATE_TEST_SUITE_P(Mode, Paying, testing::Bool(), [](const auto& mode) { return mode.param ? "Sat" : "NFCe"; });

// Writes each instalment as its type, due date, value, document number, bank and agency, so that a
// whole plan can be compared as text.
QStringList instalmentsIn(const data::RegistroVenda& sale)
{
    QStringList rows;
    for (const data::ParcelaVenda& row : sale.instalments) {
        rows << u"%1 %2 %3 #%4 %5/%6"_s.arg(row[PAR_TIPO], row[PAR_DT_PARCELA].dateText(),
                                            QString::number(row[PAR_VLR_PARCELA].toDouble()),
                                            QString::number(row[PAR_NUMERO_CH]), row[PAR_BANCO], row[PAR_AGENCIA]);
    }
    // Sorted as text, so the order in the database does not matter. The day comes before the
    // month, which puts 03/06 ahead of 04/04 in the expected lists.
    rows.sort();
    return rows;
}

TEST_P(Paying, InCashShowsTheChangeWhileItIsTyped)
{
    ringUp(3);
    EXPECT_TRUE(cashier.find(u"lbl_Ambiente"_s).isVisible()) << "homologation is said in both modes";
    // The total and the change are read before F12, so they must follow the typing: 50 less 30
    // leaves 20.
    cashier.type(u"50"_s);
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"30,00"_s);
    EXPECT_EQ(cashier.text(u"dbedt_TotalTroco"_s), u"20,00"_s);
    cashier.press(Qt::Key_F12);

    // The amount expected is the cash handed over, before the change is taken off.
    const data::RegistroVenda sale = expectClosed(50_brl);
    EXPECT_EQ(sale.header[VEN_VLR_TROCO], 20_brl);
    EXPECT_EQ(sale.header[VEN_NATUREZA_OP], u"01"_s);
    EXPECT_EQ(sale.items.size(), 1);
    expectPayment(u"01"_s, u"01"_s, u"50.00"_s);
    EXPECT_THAT(documents().value(0), Has(u"<vTroco>20.00</vTroco>"_s));
}

TEST_P(Paying, ByCashChequeRecordsItsData)
{
    g.config.InformaDadosChVista = true;
    ringUp();
    put(u"VlrChVista"_s, u"100"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Dados do Cheque a Vista"_s);
    // Leaving the dialog with F9 does not close the sale; the next F12 asks for the cheque's data
    // again.
    cashier.press(Qt::Key_F9);
    cashier.expectMessage(u"Os Dados do Cheque a Vista devem ser informados."_s);

    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Dados do Cheque a Vista"_s);
    // Fills only the number and the bank, so F12 is refused until the agency is given.
    cashier.type(u"850\n1\n"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"devem ser informados!"_s);
    cashier.fill(u"dbedt_Agencia"_s, u"77"_s);
    snapshots(u"cash-cheque"_s);
    cashier.press(Qt::Key_F12);

    // The cheque takes the sale's date and its whole value, with the bank padded to three digits
    // and the agency to four.
    EXPECT_THAT(instalmentsIn(expectClosed(100_brl)), ElementsAre(u"02 05/03/2027 100 #850 001/0077"_s));
    expectPayment(u"02"_s, u"02"_s, u"100.00"_s);
}

TEST_P(Paying, ByOneCardRecordsItsOperator)
{
    g.config.PermiteMultiplosCartoes = false;
    ringUp();
    cashier.press(Qt::Key_F9);
    cashier.expectWindow(u"Tipo de Cartão"_s);
    // The line breaks move through the fields: 123 is the authorization and 7 the instalments, one
    // above this operator's maximum of 6. The 3 typed after the message must land in the same
    // field.
    cashier.fill(u"edt_Autorizacao"_s, u"123\n7\n"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"O Número de Parcelas não pode ser maior que: 6"_s);
    cashier.enter(u"3"_s);
    snapshots(u"card-operator"_s);
    cashier.press(Qt::Key_Return);

    const data::Venda header = expectClosed(0_brl).header;
    EXPECT_EQ(header[VEN_TIPO_CARTAO], demo::cartao::visaCredito.name);
    EXPECT_EQ(header[VEN_CODIGO_ADM_CARTAO], demo::cartao::visaCredito.code);
    // The authorization is stored padded with zeros to ten digits.
    EXPECT_EQ(header[VEN_NR_AUTORIZACAO_CARTAO], u"0000000123"_s);
    EXPECT_EQ(header[VEN_NR_PARCELAS], 3);
    expectPayment(u"03"_s, u"03"_s, u"100.00"_s);
}

TEST_P(Paying, BySeveralCardsNeedsTheWholeValueOnDifferentTypes)
{
    ringUp();
    cashier.press(Qt::Key_F9);
    cashier.expectWindow(u"Múltiplos Cartões"_s);
    addCard(1, u"60"_s, u"2"_s);
    // The second card of type 1 is refused, so only 60 and the 30 of type 3 count, and 90 is short
    // of 100.
    addCard(1, u"30"_s);
    cashier.expectMessage(u"Tipo de Cartão já informado."_s);
    addCard(3, u"30"_s);
    snapshots(u"several-cards"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"( 90,00 ) é menor que o Valor da Transação ( 100,00 )"_s);
    // F4 makes room for type 3 to be given again. With no value typed it takes what is left, 100 -
    // 60 = 40, and as nothing remains to be paid the focus goes to the confirm button.
    cashier.press(Qt::Key_F4);
    addCard(3, {});
    EXPECT_EQ(cashier.focused(), u"btn_Confirmar"_s);
    cashier.press(Qt::Key_F12);

    EXPECT_EQ(expectClosed(0_brl).cards.size(), 2);
    expectPayment(u"03"_s, u"03"_s, u"60.00"_s);
    expectPayment(u"04"_s, u"04"_s, u"40.00"_s);
}

TEST_P(Paying, ByTicket)
{
    ringUp();
    put(u"VlrTicket"_s, u"100"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Outras"_s);
    cashier.press(Qt::Key_Return);
    EXPECT_EQ(expectClosed(0_brl).header[VEN_TIPO_CARTAO], demo::cartao::valeAlimentacao.name);
    expectPayment(u"10"_s, u"99"_s, u"100.00"_s);
}

// The voucher of 120 for a sale of 100 gives 20 of change although no cash comes in, and the
// document shows the voucher's full value.
TEST_P(Paying, ByFreightVoucherMayGiveChange)
{
    g.config.ValeFrete = true;
    ringUp();
    put(u"VlrValeFrete"_s, u"120"_s);
    cashier.press(Qt::Key_F12);
    EXPECT_EQ(expectClosed(0_brl).header[VEN_VLR_TROCO], 20_brl);
    expectPayment(u"13"_s, u"13"_s, u"120.00"_s);
}

// The unnamed consumer has no right to an account, so F7 is refused until a customer is named;
// then it takes the whole 100.
TEST_P(Paying, OnAccountIsForARegisteredCustomer)
{
    ringUp();
    cashier.press(Qt::Key_F7);
    cashier.expectMessage(u"não Autorizada para o Cliente: 099000-CONSUMIDOR FINAL"_s);
    name(demo::cliente::ana);
    cashier.press(Qt::Key_F7);
    snapshots(u"payment-account"_s, {1024, 768});
    cashier.press(Qt::Key_F12);

    EXPECT_EQ(expectClosed(0_brl).header[VEN_VLR_CONTA_CORRENTE], 100_brl);
    EXPECT_EQ(g.DM.read().sum(CLR_VLR_SALDO, CLR_CODIGO == demo::cliente::ana.code), 1000_brl);
    expectPayment(u"05"_s, u"05"_s, u"100.00"_s);
}

// After F6 the 200 of goods cost 190, which the means cover exactly: 10 in a cash cheque, 50 in
// dated cheques, 100 in promissory notes and 30 in a boleto.
TEST_P(Paying, OnCreditKeepsTheInstalmentsOfEachKindApart)
{
    g.config.InformaDadosChVista = true;
    ringUp(20);
    // Read while the sale is open, because the promissory notes and the boleto carry the sale's
    // number as their document number.
    const qint64 number = header()[VEN_NUMERO].toLongLong();
    name(demo::cliente::padaria);
    cashier.press(Qt::Key_F6);
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"190,00"_s);
    put(u"VlrChVista"_s, u"10"_s);

    put(u"VlrChPre"_s, u"50"_s);
    cashier.press(Qt::Key_F8);
    typeDays(u"30\n60"_s);
    // The second cheque gets only its number; the expected rows show that it takes bank 237 and
    // agency 15 from the first.
    cashier.type(u"11\n\n\n\n237\n15\n"
                 "12\n\n\n\n"_s);
    snapshots(u"instalments"_s);
    cashier.type(u"\n\n"_s);
    cashier.press(Qt::Key_F12);

    put(u"VlrPromissoria"_s, u"100"_s);
    cashier.press(Qt::Key_F10);
    typeDays(u"30\n60\n90"_s);
    // Answering no keeps the instalments as they were generated from the days.
    cashier.expectQuestion(u"Deseja alterar as parcelas ?"_s, false);

    put(u"VlrBoleto"_s, u"30"_s);
    cashier.press(Qt::Key_F11);
    typeDays(u"10"_s);
    cashier.expectQuestion(u"Deseja alterar as parcelas ?"_s, false);
    snapshots(u"payment-credit"_s, {1024, 768});

    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Dados do Cheque a Vista"_s);
    cashier.type(u"9\n1\n2"_s);
    cashier.press(Qt::Key_F12);

    const auto owed = [&](const char* text) { return QString::fromLatin1(text) + u" #%1 /"_s.arg(number); };
    // The 60 expected in the drawer are the cheques, 10 + 50; notes and boleto are not counted. A
    // hundred in three parts gives 33.33 twice, and the last part takes the odd cent.
    EXPECT_THAT(instalmentsIn(expectClosed(60_brl)),
                ElementsAre(u"02 05/03/2027 10 #9 001/0002"_s, u"03 04/04/2027 25 #11 237/0015"_s,
                            u"03 04/05/2027 25 #12 237/0015"_s, owed("07 03/06/2027 33.34"),
                            owed("07 04/04/2027 33.33"), owed("07 04/05/2027 33.33"), owed("08 15/03/2027 30")));
    expectPayment(u"05"_s, u"99"_s, u"100.00"_s);
    expectPayment(u"15"_s, u"99"_s, u"30.00"_s);
}

TEST_P(Paying, MixedWithADiscountSharesItOverTheItems)
{
    // The prices add up to 100, so 10 of discount is 3.33 for each of the first two items, and the
    // last takes the remaining 3.34.
    const std::pair<demo::Product, Currency> goods[] = {
        {demo::produto::arroz, 33.33_brl}, {demo::produto::feijao, 33.33_brl}, {demo::produto::cafe, 33.34_brl}};
    for (const auto& [product, price] : goods)
        changeProduct(product, {ITR_VLR_VENDA.to(price)});
    startSale();
    for (const auto& [product, price] : goods)
        scan(product);
    openPayment();
    put(u"VlrDesconto"_s, u"10"_s);
    put(u"VlrDinheiro"_s, u"30"_s);
    put(u"VlrCartaoPOS"_s, u"40"_s);
    put(u"VlrTicket"_s, u"20"_s);
    // One F12 leads through the ticket's operator and then the cards before the sale closes.
    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Outras"_s);
    cashier.fill(u"edt_Autorizacao"_s, u"AB12"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow(u"Múltiplos Cartões"_s);
    addCard(3, {});
    cashier.press(Qt::Key_F12);

    const data::RegistroVenda sale = expectClosed(30_brl);
    const auto share = [](Currency value) {
        return testing::ResultOf([](const data::ItemVenda& item) { return item[ITV_VLR_DESCONTO_RATEIO]; }, value);
    };
    EXPECT_THAT(sale.items, ElementsAre(share(3.33_brl), share(3.33_brl), share(3.34_brl)));
    EXPECT_EQ(sale.header[VEN_VLR_TOTAL], 90_brl);
    // With a ticket and a card in one sale, the header names the ticket's operator.
    EXPECT_EQ(sale.header[VEN_TIPO_CARTAO], demo::cartao::valeAlimentacao.name);
    EXPECT_EQ(sale.header[VEN_NR_AUTORIZACAO_TICKET], u"AB12"_s);
    EXPECT_THAT(documents().value(0), Has(GetParam() ? u"<vCFe>90.00</vCFe>"_s : u"<vDesc>3.34</vDesc>"_s));
}

// F12 on the sale screen closes the courtesy at once, with its whole value on account.
TEST_P(Paying, ACourtesyGoesOnAccountWithoutTheScreen)
{
    startSale();
    scan(demo::produto::arroz);
    g.DMXML.vendaAtual.saveHeader(data::Venda(header()).set(VEN_CORTESIA, u"S"_s));
    cashier.press(Qt::Key_F12);
    EXPECT_FALSE(isSelling());
    expectPayment(u"05"_s, u"05"_s, u"10.00"_s);
}

TEST_P(Paying, ACourtesyWorthNothingNeedsNoPayment)
{
    for (const bool isWholeSale : {true, false}) {
        startSale();
        scan(demo::produto::arroz);
        g.DMXML.vendaAtual.saveHeader(data::Venda(header()).set(VEN_CORTESIA, data::yesNo(isWholeSale)));
        // The item's discount equals its price, so nothing is left to pay. When the whole sale is
        // a courtesy, F12 closes it from the sale screen; when only the item is, the payment
        // screen is passed without any payment.
        g.DMXML.vendaAtual.saveItem(items().front().set(ITV_CORTESIA, u"S"_s).set(ITV_VLR_DESCONTO, 10_brl));
        if (!isWholeSale)
            openPayment();
        cashier.press(Qt::Key_F12);
        cashier.expectWindow<sale::Tfrm_Venda>();
        EXPECT_FALSE(isSelling());
    }
    // A sale worth nothing still issues its document, one for each round.
    EXPECT_EQ(documents().size(), 2);
}

// The 50 are typed but not confirmed when the sale is cancelled with the manager's password. The
// sale stays stored and marked as cancelled, with no cash booked and no document issued.
TEST_P(Paying, CancellingBooksNoneOfTheTypedCash)
{
    ringUp(3);
    cashier.type(u"50"_s);
    cashier.press(Qt::CTRL | Qt::Key_F9);
    giveManagerPassword();
    cashier.expectQuestion(u"Confirma ?"_s, true);
    cashier.expectMessage(u"com sucesso"_s);

    cashier.expectWindow<sale::Tfrm_Venda>();
    EXPECT_FALSE(isSelling());
    EXPECT_EQ(paidSale().header[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(g.DMXML.moveCash(), 0_brl);
    EXPECT_THAT(documents(), testing::IsEmpty());
}

} // namespace
