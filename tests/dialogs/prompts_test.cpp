/*
 * Drives the program's real dialogs with a simulated operator who types, presses keys and reads
 * messages, over a demo shop. Each interactive test starts a blocking call through the operator,
 * answers the windows it opens, and then checks what the call returned or left in the session. The
 * searches behind the lookups are also tested directly, without windows.
 */
#include "dialogs/entry_dialogs.h"
#include "dialogs/lookups.h"
#include "dialogs/window_prompts.h"
#include "shop/shop.h"
#include "station/access.h"
#include "support/operator.h"
#include "widgets/wait_window.h"

#include <QApplication>
#include <QTreeWidget>

namespace {

using namespace dialogs;
using namespace demo;
using station::Lookup;
using testing::ElementsAre;

// Joins a shop with the windows under test. Shop is a base, so its state exists before the windows
// that are built on it, and the operator, declared last, is destroyed first.
class Dialogs : public shop::Shop, public testing::Test {
protected:
    // Questions that the program asks through the shop's prompts now open real windows, in place
    // of scripted answers.
    Dialogs() { prompts.forwardTo(&windows); }

    void lookUp(Lookup kind, const QString& title, bool mayPick = true)
    {
        // The arguments are captured by value because the call is still running when this method
        // returns. The member picked gets its value only when the lookup closes.
        op.start([=, this] { picked = windows.lookUp(kind, title, mayPick); });
        op.expectWindow(title);
    }
    int rowsShown() const { return op.find<QTreeWidget>(u"lst_Resultado"_s).topLevelItemCount(); }

    WindowPrompts windows{g};
    std::optional<station::Picked> picked;
    bool confirmed = false;
    support::Operator op;
};

QStringList codesOf(const Found& found)
{
    // The first column of each row found is the code.
    QStringList codes;
    for (const QStringList& row : found)
        codes += row.front();
    return codes;
}

QStringList progressShown()
{
    QStringList texts;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (const auto* progress = dynamic_cast<widgets::Tfrm_Aguarde*>(window); progress && window->isVisible())
            texts += progress->message();
    }
    // Qt gives the top-level windows in no set order, so the texts are sorted and expectations
    // list them alphabetically.
    texts.sort();
    return texts;
}

TEST_F(Dialogs, ManagerDialogStaysUntilAManagerConfirms)
{
    op.start([&] { confirmed = station::SolicitaSenhaGerente(g); });
    op.expectWindow<Tfrm_SenhaGerente>();
    op.enter({});
    op.expectMessage(u"A Senha do Gerente deve ser informada."_s);
    // This password belongs to a registered user who is not a manager, so it must be refused and
    // the dialog must stay open for the next try.
    op.enter(usuario::caixa.password);
    op.expectMessage(u"SENHA INCORRETA."_s);
    op.type(usuario::gerente.password);
    op.snapshot(u"manager_password"_s);
    op.press(Qt::Key_Return);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(g.sessao.Gerente.Codigo, usuario::gerente.code);

    // The flag is still true from the first half, so the false expected below must come from this
    // second call.
    op.start([&] { confirmed = station::SolicitaSenhaGerente(g); });
    op.expectWindow<Tfrm_SenhaGerente>();
    op.press(Qt::Key_Escape);
    op.expectMessage(u"Senha inválida."_s);
    EXPECT_FALSE(confirmed);
}

TEST_F(Dialogs, OperatorMayBePickedFromTheLookup)
{
    op.start([&] { confirmed = station::SolicitaOperador(g); });
    op.expectWindow<Tfrm_Operador>();
    // The salesperson is on the staff but may not act as operator, so the code is refused as not
    // registered.
    op.enter(funcionario::vendedor.code);
    op.expectMessage(u"Operador não cadastrado"_s);
    op.press(Qt::Key_F2);
    op.expectWindow<Tfrm_ConVendedor>();
    op.snapshot(u"staff_lookup"_s);
    // Choosing in the lookup only fills in the operator's dialog, which still waits for the Return
    // below.
    op.enter(u"maria"_s);
    op.snapshot(u"operator"_s);
    op.press(Qt::Key_Return);
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(g.sessao.Operador.Codigo, funcionario::ambos.code);
}

TEST_F(Dialogs, ProductsAreFoundHoweverTheyAreNamed)
{
    // The typed text may be a barcode, a code without its leading zeros, a reference in lower case
    // or the start of a description. The last two must find nothing, and "%" in particular must
    // not act as a wildcard that matches every product.
    const std::pair<QString, QStringList> cases[] = {
        {produto::cafe.barcode, {produto::cafe.code}},
        {u"3"_s, {produto::cafe.code}},
        {u"lq-550"_s, {produto::liquidificador.code}},
        {u"feijão car"_s, {produto::feijao.code}},
        {u"panetone"_s, {}},
        {u"%"_s, {}},
    };
    for (const auto& [typed, codes] : cases)
        EXPECT_EQ(codesOf(findProducts(g, typed, Depth::Indexed)), codes) << typed;

    // The deeper search matches separate words, so the double space does no harm.
    EXPECT_THAT(codesOf(findProducts(g, u"moido  cafe"_s, Depth::Anywhere)), ElementsAre(produto::cafe.code));
    EXPECT_THAT(codesOf(findProducts(g, u"queijo mu"_s, Depth::Anywhere)), ElementsAre(produto::queijo.code));
    // Pattern characters and the quote are searched for as plain text; taken as syntax, they could
    // match everything or break the query.
    for (const QString& wildcard : {u"*"_s, u"?"_s, u"["_s, u"'"_s})
        EXPECT_TRUE(findProducts(g, wildcard, Depth::Anywhere).empty()) << wildcard;

    // Once moved to establishment 02, the product is no longer this station's to find.
    changeProduct(produto::cafe, {ITR_CODIGO_ESTAB.to(u"02"_s)});
    EXPECT_TRUE(findProducts(g, produto::cafe.description, Depth::Anywhere).empty());
}

TEST_F(Dialogs, CustomersAreFoundByCodeDocumentOrName)
{
    // The document is found with its punctuation too, and a name by its start or by a later word.
    for (const QString& typed : {u"1"_s, u"529.982.247-25"_s, cliente::ana.document, u"ana p"_s, u"ferreira"_s})
        EXPECT_THAT(codesOf(findCustomers(g, typed, Depth::Anywhere)), ElementsAre(cliente::ana.code)) << typed;
}

TEST_F(Dialogs, LookupGivesTheHighlightedRow)
{
    lookUp(Lookup::Cliente, u"Procurar Clientes"_s);
    op.press(Qt::Key_Down);
    op.snapshot(u"customer_lookup"_s);
    op.press(Qt::Key_Return);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Codigo, cliente::bloqueado.code);
    EXPECT_EQ(picked->Nome, cliente::bloqueado.name);

    lookUp(Lookup::Item, u"Consulta Preço do Produto"_s);
    op.snapshot(u"item_lookup"_s);
    op.type(u"carioca"_s);
    // The list narrows by itself as text is typed, so the test waits for the single match; an
    // earlier Return could take a row of the old list.
    op.waitUntil([&] { return rowsShown() == 1; });
    op.press(Qt::Key_Return);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Codigo, produto::feijao.code);
}

TEST_F(Dialogs, LookupGivesNothingWithoutARowOrWhenItOnlyShows)
{
    // The first case has no row to give; the second finds products, but the lookup was opened only
    // to show them. In both, Enter must leave the window open until F8 closes it.
    for (const auto& [typed, mayPick] : {std::pair{u"xyz"_s, true}, {u"arroz"_s, false}}) {
        lookUp(Lookup::Item, u"Itens"_s, mayPick);
        op.enter(typed);
        op.press(Qt::Key_F8);
        EXPECT_TRUE(op.isFinished());
        EXPECT_FALSE(picked);
    }
}

TEST_F(Dialogs, ProgressWindowsStepAsideForAMessage)
{
    // The message blocks the call, so the operator gets control while it is open, with both
    // progress windows already asked for.
    op.start([&] {
        windows.showWait(u"Aguarde"_s);
        windows.showFiscalStatus(u"Enviando"_s);
        windows.ExibeMensagem(u"Aviso"_s);
    });
    EXPECT_TRUE(progressShown().isEmpty());
    op.expectMessage(u"Aviso"_s);
    // Answering the message brings back both windows with their texts.
    EXPECT_THAT(progressShown(), ElementsAre(u"Aguarde"_s, u"Enviando"_s));
    // An empty text closes the fiscal status alone; the wait window stays.
    windows.showFiscalStatus({});
    EXPECT_THAT(progressShown(), ElementsAre(u"Aguarde"_s));
}

} // namespace
