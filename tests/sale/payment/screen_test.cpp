// The payment screen's keys, refusals and dialogs.
#include "data/schema/back_office.h"
#include "paying_lane.h"
#include "sale/tef/tef_screen.h"
#include "servers/firebird_server.h"

#include <QTreeWidget>

namespace {

// The lane is a second base class, so a test calls its helpers as its own. googletest builds a new
// fixture object for each test, so no test sees the sale identifier or the printout that another
// one kept.
class PaymentScreen : public testing::Test, public PayingLane {
protected:
    // Takes the field's name without its prefix "dbedt_", as `put` does. Open means enabled: a
    // field that is only out of focus still counts as open.
    bool isOpen(const QString& field) { return cashier.find(u"dbedt_"_s + field).isEnabled(); }

    /// Rings up 30,00 and has the card library approve a card for all of it.
    void chargeCard()
    {
        // The library is switched on and its dialogue queued before F6 needs them. The helper
        // stops once the dialogue is answered and expects no outcome, since some callers go on to
        // a rejection and others to a closed sale.
        g.config.TefDLL = true;
        network.set({.payments = {card_library::dialogue()}});
        ringUp(3);
        cashier.press(Qt::Key_F1);
        cashier.expectWindow<sale::Tfrm_TEF>();
        cashier.press(Qt::Key_F6);
        cashier::answerCardDialogue(cashier);
    }
};

TEST_F(PaymentScreen, F2PaysInCashAndASecondF12FindsNoSale)
{
    // Ten units of 10,00 make 100,00. No amount is typed: F2 alone takes the whole total as cash
    // and closes.
    ringUp();
    cashier.press(Qt::Key_F2);
    expectClosed(100_brl);
    cashier.pressUnavailable(Qt::Key_F12);
    cashier.expectMessage({});
    // Still one document, so the second F12 has issued nothing.
    EXPECT_EQ(documents().size(), 1);
}

TEST_F(PaymentScreen, AHeldEnterClosesNothing)
{
    // Enter goes down after the amount and stays down while F12 is pressed. The message is read
    // and its window is then expected to be standing, so a key that repeats must neither dismiss
    // it nor close the sale. Only after the release does F8 go on, and no document may exist.
    ringUp();
    cashier.type(u"100"_s);
    cashier.hold(Qt::Key_Return);
    cashier.press(Qt::Key_F12);
    EXPECT_THAT(cashier.message(), testing::Optional(Has(u"Tecle F12 para Finalizar o Cupom Fiscal."_s)));
    cashier.expectWindow(u"Mensagem"_s);
    cashier.release(Qt::Key_Return);
    cashier.press(Qt::Key_F8);
    EXPECT_THAT(documents(), testing::IsEmpty());
}

TEST_F(PaymentScreen, F9ChargesTheCardWithWhatTheCashLeaves)
{
    // Of 100,00 the cash takes 30,00, so the dialog must offer 70,00 for the card. F8 leaves it
    // without adding one.
    ringUp();
    cashier.type(u"30"_s);
    cashier.press(Qt::Key_F9);
    cashier.expectWindow(u"Múltiplos Cartões"_s);
    EXPECT_EQ(cashier.text(u"lbl_VlrTransacao"_s), u"70,00"_s);
    cashier.press(Qt::Key_F8);

    // 31,00 in cash beside the 70,00 for the card would be 1,00 too much, and a sale with a card
    // gives no change. The focus must return to the cash, where the cashier can correct it.
    put(u"VlrDinheiro"_s, u"31"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"Não é permitido Troco para Venda com Cartão."_s);
    EXPECT_EQ(cashier.focused(), u"dbedt_VlrDinheiro"_s);

    // 150,00 in cash exceeds the total by itself, so F9 is refused before its dialog opens. F2
    // then replaces the typed amount: the cash control gets 100,00, not 150,00.
    cashier.type(u"150"_s);
    cashier.press(Qt::Key_F9);
    cashier.expectMessage(u"Não é permitido Troco para Venda com Cartão."_s);
    cashier.press(Qt::Key_F2);
    expectClosed(100_brl);
}

TEST_F(PaymentScreen, ARefusedClosingOpensOnlyTheFieldsThatWereOpen)
{
    // Set before the payment opens, so that some fields are closed from the start. A refusal has
    // to hand the screen back as it was, not with every field enabled.
    g.config.Cheque = false;
    ringUp(5);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"O Valor recebido deve ser informado."_s);
    // One cent short of the 50,00 due, the closest amount that must still be refused.
    cashier.type(u"49,99"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"O total recebido está menor"_s);
    EXPECT_EQ(cashier.focused(), u"dbedt_VlrDinheiro"_s);
    for (const QString& field : {u"VlrChVista"_s, u"VlrCartao"_s, u"VlrChPre"_s})
        EXPECT_FALSE(isOpen(field)) << field;

    // The cash already covers the sale when F6 adds 50,00 on instalments. No customer is named, so
    // the closing is refused and F10 stays unavailable; `InstalmentsMustRiseAndAddUp` names one
    // first and gets the dialog.
    cashier.type(u"50"_s);
    cashier.press(Qt::Key_F6);
    cashier.type(u"50"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"Para vender no CREDIÁRIO"_s);
    cashier.pressUnavailable(Qt::Key_F10);
    cashier.expectMessage(u"Opção não disponível no momento."_s);
}

TEST_F(PaymentScreen, ARefusedValueVetoesEveryKeyButTheOneThatClears)
{
    // The sale is 50,00, so 60,00 on the POS card would need change. The value is filled in
    // without Enter: it is first checked when a key tries to leave the field, and F3 must then
    // fail to leave the screen.
    ringUp(5);
    cashier.fill(u"dbedt_VlrCartaoPOS"_s, u"60"_s);
    cashier.press(Qt::Key_F3);
    cashier.expectMessage(u"O Troco só é permitido"_s);
    EXPECT_EQ(cashier.focused(), u"dbedt_VlrCartaoPOS"_s);
    // The one key that gets past the refused value, because it throws the values away. Were it
    // vetoed too, the cashier could not clear the screen.
    cashier.press(Qt::CTRL | Qt::Key_F4);
    cashier.expectQuestion(u"todos os Valores digitados serão excluídos"_s, true);
    EXPECT_EQ(cashier.text(u"credt_TotalRecebido"_s), u"0,00"_s);

    put(u"VlrDinheiro"_s, u"20"_s);
    cashier.start([this] { cashier.front()->close(); });
    cashier.press(Qt::Key_F3);
    cashier.expectWindow<sale::Tfrm_Venda>();
    // The same sale is paid again after leaving the screen. The 20,00 typed before must not come
    // back with it.
    openPayment();
    EXPECT_EQ(cashier.text(u"dbedt_VlrDinheiro"_s), u"0,00"_s);
}

TEST_F(PaymentScreen, AManagerReleasesADiscountOnceForTheShowing)
{
    // The discount is checked on leaving its field. With the password withheld the focus stays
    // there, and another Enter asks again; a refusal is not remembered.
    ringUp();
    put(u"VlrDesconto"_s, u"10,02"_s);
    cashier.expectMessage(u"O desconto concedido não pode ultrapassar"_s);
    withholdManagerPassword();
    EXPECT_EQ(cashier.focused(), u"dbedt_VlrDesconto"_s);
    cashier.press(Qt::Key_Return);
    cashier.expectMessage(u"O desconto concedido não pode ultrapassar"_s);
    giveManagerPassword();
    EXPECT_THAT(logText(), Has(u"028 - Liberou a Venda com desconto"_s));

    // A higher discount than the one released now passes with no message, as the release covers
    // the rest of this showing. 100,00 less 12,55 leaves 87,45 to pay, so 100,00 in cash gives
    // 12,55 back.
    put(u"VlrDesconto"_s, u"12,55"_s);
    put(u"VlrDinheiro"_s, u"100"_s);
    EXPECT_EQ(cashier.text(u"dbedt_TotalTroco"_s), u"12,55"_s);
    snapshots(u"payment"_s, {1024, 768});
    snapshots(u"payment-wide"_s, {1920, 1080});
}

TEST_F(PaymentScreen, ItemDiscountsExcludeTheSalesAndTheCustomers)
{
    startSale();
    for (int unit = 0; unit < 3; ++unit)
        scan(demo::produto::sabonete);
    // This customer brings 5% off in `AStandingDiscountLeavesWithItsCustomer`. Here the products
    // already carry a discount, so the percentage must stay at 0,00, and the 0,50 typed for the
    // whole sale is refused as well: the total remains 10,01.
    openPayment();
    name(demo::cliente::padaria);
    EXPECT_EQ(cashier.text(u"dbedt_PercDesconto"_s), u"0,00"_s);
    put(u"VlrDesconto"_s, u"0,50"_s);
    cashier.press(Qt::Key_F2);
    cashier.expectMessage(u"Já foi informado desconto no produto."_s);
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"10,01"_s);
}

TEST_F(PaymentScreen, AStandingDiscountLeavesWithItsCustomer)
{
    // The customer's 5% turns 100,00 into 95,00. The next customer has no such discount, so the
    // total must go back to 100,00 instead of keeping the old reduction.
    ringUp();
    name(demo::cliente::padaria);
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"95,00"_s);
    // The steps of `name` are spelled out here, since a message and the manager's password now
    // come between F4 and the customer's window.
    cashier.press(Qt::Key_F4);
    cashier.expectMessage(u"O Cliente já foi informado."_s);
    giveManagerPassword();
    cashier.expectWindow(u"Cliente"_s);
    cashier.fill(u"edt_Codigo"_s, demo::cliente::ana.code + u'\n');
    cashier.press(Qt::Key_F8);
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"100,00"_s);
    EXPECT_THAT(logText(), Has(u"037 - Gerente Liberou troca do Cliente"_s));
}

TEST_F(PaymentScreen, ADefaultersChequeNeedsTheManagerEachTime)
{
    ringUp();
    name(demo::cliente::inadimplente);
    // Leaving the cheque's field starts the check, and without the password the focus stays on it.
    put(u"VlrChVista"_s, u"100"_s);
    cashier.expectMessage(u"Venda não autorizada para este CPF/CNPJ."_s);
    withholdManagerPassword();
    EXPECT_EQ(cashier.focused(), u"dbedt_VlrChVista"_s);

    // F12 brings the same check up twice, and each time the password is needed: unlike the release
    // of a discount, this one does not carry over. The cheque's 100,00 then counts in the cash
    // control like cash.
    cashier.press(Qt::Key_F12);
    for (int check = 0; check < 2; ++check) {
        cashier.expectMessage(u"Venda não autorizada para este CPF/CNPJ."_s);
        giveManagerPassword();
    }
    expectClosed(100_brl);
    EXPECT_THAT(logText(), Has(u"025 - Liberou a Venda para O CNPJ/CIC nº "_s + demo::cliente::inadimplente.document));
}

TEST_F(PaymentScreen, TheClosingAsksForTheDeliveryAndTheCostCentre)
{
    // The delivery dialog takes both this setting and an item marked as not delivered, which is
    // saved into the current sale further down, before F2 starts the closing.
    changeEstablishment({ESR_CONTROLE_ENTREGAS.to(u"S"_s)});
    ringUp();
    name(demo::cliente::ana);
    g.config.InformaCentroCusto = true;
    g.DMXML.vendaAtual.saveItem(items().front().set(ITV_ENTREGUE, u"N"_s));
    cashier.press(Qt::Key_F2);
    cashier.expectWindow(u"Entrega"_s);
    // The date is typed day first, so 06032027 is 6 March 2027, as checked below. Each line break
    // moves on to the next field.
    cashier.type(u"06032027\nrua das flores\n12\ncentro\nsanto andre\nsp"_s);
    cashier.press(Qt::Key_F12);
    // An empty cost centre is refused and asked for again, without giving up the closing.
    cashier.expectInput(u"Centro de Custo"_s, {});
    cashier.expectMessage(u"O Centro de Custo do Cliente não foi informado."_s);
    cashier.expectInput(u"Centro de Custo"_s, u"OBRA 7"_s);

    const data::Venda paid = expectClosed(100_brl).header;
    EXPECT_EQ(paid[VEN_DT_PREVISTA_ENTREGA], DateTime(2027, 3, 6));
    EXPECT_EQ(paid[VEN_CENTRO_CUSTO_TERCEIRO], u"OBRA 7"_s);
}

TEST_F(PaymentScreen, APendingSaleNeedsTheEstablishmentsLeaveAndAnotherKind)
{
    // Two refusals with different grounds: first the establishment does not allow pending sales,
    // then F7 has already chosen another kind for this one. Neither may leave the sale marked as
    // pending.
    ringUp();
    cashier.press(Qt::CTRL | Qt::Key_F7);
    cashier.expectMessage(u"Venda Pendente não permitida."_s);
    name(demo::cliente::ana);
    cashier.press(Qt::Key_F7);
    cashier.press(Qt::CTRL | Qt::Key_F7);
    cashier.expectMessage(u"Opção já Selecionada !"_s);
    EXPECT_EQ(header()[VEN_PENDENTE], u"N"_s);
}

TEST_F(PaymentScreen, APendingSaleFacesTheCreditChecks)
{
    changeEstablishment({ESR_PERMITE_VENDA_PENDENTE.to(u"S"_s)});
    // Eleven units make 110,00, just above the 100,00 that Ana has left: she owes 900,00 of a
    // limit of 1.000,00. The sale without a named customer is refused earlier, under the code
    // 099000.
    ringUp(11);
    cashier.press(Qt::CTRL | Qt::Key_F7);
    cashier.expectMessage(u"não Autorizada para o Cliente: 099000"_s);

    name(demo::cliente::ana);
    cashier.press(Qt::CTRL | Qt::Key_F7);
    cashier.expectMessage(u"O Cliente não possui saldo disponível"_s);
    withholdManagerPassword();
    // The refused attempt must not leave its mark: the sale is still not pending when the key is
    // tried again.
    cashier.press(Qt::Key_F5);
    EXPECT_EQ(header()[VEN_PENDENTE], u"N"_s);

    cashier.press(Qt::CTRL | Qt::Key_F7);
    cashier.expectMessage(u"O Cliente não possui saldo disponível"_s);
    giveManagerPassword();
    // A pending sale brings no money in, so the cash control gets 0,00 and the full 110,00 stands
    // on the customer's account.
    const data::Venda paid = expectClosed(0_brl).header;
    EXPECT_EQ(paid[VEN_PENDENTE], u"S"_s);
    EXPECT_EQ(paid[VEN_VLR_CONTA_CORRENTE], 110_brl);
}

TEST_F(PaymentScreen, ALargeNFCeMustNameItsCustomer)
{
    // One cent above the 10.000,00 that the message names. The price is changed before the product
    // is scanned, so the sale takes it.
    changeProduct(demo::produto::arroz, {ITR_VLR_VENDA.to(10'000.01_brl)});
    ringUp(1);
    cashier.press(Qt::Key_F2);
    cashier.expectMessage(u"Maior que: R$ 10.000,00 .Os Dados do Cliente devem ser informados."_s);
    snapshots(u"payment-large"_s, {1024, 768});
    name(demo::cliente::ana);
    // F12 suffices after the customer is named: the cash that F2 put in has survived the refusal.
    cashier.press(Qt::Key_F12);
    expectClosed(10'000.01_brl);
}

TEST_F(PaymentScreen, ARejectedNFCeStaysEditableAndItsCardsAreAskedAgain)
{
    authority.misbehave(authority::Service::Authorisation, {.cStat = 778, .xMotivo = u"NCM inexistente"_s});
    ringUp();
    cashier.press(Qt::Key_F9);
    cashier.expectWindow(u"Múltiplos Cartões"_s);
    // The empty value makes the card take all of the 100,00. The rejection comes after that, so
    // the card is still entered when the payment screen returns.
    addCard(1, {});
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"NCM inexistente"_s);
    cashier.expectMessage(u"A NFC-e não foi Finalizada Corretamente."_s);

    // F2 wants everything in cash, which contradicts the card already entered, so the screen asks
    // before dropping it. The paid sale must hold no card and count the full 100,00 as cash.
    cashier.press(Qt::Key_F2);
    cashier.expectQuestion(u"Deseja excluir os dados?"_s, true);
    EXPECT_THAT(expectClosed(100_brl).cards, testing::IsEmpty());
    EXPECT_THAT(logText(), Has(u"020 - Excluiu Tabela"_s));
}

TEST_F(PaymentScreen, ARejectedNFCeAfterACardIsLoggedWithItsStepAndTheCardIsUndone)
{
    authority.misbehave(authority::Service::Authorisation, {.cStat = 778, .xMotivo = u"NCM inexistente"_s});
    // The card is approved before the document is rejected, so the charge has to be taken back.
    // The messages are expected in this order, and the cashier ends on the payment screen with the
    // sale still open.
    chargeCard();
    cashier.expectMessage(u"NCM inexistente"_s);
    cashier.expectMessage(u"A NFC-e não foi Finalizada Corretamente."_s);
    cashier.expectMessage(u"Transação não efetuada."_s);
    cashier.expectMessage(u"A Transação TEF será CANCELADA."_s);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    // The sale has not ended, so its number can still be read from the header to build the
    // expected log line.
    EXPECT_THAT(logText(),
                Has(u"011 - ERRO no Cupom Fiscal: Erro ao processar o retorno do TEF NFC-e: %1/%2/%3 TEF = S "_s.arg(
                    header()[VEN_NUMERO], g.sessao.Caixa, clock.today().dateText())));
}

TEST_F(PaymentScreen, TheCardVouchersOfAnNFCePrintInTheQuickForm)
{
    // Starts as false, so the true at the end shows that the quick form was switched on along the
    // way and not by the test.
    g.config.ImpressaoRapidaTEF = false;
    g.config.ConfirmaImpressaoTEF = true;
    g.config.TefNumeroVias = 2;
    chargeCard();
    // Only the quick form asks for the customer's copy.
    cashier.expectQuestion(u"Deseja Imprimir a Via do Cliente ?"_s, true);
    // The printer takes the vouchers before the sale ends.
    cashier.waitUntil([&] { return dynamic_cast<sale::Tfrm_Venda*>(cashier.front()) != nullptr; });
    // The 30,00 went on the card, so nothing reaches the cash control.
    expectClosed(0_brl);
    EXPECT_TRUE(g.config.ImpressaoRapidaTEF);
}

TEST_F(PaymentScreen, AnNFCeClosingEndsTheOneScreenStart)
{
    g.ModoTelaUnica = true;
    ringUp();
    cashier.press(Qt::Key_F2);
    expectClosed(100_brl);
    EXPECT_FALSE(g.ModoTelaUnica);
    EXPECT_EQ(cashier.text(u"lbl_DescricaoItem"_s), u"CAIXA"_s);
}

TEST_F(PaymentScreen, ALostAnswerEndsInContingencyUnderANewNumberWithTheCashCountedOnce)
{
    authority.misbehave(authority::Service::Authorisation, {authority::Fault::HttpError});
    ringUp();
    // Read before the closing, because the sale is then stored under another number.
    const qint64 number = header()[VEN_NUMERO].toLongLong();
    cashier.press(Qt::Key_F2);
    cashier.expectWindow<sale::Tfrm_Venda>();
    g.DMXML.finishRelease();
    // The answer was lost, so the sale goes out again off-line under the next number. Exactly one
    // released sale may be found that way, and the cash control must hold 100,00, not 200,00 from
    // two attempts.
    const auto offLine = g.DM.read().select(VEN_TPEMIS == 9 && VEN_LIBERADA == u"S"_s);
    ASSERT_EQ(offLine.size(), 1);
    EXPECT_EQ(offLine.front()[VEN_NUMERO].toLongLong(), number + 1);
    EXPECT_EQ(g.DMXML.moveCash(), 100_brl);
}

TEST_F(PaymentScreen, TheSalespersonIsAskedFirstAndChecked)
{
    changeEstablishment({ESR_INFORMA_VENDEDOR_VENDA.to(u"S"_s)});
    ringUp();
    EXPECT_EQ(cashier.focused(), u"dbedt_CodigoVendedor"_s);
    cashier.enter(u"99"_s);
    cashier.expectMessage(u"Vendedor não cadastrado"_s);
    // While the salesperson's field has the focus F2 opens the search. Once a salesperson is
    // chosen, the same key pays in cash again.
    cashier.press(Qt::Key_F2);
    cashier.expectWindow(u"Procurar Vendedores"_s);
    cashier.enter(demo::funcionario::vendedor.name);
    cashier.press(Qt::Key_Return);
    EXPECT_EQ(cashier.text(u"msk_NomeVendedor"_s), demo::funcionario::vendedor.name);
    cashier.press(Qt::Key_F2);
    EXPECT_EQ(expectClosed(100_brl).header[VEN_CODIGO_VENDEDOR], demo::funcionario::vendedor.code);
}

TEST_F(PaymentScreen, TheTipCanBeCancelledOnce)
{
    // 8% on 100,00 adds a tip of 8,00, hence 108,00.
    changeEstablishment({ESR_CODIGO_PRODUTO_GORJETA.to(demo::produto::gorjeta.code), ESR_PERCENTUAL_GORJETA.to(8_brl)});
    ringUp();
    EXPECT_EQ(cashier.text(u"dbedt_TotalVenda"_s), u"108,00"_s);
    // Question and password come both times, and only then does the second attempt find no tip.
    // The closed sale has the one product left and takes 100,00.
    for (int attempt = 0; attempt < 2; ++attempt) {
        cashier.click(u"btn_CancelarGorneta"_s);
        cashier.expectQuestion(u"Confirma o Cancelamento da Gorjeta ?"_s, true);
        giveManagerPassword();
    }
    cashier.expectMessage(u"Não Existe Gorjeta para essa Venda"_s);
    cashier.press(Qt::Key_F2);
    EXPECT_EQ(expectClosed(100_brl).items.size(), 1);
}

TEST_F(PaymentScreen, TheSideKeysKeepWhatWasTyped)
{
    ringUp();
    cashier.type(u"100"_s);
    cashier.press(Qt::CTRL | Qt::Key_F10);
    EXPECT_THAT(takePrinted(), Has(u"PRE CUPOM: "_s + header()[VEN_NUMERO]));
    cashier.click(u"btn_StatusServico"_s);
    cashier.expectMessage(u"Status (cStat): 107"_s);
    cashier.click(u"btn_Observacoes"_s);
    cashier.expectWindow(u"Observações"_s);
    cashier.type(u"SEM SACOLA"_s);
    // The first F12 closes the notes, the second the sale. The second has no shortfall to report,
    // as the 100,00 typed before the side keys is still there.
    cashier.press(Qt::Key_F12);
    cashier.press(Qt::Key_F12);
    EXPECT_EQ(expectClosed(100_brl).header[VEN_OBSERVACAO1], u"SEM SACOLA"_s);
}

TEST_F(PaymentScreen, InstalmentsMustRiseAndAddUp)
{
    ringUp();
    name(demo::cliente::ana);
    cashier.press(Qt::Key_F6);
    cashier.press(Qt::Key_F10);
    cashier.expectMessage(u"O Valor da(s) Promissória(s) deve(m) ser informada(s)."_s);
    cashier.type(u"100"_s);
    cashier.press(Qt::Key_F10);
    cashier.expectWindow(u"Crediário"_s);
    // The first F12 leaves the dialog with no instalments generated, the second tries to close the
    // sale and is refused, since the instalments do not add up to 100,00.
    cashier.press(Qt::Key_F12);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"está diferente do valor da(s) parcela(s). Pressione \"F10\""_s);

    cashier.press(Qt::Key_F10);
    cashier.expectWindow(u"Crediário"_s);
    // Each term must be longer than the one before: a second 30 is refused and 60 taken. The empty
    // line after it ends the list.
    cashier.type(u"30\n30\n"_s);
    cashier.expectMessage(u"Informe um prazo maior que 30"_s);
    cashier.type(u"60\n\n"_s);
    cashier.expectQuestion(u"Gerar Parcelas ?"_s, true);
    cashier.expectQuestion(u"Deseja alterar as parcelas ?"_s, true);
    cashier.type(u"\n\n05032027\n"_s);
    cashier.expectMessage(u"deve ser maior que: 05/03/2027"_s);
    // The date had to be later than 05/03/2027, the day itself being refused. Lowering one of the
    // two instalments of 50,00 to 49,99 leaves the sum at 99,99, one cent short.
    cashier.type(u"15032027\n49,99\n"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"O Valor das Parcelas não pode ser diferente"_s);

    // A third instalment of 0,01 closes the gap: 49,99 + 50,00 + 0,01 = 100,00. Then one F12 is
    // for the dialog and one for the sale.
    cashier.press(Qt::Key_F3);
    cashier.type(u"7\n\n20062027\n0,01\n"_s);
    cashier.press(Qt::Key_F12);
    cashier.press(Qt::Key_F12);
    EXPECT_EQ(expectClosed(0_brl).instalments.size(), 3);
}

TEST_F(PaymentScreen, DecliningToDeleteInstalmentsGeneratesNone)
{
    ringUp();
    name(demo::cliente::ana);
    cashier.press(Qt::Key_F6);
    put(u"VlrBoleto"_s, u"100"_s);
    cashier.press(Qt::Key_F11);
    cashier.expectWindow(u"Crediário"_s);
    // Terms of 30 to 360 days. The twelfth brings up the question by itself, whereas a shorter
    // list needs the empty line that `typeDays` sends.
    for (int month = 1; month <= 12; ++month)
        cashier.enter(QString::number(30 * month));
    cashier.expectQuestion(u"Gerar Parcelas ?"_s, true);
    cashier.expectQuestion(u"Deseja alterar as parcelas ?"_s, false);
    const auto twelve = storedSale().instalments;
    EXPECT_EQ(twelve.size(), 12);

    // Agreeing to new instalments and then declining to delete the old ones must change nothing:
    // the stored twelve are compared as a whole, not just counted.
    cashier.press(Qt::Key_F11);
    typeDays(u"15"_s);
    cashier.expectQuestion(u"Deseja gerar novas parcelas e excluir as existentes"_s, true);
    cashier.expectQuestion(u"Deseja excluir todas as parcelas"_s, false);
    cashier.expectMessage(u"As parcelas não foram excluídas !"_s);
    EXPECT_EQ(storedSale().instalments, twelve);

    cashier.press(Qt::Key_F8);
    cashier.expectQuestion(u"Deseja excluir todas as parcelas"_s, true);
    EXPECT_THAT(storedSale().instalments, testing::IsEmpty());
    cashier.press(Qt::Key_F12);
}

TEST_F(PaymentScreen, OpenChequesAreTalliedAgainstTheLimit)
{
    const demo::Customer& customer = demo::cliente::carlos;
    // The limit, bank, account and cheques are committed together before the screen opens, so that
    // its query finds them.
    data::Transaction backOffice = g.DM.beginBackOffice();
    backOffice.store(data::ConfiguracaoRetaguarda()
                         .set(CON_UGE_CODIGO_EMPRESA_MASTER, 1)
                         .set(CON_SCR_VLR_MAXIMO_CHEQUE_CPF, 1000_brl));
    backOffice.store(data::Banco().set(BAN_PK_BANCO, 900).set(BAN_CODIGO_BANCO, u"237"_s));
    data::ContaAReceber account;
    account.set(CRE_PK_CONTAARECEBER, 900).set(CRE_CODIGO_EMPRESA, 1).set(CRE_NR_DOCUMENTO, u"004711"_s);
    backOffice.insert(account.set(CRE_DT_EMISSAO, DateTime(2027, 1, 5)));
    // One cheque for each case: returned, open, paid off with no balance, and hidden. The day
    // serves both as instalment number and as due day in March 2027, which keeps the rows distinct
    // and in order.
    const struct {
        int day;
        Currency value, balance;
        bool isReturned, isHidden;
    } cheques[] = {{4, 500_brl, 500_brl, true, false},
                   {5, 700_brl, 700_brl, false, false},
                   {6, 1_brl, 0_brl, false, false},
                   {7, 2_brl, 2_brl, false, true}};
    for (const auto& c : cheques) {
        data::ParcelaContaAReceber row;
        row.set(PCR_CODIGO_CONTAARECEBER, 900).set(PCR_PARCELA, c.day).set(PCR_CODIGO_BANCO, 900);
        row.set(PCR_DT_PRORROGACAO, DateTime(2027, 3, c.day))
            .set(PCR_VLR_PARCELA, c.value)
            .set(PCR_VLR_SALDO, c.balance);
        row.set(PCR_CNPJ_CIC_CHEQUE, customer.document).set(PCR_NOME_EMITENTE_CHEQUE, customer.name);
        row.set(PCR_CHEQUE_DEVOLVIDO, data::yesNo(c.isReturned));
        backOffice.insert(c.isHidden ? row.set(PCR_OCULTAR_TITULO_ARECEBER, u"S"_s) : row);
    }
    backOffice.commit();

    openScreen();
    cashier.press(Qt::Key_F3);
    cashier.expectWindow(u"Cheques em Aberto"_s);
    cashier.enter(u"11111111112"_s);
    cashier.expectMessage(u"CPF/CNPJ inválido."_s);
    cashier.enter(customer.document);
    snapshots(u"open-cheques"_s);
    auto& grid = cashier.find<QTreeWidget>(u"grd_Cheques"_s);
    // The paid and the hidden cheque are left out, so row 0 is the returned one and row 1 the open
    // one.
    EXPECT_EQ(grid.topLevelItemCount(), 2);
    // The returned cheque takes each skin's red, also once it is listed.
    for (const widgets::Skin skin : {widgets::Skin::Dark, widgets::Skin::Light}) {
        widgets::applySkin(skin);
        // The colour must follow a change of skin while the list is showing, so it is compared
        // with the palette of the moment. The open cheque may have no colour of its own.
        EXPECT_EQ(grid.topLevelItem(0)->foreground(7).color(), grid.palette().brightText().color());
        EXPECT_FALSE(grid.topLevelItem(1)->data(7, Qt::ForegroundRole).isValid());
    }
    EXPECT_EQ(cashier.text(u"lbl_Nome"_s), customer.name);
    // The returned cheque counts as both overdue and returned, but only once against the limit:
    // 1.000,00 - 500,00 - 700,00 = -200,00. What is available may go below zero.
    EXPECT_EQ(cashier.text(u"lbl_VlrVencidos"_s), u"500,00"_s);
    EXPECT_EQ(cashier.text(u"lbl_VlrDevolvidos"_s), u"500,00"_s);
    EXPECT_EQ(cashier.text(u"lbl_VlrAReceber"_s), u"700,00"_s);
    EXPECT_EQ(cashier.text(u"lbl_VlrDisponivel"_s), u"-200,00"_s);
    cashier.press(Qt::Key_F8);
}

struct PaymentScreenOnServer : testing::Test, PayingLane {
    PaymentScreenOnServer() : PayingLane({.onServer = true}) {}
};

TEST_F(PaymentScreenOnServer, OpenChequesTellThatTheBackOfficeWentAway)
{
    openScreen();
    cashier.press(Qt::Key_F3);
    cashier.expectWindow(u"Cheques em Aberto"_s);
    // Stopped only once the window is open, so that the query for the cheques is what fails. Both
    // messages must leave the window standing, and the server is back before F8 leaves it.
    server->stop();
    cashier.enter(demo::cliente::carlos.document);
    cashier.expectMessage(u"Erro ao tentar conectar com o Servidor de Banco de Dados"_s);
    cashier.expectMessage(u"Erro ao realizar a seguinte instrução SQL"_s);
    cashier.expectWindow(u"Cheques em Aberto"_s);
    server->start();
    cashier.press(Qt::Key_F8);
}

} // namespace

namespace {

struct SatPaymentOnServer : testing::Test, PayingLane {
    SatPaymentOnServer() : PayingLane({.shop = {.sat = true}, .onServer = true}) {}

    /// 60,00 on the customer's account, up to the closing key; the opening past those messages.
    void sellOnAccount(const demo::Customer& customer, const QStringList& openingMessages = {})
    {
        // The opening is done by hand instead of through `ringUp`, because a sale begun without
        // the server shows messages that must be answered before anything is scanned.
        cashier.press(Qt::Key_F5);
        for (const QString& message : openingMessages)
            cashier.expectMessage(message);
        typeQuantity(u"6"_s);
        scan(demo::produto::arroz);
        openPayment();
        name(customer);
        cashier.press(Qt::Key_F7);
        cashier.press(Qt::Key_F12);
    }
};

TEST_F(SatPaymentOnServer, WhatTheAccountOwesFromSalesNotSentYetCountsAgainstItsLimit)
{
    // Ana owes 900,00 of 1.000,00. The sales of an outage reach her balance only once they are sent.
    openScreen();
    // With the server away, the first 60,00 brings Ana to 960,00 and passes. The second would make
    // 1.020,00, which only shows if the unsent sale is added to the 900,00 she is known to owe.
    server->stop();
    sellOnAccount(demo::cliente::ana, {u"está Off-Line"_s});
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    sellOnAccount(demo::cliente::ana);
    cashier.expectMessage(u"O Cliente não possui saldo disponível"_s);
    withholdManagerPassword();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();

    // The server is back but the first sale has not been sent, so the balance there is still
    // 900,00. The check must go on counting the waiting 60,00, and only the manager lets the sale
    // through.
    server->start();
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"O Cliente não possui saldo disponível"_s);
    giveManagerPassword();
    cashier.expectWindow<sale::Tfrm_Venda>();
    released();
    // Sending delivers both sales: 900,00 + 60,00 + 60,00 = 1.020,00. A sale lost or sent twice
    // would show in this balance.
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    EXPECT_EQ(g.DM.read().sum(CLR_VLR_SALDO, CLR_CODIGO == demo::cliente::ana.code), 1020_brl);
}

} // namespace
