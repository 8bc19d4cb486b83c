/*
 * Runs the whole program and works its main menu as an operator would, through keys and clicks
 * sent by op, then checks the window, message or question that follows. The fixtures differ in the
 * kind of shop and in whether the database is on a server. A test usually sets the configuration
 * first, then logs in, and changes program state such as the contingency timer only afterwards,
 * since it belongs to the running program. Work that goes on in the background, such as printing
 * or sending, is awaited with waitUntil before it is judged.
 */
#include "cash/listing_screen.h"
#include "cash/movement_screen.h"
#include "cash/summary_screen.h"
#include "cashier/cashier.h"
#include "demo/rows.h"
#include "dialogs/entry_dialogs.h"
#include "dialogs/lookups.h"
#include "dialup_manager/manager.h"
#include "history/sat/sat_history_screen.h"
#include "history/screen/history_screen.h"
#include "pending_note.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "printing/pos_printer.h"
#include "running_program.h"
#include "servers/device_tree.h"
#include "servers/devices.h"
#include "servers/firebird_server.h"
#include "shell/menu/menu.h"
#include "shell/menu/tile.h"
#include "shell/menu/utilities.h"
#include "shell/start/login.h"
#include "widgets/form.h"
#include "widgets/theme.h"

#include <QFile>
#include <QLayout>
#include <QTreeWidget>

namespace {

using namespace demo;
using namespace std::chrono_literals;
using Menu = RunningProgram;

struct SatMenu : RunningProgram {
    SatMenu() : RunningProgram(shop::satMode) {}
};

struct MenuOnServer : RunningProgram {
    MenuOnServer() : RunningProgram({.onServer = true}) {}
};

/// Every entry lies inside the window, with the height that its name needs, and none overlaps another.
void expectEntriesFit(support::Operator& op)
{
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(1280, 1024)}) {
        op.start([&] {
            // A maximised window would not take the new size, so its state is cleared first.
            // activate() then lays the entries out at once instead of at some later event.
            op.front()->setWindowState({});
            op.front()->resize(size);
            op.front()->layout()->activate();
        });
        op.snapshot(u"menu_%1x%2"_s.arg(size.width()).arg(size.height()), size);
        QWidget& menu = *op.front();
        // A tile has no meta-object of its own, so the menu's other buttons would pass a cast through Qt's.
        std::vector<const shell::Tile*> tiles;
        for (const QPushButton* button : menu.findChildren<QPushButton*>()) {
            if (const auto* tile = dynamic_cast<const shell::Tile*>(button))
                tiles.push_back(tile);
        }
        // With few or no tiles found, the loops below would pass without having checked anything.
        ASSERT_GT(tiles.size(), 10u);
        for (const shell::Tile* tile : tiles) {
            // Positions are taken relative to the menu, because tiles with different parents could
            // not be compared otherwise.
            const QRect place(tile->mapTo(&menu, QPoint()), tile->size());
            EXPECT_TRUE(menu.rect().contains(place)) << tile->objectName() << " at " << size.width();
            // A name that wraps at a narrow width needs more height, so the need is asked for the
            // width the tile really has.
            EXPECT_GE(tile->height(), tile->heightForWidth(tile->width()))
                << tile->objectName() << " at " << size.width();
            for (const shell::Tile* other : tiles) {
                const QRect otherPlace(other->mapTo(&menu, QPoint()), other->size());
                // A tile always intersects itself, so that pair is let through first.
                EXPECT_TRUE(other == tile || !place.intersects(otherPlace))
                    << tile->objectName() << " and " << other->objectName();
            }
        }
        // A window grows when its content needs more room than asked for. The checks above would
        // then have been made at another size than the one named.
        EXPECT_EQ(menu.size(), size);
    }
}

TEST_F(Menu, OpensTheSaleAndTheLookups)
{
    logIn();
    expectEntriesFit(op);
    op.press(Qt::Key_Return);
    cashier::enterSale(op);
    op.press(Qt::Key_F8);

    for (const auto& [key, title] : {std::pair{Qt::Key_F3, u"Consulta de Itens"_s},
                                     {Qt::Key_F4, u"Consulta de Clientes"_s},
                                     {Qt::Key_F5, u"Consulta de Vendedores"_s}}) {
        // Checked at the start of each round, so it also proves that F8 closed the screen before.
        op.expectWindow<shell::Tfrm_Menu>();
        op.press(key);
        op.expectWindow(title);
        op.press(Qt::Key_F8);
    }
}

TEST_F(Menu, ShowsThePreSalesWithoutCopyingThem)
{
    // The pre-sales go into the database before the log-in, so that they are there when the screen
    // opens.
    g.DM.write([&](data::Transaction& central) { demo::insertPreSales(central, clock.today()); });
    logIn();
    op.press(Qt::CTRL | Qt::Key_F6);
    op.expectWindow(u"Consulta Pré Venda ou DAV "_s);
    op.snapshot(u"menu_pre_venda"_s, {1024, 740});
    op.pressUnavailable(Qt::Key_F3);
    op.click(u"rb_Todas"_s);
    EXPECT_GT(op.front()->findChild<QTreeWidget*>(u"dbg_PreVenda"_s)->topLevelItemCount(), 0);
    op.press(Qt::Key_F8);
    op.expectWindow<shell::Tfrm_Menu>();
}

TEST_F(Menu, RefusesAUserWithoutTheRight)
{
    logIn(usuario::estoquista);
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F7, Qt::Key_F12}) {
        op.press(key);
        op.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
    }
    // These two do not refuse at once but ask for a manager's password. Leaving that window with
    // F8 counts as a wrong password, and the user ends up back at the menu.
    for (const Qt::Key key : {Qt::Key_F10, Qt::Key_F11}) {
        op.press(key);
        op.expectWindow<dialogs::Tfrm_SenhaGerente>();
        op.press(Qt::Key_F8);
        op.expectMessage(u"Senha inválida."_s);
    }
    op.expectWindow<shell::Tfrm_Menu>();
}

TEST_F(Menu, OpensTheDrawer)
{
    configure([](auto& config) { config.Gaveta = u"ECF"_s; });
    logIn();
    op.press(Qt::Key_F7);
    QByteArray sent;
    // ESC p is the ESC/POS command that opens the drawer. The output may arrive in pieces, so it
    // is gathered in sent; a single take() could end between the two bytes.
    op.waitUntil([&] { return (sent += printer.take()).contains("\x1bp"); });
}

TEST_F(Menu, SaysWhyTheDrawerDoesNotOpenOnAPortThatHoldsNoPrinter)
{
    servers::Device board(servers::Device::Link::PseudoTerminal);
    servers::DeviceTree tree;
    // The port exists and could be written to, but the tree describes a device there that the
    // program must not take for a printer.
    tree.plugUsb(board.portName(), {u"2341"_s, u"0043"_s, {u"02"_s, u"0a"_s}});
    configure([&](auto& config) {
        config.Gaveta = u"ECF"_s;
        config.PosPrinterPorta = board.portName();
    });
    logIn();
    // Set after the log-in, when the program's own objects exist, and before the key that makes it
    // look at the port.
    program.g.PosPrinter.Device.ArvoreDispositivos = tree.path();
    op.press(Qt::Key_F7);
    op.expectMessage(u"Não foi possível acionar a gaveta, contate o suporte. Porta: "_s + board.portName() +
                     u" não está conectada a uma Impressora"_s);
    // The refusal has to come before any byte is written, since the device is not ours to command.
    EXPECT_EQ(board.received(), QByteArray());
}

TEST_F(Menu, RunsTheCardNetworksAdministrativeFunctions)
{
    configure([](auto& config) { config.TefDLL = true; });
    logIn();
    op.press(Qt::Key_F12);
    op.expectWindow(u"TEF - Transferência Eletrônica de Fundos"_s);
    // Opened from the menu there is no sale to pay, so the button for a card payment is off while
    // F3 works.
    EXPECT_FALSE(op.find<QWidget>(u"btnPedidoAutorizacaoCartao"_s).isEnabled()) << "only F3";
    op.press(Qt::Key_F3);
    QByteArray sent;
    op.waitUntil([&] { return (sent += printer.take()).contains("COMPROVANTE TEF"); });
    op.press(Qt::Key_F11);
    op.expectWindow<shell::Tfrm_Menu>();
    bool administrative = false;
    // Looks through all recorded calls, as the log-in and the screen itself may have made others
    // before the administrative one.
    for (const auto& call : network.calls())
        administrative |= call.function == u"IniciaFuncaoSiTefInterativo" && call.data.startsWith(u"110|"_s);
    EXPECT_TRUE(administrative);
}

TEST_F(Menu, RunsTheDialUpManagersAdministrativeFunctionsAndClearsTheirLeftovers)
{
    configure([](auto& config) { config.TefIntervalo = 3; });
    const dialup_manager::Manager dial(platform::mapPath(u"C:\\TEF_DIAL"_s), u"TEF_DIAL.EXE"_s);
    dial.install();
    dial.start();
    // Stops the manager also when an assertion ends the test early. The test calls stop() itself
    // further down, so a second call has to do no harm.
    const auto stop = qScopeGuard([&] { dial.stop(); });
    logIn();
    op.press(Qt::Key_F12);
    op.expectWindow(u"TEF - Transferência Eletrônica de Fundos"_s);
    EXPECT_FALSE(op.find<QWidget>(u"btnPedidoAutorizacaoCartao"_s).isEnabled()) << "only F3 to F5";
    op.press(Qt::Key_F3);
    QByteArray sent;
    op.waitUntil([&] { return (sent += printer.take()).contains("REDECARD ADM"); });
    // The confirmation is sent after the receipt is printed or meanwhile, so the receipt alone
    // does not mean that the exchange is over. The second request must be the ADM and the third
    // its CNF.
    op.waitUntil([&] { return dial.requests().size() == 3; });
    EXPECT_EQ(dial.requests()[1].operation, u"ADM");
    EXPECT_EQ(dial.requests()[2].operation, u"CNF");
    // A key pressed while the screen is still busy might be lost, so F11 waits until the front
    // window is a form that has finished.
    op.waitUntil([&] {
        const auto* screen = dynamic_cast<widgets::Form*>(op.front());
        return screen && !screen->isBusy();
    });
    op.press(Qt::Key_F11);
    op.expectMessage(u"Não existe nenhuma operação pendente"_s);
    op.expectWindow<shell::Tfrm_Menu>();

    const QString leftover = platform::mapPath(u"C:\\TEF_DIAL\\REQ\\IntPos.001"_s);
    // The manager must be down before the file is written, or it could take the request itself and
    // its disappearance would say nothing about Ctrl+F9.
    dial.stop();
    platform::writeFile(leftover, "000-000 = ATV\r\n");
    op.press(Qt::CTRL | Qt::Key_F9);
    op.waitUntil([&] { return !QFile::exists(leftover); });
}

TEST_F(Menu, ShowsTheNumberingAndTheAuthoritysStatus)
{
    logIn();
    op.press(Qt::Key_F6);
    op.expectMessage(u"Próxima NFC-e: 000001"_s);

    op.click(u"sb_StatusSEFAZ"_s);
    op.expectMessage(u"107 - "_s);
    EXPECT_THAT(op.text(u"sb_StatusSEFAZ"_s), Has(u"ON-LINE"_s));
    // The menu still shows ON-LINE at this point. The next query, this time by Ctrl+S instead of a
    // click, has to find the authority gone and change the label.
    authority.stop();
    op.press(Qt::CTRL | Qt::Key_S);
    op.expectMessage(u"A SEFAZ não respondeu"_s);
    EXPECT_THAT(op.text(u"sb_StatusSEFAZ"_s), Has(u"OFF-LINE"_s));
}

TEST_F(Menu, TimerResendsAPendingNoteAlsoBehindAScreen)
{
    // A fatal assertion leaves only the function it stands in. The wrapper makes this test stop
    // too, as the rest needs the pending note.
    ASSERT_NO_FATAL_FAILURE(issueWithoutAuthority(*this));

    configure([](auto& config) { config.TempoEnvioAutomatico = 7; });
    logIn();
    EXPECT_THAT(op.text(u"lbl_Mensagem"_s), Has(u"pendentes"_s));
    QTimer& timer = program.contingency.TimerContingencias;
    ASSERT_TRUE(timer.isActive());
    // The setting is in minutes: 7 has to give an interval of 7 minutes.
    EXPECT_EQ(timer.intervalAsDuration(), 7min);

    op.press(Qt::Key_F3);
    op.expectWindow<dialogs::Tfrm_ConItens>();
    // Fires almost at once in place of the 7 minutes, while the item lookup covers the menu.
    timer.start(1ms);
    op.waitUntil([&] { return authority.liveDocuments().size() == 1; });
    // start(1ms) also changed the interval. It is set back before waiting for the pass to end, or
    // new passes could keep starting and isRunning() might hardly ever be seen false.
    timer.start(7min);
    op.waitUntil([&] { return !program.contingency.isRunning(); });

    // Switched off while the lookup is still open. Coming back to the menu must be enough to clear
    // the message and stop the timer.
    program.g.config.EnvioAutomaticoContingencia = false;
    op.press(Qt::Key_F8);
    EXPECT_EQ(op.text(u"lbl_Mensagem"_s), QString());
    EXPECT_FALSE(timer.isActive());
}

TEST_F(Menu, RemindsOfPendingNotesOnceAndKeepsTheHistoryOpenUntilAManagerLetsItClose)
{
    ASSERT_NO_FATAL_FAILURE(issueWithoutAuthority(*this));
    configure([](auto& config) { config.AbreConsultaNFCePendentes = true; });
    // Logs in by hand, because the reminder and its question come up right after the password,
    // before the menu can be expected.
    start();
    op.expectWindow<shell::Tfrm_Login>();
    op.enter(usuario::gerente.code);
    op.enter(usuario::gerente.password);
    op.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    op.expectQuestion(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, true);
    op.expectWindow<history::Tfrm_HistoricoNFCe>();
    EXPECT_EQ(op.find<QTreeWidget>(u"dbg_Cupons"_s).topLevelItemCount(), 2) << "the attempt and its copy";
    EXPECT_TRUE(program.g.FechamentoEmAndamento) << "no pass while it is open";

    // Closing with notes pending asks whether to send them. Answering no calls for a manager, and
    // giving up there with F8 leaves the history open.
    op.press(Qt::Key_F8);
    op.expectQuestion(u"Deseja enviar/Cancela/Inutiliza a(s) NFC-e(s)?"_s, false);
    op.expectWindow<dialogs::Tfrm_SenhaGerente>();
    op.press(Qt::Key_F8);
    op.expectMessage(u"Senha inválida."_s);
    op.expectWindow<history::Tfrm_HistoricoNFCe>();

    op.press(Qt::Key_F8);
    op.expectQuestion(u"Deseja enviar/Cancela/Inutiliza a(s) NFC-e(s)?"_s, false);
    // The same way out again, now with a valid password: the history closes, passes are allowed
    // again and the log records the release.
    cashier::giveManagerPassword(op);
    op.expectWindow<shell::Tfrm_Menu>();
    EXPECT_FALSE(program.g.FechamentoEmAndamento);
    EXPECT_THAT(logText(), Has(u"Gerente Liberou Fechar a Tela de Consulta NFC-e"_s));

    // The second opening leads straight to the history, without the reminder or the question about
    // the filter.
    op.press(Qt::CTRL | Qt::Key_F12);
    op.expectWindow<history::Tfrm_HistoricoNFCe>();
}

TEST_F(Menu, UtilitiesHandTheDatabaseToCustodio)
{
    const QString runs = installProgram(u"Custodio"_s);
    const QString path = platform::besideProgram(u"CUSTODIO.INI"_s);
    const auto value = [&](const QString& key) { return platform::IniFile::load(path).value(u"CONFIG"_s, key); };
    configure([](auto& config) { config.SenhaBanco = u"segredo"_s; });
    logIn();
    op.press(Qt::Key_F10);
    op.expectWindow<shell::Tfrm_Utilitarios>();
    op.snapshot(u"utilities"_s);
    // No pass may start while the utilities are open, as they hand the database to another
    // program.
    EXPECT_FALSE(program.contingency.startPass());

    op.press(Qt::Key_F2);
    op.waitUntil([&] { return QFile::exists(runs); });
    EXPECT_EQ(value(u"CaminhoGDB"_s), bancoLocal);
    EXPECT_EQ(value(u"Habilitar Backup"_s), u"1"_s);
    // The database password set above must not end up in the other program's settings.
    EXPECT_FALSE(platform::readFile(path).contains("segredo"));

    // Leaves settings of its own in the file, to see which of them F3 keeps: the backup folder
    // stays, the choice between backup and maintenance is turned round, and the table name under
    // LOG is emptied.
    platform::writeFile(path, "[CONFIG]\nCaminhoBackups=D:\\COPIAS\n[LOG]\nTabela=OUTRA\n"_ba);
    op.press(Qt::Key_F3);
    // The file has existed since F2, so its presence would prove nothing now; the wait is for its
    // second line.
    op.waitUntil([&] { return platform::readFile(runs) == "0\n0\n"; });
    EXPECT_EQ(value(u"CaminhoBackups"_s), u"D:\\COPIAS"_s);
    EXPECT_EQ(value(u"Habilitar Backup"_s), u"0"_s);
    EXPECT_EQ(value(u"Habilitar Manutencao"_s), u"1"_s);
    EXPECT_EQ(platform::IniFile::load(path).value(u"LOG"_s, u"Tabela"_s), QString());
}

TEST_F(SatMenu, ShowsTheDevicesStatusAndCopiesItsNetwork)
{
    configure([](auto& config) { config.Skin = 2; });
    logIn();
    op.press(Qt::Key_F6);
    op.expectMessage(device.switches().serial);
    op.snapshot(u"menu_sat_dark"_s, {1024, 768});
    expectEntriesFit(op);
    widgets::applySkin(widgets::Skin::Light);
    EXPECT_THAT(op.text(u"sb_StatusSEFAZ"_s), Has(u"SAT\nON-LINE"_s));
    // The test never sets this address, so a value here must have come from the device.
    EXPECT_FALSE(program.g.config.RedeLanIP.isEmpty());
    // In this mode there are no notes to send again, so the timer stays off.
    EXPECT_FALSE(program.contingency.TimerContingencias.isActive());
}

TEST_F(SatMenu, OpensTheCouponHistoryAsCFe)
{
    logIn();
    op.press(Qt::CTRL | Qt::Key_F12);
    op.expectWindow<history::Tfrm_HistoricoECFSAT>();
    // This history closes with Escape, where the NFC-e history takes F8.
    op.press(Qt::Key_Escape);
    op.expectWindow<shell::Tfrm_Menu>();
}

struct SatMenuOnServer : RunningProgram {
    SatMenuOnServer() : RunningProgram({.shop = {.sat = true}, .onServer = true}) {}
};

TEST_F(SatMenu, RefusesTheCouponHistoryWithoutTheRight)
{
    logIn(usuario::estoquista);
    op.press(Qt::CTRL | Qt::Key_F12);
    op.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
}

TEST_F(SatMenuOnServer, RefusesTheCouponHistoryOffLine)
{
    logIn();
    // Stopped only after the log-in, so the menu still takes the server to be there and has to
    // notice the loss when the history is asked for.
    server->stop();
    op.press(Qt::CTRL | Qt::Key_F12);
    op.expectMessage(u"Opção não disponível o servidor ZOZ está Off-Line"_s);
}

TEST_F(MenuOnServer, FollowsTheDatabaseOffLineAndBack)
{
    logIn();
    server->stop();
    // The first key that needs the database finds the loss and changes the label. The item lookup
    // must still open afterwards, without the server.
    op.press(Qt::Key_F6);
    op.expectMessage(u"o servidor ZOZ está Off-Line"_s);
    EXPECT_THAT(op.text(u"sb_ConectarBD"_s), Has(u"OFF-LINE"_s));
    op.press(Qt::Key_F3);
    op.expectWindow<dialogs::Tfrm_ConItens>();
    op.press(Qt::Key_F8);

    server->start();
    // Starting the server is not taken as enough here: Ctrl+B asks for the connection, and the
    // message and the label must both say ON-LINE.
    op.press(Qt::CTRL | Qt::Key_B);
    op.expectMessage(u"ON-LINE"_s);
    EXPECT_THAT(op.text(u"sb_ConectarBD"_s), Has(u"ON-LINE"_s));
}

} // namespace

TEST_F(Menu, OpensTheCashScreens)
{
    logIn();
    // Gets past the authorisation first and then runs the check it was given. The entry for
    // Ctrl+F5 does not use it, as that screen opens directly for this user.
    const auto past = [&](auto expect) {
        cashier::authoriseCashScreen(op);
        expect();
    };
    const std::pair<QKeyCombination, std::function<void()>> entries[] = {
        {Qt::CTRL | Qt::Key_F2, [&] { past([&] { op.expectWindow<cash::Tfrm_SangriaSuprimento>(); }); }},
        {Qt::CTRL | Qt::Key_F3, [&] { past([&] { op.expectWindow(u"Suprimento"_s); }); }},
        {Qt::CTRL | Qt::Key_F4, [&] { past([&] { op.expectWindow<cash::Tfrm_ConsultaSangriaSuprimento>(); }); }},
        {Qt::CTRL | Qt::Key_F5, [&] { op.expectWindow<cash::Tfrm_ConResumoCaixa>(); }},
    };
    for (const auto& [key, reach] : entries) {
        op.expectWindow<shell::Tfrm_Menu>();
        op.press(key);
        reach();
        // The listing is left with Escape and the others with F8, so the key is chosen by the
        // window in front. A wrong one would leave the screen open and fail the menu check of the
        // next round.
        op.press(dynamic_cast<cash::Tfrm_ConsultaSangriaSuprimento*>(op.front()) ? Qt::Key_Escape : Qt::Key_F8);
    }
    op.expectWindow<shell::Tfrm_Menu>();
}

TEST_F(Menu, RefusesTheCashScreensToAUserWithoutTheirRights)
{
    logIn(usuario::estoquista);
    // Here Ctrl+F5 is refused like the other three, although it asks a user with the right for no
    // further authorisation.
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) {
        op.press(Qt::CTRL | key);
        op.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
    }
}
