/*
 * Plays one whole working round through the keyboard driver and times four steps of it: logging
 * in, opening the history, searching it and opening a sale. One timer serves all four, started
 * just before the key that begins a step and read once the step's last expected window or message
 * has come. The figures are kept in locals and printed only after the program has been left.
 */
#include "station.h"

#include "cashier/cashier.h"
#include "data/tdm.h"
#include "demo/shop.h"
#include "history/screen/history_screen.h"
#include "sale/screen/sale_screen.h"
#include "shell/menu/menu.h"
#include "shell/program.h"
#include "shell/start/login.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <iostream>

namespace bench {
namespace {

/// The pending notes are told of as the history's search finds them.
void acknowledgePending(driver::Driver& keys)
{
    // A question is answered with false and a plain message is just taken; the loop ends when
    // `message` gives nothing more, so any number of notes will do, even none.
    while (const std::optional<QString> told = keys.message()) {
        if (keys.isAsking())
            keys.expectQuestion(*told, false);
        else
            keys.expectMessage(*told);
    }
}

} // namespace

void workHistory()
{
    shell::Program program;
    driver::Driver keys([](const QString& problem) { qFatal("%s", qPrintable(problem)); });
    keys.start([&] { program.run(); });
    QElapsedTimer timer;
    // Reading does not restart the timer. Nanoseconds become milliseconds: 1,500,000 gives 1.5.
    const auto lap = [&] { return double(timer.nsecsElapsed()) / 1e6; };

    keys.expectWindow<shell::Tfrm_Login>();
    keys.enter(demo::usuario::gerente.code);
    keys.type(demo::usuario::gerente.password);
    timer.start();
    keys.press(Qt::Key_Return);
    keys.expectWindow<shell::Tfrm_Menu>();
    const double login = lap();
    const data::PendingNFCe pending = program.g.DM.Verifica_NFCe_Pendentes(false).value();

    // Written after the login and before the history opens, since that opening is what gives the
    // cash back. The timer starts again afterwards, so this write is in no figure.
    program.g.DM.write([](data::Transaction& t) {
        t.update(VEN_NUMERO == QString::fromUtf16(oldOwedNote), {VEN_DEVOLUCAO.to(u"C"_s)});
    });
    timer.start();
    keys.press(Qt::CTRL | Qt::Key_F12);
    keys.expectWindow<history::Tfrm_HistoricoNFCe>();
    const double opening = lap();

    timer.start();
    keys.press(Qt::ALT | Qt::Key_L);
    acknowledgePending(keys);
    const double search = lap();
    const int listed = keys.find<QTreeWidget>(u"dbg_Cupons"_s).topLevelItemCount();
    // Only its length is printed: 1 while the field still holds "C", 0 once it is empty.
    const QString owed = program.g.DM.read().find(VEN_NUMERO == QString::fromUtf16(oldOwedNote)).value()[VEN_DEVOLUCAO];
    // The pending notes stay: the manager lets the window close without them.
    keys.press(Qt::Key_F8);
    keys.expectQuestion(u"Deseja enviar/Cancela/Inutiliza"_s, false);
    cashier::giveManagerPassword(keys);
    keys.expectWindow<shell::Tfrm_Menu>();

    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
    timer.start();
    cashier::openSale(keys);
    const double sale = lap();
    cashier::scan(keys, demo::produto::arroz);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F2);
    keys.expectWindow<sale::Tfrm_Venda>();
    keys.press(Qt::Key_F8);
    cashier::leaveProgram(keys);

    std::cout << login << '\n' << opening << '\n' << search << '\n' << sale << '\n' << listed << '\n';
    std::cout << pending.unsent << ' ' << pending.toSend << ' ' << pending.toCancel << ' ' << owed.size() << std::endl;
}

} // namespace bench
