/*
 * Plays the operator's steps at the sale screen through a simulated cashier, who presses keys and
 * expects windows and messages in the order they appear. The screen is created by openScreen, and
 * the methods that read it need it to exist. Steps that raise a dialog also answer it, unless
 * their header comment leaves that to the test.
 */
#include "lane/lane.h"

#include "cashier/cashier.h"
#include "station/start.h"

#include <QLabel>

namespace lane {

Lane::Lane(shop::Options options) : Shop(std::move(options))
{
    // From here on prompts open real dialogs, which the cashier has to answer.
    prompts.forwardTo(&windows_);
}

void Lane::openScreen(const QStringList& openingMessages)
{
    // exec() lasts as long as the screen is up, so it is started through the cashier, leaving this
    // method free to answer the opening messages.
    cashier.start([this] { screen_.emplace(g).exec(); });
    for (const QString& message : openingMessages)
        cashier.expectMessage(message);
    cashier.expectWindow<sale::Tfrm_Venda>();
}

void Lane::startSale()
{
    if (!screen_ || !screen_->isVisible())
        openScreen();
    cashier.press(Qt::Key_F5);
    expectOpeningWarning();
}

void Lane::crashAndReopen()
{
    // Hidden before it is destroyed, so that its exec() can end first. The sale is then recovered
    // on the restarted station before a new screen opens.
    cashier.start([this] { screen_->hide(); });
    screen_.reset();
    restart();
    cashier.start([this] { station::RecuperaVenda(g); });
    openScreen();
}

void Lane::takeOverSale()
{
    startSale();
    cashier.expectMessage(u"não foi encerrado corretamente"_s);
}

void Lane::scan(const demo::Product& product)
{
    cashier::scan(cashier, product);
}

void Lane::typeQuantity(const QString& quantity)
{
    cashier.press(Qt::SHIFT | Qt::Key_Backtab);
    // The step back relies on the tab order; this check stops a quantity from being typed
    // unnoticed into another field.
    EXPECT_EQ(cashier.focused(), u"curedt_Qtd"_s);
    cashier.enter(quantity);
}

void Lane::giveManagerPassword()
{
    cashier::giveManagerPassword(cashier);
}

void Lane::withholdManagerPassword()
{
    cashier.expectWindow(u"Confirmação de Senha"_s);
    cashier.press(Qt::Key_F8);
    cashier.expectMessage(u"Senha inválida."_s);
}

void Lane::askToCancelItem(const QString& orderNumber)
{
    cashier.press(Qt::Key_F7);
    giveManagerPassword();
    cashier.expectWindow(u"Cancelamento do Item"_s);
    cashier.type(orderNumber);
    cashier.snapshot(u"sale_cancel_item"_s);
    cashier.press(Qt::Key_F8);
}

bool Lane::isSelling() const
{
    return cashier::isSelling(*screen_);
}

QStringList Lane::listed() const
{
    return cashier::listed(*screen_);
}

QString Lane::total() const
{
    return screen_->findChild<QLabel*>(u"dbedt_Soma_Vlr_Itens"_s)->text();
}

data::RegistroVenda Lane::storedSale()
{
    // Items may still wait in the local files; reading the database before they are stored would
    // give an incomplete sale.
    g.DMXML.vendaAtual.requireStored();
    data::Transaction database = g.DM.read();
    return data::Seleciona_Venda(database, database.find(header().sameKey()).value());
}

void Lane::expectOpeningWarning()
{
    // The same condition decides whether the warning is expected at all: a SAT station or
    // production opens the sale without it.
    if (!g.sessao.SAT && g.config.emHomologacao())
        cashier.expectMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
}

} // namespace lane
