#include "cashier/cashier.h"

#include "dialogs/entry_dialogs.h"
#include "sale/screen/sale_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"

#include <QAbstractButton>
#include <QListWidget>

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
    keys.expectWindow<dialogs::Tfrm_Operador>();
    keys.enter(demo::funcionario::operador.code);
    keys.expectWindow<sale::Tfrm_Venda>();
}

void giveManagerPassword(driver::Driver& keys)
{
    keys.expectWindow(u"Confirmação de Senha"_s);
    keys.enter(demo::usuario::gerente.password);
}

void scan(driver::Driver& keys, const demo::Product& product)
{
    keys.enter(product.barcode.isEmpty() ? product.code : product.barcode);
}

bool isSelling(const QWidget& saleScreen)
{
    return !saleScreen.findChild<QAbstractButton*>(u"btn_AbrirCupom"_s)->isEnabled();
}

QStringList listed(const QWidget& saleScreen)
{
    const auto* list = saleScreen.findChild<QListWidget*>(u"memo_Itens"_s);
    QStringList rows;
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text().simplified();
    return rows;
}

} // namespace cashier
