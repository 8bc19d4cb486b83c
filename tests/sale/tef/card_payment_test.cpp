// A sale paid by card through the card network's library, from the payment screen to the printed voucher; and the
// voucher's text on either route.
#include "../payment/paying_lane.h"
#include "demo/stand_ins.h"
#include "dialogs/tef_windows.h"
#include "dialogs/window_prompts.h"
#include "issuing/fiscal_modes.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "receipts/tef_voucher.h"
#include "sale/tef/tef_dialup_screen.h"
#include "sale/tef/tef_screen.h"
#include "station/access.h"
#include "station/start.h"
#include "station/tef.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// The names come without their path, sorted as QDir sorts them. A folder that does not exist gives
// an empty list too, so "no backups" holds whether the folder was emptied or never made.
QStringList backupsLeft()
{
    return QDir(platform::besideProgram(u"TEF"_s)).entryList({u"*.tef"_s}, QDir::Files);
}

// The states come in the network's own order of transactions. The tests compare whole lists with
// ElementsAre, so an extra or a missing transaction fails them as surely as a wrong state.
std::vector<QString> statesOf(const card_library::Network& network)
{
    std::vector<QString> list;
    for (const auto& t : network.transactions())
        list.push_back(t.state);
    return list;
}

// The parameter chooses the kind of shop, true for SAT and false for NFC-e, and each TEST_P below
// runs once for either.
class CardPayment : public testing::TestWithParam<bool>, public PayingLane {
protected:
    CardPayment() : PayingLane({.shop = {.sat = GetParam()}})
    {
        g.config.TefDLL = true;
        // One scripted turn, a full dialogue that ends in a charge. The two-card test below uses
        // it for both of its cards; tests that need refusals or other dialogues replace the script
        // before they ring up.
        network.set({.payments = {card_library::dialogue()}});
    }

    void answerTheDialogue() { cashier::answerCardDialogue(cashier); }

    /// From the operator dialog that the closing key brought up: its first operator, then the card.
    data::RegistroVenda payNamingTheFirstOperator()
    {
        // The caller has already pressed the key that closes the payment, F1 for the whole amount
        // or F12 after typing one. Starting from any other window fails here.
        cashier.expectWindow(u"Tipo de Cartão"_s);
        cashier.press(Qt::Key_F12);
        cashier.expectWindow<sale::Tfrm_TEF>();
        cashier.press(Qt::Key_F6);
        answerTheDialogue();
        return expectClosed(0_brl);
    }

    /// 60,00 of the 10 units on a first card, and what remains on a second.
    void chargeTwoCards()
    {
        // The sale must be of ten units at 10,00: 100,00 less the 60,00 typed here leaves the
        // 40,00 that the label is checked for.
        cashier.press(Qt::Key_F1);
        cashier.expectWindow<sale::Tfrm_TEF>();
        cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
        cashier.press(Qt::Key_F6);
        answerTheDialogue();
        cashier.expectWindow<sale::Tfrm_TEF>();
        EXPECT_EQ(cashier.text(u"lbl_ValorRestante"_s), u"Valor Restante: 40,00");
        expectRoomForCards();
        // No amount is typed for the second card, so it is charged what the screen proposes, the
        // remaining 40,00. The method stops after the dialogue without expecting a window, because
        // the caller decides whether the sale closes or the card screen comes back.
        cashier.press(Qt::Key_F6);
        answerTheDialogue();
    }

    QStringList backups() const { return backupsLeft(); }
    std::vector<QString> states() const { return statesOf(network); }
};

// The generator gives the runs readable suffixes, so that a failure reads as .../Sat or .../NFCe
// instead of .../0 or .../1.
INSTANTIATE_TEST_SUITE_P(Mode, CardPayment, testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Sat" : "NFCe"; });

TEST_P(CardPayment, F1ChargesTheCardAndTheSaleIsIssuedWithIt)
{
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    snapshots(u"tef-screen"_s);
    cashier.press(Qt::Key_F6);
    answerTheDialogue();

    // Three units at 10,00 make 30,00, all of it on the one card, which is why the row checked
    // below carries the full total.
    const data::RegistroVenda sale = expectClosed(0_brl);
    EXPECT_EQ(sale.header[VEN_TEF], u"S");
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], u"000001");
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL], 30_brl);
    EXPECT_EQ(sale.tef[0][TEF_009_STATUS], u"0");
    // The network must hold the card as confirmed and the backup must be gone. A backup left
    // behind would make the next start of the station take the card for an unfinished one.
    EXPECT_THAT(states(), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backups(), IsEmpty());
    // The component's trace goes to the TEF log.
    const QString log = QString::fromLatin1(platform::readFile(platform::mapPath(u"C:\\KELM\\ZOZ\\TEMP\\SITEF.LOG"_s)));
    EXPECT_THAT(log, Has(u"Inicializar"_s));
    EXPECT_THAT(log, Has(u"Rede: REDE TESTE NSU: 000001 Valor: 30,00"_s));
}

TEST_P(CardPayment, LeavingTheCardScreenUndoesWhatWasNotConfirmedAndTheSaleStaysOpen)
{
    // A refused card leaves no transaction at the network, so the list is expected to be empty
    // rather than to hold an undone entry.
    card_library::Turn refused = card_library::dialogue(card_library::Outcome::Refuse);
    network.set({.payments = {refused}});
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F11);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
    EXPECT_THAT(network.transactions(), IsEmpty());
    EXPECT_THAT(backups(), IsEmpty());
}

} // namespace

namespace {

TEST_P(CardPayment, TwoCardsShareTheAmountAndAreFinalisedOnce)
{
    ringUp(10);
    chargeTwoCards();

    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 2u);
    // The sum is checked instead of the two amounts: 60,00 and 40,00 must make up the 100,00 of
    // the sale.
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL] + sale.tef[1][TEF_003_VLR_TOTAL], 100_brl);
    EXPECT_THAT(states(), ElementsAre(u"confirmada"_s, u"confirmada"_s));
    int finalised = 0;
    // Each comparison adds 0 or 1. Two cards with a single finalisation show that they are
    // confirmed together once the whole amount is covered, not one by one.
    for (const auto& call : network.calls())
        finalised += call.function == u"FinalizaFuncaoSiTefInterativo";
    EXPECT_EQ(finalised, 1);
}

TEST_P(CardPayment, TheNextClosingsCardScreenComesUpAsTheFirstDidAndChargesItsOwnAmount)
{
    // The first closing leaves two cards in the grid, and the library's messages and QR code, never taken away, on
    // the screen.
    card_library::Turn leavesItsMessages = card_library::dialogue();
    // Without its steps of commands 13 and 51, the dialogue never clears what it put on the
    // screen, which is the leftover state that the second closing must not show.
    std::erase_if(leavesItsMessages.dialogue,
                  [](const card_library::Step& step) { return step.command == 13 || step.command == 51; });
    // The turns are used up in order: the first two pay the 60,00 and the 40,00 of the first sale,
    // the third pays the second sale whole.
    network.set({.payments = {leavesItsMessages, leavesItsMessages, card_library::dialogue()}});
    struct AtOpen {
        /// The whole screen but its document's number, which is the sale's own.
        QImage picture;
        QString document, focus, amount, remaining;
        int cards = 0;
    };
    // Opens the card screen from the payment screen and records it before any key is pressed
    // there, so both closings are compared at the same moment.
    const auto atOpen = [&] {
        cashier.press(Qt::Key_F1);
        auto& screen = cashier.expectWindow<sale::Tfrm_TEF>();
        QImage picture = screen.grab().toImage();
        const QWidget& number = cashier.find<QLineEdit>(u"edDoctoVinculado"_s);
        // The document's number differs between the two sales, so its field is blacked out before
        // the pictures are compared. mapTo turns the field's place into the screen's coordinates,
        // whatever its parent widgets are. The painter is a temporary and finishes at the end of
        // the statement, before the picture is copied.
        QPainter(&picture).fillRect(QRect(number.mapTo(&screen, QPoint()), number.size()), Qt::black);
        // The values follow the order in which AtOpen declares its fields. Four of them are texts,
        // so swapping two would still compile.
        return AtOpen{picture,
                      cashier.text(u"edDoctoVinculado"_s),
                      cashier.focused(),
                      cashier.text(u"curedt_ValorTransacaoTEF"_s),
                      cashier.text(u"lbl_ValorRestante"_s),
                      cashier.find<QTableWidget>(u"grd_TEF"_s).rowCount()};
    };

    ringUp(10);
    const AtOpen first = atOpen();
    cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    cashier.expectWindow<sale::Tfrm_TEF>();
    // Makes sure that the first closing really left something behind; if the QR code had been
    // cleared, the comparison further down would prove nothing.
    ASSERT_TRUE(cashier.find<QLabel>(u"pQRCode"_s).isVisible());
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    expectClosed(0_brl);

    ringUp(10);
    const AtOpen second = atOpen();
    EXPECT_EQ(second.document, header()[VEN_NUMERO]);
    EXPECT_NE(second.document, first.document);
    EXPECT_EQ(second.focus, first.focus);
    // Both sales are of ten units, so the amounts proposed must be equal. A second screen that
    // kept the state of the first would show what was left after 60,00, or nothing.
    EXPECT_EQ(second.amount, first.amount);
    EXPECT_EQ(second.remaining, first.remaining);
    EXPECT_EQ(second.cards, 0);
    // The pictures catch what the single fields do not, such as a message, a QR code or a button
    // left in another state.
    EXPECT_TRUE(second.picture == first.picture) << "the second card screen looks as the first did";
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    cashier.expectWindow<sale::Tfrm_Venda>();
    g.DMXML.finishRelease();
    const data::RegistroVenda sale = paidSale();
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL], 100_brl);
    // The network keeps the transactions of both sales: two from the first closing and one from
    // the second.
    EXPECT_THAT(states(), ElementsAre(u"confirmada"_s, u"confirmada"_s, u"confirmada"_s));
}

TEST_P(CardPayment, TheVoucherPrintsAsManyCopiesAsSetInEitherForm)
{
    g.config.ConfirmaImpressaoTEF = false;
    // Printing in quick or slow form is crossed with one or two copies; `printed` is how often the
    // voucher's title must appear in that round.
    const struct {
        bool quick;
        int copies, printed;
    } cases[] = {{false, 1, 1}, {false, 2, 2}, {true, 1, 1}, {true, 2, 2}};
    for (const auto& c : cases) {
        g.config.ImpressaoRapidaTEF = c.quick;
        g.config.TefNumeroVias = c.copies;
        // The script is set anew in each round, so every sale of the loop finds a card turn
        // waiting.
        network.set({.payments = {card_library::dialogue()}});
        ringUp(3);
        cashier.press(Qt::Key_F1);
        cashier.expectWindow<sale::Tfrm_TEF>();
        cashier.press(Qt::Key_F6);
        answerTheDialogue();
        cashier.expectWindow<sale::Tfrm_Venda>();
        g.DMXML.finishRelease();
        EXPECT_FALSE(isSelling());
        // The count covers just the sale of this round. The second round expects 2, not 3, so
        // takePrinted must hand over the text and leave nothing of it for the next call.
        EXPECT_EQ(takePrinted().count(u"COMPROVANTE TEF"_s), c.printed) << (c.quick ? "quick, " : "slow, ") << c.copies;
    }
}

TEST_P(CardPayment, TheScreenNamesTheDocumentOfItsShopAndWaitsOnlyWhileACardIsCharged)
{
    // The button is looked up again at each call, because the state wanted is that of the card
    // screen in front at that moment.
    const auto waitIsOffered = [&] { return cashier.find<QPushButton>(u"btn_Aguarde"_s).isEnabled(); };
    ringUp(10);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    // The label is trimmed, so padding around the name does not matter; the name itself depends on
    // the shop: CF-e for SAT, NFC-e otherwise.
    EXPECT_EQ(cashier.text(u"lbl_DoctoVinculado"_s).trimmed(), GetParam() ? u"CF-e"_s : u"NFC-e"_s);
    EXPECT_FALSE(waitIsOffered()) << "nothing to wait for before a card";
    cashier.fill(u"curedt_ValorTransacaoTEF"_s, u"60\n"_s);
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    cashier.expectWindow<sale::Tfrm_TEF>();
    EXPECT_FALSE(waitIsOffered()) << "nor between cards";
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    expectClosed(0_brl);
}

TEST_P(CardPayment, LeavingWithAValueStillToChargeUndoesTheCardsAlreadyConfirmed)
{
    // Both ways out must undo the cards alike. The close button goes past the key handling, so it
    // is tried as a case of its own.
    const std::function<void(driver::Driver&)> waysOut[] = {
        [](driver::Driver& cashier) { cashier.press(Qt::Key_F11); },
        // The window's own close button.
        [](driver::Driver& cashier) { cashier.front()->close(); },
    };
    // The second card of each round is refused, with 40,00 still to charge.
    network.set({.payments = {card_library::dialogue(), card_library::dialogue(card_library::Outcome::Refuse),
                              card_library::dialogue(), card_library::dialogue(card_library::Outcome::Refuse)}});
    // Rung up once for both rounds: leaving the card screen keeps the sale open, and the second
    // round charges the same ten units again.
    ringUp(10);
    for (const auto& leave : waysOut) {
        // The loop variable is a reference into the array, so its address equals the array's start
        // for the first entry alone, which names the round in a failure.
        SCOPED_TRACE(&leave == waysOut ? "F11" : "close");
        chargeTwoCards();
        cashier.expectWindow<sale::Tfrm_TEF>();
        EXPECT_EQ(cashier.text(u"lbl_ValorRestante"_s), u"Valor Restante: 40,00");

        leave(cashier);
        cashier.waitUntil([&] { return cashier.message().has_value(); });
        cashier.expectMessage(u"Transação não efetuada."_s);
        cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        EXPECT_TRUE(isSelling());
        // Each is also true of an empty list, hence the first condition. In the second round the
        // list also holds the card undone in the first, and it must still be undone.
        EXPECT_THAT(states(), testing::AllOf(testing::Not(IsEmpty()), testing::Each(u"desfeita"_s)));
        // A row that the open sale still holds must carry the status 999, so that an undone card
        // does not pass for a payment when the sale is closed later.
        for (const data::TransacaoTEF& row : g.DMXML.vendaAtual.sale().tef)
            EXPECT_EQ(row[TEF_009_STATUS], u"999");
        EXPECT_THAT(backups(), IsEmpty());
    }
}

TEST_P(CardPayment, F12DuringThePollUndoesTheChargedCard)
{
    // With this outcome the card is charged but the library does not report the end, so the screen
    // stays in its poll until F12.
    network.set({.payments = {card_library::dialogue(card_library::Outcome::NeverReport)}});
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    // F12 must come after the charge. Pressed earlier, there would be no transaction to undo, and
    // the state checked below would not exist.
    cashier.waitUntil([&] { return !network.transactions().empty(); });
    EXPECT_EQ(cashier.focused(), u"btn_Aguarde") << "the focus waits while the card is charged";
    cashier.press(Qt::Key_F12);
    // The library polls on until its next round takes the request.
    cashier.waitUntil([&] { return cashier.message().has_value(); });
    cashier.expectMessage(u"Transação não efetuada."_s);
    cashier.expectWindow<sale::Tfrm_TEF>();
    // The charge stays on the network's list as undone; unlike a refused card, it had already been
    // made.
    EXPECT_THAT(states(), ElementsAre(u"desfeita"_s));
    EXPECT_THAT(backups(), IsEmpty());
    cashier.press(Qt::Key_F11);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_TRUE(isSelling());
}

} // namespace

namespace {

TEST_P(CardPayment, WithTheOperatorCompulsoryTheOperatorIsNamedBeforeTheCard)
{
    g.config.ObrigatorioAutorizacaoTEF = true;
    ringUp(3);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow(u"Tipo de Cartão"_s);
    // F9 leaves the operator dialog without a choice. The closing is then given up before the card
    // screen opens, so nothing may have been charged.
    cashier.press(Qt::Key_F9);
    cashier.expectMessage(u"O Tipo de Cartão não foi informado. Selecione outra Forma de Pagamento."_s);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    EXPECT_THAT(network.transactions(), IsEmpty());

    cashier.press(Qt::Key_F1);
    const data::RegistroVenda sale = payNamingTheFirstOperator();
    // Any name will do here: the point is that the operator reached the sale, not which one stands
    // first in the list.
    EXPECT_FALSE(sale.header[VEN_TIPO_CARTAO].isEmpty());
    EXPECT_THAT(states(), ElementsAre(u"confirmada"_s));
}

TEST_P(CardPayment, ACardOnCreditIsNamedAmongTheCreditOperators)
{
    g.config.ObrigatorioAutorizacaoTEF = true;
    // With the filter on, the dialog opened for an amount on credit must list a credit operator
    // first; the helper takes that first entry unseen, and the name stored in the sale tells which
    // it was.
    g.config.PermiteFiltrarCartoes = true;
    ringUp(3);
    cashier.press(Qt::Key_F6);
    put(u"VlrCartaoPrazo"_s, u"30"_s);
    cashier.press(Qt::Key_F12);
    const data::RegistroVenda sale = payNamingTheFirstOperator();
    EXPECT_EQ(sale.header[VEN_TIPO_CARTAO], demo::cartao::visaCredito.name);
}

TEST_P(CardPayment, TheScreenTellsHowToStopThePollAndShowsItsQrCodes)
{
    // The library shows its message of two lines, then waits on the PIN pad, asking each round whether to stop.
    card_library::Turn waiting = card_library::dialogue();
    // Keeps the first four steps, among them the two-line message, and drops the rest of the
    // dialogue with its charge.
    waiting.dialogue.resize(4);
    // 400 equal rounds keep the library waiting long enough for the screen to be checked and F12
    // to be pressed before the dialogue runs out.
    waiting.dialogue.insert(waiting.dialogue.end(), 400, {23, 0, u"Aguardando o PinPad"_s, 0, 0});
    network.set({.payments = {waiting}});
    ringUp(3);
    cashier.press(Qt::Key_F1);
    const auto& screen = cashier.expectWindow<sale::Tfrm_TEF>();
    const auto geometryOf = [&](const char* name) {
        return screen.findChild<QWidget*>(QLatin1StringView(name))->geometry();
    };
    // Taken before the card is charged, as the places that the message and the button must still
    // have during the poll.
    const QRect cards = geometryOf("btnPedidoAutorizacaoCartao"), message = geometryOf("lbl_MensagemOperador");
    // Several cards are allowed: the amount waits to be confirmed or changed.
    EXPECT_EQ(QApplication::focusWidget()->objectName(), u"curedt_ValorTransacaoTEF");
    cashier.click(u"btn_QrCode"_s);
    cashier.expectWindow(u"TEF - Corvana Softwares"_s);
    cashier.click(u"btn_Teste"_s);
    snapshots(u"tef-qrcode"_s);
    cashier.press(Qt::Key_F11);
    cashier.expectWindow<sale::Tfrm_TEF>();

    cashier.press(Qt::Key_F6);
    answerTheDialogue();
    // The hint shows that the poll has begun; checks made earlier could meet the screen before the
    // message is on it.
    cashier.waitUntil([&] { return cashier.text(u"lbl_Status3"_s) == u"Tecle \"F12\" para cancelar."; });
    // The message's two lines fit in the room kept for them: nothing on the screen moves for it.
    EXPECT_EQ(cashier.text(u"lbl_MensagemOperador"_s).split(u'\n').size(), 2);
    EXPECT_EQ(geometryOf("lbl_MensagemOperador"), message);
    EXPECT_EQ(geometryOf("btnPedidoAutorizacaoCartao"), cards);
    snapshots(u"tef-poll"_s);
    cashier.press(Qt::Key_F12);
    // Two things must have happened: the card screen takes input again, and the last call to the
    // library carried -1, the request to stop. The null and empty checks come first, since there
    // may be no window in front or no call yet.
    cashier.waitUntil([&] {
        return cashier.front() && cashier.front()->isEnabled() && !network.calls().empty() &&
               network.calls().back().data.startsWith(u"-1");
    });
    cashier.expectWindow<sale::Tfrm_TEF>();
    // The dialogue was cut before the charge, so stopping it leaves nothing to undo, unlike F12
    // after a charge.
    EXPECT_THAT(network.transactions(), IsEmpty());
    cashier.press(Qt::Key_F11);
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
}

class PinPad : public testing::Test, public PayingLane {
protected:
    PinPad() { g.config.TefDLL = true; }
};

TEST_F(PinPad, TheCustomersCpfLandsInTheSaleAsDigits)
{
    ringUp(3);
    snapshots(u"payment-pinpad"_s);
    cashier.click(u"btn_PINPAD"_s);
    cashier.expectInput(u"Informe: 1-CPF, 2-CNPJ"_s, u"1"_s);
    cashier.expectMessage(u"CPF/CNPJ: 123.456.789-09"_s);
    // The punctuation shown to the cashier is dropped for the sale: 123.456.789-09 is stored as
    // 12345678909.
    EXPECT_EQ(header()[VEN_CNPJ_CIC], u"12345678909");
    EXPECT_EQ(cashier.text(u"lbl_Mensagem1"_s), u"CPF/CNPJ: 123.456.789-09");
    bool asked = false;
    // The choice 1 must reach the library as a prompt for the CPF. Checking the sale alone would
    // not show what the customer was asked.
    for (const auto& call : network.calls())
        asked |= call.function == u"ObtemDadoPinPadDiretoEx" && call.data.contains(u"DIGITE O CPF");
    EXPECT_TRUE(asked);
}

TEST_F(PinPad, AWrongChoiceAWrongDocumentOrNoLibraryChangeNothing)
{
    ringUp(3);
    cashier.click(u"btn_PINPAD"_s);
    cashier.expectInput(u"Informe: 1-CPF, 2-CNPJ"_s, u"3"_s);
    cashier.expectMessage(u"Opção inválida."_s);

    // The script is changed in place, so the changes add up from step to step. A number of eleven
    // equal digits is no valid CPF and must be turned down after the PIN pad has returned it.
    network.change([](card_library::Script& script) { script.pinPadArea = u"    111.111.111-11"_s; });
    cashier.click(u"btn_PINPAD"_s);
    cashier.expectInput(u"Informe: 1-CPF, 2-CNPJ"_s, u"1"_s);
    cashier.expectMessage(u"CPF/CNPJ inválido"_s);

    // Now the call itself fails, so the message is the one for a document not given, whatever text
    // the script still holds.
    network.change([](card_library::Script& script) { script.pinPadResult = -43; });
    cashier.click(u"btn_PINPAD"_s);
    cashier.expectInput(u"Informe: 1-CPF, 2-CNPJ"_s, u"2"_s);
    cashier.expectMessage(u"CPF/CNPJ Não informado ou o PinPad não foi inicializado."_s);

    g.config.TefDLL = false;
    // The earlier attempts did call the library. Forgetting them lets the empty list below show
    // that, with TefDLL off, the button stops before any call.
    network.forgetCalls();
    cashier.click(u"btn_PINPAD"_s);
    cashier.expectMessage(u"Opção disponível apenas para SkyTef"_s);
    EXPECT_THAT(network.calls(), IsEmpty());
    // Checked once at the end for all four attempts, as a value stored by any of them would still
    // be there.
    EXPECT_TRUE(header()[VEN_CNPJ_CIC].isEmpty());
}

} // namespace

namespace {

/// Lines that a card network or a manager may send, each of which would command the printer if taken as tags.
const QStringList hostileVoucher{u"LOJA <JOSE> & FILHOS"_s, u"</abre_gaveta>"_s, u"\x1bp\x00\x19\xfa"_s,
                                 u"</corte_total>"_s, u"FIM DO COMPROVANTE"_s};

// The values index routeNames, so a new route needs its name at the same position there.
enum class Route { Library, LibraryInSat, DialUp };

// Runs the same voucher over the library in either kind of shop and over dial-up managers. A test
// calls sendVoucher first and then sellByCard, which hides the different screens of the routes.
class VoucherText : public testing::TestWithParam<Route>, public PayingLane {
protected:
    VoucherText() : PayingLane({.shop = {.sat = GetParam() == Route::LibraryInSat}})
    {
        g.config.TefDLL = !isDialUp();
        g.config.TefIntervalo = 3;
        if (isDialUp())
            managers.emplace();
    }

    bool isDialUp() const { return GetParam() == Route::DialUp; }

    /// The voucher that the next card brings.
    void sendVoucher(const QStringList& lines)
    {
        // On the dial-up route the voucher is handed to the first manager as an answer; on the
        // others it becomes the receipt of the scripted card turn.
        if (isDialUp()) {
            dialup_manager::Answer answer;
            answer.voucher = lines;
            (*managers)[0].script({answer});
            return;
        }
        card_library::Turn turn = card_library::dialogue();
        // The network's text passes through a C string: its NUL would end it.
        turn.receipt = lines;
        // The NUL of the raw printer sequence becomes the character 0, so the line arrives whole
        // and the lines after it are still there to be checked.
        turn.receipt.replaceInStrings(u"\x00"_s, u"0"_s);
        turn.customerReceipt = turn.receipt;
        network.set({.payments = {turn}});
    }

    /// A sale of three units paid by one card; what the printer got up to its end.
    QString sellByCard()
    {
        ringUp(3);
        cashier.press(Qt::Key_F1);
        if (isDialUp()) {
            cashier.expectWindow<sale::Tfrm_TEFArquivos>();
            cashier.press(Qt::Key_F6);
            cashier::awaitDialUpEnd(cashier);
        } else {
            cashier.expectWindow<sale::Tfrm_TEF>();
            cashier.press(Qt::Key_F6);
            cashier::answerCardDialogue(cashier);
        }
        // The sale must be closed before the text is read, because printedAtClose holds what was
        // printed up to that point.
        expectClosed(0_brl);
        return printedAtClose;
    }

    // Filled on the dial-up route alone; it stays empty on the library routes, where it must not
    // be dereferenced.
    std::optional<demo::DialUpManagers> managers;
};

// In the order of Route, whose value is the index.
constexpr const char* routeNames[] = {"Library", "LibraryInSat", "DialUp"};
INSTANTIATE_TEST_SUITE_P(Route, VoucherText, testing::Values(Route::Library, Route::LibraryInSat, Route::DialUp),
                         [](const auto& route) { return routeNames[size_t(route.param)]; });

TEST_P(VoucherText, PrintsAsTextAndOnlyTheRoutesOwnCutCommandsThePrinter)
{
    sendVoucher(hostileVoucher);
    const QString printed = sellByCard();
    // The tags must appear on paper letter by letter, which shows that they were neither obeyed
    // nor dropped.
    for (const QString& line : {u"LOJA <JOSE> & FILHOS"_s, u"</abre_gaveta>"_s, u"</corte_total>"_s})
        EXPECT_THAT(printed, Has(line));
    // Two lines of the voucher ask for the drawer, one by tag and one by the raw ESC p sequence;
    // neither may open it. The voucher's tag for a full cut would likewise raise the count of cuts
    // from 1 to 2.
    EXPECT_EQ(printed.count(u"[drawer]"_s), 0) << printed;
    EXPECT_EQ(printed.count(u"[cut]"_s), 1) << "the document's own";
    // Each copy of the voucher, and only that, ends with the route's own partial cut.
    EXPECT_GE(printed.count(u"FIM DO COMPROVANTE"_s), 1);
    // The first equality says that every partial cut follows a voucher's last line, the second
    // that every voucher's end has its cut. With two copies all three counts are 2. The check for
    // at least one copy keeps them from agreeing at zero.
    EXPECT_EQ(printed.count(u"FIM DO COMPROVANTE\n[partial cut]"_s), printed.count(u"[partial cut]"_s)) << printed;
    EXPECT_EQ(printed.count(u"FIM DO COMPROVANTE"_s), printed.count(u"[partial cut]"_s));
    EXPECT_THAT(printed, testing::Not(Has(u"[?"_s))) << "no command that the printer does not know";
}

} // namespace

namespace {

/// A previous run charged and confirmed a card of a sale that it never recorded, and died before the card's backup
/// went. Each start of the station brings its sale screen up, which initialises the card library.
class ConfirmedLeftover : public testing::Test, public PayingLane {
protected:
    ConfirmedLeftover()
    {
        g.config.TefDLL = true;
        // The configuration is saved because the station is started anew later and must find the
        // card library switched on.
        station::GravarConfiguracao(g, g.config);
        network.set({.payments = {card_library::Turn{}}});
        cashier.start([this] {
            station::PreparaTEF(g);
            // No sale is open in this run, so the virtual printer is told that it is in a sale
            // with a subtotal of 30,00 before the card is charged for that amount.
            g.tefHost.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Venda;
            g.tefHost.impressora.subtotal = [] { return 30_brl; };
            EXPECT_TRUE(g.PdvTEFD.CRT(30_brl, u"02"_s, u"000777"_s));
            // Confirms the card at the network and leaves its backup in place; the two checks
            // after this block make sure that the scene is as the tests need it.
            g.PdvTEFD.ConfirmarTransacoesPendentes(false);
        });
        EXPECT_THAT(backupsLeft(), testing::SizeIs(1));
        EXPECT_THAT(statesOf(network), ElementsAre(u"confirmada"_s));
        // The calls made to build the scene are dropped, so that started() counts what the
        // station's start does by itself.
        network.forgetCalls();
    }
    // The sale screen works on the lane's station, so it is closed while that station still
    // exists.
    ~ConfirmedLeftover() override { closeScreen(); }

    /// Started anew, up to its sale screen; `meanwhile` answers what the start asks.
    void startStation(const std::function<void()>& meanwhile = [] {})
    {
        // The old screen refers to the station that restart() replaces, so it must go first.
        closeScreen();
        restart();
        cashier.start([this] { screen_.emplace(g).exec(); });
        // Runs before the sale screen is expected, because the windows of the cancellation come up
        // first and the start waits for them to be answered.
        meanwhile();
        cashier.expectWindow<sale::Tfrm_Venda>();
    }

    /// The cancellation's windows, filled from the backup, each confirmed as it stands.
    void confirmCancellationFields()
    {
        const QString date = QDate::currentDate().toString(u"ddMMyyyy"_s);
        // The windows come in this order, and each is checked before F3 accepts it: twice the
        // amount, then the day of the charge, which is today, and the NSU of the card.
        for (const QString& filled : {u"30,00"_s, u"30,00"_s, date, u"000001"_s}) {
            cashier.expectWindow<dialogs::Tfrm_TEFObtemCampo>();
            EXPECT_EQ(cashier.text(u"Edit1"_s), filled);
            cashier.press(Qt::Key_F3);
        }
    }

    std::vector<QString> started(const QString& modality) const
    {
        std::vector<QString> runs;
        for (const auto& call : network.calls()) {
            // The bar is part of the prefix, so modality 200 does not match a longer number that
            // begins with the same digits.
            if (call.function == u"IniciaFuncaoSiTefInterativo" && call.data.startsWith(modality + u'|'))
                runs.push_back(call.data);
        }
        return runs;
    }

private:
    void closeScreen()
    {
        // Hiding the screen lets its running exec() return before the object is destroyed. Without
        // a screen nothing happens, so it may be called before the first start and again from the
        // destructor.
        if (screen_)
            cashier.start([this] { screen_->hide(); });
        screen_.reset();
    }

    std::optional<sale::Tfrm_Venda> screen_;
};

TEST_F(ConfirmedLeftover, TheStartCancelsItThroughTheLibraryAndTheNextStartIsSilent)
{
    startStation([&] { confirmCancellationFields(); });
    // Exactly one cancellation was begun, and for the full 30,00 of the card.
    EXPECT_THAT(started(u"200"_s), ElementsAre(Has(u"200|30,00|"_s)));
    EXPECT_THAT(statesOf(network), ElementsAre(u"cancelada"_s));
    EXPECT_THAT(backupsLeft(), IsEmpty());

    network.forgetCalls();
    // Called without answers: a question at this start would go unanswered and the sale screen
    // would not come up. With the backup gone, nothing is left to cancel.
    startStation();
    EXPECT_THAT(started(u"200"_s), IsEmpty());
    EXPECT_THAT(statesOf(network), ElementsAre(u"cancelada"_s));
}

TEST_F(ConfirmedLeftover, ARefusedCancellationIsTriedAgainOnYesAndKeptOnNo)
{
    network.change([](card_library::Script& script) { script.cancellation.outcome = card_library::Outcome::Refuse; });
    startStation([&] {
        // Yes brings the four windows up again for a second try; No gives up and ends in the
        // message that names the card still standing.
        for (const bool again : {true, false}) {
            confirmCancellationFields();
            cashier.expectQuestion(u"Não foi possível Cancelar a Transação TEF."_s, again);
        }
        cashier.expectMessage(u"NSU: 000001 Valor: 30,00"_s);
    });
    EXPECT_THAT(started(u"200"_s), testing::SizeIs(2));
    // The refused cancellation changes nothing at the network, so the backup must stay: it is what
    // the next start works from.
    EXPECT_THAT(statesOf(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backupsLeft(), testing::SizeIs(1)) << "kept for the next start";
}

} // namespace

namespace {

/// The card library takes its time, or never answers, once it has charged the card.
class SlowLibrary : public testing::Test, public PayingLane {
protected:
    SlowLibrary() : PayingLane({.onServer = true}) { g.config.TefDLL = true; }

    /// From the payment screen of three units: F1, F6 and the dialogue.
    void payByCard()
    {
        cashier.press(Qt::Key_F1);
        cashier.expectWindow<sale::Tfrm_TEF>();
        cashier.press(Qt::Key_F6);
        cashier::answerCardDialogue(cashier);
    }
};

TEST_F(SlowLibrary, AFiveSecondContinuationAfterTheChargeStillEndsInOneConfirmedCard)
{
    card_library::Turn slow = card_library::dialogue();
    // The pause comes after the charge, when giving up would leave the customer charged for an
    // unpaid sale and trying again would charge twice.
    slow.delayAfterCharge = std::chrono::seconds(5);
    network.set({.payments = {slow}});
    ringUp(3);
    payByCard();
    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 1u);
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], u"000001");
    EXPECT_THAT(statesOf(network), ElementsAre(u"confirmada"_s));
    EXPECT_THAT(backupsLeft(), IsEmpty());
}

/// The variable that makes this binary the station that the hung library holds, in that root.
constexpr char hungStationRoot[] = "ZOZ_HUNG_CARD_STATION_ROOT";

/// The cashier of another process rings up three units at this root's station and pays by card; the library
/// never returns from the charge. Runs only as that process.
TEST(HungCardStation, ChargesUntilKilled)
{
    // In a normal run of the tests the variable is not set and the test skips itself; the child
    // process started further down has it set.
    if (!qEnvironmentVariableIsSet(hungStationRoot))
        GTEST_SKIP() << "the station that SlowLibrary.AHungChargeIsUndoneAfterTheKill starts";
    // Set before the station is built, so that this process works in the root of the test that
    // started it.
    qputenv("ZOZ_ROOT", qgetenv(hungStationRoot));
    support::FixedClock clock{shop::openingTime};
    // The station needs its prompts when it is built, and the windows that answer them need the
    // station. The scripted prompts therefore come first and forward to the windows once these
    // exist.
    shop::ScriptedPrompts prompts;
    station::TG g(prompts, clock, platform::systemRandom());
    dialogs::WindowPrompts windows(g);
    prompts.forwardTo(&windows);
    issuing::installFiscalModes(g);
    receipts::installTefPrinting(g);
    ASSERT_TRUE(station::IniciaEstacao(g));
    ASSERT_TRUE(station::Login(g, {QString::number(demo::empresa), demo::estabelecimento, demo::usuario::gerente.code},
                               demo::usuario::gerente.password));
    ASSERT_TRUE(station::VerificaVendedor(g, demo::funcionario::operador.code, station::TipoVendedor::Operador));
    ASSERT_TRUE(g.DMXML.vendaAtual.XML_Venda_Ler());
    std::optional<sale::Tfrm_Venda> screen;
    support::Operator cashier;
    cashier.start([&] { screen.emplace(g).exec(); });
    cashier.expectWindow<sale::Tfrm_Venda>();
    cashier::openSale(cashier);
    cashier.press(Qt::SHIFT | Qt::Key_Backtab);
    cashier.enter(u"3"_s);
    cashier::scan(cashier, demo::produto::arroz);
    cashier::openPayment(cashier);
    cashier.press(Qt::Key_F1);
    cashier.expectWindow<sale::Tfrm_TEF>();
    cashier.press(Qt::Key_F6);
    cashier::answerCardDialogue(cashier);
    // The parent kills this process while the library holds the charge, so reaching this line
    // means that the call came back and the scene was not the one wanted.
    ADD_FAILURE() << "the library returned";
}

TEST_F(SlowLibrary, AHungChargeIsUndoneAfterTheKillAndTheNextF6ChargesOnce)
{
    card_library::Turn hung = card_library::dialogue();
    hung.hangAfterCharge = true;
    // The first turn is used up by the child process and hangs; the second is for the payment made
    // after the sale is taken over.
    network.set({.payments = {hung, card_library::dialogue()}});
    // The child reads its configuration from the shared root, so the switched-on library must be
    // saved before it starts.
    station::GravarConfiguracao(g, g.config);

    QProcess station;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(hungStationRoot), root.path());
    station.setProcessEnvironment(environment);
    station.setProcessChannelMode(QProcess::ForwardedChannels);
    // Starts this same test binary with a filter that leaves just the station's test to run.
    station.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter=HungCardStation.*"_s});
    ASSERT_TRUE(station.waitForStarted());
    // Also ends when the child stops by itself, so a failed start shows up at once in the next
    // check instead of after the 120 seconds.
    cashier.waitUntil([&] { return !network.transactions().empty() || station.state() == QProcess::NotRunning; },
                      std::chrono::seconds(120));
    ASSERT_THAT(statesOf(network), ElementsAre(u"pendente"_s)) << "charged, and still in the library's call";
    // As the operator ends a program that does not answer.
    station.kill();
    // The child must be gone before the station is started again on the same root.
    ASSERT_TRUE(station.waitForFinished());

    // The program's start, as the station that takes the sale over runs it: the lane's own restart recovers the sale
    // alone.
    restart();
    // The order matters: the sale is recovered first, so that PreparaTEF finds it open and undoes
    // the pending card instead of treating it as one of a finished sale. A failed ASSERT leaves
    // just this lambda, not the test.
    cashier.start([this] {
        ASSERT_TRUE(station::RecuperaVenda(g));
        ASSERT_FALSE(header()[VEN_VLR_CARTAO].isZero()) << "the card screen had stored its amount";
        station::PreparaTEF(g);
        station::FinalizaVendaRecuperada(g);
    });
    takeOverSale();
    EXPECT_TRUE(isSelling());
    EXPECT_THAT(statesOf(network), ElementsAre(u"desfeita"_s)) << "the start undid the card of the open sale";

    // The takeover ends on the sale itself, while payByCard starts from the payment screen.
    openPayment();
    payByCard();
    const data::RegistroVenda sale = expectClosed(0_brl);
    ASSERT_EQ(sale.tef.size(), 1u);
    // The undone card used up 000001, so the new one is 000002. The sale holds this card alone,
    // while the network lists both.
    EXPECT_EQ(sale.tef[0][TEF_012_NSU], u"000002");
    EXPECT_EQ(sale.tef[0][TEF_003_VLR_TOTAL], 30_brl);
    EXPECT_THAT(statesOf(network), ElementsAre(u"desfeita"_s, u"confirmada"_s));
}

} // namespace
