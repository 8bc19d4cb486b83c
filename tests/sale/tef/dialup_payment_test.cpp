// A sale paid by card through the dial-up managers, from the payment screen to the issued document, against the
// stand-in managers installed in their folders.
#include "../payment/paying_lane.h"
#include "dialogs/tef_dialup_windows.h"
#include "platform/paths.h"
#include "sale/tef/tef_dialup_screen.h"
#include "servers/devices.h"
#include "servers/firebird_server.h"
#include "station/tef.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <sqlite3.h>

using testing::ElementsAre;

namespace {

// The fixture drives a whole sale with the cashier's keys and then checks it from several sides:
// the closed sale's header and card rows, each manager's ledger, and the records the station keeps
// of its cards. A wrong exchange can leave one side right and another wrong, so a test that checks
// fewer of them proves less.
class DialUpPayment : public testing::Test, public PayingLane {
protected:
    // The default shop has no SAT. A fixture that needs another shop passes its own options
    // through here, and still gets the settings made in the body.
    explicit DialUpPayment(shop::Options options = {.shop = {.sat = false}}) : PayingLane(std::move(options))
    {
        g.config.TefDLL = false;
        // The late-status scripts delay the manager by 4500 ms so as to fall past this interval.
        // Change one and the other must follow, or those tests stop exercising a late answer.
        g.config.TefIntervalo = 3;
        // The tests that press F12 on the card screen expect its yes-or-no question as the very
        // next window, so no password may be asked before it.
        g.config.SenhaCancelamentoVenda = false;
    }

    // States come in the order the manager took the operations. A cancellation is an operation of
    // its own with its own entry, so one card charged and then cancelled reads "cancelada",
    // "confirmada": the card, then the CNC that cancelled it. A card undone before its
    // confirmation adds no entry and reads "desfeita".
    std::vector<QString> states(int manager) const
    {
        std::vector<QString> list;
        for (const auto& t : managers[manager].ledger())
            list.push_back(t.state);
        return list;
    }

    /// The three-second message of the approval comes and goes by itself.
    void awaitTheScreen()
    {
        // Another window in front makes the cast null, which counts as not ready yet, so the wait
        // goes on until the card screen is both back in front and idle. A key pressed before that
        // could land on the message.
        cashier.waitUntil([&] {
            const auto* screen = dynamic_cast<sale::Tfrm_TEFArquivos*>(cashier.front());
            return screen && !screen->isBusy();
        });
    }

    /// The exchange waits on its managers and its fixed pauses.
    void awaitTheEnd() { cashier::awaitDialUpEnd(cashier); }

    /// F1 opens the card screen; `settled` is what the closing says first as it settles what earlier ones left with
    /// the managers.
    void openTheCardScreen(const std::optional<QString>& settled = {})
    {
        // The settling message comes before the card screen, so it has to be answered first; the
        // wait that follows would otherwise run out behind it. A caller that passes nothing also
        // states that no such message is due.
        cashier.press(Qt::Key_F1);
        if (settled)
            cashier.expectMessage(*settled);
        cashier.waitUntil([&] { return dynamic_cast<sale::Tfrm_TEFArquivos*>(cashier.front()) != nullptr; });
        cashier.expectWindow<sale::Tfrm_TEFArquivos>();
    }

    /// A sale of 100,00, of which F6 charges 60,00 by the first card; the screen then waits for the rest.
    void chargeSixtyOfAHundred()
    {
        // Ten units make 100,00, at 10,00 each, so 40,00 is left after this charge. The card is
        // already confirmed with its manager when the screen comes back, although its voucher
        // prints at the closing; tests that go on from here rely on both.
        g.config.PermiteMultiplosCartoes = true;
        ringUp(10);
        openTheCardScreen();
        cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
        cashier.press(Qt::Key_F6);
        awaitTheScreen();
    }

    /// F6 on a sale of 30,00, whose status the manager writes after the interval: the screen tells that it will look
    /// for the answer at the next operation.
    void pressF6WithTheStatusLate()
    {
        ringUp(3);
        // The script is in place before F6 sends the request it applies to. The approval still
        // arrives, 4.5 seconds on, which is what leaves something for the next operation to find.
        managers[0].script({{.statusDelayMs = 4500}});
        openTheCardScreen();
        cashier.press(Qt::Key_F6);
        // The message is awaited with a longer limit of its own, because it appears after the
        // station has given up on the interval.
        cashier.waitUntil([&] { return cashier.message().has_value(); }, std::chrono::seconds(20));
        cashier.expectMessage(u"O Gerenciador TEF_DIAL não respondeu a tempo. A resposta será verificada na próxima "
                              u"operação."_s);
        awaitTheScreen();
    }

    /// The cashier rings up and pays the whole sale by F6; `settled` is what the closing says first as it settles
    /// what earlier ones left with the managers.
    void payByF6(int units, const std::optional<QString>& settled = {})
    {
        ringUp(units);
        openTheCardScreen(settled);
        cashier.press(Qt::Key_F6);
        awaitTheEnd();
        cashier.expectWindow<sale::Tfrm_Venda>();
        // The sale's release is brought to its end before asking whether a sale is still open.
        // Tests call this helper several times in a row, and each call rings up a new sale.
        g.DMXML.finishRelease();
        EXPECT_FALSE(isSelling());
    }

    // F6 works with the manager at index 0, TEF_DIAL, and F8 with the one at index 2, HIPERTEF. As
    // a member it is built anew for each test, so ledgers and scripts don't carry over from one
    // test to another.
    demo::DialUpManagers managers;
};

TEST_F(DialUpPayment, F6ChargesTheCardAndTheSaleIsIssuedWithIt)
{
    ringUp(3);
    openTheCardScreen();
    // Nothing is clipped, on a small screen or a large one.
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        // The window state is cleared before the resize, since a maximised or full-screen window
        // may not keep the size it is given; the check after the snapshot confirms that it did.
        cashier.start([&] {
            cashier.front()->setWindowState({});
            cashier.front()->resize(size);
        });
        snapshots(u"tef-dialup-screen-%1x%2"_s.arg(size.width()).arg(size.height()), size);
        EXPECT_EQ(cashier.front()->size(), size);
        // The keys are found by object name, those starting with "btn". Hidden ones are passed
        // over, as their width has not necessarily been laid out; for a visible one, a width under
        // its size hint would mean that its caption is cut.
        for (const QAbstractButton* button :
             cashier.front()->findChildren<QAbstractButton*>(QRegularExpression(u"^btn"_s))) {
            if (button->isVisible()) {
                EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
            }
        }
    }
    // The managers' keys are one line each.
    EXPECT_EQ(cashier.front()->findChild<QWidget*>(u"btnModoAdministrativo"_s)->height(), 32);
    EXPECT_EQ(cashier.front()->findChild<QWidget*>(u"btnPedidoAutorizacaoCartao"_s)->height(), 35);
    cashier.press(Qt::Key_F6);
    awaitTheEnd();

    // The amount given is what the sale leaves in the drawer: nothing here, as the card covers all
    // of the 30,00.
    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_EQ(sale.header[VEN_TEF], u"S");
    EXPECT_EQ(sale.header[VEN_VLR_CARTAO], 30_brl);
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL], 30_brl);
    EXPECT_EQ(sale.tef[0][TEF_009_STATUS], u"0");
    EXPECT_EQ(sale.tef[0][TEF_010_NOME_REDE], u"REDECARD");
    EXPECT_EQ(sale.tef[0][TEF_DEBITO_CREDITO], u"DV");
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    // The state alone would not show a CNF sent twice, so the number of confirmations is checked
    // as well.
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 1);
    EXPECT_THAT(printedAtClose, Has(u"REDECARD CRT"_s));
}

TEST_F(DialUpPayment, TheVoucherPrintsAsManyCopiesAsSetInEitherForm)
{
    // payByF6 answers no question between F6 and the end, so one about the printing would leave it
    // waiting.
    g.config.ConfirmaImpressaoTEF = false;
    // A number of copies other than one or two is two.
    const struct {
        bool quick;
        int copies, printed;
    } cases[] = {{false, 1, 1}, {false, 2, 2}, {false, 0, 2}, {true, 1, 1}, {true, 2, 2}, {true, 3, 2}};
    // All six sales run on the same lane, with the settings changed before each closing. What was
    // printed is taken after each sale, so every count stands for one sale; if they added up, the
    // second case would find three copies where it expects two.
    for (const auto& c : cases) {
        g.config.ImpressaoRapidaTEF = c.quick;
        g.config.TefNumeroVias = c.copies;
        payByF6(3);
        EXPECT_EQ(takePrinted().count(u"REDECARD CRT"_s), c.printed) << (c.quick ? "quick, " : "slow, ") << c.copies;
    }
}

TEST_F(DialUpPayment, AVoucherThatDidNotPrintIsPrintedAgainWhenTheCashierAsksAndTheStepsAreShown)
{
    g.config.MostrarMensagens = true;
    const QString printer = g.config.PosPrinterPorta;
    // The port stays held until the test ends. The printer comes back when the setting points to
    // its own port again, not when this one is released.
    const servers::HeldPort absentPrinter;
    g.config.PosPrinterPorta = absentPrinter.portName();
    ringUp(3);
    openTheCardScreen();
    cashier.press(Qt::Key_F6);
    cashier.waitUntil([&] { return cashier.isAsking(); }, std::chrono::seconds(30));
    snapshots(u"tef-dialup-printer-question"_s);
    // The cashier sees to the printer, and asks again.
    g.config.PosPrinterPorta = printer;
    // The port is restored before this answer, because "yes" starts the next attempt at once and
    // would otherwise meet the absent printer again.
    cashier.expectQuestion(u"Impressora não Responde. Tentar imprimir novamente ?"_s, true);
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_009_STATUS], u"0");
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 1);
    // Two copies are those of one successful printing. The failed attempt went to the other port
    // and adds nothing to the count.
    EXPECT_EQ(printedAtClose.count(u"REDECARD CRT"_s), 2);
    // Each attempt tells its steps on the payment screen's line, and in the log.
    QStringList steps;
    static const QRegularExpression step(
        u" - (Finalizando a Venda\\.\\.\\.|Imprimindo Comprovante[^.]*\\.\\.\\.) \\."_s);
    // The expression captures the step's text without the " - " before it and the " ." after it.
    // Its middle part accepts any wording up to the dots, so both voucher lines match, while log
    // lines of other kinds are skipped.
    for (const QString& line : log()) {
        if (const auto match = step.match(line); match.hasMatch())
            steps += match.captured(1);
    }
    const QStringList attempt = {u"Finalizando a Venda..."_s, u"Imprimindo Comprovante de Crédito ou Débito..."_s,
                                 u"Imprimindo Comprovante TEF..."_s};
    // Three steps for each of two attempts make six lines. The closing thus starts over from its
    // first step after the question, rather than going on from the printing.
    EXPECT_EQ(steps, attempt + attempt);
}

TEST_F(DialUpPayment, F2AgainAfterItsVoucherFailedPutsTheRestInCashOnce)
{
    chargeSixtyOfAHundred();
    const QString printer = g.config.PosPrinterPorta;
    // The port is held in an optional so that it can be let go halfway through the test, when the
    // printer is back; in_place builds it there directly.
    std::optional<servers::HeldPort> absentPrinter(std::in_place);
    g.config.PosPrinterPorta = absentPrinter->portName();
    cashier.press(Qt::Key_F2);
    cashier.expectQuestion(u"Finalizar Venda ?"_s, true);
    cashier.waitUntil([&] { return cashier.isAsking(); }, std::chrono::seconds(30));
    // Answering "no" gives up this closing, not the card: the card screen comes back with the
    // 60,00 still charged and confirmed, ready for another F2.
    cashier.expectQuestion(u"Impressora não Responde. Tentar imprimir novamente ?"_s, false);
    awaitTheScreen();
    // The cashier sees to the printer, and presses F2 again.
    g.config.PosPrinterPorta = printer;
    absentPrinter.reset();
    cashier.press(Qt::Key_F2);
    cashier.expectQuestion(u"Finalizar Venda ?"_s, true);
    awaitTheEnd();

    // Cash takes what the card left: 100,00 less 60,00 is 40,00.
    const data::RegistroVenda sale = expectClosed(40_brl);
    EXPECT_EQ(sale.header[VEN_VLR_DINHEIRO], 40_brl);
    EXPECT_EQ(sale.header[VEN_VLR_CARTAO], 60_brl);
    // If each F2 had added the rest, the cash would be 80,00 and the payments 140,00, giving 40,00
    // of change. Zero change and 40,00 in cash show that it went in once.
    EXPECT_EQ(sale.header[VEN_VLR_TROCO], 0_brl);
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    // One set of copies for the whole sale: the first F2 printed none, and the second must not
    // print a set for each attempt.
    EXPECT_EQ(printedAtClose.count(u"REDECARD CRT"_s), g.config.TefNumeroVias) << printedAtClose;
}

TEST_F(DialUpPayment, TwoManagersShareTheAmount)
{
    chargeSixtyOfAHundred();
    EXPECT_EQ(cashier.text(u"lbl_ValorRestante"_s), u"Valor Restante: 40,00");
    snapshots(u"tef-dialup-second-card"_s);
    expectRoomForCards();
    // No amount is typed for the second card, so F8 charges what is left, 40,00. That completes
    // the sale, and the closing goes ahead without another key.
    cashier.press(Qt::Key_F8);
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 2u);
    // The sum is compared instead of each row's value, so the test doesn't depend on the order of
    // the rows.
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL] + sale.tef[1][TEF_003_VLR_TOTAL], 100_brl);
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(states(2), ElementsAre(u"confirmada"_s));
    // Both vouchers print together once the last card is in.
    const QString printed = printedAtClose;
    EXPECT_THAT(printed, Has(u"REDECARD CRT"_s));
    EXPECT_THAT(printed, Has(u"HIPERCARD CRT"_s));
}

TEST_F(DialUpPayment, F12CancelsEachCardThroughItsManagerAndTheSaleStaysOpen)
{
    chargeSixtyOfAHundred();
    cashier.press(Qt::Key_F12);
    cashier.expectQuestion(u"Será CANCELADO O Cupom Fiscal e Todas as Transações TEF. Confirma ?"_s, true);
    // The card is already confirmed, so it can't be undone by leaving out its confirmation: it
    // needs a CNC, which has its own window. F3 there shows the warning first, and the exchange
    // runs after it is answered.
    cashier.expectWindow<dialogs::Tfrm_CNC>();
    snapshots(u"tef-cnc"_s);
    cashier.press(Qt::Key_F3);
    cashier.expectMessage(u"Antes de iniciar o procedimento, verifique no Servidor TEF o número da transação que "
                          u"será cancelada. Ex.: Coluna \"ref. local\" "_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
    const auto ledger = managers[0].ledger();
    // Two entries: the charge, now cancelled, and the CNC, which needs a confirmation of its own.
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].state, u"cancelada");
    EXPECT_EQ(ledger[1].operation, u"CNC");
    EXPECT_EQ(ledger[1].state, u"confirmada");
    EXPECT_THAT(g.tefHost.UltimaMensagemTEF,
                Has(u"Inicio de CNC - Rede: REDECARD NSU: %1 DataHora: "_s.arg(ledger[0].nsu)));
    // The cancelled card's row stays in the sale and is marked by status 999. Code that counts the
    // sale's cards has to look at the status, not at the number of rows.
    ASSERT_EQ(g.DMXML.vendaAtual.sale().tef.size(), 1u);
    EXPECT_EQ(g.DMXML.vendaAtual.sale().tef[0][TEF_009_STATUS], u"999");
}

TEST_F(DialUpPayment, F12CancelsEachOfTwoManagersCardsWithTheSameNsuThroughItsOwn)
{
    g.config.PermiteMultiplosCartoes = true;
    ringUp(10);
    openTheCardScreen();
    // Two cards of 30,00 leave 40,00 of the 100,00 unpaid, so the screen stays open after both.
    // The second key must wait for the screen, or it would be pressed during the first exchange.
    for (const Qt::Key key : {Qt::Key_F6, Qt::Key_F8}) {
        cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"30\n"_s);
        cashier.press(key);
        awaitTheScreen();
    }
    // Each manager numbers its own cards.
    ASSERT_EQ(managers[0].ledger().at(0).nsu, managers[2].ledger().at(0).nsu);
    cashier.press(Qt::Key_F12);
    cashier.expectQuestion(u"Será CANCELADO O Cupom Fiscal e Todas as Transações TEF. Confirma ?"_s, true);
    // The cards are cancelled from the last one charged back to the first, so HIPERCARD's window
    // comes before REDECARD's. With equal NSUs the number can't tell the cards apart; the network
    // and the manager have to.
    for (const QString& network : {u"HIPERCARD"_s, u"REDECARD"_s}) {
        cashier.expectWindow<dialogs::Tfrm_CNC>();
        EXPECT_EQ(cashier.text(u"edtRede"_s), network);
        cashier.press(Qt::Key_F3);
        cashier.expectMessage(u"Antes de iniciar o procedimento, verifique no Servidor TEF"_s);
    }
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    // Each manager ends with its own card cancelled by its own CNC. Had both cancellations gone to
    // one manager, the lists would have different lengths.
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"confirmada"_s));
    EXPECT_THAT(states(2), ElementsAre(u"cancelada"_s, u"confirmada"_s));
    for (const auto& row : g.DMXML.vendaAtual.sale().tef)
        EXPECT_EQ(row[TEF_009_STATUS], u"999");
    // Once cancelled, the cards leave no record behind for a later closing to settle.
    EXPECT_TRUE(tef::dialup::TrocaArquivos::cartoesRegistrados().empty());
}

TEST_F(DialUpPayment, AConfirmedCardARefusedOneAndF11LeaveTheFirstCancelled)
{
    chargeSixtyOfAHundred();
    // The script is set after the first card's charge, so it applies to the second one; a status
    // other than zero makes it a refusal.
    managers[0].script({{.status = u"5"_s}});
    cashier.press(Qt::Key_F6);
    cashier.waitUntil([&] { return cashier.message().has_value(); });
    cashier.expectMessage(u"TRANSACAO NAO AUTORIZADA"_s);
    awaitTheScreen();
    cashier.press(Qt::Key_F11);
    // "Nothing pending" speaks of cards approved but not confirmed. The first card is confirmed
    // and the second was refused, so there is nothing to undo; the confirmed card is then
    // cancelled all the same as the screen closes.
    cashier.expectMessage(u"Não existe nenhuma operação pendente"_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
    // The third entry is the CNC of the first card. The refused card needs none and keeps its
    // state.
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"recusada"_s, u"confirmada"_s));
    for (const auto& row : g.DMXML.vendaAtual.sale().tef)
        EXPECT_EQ(row[TEF_009_STATUS], u"999");
}

TEST_F(DialUpPayment, AltF4LeavesTheScreenAndItsCardsAsTheyAre)
{
    chargeSixtyOfAHundred();
    // The window manager answers Alt+F4 with a request to close.
    cashier.start([&] {
        // The screen is taken once, before the key, so that the close request and the key's
        // release go to the same window even if another one comes to the front in between.
        QWidget* screen = cashier.front();
        QTest::keyPress(screen->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        screen->close();
        QTest::keyRelease(screen->windowHandle(), Qt::Key_F4, Qt::AltModifier);
    });
    // The wait also ends if the screen has gone, so that the next line reports the wrong window
    // instead of the wait running out.
    cashier.waitUntil([&] {
        const auto* screen = dynamic_cast<sale::Tfrm_TEFArquivos*>(cashier.front());
        return !screen || !screen->isBusy();
    });
    cashier.expectWindow<sale::Tfrm_TEFArquivos>();
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    EXPECT_EQ(cashier.text(u"lbl_ValorRestante"_s), u"Valor Restante: 40,00");

    // F11 is the way out that does cancel. It adds the CNC missing after Alt+F4, which shows that
    // the card was left alone and could still be cancelled.
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"Não existe nenhuma operação pendente"_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[1].operation, u"CNC");
}

TEST_F(DialUpPayment, AChequeIsConsultedUnderTheCustomersDocument)
{
    g.config.TefParaCheque = true;
    ringUp(3);
    name(demo::cliente::padaria);
    put(u"VlrChVista"_s, u"30"_s);
    // F12 is pressed on the payment screen here, with the cheque's value filled in. It opens the
    // same card screen in its cheque form, where the card key is disabled and F9 asks for the
    // consultation.
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_TEFArquivos>();
    EXPECT_FALSE(cashier.find<QWidget>(u"btnPedidoAutorizacaoCartao"_s).isEnabled());
    cashier.press(Qt::Key_F9);
    awaitTheEnd();

    // A cash cheque goes into the drawer.
    const data::RegistroVenda sale = expectClosed(30_brl);
    EXPECT_EQ(sale.header[VEN_TEF], u"S");
    const auto requests = managers[0].requests();
    // The consultation is the second request the manager received, so the list must hold at least
    // two before it is read by index.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1].operation, u"CHQ");
    // The value goes in cents without a separator, 30,00 as 3000, and the customer's document as
    // bare digits. The other lines of the request are left free.
    EXPECT_THAT(requests[1].lines,
                testing::IsSupersetOf({u"003-000 = 3000"_s, u"006-000 = 2"_s, u"007-000 = 45723174000110"_s}));
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
}

TEST_F(DialUpPayment, ALateStatusLeavesTheCardToTheNextPressWhichSendsOnlyItsConfirmation)
{
    pressF6WithTheStatusLate();
    // The count is taken after the late charge, so the comparison below shows what the second
    // press alone sent: one request more, the CNF. A second charge would add at least a CRT to it.
    const size_t requests = managers[0].requests().size();
    cashier.press(Qt::Key_F6);
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 1u);
    const auto taken = managers[0].requests();
    ASSERT_EQ(taken.size(), requests + 1);
    EXPECT_EQ(taken.back().operation, u"CNF");
    const auto ledger = managers[0].ledger();
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].state, u"confirmada");
    EXPECT_EQ(ledger[0].confirmations, 1);
    // The sale must carry the number of the card first charged, since that is the transaction the
    // manager holds as confirmed.
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], ledger[0].nsu);
}

TEST_F(DialUpPayment, ALateApprovalLeftWithTheScreenIsUndoneAndTheNextCardChargedOnce)
{
    pressF6WithTheStatusLate();
    // The manager's approval comes after all, and the cashier leaves the screen: that approval is undone.
    cashier.waitUntil([] { return QFileInfo::exists(platform::mapPath(u"C:\\TEF_DIAL\\RESP\\IntPos.001"_s)); },
                      std::chrono::seconds(20));
    // The answer has to be on disk before F11 is pressed. Without it the screen would have no
    // approval to undo, and the test would no longer cover the late one.
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"Última transação TEF foi cancelada."_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    // Undone, not cancelled: the approval never had its CNF, so no CNC is needed and the ledger
    // keeps a single entry.
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s));

    openTheCardScreen();
    cashier.press(Qt::Key_F6);
    awaitTheEnd();
    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s, u"confirmada"_s));
    const auto ledger = managers[0].ledger();
    // The undone card must never have been confirmed, and the new one must be confirmed once;
    // together they show that the customer pays a single 30,00.
    EXPECT_EQ(ledger[0].confirmations, 0);
    EXPECT_EQ(ledger[1].confirmations, 1);
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], ledger[1].nsu);
}

TEST_F(DialUpPayment, AnotherManagersLateAnswerIsLeftAloneByTheCardThatF8Charges)
{
    g.config.PermiteMultiplosCartoes = true;
    ringUp(10);
    // The delay is scripted for TEF_DIAL alone. HIPERTEF answers in time, so an answer read from
    // the wrong folder would show as the wrong network.
    managers[0].script({{.statusDelayMs = 4500}});
    openTheCardScreen();
    cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
    cashier.press(Qt::Key_F6);
    cashier.waitUntil([&] { return cashier.message().has_value(); }, std::chrono::seconds(20));
    cashier.expectMessage(u"O Gerenciador TEF_DIAL não respondeu a tempo. A resposta será verificada na próxima "
                          u"operação."_s);
    awaitTheScreen();
    // TEF_DIAL's approval lands while the cashier turns to HIPERTEF.
    const auto archived = [](const QString& manager) {
        return QDir(platform::mapPath(u"C:\\RazuZADE\\"_s + manager)).entryList({u"IntPos.*"_s}, QDir::Files);
    };
    cashier.waitUntil([&] { return QFileInfo::exists(platform::mapPath(u"C:\\TEF_DIAL\\Resp\\INTPOS.001"_s)); },
                      std::chrono::seconds(20));
    cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
    cashier.press(Qt::Key_F8);
    awaitTheScreen();
    // 100,00 less HIPERTEF's 60,00. TEF_DIAL's approval of another 60,00 is on disk by now but
    // isn't counted; together they would exceed the sale.
    EXPECT_EQ(cashier.text(u"lbl_ValorRestante"_s), u"Valor Restante: 40,00");
    // The answer archived with the first card's voucher is HIPERTEF's own.
    EXPECT_THAT(archived(u"TEF_DIAL"_s), testing::IsEmpty());
    const QStringList hiper = archived(u"HIPERTEF"_s);
    ASSERT_EQ(hiper.size(), 1);
    EXPECT_THAT(tef::dialup::leLinhas(platform::mapPath(u"C:\\RazuZADE\\HIPERTEF\\"_s + hiper[0])),
                testing::Contains(u"010-000 = HIPERCARD"_s));
    // So is our record of it, its CNF written.
    const auto records = tef::dialup::TrocaArquivos::cartoesRegistrados();
    // TEF_DIAL's late card has no record, as the station has not accepted it. The one record must
    // agree with HIPERTEF's ledger in network, number and value, here 6000 for 60,00.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].gerenciador, tef::dialup::HiperTef);
    EXPECT_EQ(records[0].rede, u"HIPERCARD");
    EXPECT_EQ(records[0].nsu, managers[2].ledger()[0].nsu);
    EXPECT_EQ(records[0].valor, u"6000");
    EXPECT_TRUE(records[0].cnfEnviado);
    // The second press charges the 40,00 left and closes the sale, with both rows from HIPERTEF.
    cashier.press(Qt::Key_F8);
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 2u);
    for (const auto& row : sale.tef)
        EXPECT_EQ(row[TEF_010_NOME_REDE], u"HIPERCARD");
    EXPECT_THAT(states(2), ElementsAre(u"confirmada"_s, u"confirmada"_s));
    // TEF_DIAL's card waits for its key's next press, or for the next opening.
    EXPECT_THAT(states(0), ElementsAre(u"aprovada"_s));
    EXPECT_THAT(printedAtClose, Has(u"HIPERCARD CRT"_s));
    EXPECT_THAT(printedAtClose, testing::Not(Has(u"REDECARD"_s)));

    // The next closing undoes it before the next customer's card is charged, once.
    payByF6(3, u"Última transação TEF foi cancelada."_s);
    // The sale is read after payByF6, and its row must carry the number of TEF_DIAL's second
    // entry: the first belongs to the approval just undone.
    const data::RegistroVenda next = paidSale();
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 0);
    EXPECT_THAT(states(2), ElementsAre(u"confirmada"_s, u"confirmada"_s));
    ASSERT_EQ(next.tef.size(), 1u);
    EXPECT_EQ(next.tef[0][TEF_012_NSU], managers[0].ledger()[1].nsu);
    EXPECT_EQ(next.header[VEN_VLR_CARTAO], 30_brl);
    EXPECT_TRUE(tef::dialup::TrocaArquivos::cartoesRegistrados().empty());
}

TEST_F(DialUpPayment, AnApprovedAnswerOfAnEarlierRequestIsUndoneAndTheCardIsChargedOnce)
{
    ringUp(3);
    // An approved answer to another request is already there to be met by this one. Taking it for
    // this card's would bring a foreign transaction into the sale.
    managers[0].script({{.earlierAnswer = true}});
    openTheCardScreen();
    cashier.press(Qt::Key_F6);
    cashier.waitUntil([&] { return cashier.message().has_value(); }, std::chrono::seconds(20));
    cashier.expectMessage(u"Última transação TEF foi cancelada."_s);
    // One press does both: it undoes the old approval and then charges the card, so no second F6
    // is needed before the end.
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s, u"confirmada"_s));
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], managers[0].ledger()[1].nsu);
    EXPECT_EQ(managers[0].ledger()[1].confirmations, 1);
}

TEST_F(DialUpPayment, AnAnswerCutAfterItsStatusIsUndoneAndTheNextPressChargesOnce)
{
    ringUp(3);
    // The first answer is cut short and the empty entry after it leaves the next one as usual, so
    // the second press can succeed.
    managers[0].script({{.cut = true}, {}});
    openTheCardScreen();
    cashier.press(Qt::Key_F6);
    cashier.waitUntil([&] { return cashier.message().has_value(); }, std::chrono::seconds(20));
    cashier.expectMessage(u"A resposta do Gerenciador TEF_DIAL está incompleta. A transação TEF não foi aprovada."_s);
    awaitTheScreen();
    // The status was an approval, yet without the rest of the answer the station can't record the
    // card. It must tell the manager, or the customer would be charged for nothing.
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s));
    EXPECT_TRUE(g.DMXML.vendaAtual.sale().tefTotal().isZero());

    cashier.press(Qt::Key_F6);
    awaitTheEnd();
    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s, u"confirmada"_s));
    // The total and the last row are checked, not the number of rows, so the test leaves open
    // whether the cut answer left a row behind.
    EXPECT_EQ(sale.tefTotal(), 30_brl);
    EXPECT_EQ(sale.tef.back()[TEF_012_NSU], managers[0].ledger()[1].nsu);
    EXPECT_EQ(sale.header[VEN_VLR_CARTAO], 30_brl);
}

TEST_F(DialUpPayment, AnAnswerWrittenInTwoHalvesIsApprovedOnce)
{
    ringUp(3);
    // Its first half comes once the station is already waiting for it.
    managers[0].script({{.answerDelayMs = 1500, .secondHalfDelayMs = 1500}});
    openTheCardScreen();
    cashier.press(Qt::Key_F6);
    awaitTheEnd();

    const data::RegistroVenda sale = expectClosed(0_brl);
    const auto ledger = managers[0].ledger();
    // One entry, one confirmation and one row: the first half was not taken as an answer by
    // itself, neither refused as incomplete nor approved and then met again.
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].state, u"confirmada");
    EXPECT_EQ(ledger[0].confirmations, 1);
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], ledger[0].nsu);
}

TEST_F(DialUpPayment, TheClosingForgetsOnlyTheRecordsOfItsOwnSale)
{
    ringUp(3);
    // The screen is opened before the other sale's record is put in, because the opening settles
    // the records it finds there.
    openTheCardScreen();
    // Left by another sale, which the closing has not asked about.
    tef::dialup::TrocaArquivos::registraCartao(
        {tef::dialup::TefDial, u"424242"_s, u"REDECARD"_s, u"000077"_s, u"1500"_s, true, u"05032027"_s, u"093000"_s});
    cashier.press(Qt::Key_F6);
    awaitTheEnd();
    expectClosed(0_brl);
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    const auto kept = tef::dialup::TrocaArquivos::cartoesRegistrados();
    // The sale's own card had a record too, and it went with the closing. The record left is the
    // one of coupon 000077, whose fate this sale can't know.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].nsu, u"424242");
}

/// A card charged for the sale in progress as a closing that was killed leaves it: approved, with its row and our
/// record, and confirmed or not.
void chargeAndDie(station::TG& g, Currency value, bool confirmed)
{
    // The session ends with this function and nothing closes the sale, so what survives is what
    // was written: the row, the record and the manager's files. The screen opened next starts its
    // own session and has to rely on those. A failed ASSERT here returns from this function, not
    // from the test that called it.
    sale::SessaoArquivosTEF session(g, sale::ModoTEF::Cartao);
    ASSERT_TRUE(
        session.cartao(tef::dialup::TefDial, g.DMXML.vendaAtual.header()[VEN_NUMERO], station::FormataValorTEF(value)));
    ASSERT_TRUE(session.gravaTransacao(value));
    // This is the point that decides how the card is settled later. Without the CNF the next
    // opening can undo it; with it, the manager holds the card as final and a CNC is needed.
    if (confirmed) {
        ASSERT_TRUE(session.confirma());
    }
}

class KilledClosing : public DialUpPayment {
protected:
    using DialUpPayment::DialUpPayment;

    /// The cashier closes again, and pays by card once more.
    void closeAgain(bool confirmed)
    {
        ringUp(3);
        chargeAndDie(g, 30_brl, confirmed);
        // An unconfirmed card is undone with a message to the cashier, while a confirmed one is
        // cancelled without any, so the opening differs by case.
        openTheCardScreen(confirmed ? std::nullopt : std::optional(u"Última transação TEF foi cancelada."_s));
        cashier.press(Qt::Key_F6);
        awaitTheEnd();
        const data::RegistroVenda sale = expectClosed(0_brl);
        // The dead closing's row stays, marked 999, beside the new one. The sale counts 30,00 by
        // card, not 60,00, so rows marked that way are left out of the total.
        ASSERT_EQ(sale.tef.size(), 2u);
        EXPECT_EQ(sale.tef[0][TEF_009_STATUS], u"999");
        EXPECT_EQ(sale.tef[1][TEF_009_STATUS], u"0");
        EXPECT_EQ(sale.header[VEN_VLR_CARTAO], 30_brl);
    }
};

// The kill comes between the row and the CNF. Two entries are enough: the undone card and the new
// charge, with no CNC.
TEST_F(KilledClosing, BeforeTheCnfTheNextClosingUndoesTheCardAndChargesOnce)
{
    closeAgain(false);
    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s, u"confirmada"_s));
}

TEST_F(KilledClosing, AfterTheCnfTheNextClosingCancelsTheCardBeforeChargingAgain)
{
    closeAgain(true);
    // The order matters as much as the states: the charge, the CNC that cancels it, then the new
    // charge. Were the CNC last, the customer would for a while have been charged twice.
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"confirmada"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[1].operation, u"CNC");
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 1);
}

/// However a manager lays out its answer's lines, the card confirmed is known as confirmed.
class KilledClosingOfAnOddAnswer : public KilledClosing, public testing::WithParamInterface<const char*> {};

TEST_P(KilledClosingOfAnOddAnswer, AfterTheCnfTheNextClosingCancelsTheCardAndChargesOnce)
{
    // The layout is set before closeAgain, so that the charge left by the killed closing gets it.
    // The record of that charge must still say that it was confirmed, or the next closing would
    // try to undo it in place of cancelling it.
    managers[0].script({{.layout = QString::fromLatin1(GetParam())}});
    closeAgain(true);
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"confirmada"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[1].operation, u"CNC");
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 1);
}

// The parameter also names the test, so its values must be made of letters and digits, as
// GoogleTest requires of such names.
INSTANTIATE_TEST_SUITE_P(Layout, KilledClosingOfAnOddAnswer, testing::Values("leadingBlank", "trailingBlanks", "lf"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(DialUpPayment, AnAnswerRewrittenWithAnotherNsuChangesNothingOfTheCard)
{
    ringUp(3);
    // Rewritten after the station has read it: its status and answer each wait a second before they are read.
    managers[0].script({{.rewriteDelayMs = 4000}});
    // The session is driven directly, without the screen, so that the rewriting can fall between
    // the reading of the answer and the two steps that use it.
    sale::SessaoArquivosTEF session(g, sale::ModoTEF::Cartao);
    ASSERT_TRUE(session.cartao(tef::dialup::TefDial, g.DMXML.vendaAtual.header()[VEN_NUMERO], u"3000"_s));
    const QString nsu = managers[0].ledger()[0].nsu;
    ASSERT_EQ(session.resposta().nsu, nsu);
    const QString answer = platform::mapPath(u"C:\\TEF_DIAL\\Resp\\INTPOS.001"_s);
    // The rewritten number is the old one with a 9 in front. The test waits for it on disk before
    // going on, so that both the row and the CNF are made while the file already disagrees with
    // what was read.
    cashier.waitUntil([&] { return tef::dialup::leLinhas(answer).contains(u"012-000 = 9"_s + nsu); });
    ASSERT_TRUE(session.gravaTransacao(30_brl));
    ASSERT_TRUE(session.confirma());

    const auto ledger = managers[0].ledger();
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0].state, u"confirmada");
    // The CNF has to name the number that was approved. If the station read the file again at this
    // point, it would confirm a transaction the manager doesn't have.
    EXPECT_THAT(managers[0].requests().back().lines, testing::Contains(u"012-000 = "_s + nsu));
    ASSERT_EQ(g.DMXML.vendaAtual.sale().tef.size(), 1u);
    EXPECT_EQ(g.DMXML.vendaAtual.sale().tef[0][TEF_012_NSU], nsu);
    const auto records = tef::dialup::TrocaArquivos::cartoesRegistrados();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nsu, nsu);
    EXPECT_TRUE(records[0].cnfEnviado);
}

class KilledClosingOffline : public KilledClosing {
protected:
    // The lane works with a server here, so that there is one to take away in the middle of the
    // sale.
    KilledClosingOffline() : KilledClosing({.shop = {.sat = false}, .onServer = true}) {}
};

TEST_F(KilledClosingOffline, TheOpenSalesCardIsCancelledAndACardOfASaleOutOfSightKept)
{
    ringUp(3);
    chargeAndDie(g, 30_brl, true);
    // A card of a sale that has left the local files, for the database to tell.
    tef::dialup::TrocaArquivos::registraCartao(
        {tef::dialup::TefDial, u"424242"_s, u"REDECARD"_s, u"000077"_s, u"1500"_s, true, u"05032027"_s, u"093000"_s});
    // The server stops after the sale and its card are in place. The open sale can still be judged
    // from the local files, but what became of coupon 000077 can't be asked.
    server->stop();
    openTheCardScreen();

    // The opening alone settles the open sale's card; no new card is charged here. The unknown
    // sale's card adds no entry, as cancelling it on a guess could take back a payment that
    // stands.
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[1].operation, u"CNC");
    const auto kept = tef::dialup::TrocaArquivos::cartoesRegistrados();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].nsu, u"424242");
    ASSERT_EQ(g.DMXML.vendaAtual.sale().tef.size(), 1u);
    EXPECT_EQ(g.DMXML.vendaAtual.sale().tef[0][TEF_009_STATUS], u"999");
}

/// The sale's local files refuse every write for as long as it lives, as a full disk does.
class FullDisk {
public:
    FullDisk()
    {
        // SQLite lets a test replace the system calls of its VFS by name. The replacement holds
        // for every database in the process that uses this VFS, so an instance should live no
        // longer than the step it is meant to break. The call is checked because a name SQLite
        // doesn't know would leave the writes working.
        EXPECT_EQ(system_->xSetSystemCall(system_, "pwrite64",
                                          reinterpret_cast<sqlite3_syscall_ptr>(+[](int, const void*, size_t, off64_t) {
                                              // The failed write returns -1 with ENOSPC in errno,
                                              // as the system call itself does, so SQLite goes
                                              // through its own handling of a full disk.
                                              errno = ENOSPC;
                                              return ssize_t(-1);
                                          })),
                  SQLITE_OK);
    }
    // A null name puts back the defaults of all the system calls, not just the one replaced.
    ~FullDisk() { system_->xSetSystemCall(system_, nullptr, nullptr); }

private:
    // A null name finds the default VFS. The initialiser runs before the constructor's body, which
    // already uses the pointer.
    sqlite3_vfs* system_ = sqlite3_vfs_find(nullptr);
};

/// The session's steps driven as the card screen drives them, with no screen shown.
class DialUpSession : public DialUpPayment {
protected:
    // The session is a member, so it is built before this body rings up the sale. That works
    // because each charge is given the coupon's number when it is made.
    DialUpSession() { ringUp(3); }

    /// Runs the step as the program would, where it may show its messages.
    void step(const std::function<void()>& action)
    {
        // For steps that show nothing the test has to answer. One that stops at a message or a
        // question needs begin(), the answers, and then awaitStep(), or this would wait for an end
        // that can't come.
        begin(action);
        awaitStep();
    }
    void begin(const std::function<void()>& action)
    {
        // The flag is cleared before the start; left over from the step before, it would end the
        // next wait at once.
        finished_ = false;
        // The action is copied into the callback, which may still be running after begin() has
        // returned. Variables the action captures by reference must outlive the step, so they are
        // declared in the test and awaited there.
        cashier.start([this, action] {
            action();
            finished_ = true;
        });
    }
    void awaitStep()
    {
        cashier.waitUntil([&] { return finished_; }, std::chrono::seconds(30));
    }
    /// The step begun shows `text`: it may pause between its exchanges before it does, so the message, or the
    /// step's end without it, is awaited first.
    void expectMessageOfStep(const QString& text)
    {
        // Waiting for either outcome means that a step which ends without its message is reported
        // as such at once, not after the whole time limit.
        cashier.waitUntil([&] { return finished_ || cashier.message().has_value(); }, std::chrono::seconds(30));
        cashier.expectMessage(text);
    }

    bool charge(Currency value)
    {
        bool approved = false;
        step([&] {
            approved = session.cartao(tef::dialup::TefDial, g.DMXML.vendaAtual.header()[VEN_NUMERO],
                                      station::FormataValorTEF(value));
        });
        return approved;
    }

    // A reference to the sale's own rows, not a copy: each call shows what the steps so far have
    // left there.
    const std::vector<data::TransacaoTEF>& rows() const { return g.DMXML.vendaAtual.sale().tef; }

    sale::SessaoArquivosTEF session{g, sale::ModoTEF::Cartao};

private:
    // True while no step is running, so waiting before the first step returns at once.
    bool finished_ = true;
};

TEST_F(DialUpSession, AnApprovedCardHasItsRowItsVoucherAndItsConfirmation)
{
    ASSERT_TRUE(charge(30_brl));
    ASSERT_TRUE(session.gravaTransacao(30_brl));
    const QString nsu = managers[0].ledger()[0].nsu;
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0][TEF_012_NSU], nsu);
    EXPECT_EQ(rows()[0][TEF_003_VLR_TOTAL], 30_brl);
    EXPECT_EQ(rows()[0][TEF_009_STATUS], u"0");
    bool printed = false;
    // The steps go in the order of a closing: the card, its row, its voucher, then the
    // confirmation. As long as the voucher has not printed, the card can still be undone without a
    // CNC.
    step([&] { printed = session.comprovante(1, {}); });
    ASSERT_TRUE(printed);
    EXPECT_THAT(takePrinted(), Has(u"REDECARD CRT"_s));
    bool confirmed = false;
    step([&] { confirmed = session.confirma(); });
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(session.TEFConfirmado);

    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[0].confirmations, 1);
    EXPECT_EQ(managers[0].requests().back().operation, u"CNF");
    const auto records = tef::dialup::TrocaArquivos::cartoesRegistrados();
    // The record outlives the confirmation. It is the closing that removes it, and no closing runs
    // here.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].nsu, nsu);
    EXPECT_TRUE(records[0].cnfEnviado);
}

TEST_F(DialUpSession, ARowThatCannotBeWrittenUndoesTheCard)
{
    ASSERT_TRUE(charge(30_brl));
    bool written = true;
    {
        const FullDisk disk;
        // begin() is used and not step(), because the step stops at two messages in turn. The disk
        // refuses writes until the first is answered, and works again by the time the second is
        // awaited.
        begin([&] { written = session.gravaTransacao(30_brl); });
        expectMessageOfStep(u"Erro ao Incluir Registros na tabela PDV_TEF. Cupom "_s);
    }
    expectMessageOfStep(u"Última transação TEF foi cancelada."_s);
    awaitStep();
    EXPECT_FALSE(written);

    EXPECT_THAT(states(0), ElementsAre(u"desfeita"_s));
    // The NCN goes out because the card is approved but not yet confirmed. A card without a row
    // would be missing from the issued sale, so neither the row nor the record may remain.
    EXPECT_EQ(managers[0].requests().back().operation, u"NCN");
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(tef::dialup::TrocaArquivos::cartoesRegistrados().empty());
}

TEST_F(DialUpSession, AFailedVoucherUndoesTheCardAndCancelsTheOnesConfirmed)
{
    ASSERT_TRUE(charge(10_brl));
    ASSERT_TRUE(session.gravaTransacao(10_brl));
    // The 20,00 given here is what the sale still lacks after this card: 30,00 less 10,00.
    ASSERT_TRUE(session.comprovante(1, 20_brl));
    step([&] { ASSERT_TRUE(session.confirma()); });
    // The printer has gone before the second card's voucher.
    const servers::HeldPort absentPrinter;
    g.config.PosPrinterPorta = absentPrinter.portName();
    sale::PassoCartao second;
    // cobraCartao takes the card through the charge, the row, the voucher and the confirmation in
    // one call, and its result tells how far it got. It stops here at the voucher, so the test
    // answers the windows while it runs.
    begin([&] { second = session.cobraCartao(tef::dialup::TefDial, g.DMXML.vendaAtual.header()[VEN_NUMERO], 20_brl); });
    cashier.waitUntil([&] { return cashier.isAsking(); }, std::chrono::seconds(30));
    cashier.expectQuestion(u"Impressora não Responde. Tentar imprimir novamente ?"_s, false);
    expectMessageOfStep(u"Última transação TEF foi cancelada."_s);
    awaitStep();
    // Approved and recorded, then undone, never confirmed: the flags tell a card that failed late
    // from one that was refused at the start.
    EXPECT_TRUE(second.aprovado);
    EXPECT_TRUE(second.gravado);
    EXPECT_TRUE(second.desfeito);
    EXPECT_FALSE(second.confirmado);

    // The two cards are taken back in different ways. The second, unconfirmed, is undone; the
    // first, already confirmed, needs the CNC that makes the third entry.
    EXPECT_THAT(states(0), ElementsAre(u"cancelada"_s, u"desfeita"_s, u"confirmada"_s));
    EXPECT_EQ(managers[0].ledger()[2].operation, u"CNC");
    EXPECT_FALSE(session.TEFConfirmado);
    // Both rows stay and are marked 999, unlike the row that could not be written, which never
    // existed.
    ASSERT_EQ(rows().size(), 2u);
    for (const auto& row : rows())
        EXPECT_EQ(row[TEF_009_STATUS], u"999");
    EXPECT_TRUE(tef::dialup::TrocaArquivos::cartoesRegistrados().empty());
}

TEST_F(DialUpSession, RefusesAKeyWithoutASaleOrAValue)
{
    const QString coupon = g.DMXML.vendaAtual.header()[VEN_NUMERO];
    const QString finished = u"O Cupom Fiscal já foi Finalizado ou Cancelado. A operação TEF deve ser cancelada."_s;
    const QString noValue = u"Informe o Valor da Transação."_s;
    const struct {
        QString coupon;
        Currency value;
        QString card, cheque;
    } cases[] = {
        {coupon, 30_brl, {}, {}},   {coupon, 0_brl, noValue, noValue}, {coupon, -1_brl, noValue, noValue},
        {{}, 30_brl, finished, {}}, {{}, 0_brl, finished, noValue},
    };
    // A sale already finished is told before a missing value: with no coupon and no value the
    // card's answer is the first text. The cheque's check takes the value alone, so without a
    // coupon it still passes 30,00. Negative values are refused like zero.
    for (const auto& c : cases) {
        const auto card = session.recusaCartao(c.coupon, c.value);
        EXPECT_EQ(card ? card->texto : QString(), c.card) << c.coupon.toStdString() << ' ' << c.value.raw();
        // vendaEncerrada goes with the finished sale's text and no other, so a caller can tell
        // that refusal from a missing value without comparing texts.
        EXPECT_EQ(card && card->vendaEncerrada, c.card == finished);
        const auto cheque = sale::SessaoArquivosTEF::recusaCheque(c.value);
        EXPECT_EQ(cheque ? cheque->texto : QString(), c.cheque);
    }
}

TEST_F(DialUpPayment, F11WithNothingPendingSaysSoOnceAndLeavesTheScreen)
{
    ringUp(3);
    openTheCardScreen();
    EXPECT_EQ(cashier.text(u"lbl_DoctoVinculado"_s).trimmed(), u"NFC-e"_s);
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"Não existe nenhuma operação pendente"_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
    // No card was charged, so leaving must not make up a cancellation or any other operation with
    // the manager.
    EXPECT_TRUE(managers[0].ledger().empty());
}

class SatDialUp : public DialUpPayment {
protected:
    // The same lane in a shop with a SAT, whose document is the CF-e; the card screen has to name
    // that one in place of the NFC-e.
    SatDialUp() : DialUpPayment({.shop = {.sat = true}}) {}
};

TEST_F(SatDialUp, TheCardScreenNamesTheCoupon)
{
    ringUp(3);
    openTheCardScreen();
    EXPECT_EQ(cashier.text(u"lbl_DoctoVinculado"_s).trimmed(), u"CF-e"_s);
    EXPECT_EQ(cashier.find<QLineEdit>(u"edDoctoVinculado"_s).placeholderText(), u"CF-e"_s);
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"Não existe nenhuma operação pendente"_s);
    awaitTheEnd();
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
}

class DialUpAfterACrash : public DialUpPayment {
protected:
    /// Our record of the sale's card, as a kill after its document and before the record went leaves it.
    void keepRecordOf(const data::RegistroVenda& sale)
    {
        ASSERT_EQ(sale.tef.size(), 1u);
        const data::TransacaoTEF& row = sale.tef[0];
        // The record is rebuilt from the issued sale's row in the forms the station uses: the
        // value in cents, 30,00 as 3000, the date as eight digits and the time as six. It is
        // marked as confirmed, since the sale was issued with the card.
        tef::dialup::TrocaArquivos::registraCartao(
            {tef::dialup::TefDial, row[TEF_012_NSU], row[TEF_010_NOME_REDE], sale.header[VEN_NUMERO],
             station::FormataValorTEF(row[TEF_003_VLR_TOTAL]), true, row[TEF_022_DT_TRANSACAO].format(u"ddmmyyyy"),
             row[TEF_023_HR_TRANSACAO].format(u"hhnnss")});
    }
};

TEST_F(DialUpAfterACrash, TheNextCardSalesLeaveTheIssuedSalesCardsConfirmed)
{
    payByF6(3);
    const data::RegistroVenda first = paidSale();
    // The record makes the card look like one left by a dead closing, although its sale was
    // issued. Cancelling it would take back the payment of a document already handed over.
    keepRecordOf(first);
    // The start finds the first sale issued; the day goes on.
    crashAndReopen();
    payByF6(2);
    const data::RegistroVenda second = paidSale();
    // The second's record is left too, and only the third sale's closing finds it.
    keepRecordOf(second);
    // No restart comes before the third sale, so its closing has to find out by itself that the
    // second was issued.
    payByF6(1);
    const data::RegistroVenda third = paidSale();

    // A card wrongly settled would read "cancelada" and be followed by a CNC. Three confirmed
    // entries, each a CRT, rule that out.
    EXPECT_THAT(states(0), ElementsAre(u"confirmada"_s, u"confirmada"_s, u"confirmada"_s));
    std::vector<QString> values;
    for (const auto& card : managers[0].ledger()) {
        EXPECT_EQ(card.operation, u"CRT");
        EXPECT_EQ(card.confirmations, 1);
        values.push_back(card.value);
    }
    EXPECT_THAT(values, ElementsAre(u"3000"_s, u"2000"_s, u"1000"_s));
    EXPECT_EQ(first.header[VEN_VLR_CARTAO], 30_brl);
    EXPECT_EQ(second.header[VEN_VLR_CARTAO], 20_brl);
    EXPECT_EQ(third.header[VEN_VLR_CARTAO], 10_brl);
    // The records put back for the first two sales are gone as well as the third's own: they were
    // dropped without touching the cards.
    EXPECT_TRUE(tef::dialup::TrocaArquivos::cartoesRegistrados().empty());
}

} // namespace
