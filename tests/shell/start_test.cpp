/*
 * Starts the program in its two ways, from the login to the menu or with launcher arguments
 * straight to one screen, and checks what opens, which messages appear and the exit status.
 * start() returns while the program runs, so `status` stays empty until it ends. The open screen
 * is read through `g`, a separate station, which proves that other processes can see the record
 * too. Two tests also run the built program as a real second process.
 */
#include "cash/listing_screen.h"
#include "cash/movement_screen.h"
#include "cash/summary_screen.h"
#include "cashier/cashier.h"
#include "dialogs/lookups.h"
#include "history/screen/history_screen.h"
#include "pending_note.h"
#include "platform/files.h"
#include "platform/process.h"
#include "running_program.h"
#include "shell/menu/menu.h"
#include "shell/settings/settings_form.h"
#include "shell/start/login.h"
#include "support/locations.h"

#include <QFile>
#include <QProcess>

namespace {

using namespace demo;
using station::CodigoTela;
using Start = RunningProgram;
using Launcher = RunningProgram;

TEST_F(Start, LoginRefusesAWrongPasswordAndTheMenuAsksBeforeEnding)
{
    start();
    op.expectWindow<shell::Tfrm_Login>();
    op.enter(usuario::caixa.code);
    op.type(usuario::gerente.password);
    op.snapshot(u"login"_s);
    op.press(Qt::Key_Return);
    op.expectMessage(u"Usuário ou senha inválidos."_s);
    EXPECT_FALSE(program.g.sessao.isLoggedIn());

    // Only the password is typed again: the refusal must leave the user's code in place and the
    // focus on the password.
    op.enter(usuario::caixa.password);
    op.expectWindow<shell::Tfrm_Menu>();
    EXPECT_THAT(op.text(u"lbl_Usuario"_s), Has(usuario::caixa.name));
    op.press(Qt::Key_F8);
    op.expectQuestion(u"Deseja sair"_s, false);
    // Answering no keeps the program running, so there is no exit status yet.
    EXPECT_FALSE(status);
    op.press(Qt::Key_F8);
    op.expectQuestion(u"Deseja sair"_s, true);
    EXPECT_EQ(status, EXIT_SUCCESS);
}

TEST_F(Start, EndsWithAMessageWithoutItsDatabaseOrItsSettings)
{
    // The unreachable database comes first because configure() writes the settings file, which the
    // second half then removes.
    configure([](auto& config) { config.CaminhoBanco = u"C:\\nada.fdb"_s; });
    start();
    EXPECT_THAT(op.expectMessage(u"Não foi possível conectar"_s), Has(station::settingsPath()));
    EXPECT_EQ(status, EXIT_FAILURE);

    platform::removeFile(station::settingsPath());
    start();
    op.expectMessage(u"não foi encontrado"_s);
    EXPECT_EQ(status, EXIT_FAILURE);
}

TEST_F(Start, RefusesToRunTwice)
{
    // The lock lives until the end of the test, so the program finds it taken when it starts.
    const platform::InstanceLock first(u"RAD_AVEV"_s);
    start();
    op.expectMessage(u"já está em execução"_s);
    EXPECT_EQ(status, EXIT_FAILURE);
}

TEST_F(Start, OffersTheSaleThatWasLeftOpen)
{
    // This sale is made through `g` and never finished, so the program meets it as one left by an
    // earlier run.
    sell(produto::arroz);
    logIn();
    EXPECT_TRUE(program.g.venda.VendaRecuperada);
    EXPECT_THAT(op.text(u"men_Venda_Dica"_s), Has(u"Continuar a venda "_s + g.venda.NumeroCupom));
}

TEST_F(Start, StartsTheSynchroniserWhenItIsInstalled)
{
    // A name of its own, because any process on the machine counts as running it.
    const QString name = u"sync%1"_s.arg(QCoreApplication::applicationPid());
    const QString runs = installProgram(name);
    configure([&](auto& config) { config.CaminhoCaixanet = u"C:\\Kelm\\ZOZ\\"_s + name; });
    logIn();
    op.waitUntil([&] { return QFile::exists(runs); });
}

TEST_F(Start, WarnsOfACertificateAboutToExpire)
{
    // Sixty years of 365 days, 21900 days in all, carry the clock past the end of the certificate.
    // The login is typed step by step because the warnings come between the password and the menu,
    // where logIn() expects none.
    advance(std::chrono::days(365 * 60));
    start();
    op.expectWindow<shell::Tfrm_Login>();
    op.enter(usuario::gerente.code);
    op.enter(usuario::gerente.password);
    op.expectMessage(u"CERTIFICADO DIGITAL VENCIDO"_s);
    op.expectMessage(u"O Certificado Digital é Válido até"_s);
    op.expectWindow<shell::Tfrm_Menu>();
}

TEST_F(Launcher, RefusesWhatItCannotTrustOrOpen)
{
    // Changes one argument of an otherwise valid list, so that the refusal can come from that
    // argument alone. Position 0 is the token, 3 the user's code and 5 the screen, as
    // launcherArguments() orders them.
    const auto with = [](int position, const QString& value) {
        QStringList arguments = launcherArguments(usuario::gerente, 1);
        arguments[position] = value;
        return arguments;
    };
    const std::pair<QStringList, QString> cases[] = {
        {{tokenLauncher}, u"Parâmetros inválidos"_s},
        {with(4, u"3"_s), u"Parâmetros inválidos"_s},
        {with(0, u"outro"_s), u"não está autorizado"_s},
        {with(3, u"ADM"_s), u"Usuário não cadastrado"_s},
        {with(3, usuario::estoquista.code), u"Usuário não autorizado a realizar este procedimento."_s},
        {with(5, u"19"_s), u"Código de tela não disponível: 19"_s},
        {with(5, u"10"_s), u"a partir da tela de venda"_s},
    };
    for (const auto& [arguments, message] : cases) {
        start(arguments);
        // The text shown must not give the launcher's token away, whatever the reason for the
        // refusal.
        EXPECT_FALSE(op.expectMessage(message).contains(tokenLauncher));
        EXPECT_EQ(status, EXIT_FAILURE) << message;
    }
}

TEST_F(Launcher, OpensOneScreenAndRecordsItWhileItIsOpen)
{
    const std::pair<CodigoTela, std::function<void()>> cases[] = {
        {CodigoTela::Configuracoes, [&] { op.expectWindow<shell::Tfrm_ConfigGeral>(); }},
        {CodigoTela::ConsultaItens, [&] { op.expectWindow<dialogs::Tfrm_ConItens>(); }},
        {CodigoTela::HistoricoNFCe, [&] { op.expectWindow<history::Tfrm_HistoricoNFCe>(); }},
        {CodigoTela::Venda, [&] { cashier::enterSale(op); }},
    };
    // `reach` waits until the screen is open, so the record is read while it must hold that
    // screen's code. Closing with F8 has to set it back to Nenhuma, or the next round would start
    // from a stale record.
    for (const auto& [screen, reach] : cases) {
        start(launcherArguments(usuario::gerente, static_cast<int>(screen)));
        reach();
        EXPECT_EQ(station::LeCodigoTela(g), screen);
        // The process that holds the sale sends its notes issued off line, as the menu's would.
        EXPECT_EQ(program.contingency.TimerContingencias.isActive(), screen == CodigoTela::Venda);
        op.press(Qt::Key_F8);
        EXPECT_EQ(status, EXIT_SUCCESS);
        EXPECT_EQ(station::LeCodigoTela(g), CodigoTela::Nenhuma);
    }
}

TEST_F(Launcher, OpensTheCardNetworksFunctionsOnlyThroughTheLibrary)
{
    start(launcherArguments(usuario::gerente, static_cast<int>(CodigoTela::AdministracaoTEF)));
    op.expectMessage(u"TEF ADM disponível apenas para TEF via DLL."_s);
    // The message appears before the program has ended, so the status is awaited before the next
    // start resets it.
    op.waitUntil([&] { return status.has_value(); });

    configure([](auto& config) { config.TefDLL = true; });
    start(launcherArguments(usuario::gerente, static_cast<int>(CodigoTela::AdministracaoTEF)));
    op.expectWindow(u"TEF - Transferência Eletrônica de Fundos"_s);
    EXPECT_EQ(station::LeCodigoTela(g), CodigoTela::AdministracaoTEF);
    op.press(Qt::Key_F11);
    EXPECT_EQ(status, EXIT_SUCCESS);
}

TEST_F(Launcher, OpensTheCashScreensAfterTheManagerAndTheOperator)
{
    // Three of the four screens ask for the manager and the operator first; the cash summary opens
    // without them. The third element of each case is the key that closes its screen.
    const auto past = [&] { cashier::authoriseCashScreen(op); };
    const std::tuple<CodigoTela, std::function<void()>, Qt::Key> cases[] = {
        {CodigoTela::ResumoCaixa, [&] { op.expectWindow<cash::Tfrm_ConResumoCaixa>(); }, Qt::Key_F8},
        {CodigoTela::ConsultaSangriaSuprimento,
         [&] {
             past();
             op.expectWindow<cash::Tfrm_ConsultaSangriaSuprimento>();
         },
         Qt::Key_Escape},
        {CodigoTela::Sangria,
         [&] {
             past();
             op.expectWindow(u"Sangria"_s);
         },
         Qt::Key_F8},
        {CodigoTela::Suprimento,
         [&] {
             past();
             op.expectWindow(u"Suprimento"_s);
         },
         Qt::Key_F8},
    };
    for (const auto& [screen, reach, close] : cases) {
        start(launcherArguments(usuario::gerente, static_cast<int>(screen)));
        reach();
        EXPECT_EQ(station::LeCodigoTela(g), screen);
        op.press(close);
        EXPECT_EQ(status, EXIT_SUCCESS);
    }
    // This user is refused by the launcher's own check, before a password prompt or a screen
    // appears.
    start(launcherArguments(usuario::estoquista, static_cast<int>(CodigoTela::Sangria)));
    op.expectMessage(u"Usuário não autorizado a realizar este procedimento."_s);
    EXPECT_EQ(status, EXIT_FAILURE);
}

TEST_F(Launcher, ASecondStartOfTheRealProgramRaisesTheOpenScreen)
{
    const QStringList arguments = launcherArguments(usuario::gerente, 9);
    start(arguments);
    QWidget& screen = op.expectWindow<dialogs::Tfrm_ConItens>();
    // Minimising the window first makes the effect of the second start visible.
    screen.setWindowState(Qt::WindowMinimized);

    // The second start is a separate process with the same arguments. It must end with success,
    // leaving the window to the first one, whose restoring is awaited because it happens on its
    // own time.
    EXPECT_EQ(platform::runProcess(support::builtPath(u"ZOZ"_s), arguments).exitCode, EXIT_SUCCESS);
    op.waitUntil([&] { return !screen.isMinimized(); });
}

TEST_F(Launcher, TheSaleScreenAloneSendsTheNotesIssuedOffLine)
{
    // A fatal assertion returns only from the function it stands in, so without this wrapper the
    // test would go on after a failed issue.
    ASSERT_NO_FATAL_FAILURE(issueWithoutAuthority(*this));
    const auto unsent = [&] { return g.DM.Verifica_NFCe_Pendentes(false).value_or(data::PendingNFCe()).unsent; };
    // Proves that a note is really waiting; otherwise the zero awaited below would hold from the
    // start.
    ASSERT_GT(unsent(), 0);
    start(launcherArguments(usuario::gerente, static_cast<int>(CodigoTela::Venda)));
    cashier::enterSale(op);
    // Waiting for the pass to end as well keeps F8 from closing the screen while it is still at
    // work.
    op.waitUntil([&] { return unsent() == 0 && !program.contingency.isRunning(); });
    op.press(Qt::Key_F8);
    EXPECT_EQ(status, EXIT_SUCCESS);
}

TEST_F(Launcher, TheRealProgramEndsOnASignalAndItsScreenOpensAgain)
{
    const QStringList arguments = launcherArguments(usuario::gerente, 9);
    QProcess real;
    real.start(support::builtPath(u"ZOZ"_s), arguments);
    // The real process shares nothing with the test but the station's files, so its screen record
    // tells when it is ready. Screen 9 is ConsultaItens.
    op.waitUntil([&] { return station::LeCodigoTela(g) == CodigoTela::ConsultaItens; });
    real.terminate();
    ASSERT_TRUE(real.waitForFinished());

    // Neither a lock nor a screen record left by the terminated process may block this start.
    start(arguments);
    op.expectWindow<dialogs::Tfrm_ConItens>();
}

} // namespace
