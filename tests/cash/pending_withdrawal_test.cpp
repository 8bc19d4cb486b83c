/*
 * Plays a cashier at the keys whose cash has passed the ceiling: F5 is answered with a message
 * until a withdrawal goes through its own screen, and then a sale can be opened and an item
 * scanned.
 */
#include "cashier/cashier.h"
#include "data/tdmxml.h"
#include "lane/lane.h"
#include "shell/screens.h"
#include "station/cash_control.h"

namespace {

using namespace data;

struct PendingWithdrawal : testing::Test, lane::Lane {};

TEST_F(PendingWithdrawal, KeepsTheSaleClosedUntilAWithdrawalThroughTheScreen)
{
    change<TipoDoc>({}, {TIP_VLR_MAXIMO_DINHEIRO.to(100_brl)});
    g.config.BloquearVendaSangriaPendente = true;
    station::AtualizaControlaValores(g, {.Movimentacao = 150_brl});
    openScreen();
    cashier.press(Qt::Key_F5);
    cashier.expectMessage(u"Favor Realizar Sangria antes de Prosseguir."_s);
    cashier.press(Qt::Key_F8);
    cashier.waitUntil([&] { return cashier.isFinished(); });

    cashier.start([this] { shell::AbreSangria(g); });
    cashier::authoriseCashScreen(cashier);
    cashier.expectWindow(u"Sangria"_s);
    cashier.fill(u"curedt_Sangria"_s, u"100,00"_s);
    cashier.fill(u"edt_Motivo"_s, u"COFRE"_s);
    cashier.fill(u"curedt_Dinheiro"_s, u"100,00"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectMessage(u"Operação realizada com sucesso !"_s);
    cashier.press(Qt::Key_F8);
    cashier.waitUntil([&] { return cashier.isFinished(); });
    // 150,00 of movement less the 100,00 withdrawn leaves 50,00, under the ceiling of 100,00 set
    // above, so the sale below can start.
    EXPECT_EQ(g.CaixaValorMaximo, 50_brl);

    startSale();
    scan(demo::produto::arroz);
    EXPECT_TRUE(isSelling());
}

} // namespace
