/*
 * Plays a cashier by sending keys to the running program through the `driver::Driver` it is given.
 * No state is kept here, so the window in front decides which helper may come next. `logIn` ends
 * at the menu, where `leaveProgram` begins. `enterSale` ends at the sale screen, from which
 * `openSale`, `scan` and `openPayment` go on in that order.
 */
#include "cashier/cashier.h"

#include "dialogs/entry_dialogs.h"
#include "dialogs/pre_sale_lookup.h"
#include "dialogs/tef_windows.h"
#include "sale/payment/payment_screen.h"
#include "sale/screen/item_list.h"
#include "sale/screen/sale_screen.h"
#include "sale/tef/tef_dialup_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"

#include <QAbstractButton>
#include <QTreeWidget>

namespace cashier {

void logIn(driver::Driver& keys, const demo::User& user)
{
    keys.expectWindow<shell::Tfrm_Login>();
    keys.enter(user.code);
    keys.enter(user.password);
    keys.expectWindow<shell::Tfrm_Menu>();
}

void enterSale(driver::Driver& keys)
{
    enterOperator(keys);
    keys.expectWindow<sale::Tfrm_Venda>();
}

void enterOperator(driver::Driver& keys)
{
    keys.expectWindow<dialogs::Tfrm_Operador>();
    keys.enter(demo::funcionario::operador.code);
}

void giveManagerPassword(driver::Driver& keys)
{
    keys.expectWindow(u"Confirmação de Senha"_s);
    keys.enter(demo::usuario::gerente.password);
}

void authoriseCashScreen(driver::Driver& keys)
{
    giveManagerPassword(keys);
    enterOperator(keys);
}

void leaveProgram(driver::Driver& keys)
{
    keys.expectWindow<shell::Tfrm_Menu>();
    keys.press(Qt::Key_F8);
    keys.expectQuestion(u"Deseja sair"_s, true);
    keys.waitUntil([&] { return keys.isFinished(); });
}

void tabTo(driver::Driver& keys, const QString& name)
{
    constexpr int mostFields = 40;
    // The focus is tested before the count, so a control reached by the 40th Tab still passes and
    // one already focused gets no key. The bound ends the loop when Tab merely goes round the
    // window.
    for (int tabs = 0; keys.focused() != name; ++tabs) {
        if (tabs == mostFields)
            throw driver::DriverError(u"the focus does not reach "_s + name);
        keys.press(Qt::Key_Tab);
    }
}

void chooseRow(driver::Driver& keys, const QString& list, int column, const QString& text)
{
    tabTo(keys, list);
    const auto& rows = keys.find<QTreeWidget>(list);
    keys.press(Qt::Key_Home);
    // Each turn tests the current row and then moves down, so n rows get n tests. The first exact
    // match wins and stays current; an empty list goes straight to the error.
    for (int row = 0; row < rows.topLevelItemCount(); ++row) {
        if (rows.currentItem() && rows.currentItem()->text(column) == text)
            return;
        keys.press(Qt::Key_Down);
    }
    throw driver::DriverError(u"%1 has no row that shows %2"_s.arg(list, text));
}

void openSale(driver::Driver& keys)
{
    keys.press(Qt::Key_F5);
    if (keys.message())
        keys.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
}

void scan(driver::Driver& keys, const demo::Product& product)
{
    keys.enter(product.barcode.isEmpty() ? product.code : product.barcode);
}

void openPayment(driver::Driver& keys)
{
    keys.press(Qt::Key_F12);
    keys.expectWindow<sale::Tfrm_FormaPagamento>();
}

void answerCardDialogue(driver::Driver& keys, const std::function<void(const QString& window)>& look)
{
    keys.expectWindow<dialogs::Tfrm_TEFEixbeMenu>();
    if (look)
        look(u"menu"_s);
    keys.press(Qt::Key_F3);
    keys.expectWindow<dialogs::Tfrm_TEFObtemCampo>();
    keys.type(u"1234"_s);
    if (look)
        look(u"digits"_s);
    keys.press(Qt::Key_F3);
}

// The cast gives null for another window and for no window alike. It also does so before the card
// screen has come up, so call this once that screen is in front.
void awaitDialUpEnd(driver::Driver& keys)
{
    keys.waitUntil([&] { return dynamic_cast<sale::Tfrm_TEFArquivos*>(keys.front()) == nullptr; });
}

// The number is typed without Enter, so the lookup is still open when `look` runs.
void pickPreSale(driver::Driver& keys, const QString& typed, const std::function<void()>& look)
{
    keys.press(Qt::Key_F6);
    keys.expectWindow<dialogs::Tfrm_ConPreVenda>();
    keys.type(typed);
    if (look)
        look();
    keys.press(Qt::Key_F3);
}

void bringComanda(driver::Driver& keys, const QString& comanda)
{
    keys.press(Qt::Key_F6);
    keys.expectInput(u"Informe o Número da Comanda:"_s, comanda);
    keys.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
}

bool isSelling(const QWidget& saleScreen)
{
    return !saleScreen.findChild<QAbstractButton*>(u"btn_AbrirCupom"_s)->isEnabled();
}

QStringList listed(const QWidget& saleScreen)
{
    const auto* list = saleScreen.findChild<QWidget*>(u"memo_Itens"_s);
    QStringList rows;
    // The cast to a reference throws `std::bad_cast` if the widget is not an `ItemList`.
    for (const QString& text : dynamic_cast<const sale::ItemList&>(*list).texts())
        rows << text.simplified();
    return rows;
}

} // namespace cashier
