/*
 * Drives the whole program by keyboard through changes to the next NFC-e number. The fixture's
 * helpers carry a cash sale from the menu to payment and answer the prompts for a new last number;
 * the tests bend the counters through `g` and check what the program then proposes. The helpers
 * depend on the current screen: sellForCash follows enterSale, and giveLastNumber follows F9 and
 * its messages.
 */
#include "cashier/cashier.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "running_program.h"

namespace {

using namespace demo;

class Numbering : public RunningProgram {
protected:
    void enterSale()
    {
        op.press(Qt::Key_F2);
        cashier::enterSale(op);
    }
    void sellForCash()
    {
        cashier::openSale(op);
        cashier::scan(op, produto::arroz);
        cashier::openPayment(op);
        cashier::tabTo(op, u"dbedt_VlrDinheiro"_s);
        op.enter(u"10"_s);
        op.press(Qt::Key_F12);
    }
    void giveLastNumber(const QString& number)
    {
        cashier::giveManagerPassword(op);
        op.expectInput(u"última NFC-e da série 001"_s, number);
    }
};

TEST_F(Numbering, AManagerMovesItPastTheNumbersThatARestoredDatabaseLacks)
{
    logIn(usuario::caixa);
    enterSale();
    for (int sales = 0; sales < 3; ++sales)
        sellForCash();
    // The restored database must not get the last sale back from its release, which ends on a thread of its own and
    // starts only after the receipt: the local files must have let the sale go.
    op.waitUntil([&] { return !g.DMXML.isReleasing() && g.DMXML.vendaAtual.localHeaders().empty(); });
    // Sales 000002 and 000003 vanish from the database while the authority still has them. With
    // the last number and the generator both back at 1, the next sale takes 000002 and collides.
    g.DM.write([](data::Transaction& database) {
        database.remove(ITV_NUMERO_CUPOM != u"000001"_s);
        database.remove(VEN_NUMERO != u"000001"_s);
    });
    g.DM.Atualiza_Ultima_NFCe(u"000001"_s);
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, 1);
    advance(std::chrono::minutes(1));

    sellForCash();
    op.expectMessage(u"Menu=>Utilitário=>Alterar o Número da NFC-e"_s);
    op.expectMessage(u"Já existe outra NFC-e"_s);
    op.expectMessage(u"não foi Finalizada"_s);
    op.press(Qt::Key_F3);
    op.press(Qt::Key_F11);
    op.expectMessage(u"não confere"_s);
    op.press(Qt::Key_F9);
    cashier::giveManagerPassword(op);
    op.expectQuestion(u"será Cancelada"_s, true);
    op.expectMessage(u"Cancelada com sucesso"_s);
    op.press(Qt::Key_F8);

    // The operator types the last number used and the program continues one above it, so 999998 is
    // the highest entry that still leaves a six-digit successor. 0 and 999999 each miss the range
    // by one.
    for (const QString& refused : {u"0"_s, u"999999"_s, u"três"_s}) {
        op.press(Qt::Key_F9);
        op.expectMessage(u"Próxima NFC-e: 000002"_s);
        giveLastNumber(refused);
        op.expectMessage(u"de 1 a 999998"_s);
    }
    op.press(Qt::Key_F9);
    op.expectMessage(u"Próxima NFC-e: 000002"_s);
    giveLastNumber(u"3"_s);
    op.expectQuestion(u"terá o número 000004"_s, true);

    enterSale();
    sellForCash();
    // The three sales before the restore and 000004 make four; the colliding attempt must not add
    // a document.
    EXPECT_EQ(authority.liveDocuments().size(), 4u);
    EXPECT_EQ(g.DM.read().count(VEN_NUMERO == u"000004"_s && VEN_STATUS_NFCE == u"100"_s), 1);
}

TEST_F(Numbering, AGapTooWideToCloseByItselfIsLeftToAManager)
{
    logIn(usuario::caixa);
    enterSale();
    sellForCash();
    // Only 000001 has been sold, so a generator at 40 proposes 000041, far beyond the 10 named in
    // the message.
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, 40);
    op.press(Qt::Key_F5);
    op.expectMessage(u"não pode ser maior que 10"_s);
    op.press(Qt::Key_F8);

    op.press(Qt::Key_F9);
    op.expectMessage(u"Próxima NFC-e: 000041"_s);
    op.expectMessage(u"não pode ser maior que 10"_s);
    giveLastNumber(u"500"_s);
    op.expectQuestion(u"terá o número 000501"_s, true);
    enterSale();
    cashier::openSale(op);
    EXPECT_EQ(program.g.venda.NumeroCupom, u"000501"_s);
}

TEST_F(Numbering, DoesNotChangeUnderAnOpenSale)
{
    sell(produto::arroz);
    logIn();
    // The open sale already holds 000001, so F9 ends in a message, with no password step expected.
    op.press(Qt::Key_F9);
    op.expectMessage(u"Próxima NFC-e"_s);
    op.expectMessage(u"Cancele ou finalize a venda 000001"_s);
}

} // namespace
