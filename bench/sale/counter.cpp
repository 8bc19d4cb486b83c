/*
 * Brings the station up with the manager logged in and the operator checked, shows the sale screen
 * and then works it by keys. Everything that touches the screen runs inside the driver's `start`,
 * including the screen's own event loop. The constructor returns once the sale window is up, so
 * the other methods can press keys at once.
 */
#include "counter.h"

#include "figures/figures.h"
#include "issuing/fiscal_modes.h"
#include "station/access.h"
#include "station/start.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

namespace bench {

Counter::Counter() : cashier([](const QString& leftover) { qFatal("%s", qPrintable(leftover)); })
{
    const demo::User& user = demo::usuario::gerente;
    issuing::installFiscalModes(g);
    cashier.start([&] {
        // The three steps run in this order and stop at the first that fails, which then throws.
        if (!station::IniciaEstacao(g) ||
            !station::Login(g, {QString::number(demo::empresa), demo::estabelecimento, user.code}, user.password) ||
            !station::VerificaVendedor(g, demo::funcionario::operador.code, station::TipoVendedor::Operador))
            throw platform::Error(u"A estação não iniciou."_s);
        // Set before the screen exists; `cancelSale` expects a question and a message, and no
        // password window between them.
        g.config.SenhaCancelamentoVenda = false;
        screen.emplace(g).setWindowState({});
        screen->resize(1366, 768);
        screen->exec();
    });
    cashier.expectWindow<sale::Tfrm_Venda>();
}

void Counter::startSale()
{
    cashier.press(Qt::Key_F5);
    cashier.expectMessage(u"HOMOLOGAÇÃO"_s);
}

void Counter::cancelSale()
{
    cashier.press(Qt::Key_F9);
    cashier.expectQuestion(u"será Cancelada"_s, true);
    cashier.expectMessage(u"com sucesso"_s);
}

double Counter::millisecondsOfKey(Qt::Key key)
{
    double time = 0;
    QWindow* window = cashier.front()->windowHandle();
    cashier.start([&] {
        time = figures::millisecondsOf([&] {
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, Qt::NoModifier);
                // Sent straight to the window and not queued, so the key's handler has finished
                // when this returns and its work is inside the measured time.
                QCoreApplication::sendEvent(window, &event);
            }
            // The first pass lays out what changed, and the second paints it.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        });
    });
    return time;
}

} // namespace bench
