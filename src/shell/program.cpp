#include "shell/program.h"

#include "data/tdm.h"
#include "data/tdmxml.h"
#include "issuing/fiscal_modes.h"
#include "issuing/nfce/setup.h"
#include "receipts/printer_setup.h"
#include "receipts/tef_voucher.h"
#include "shell/brand.h"
#include "shell/companions.h"
#include "shell/menu/menu.h"
#include "shell/screens.h"
#include "shell/start/launch.h"
#include "shell/start/login.h"
#include "shell/start/single_instance.h"
#include "shell/start/splash.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tef.h"
#include "widgets/application.h"

namespace shell {

using station::CodigoTela;

Program::Program(const platform::Clock& clock, const platform::Random& random) : g(prompts, clock, random)
{
    issuing::installFiscalModes(g);
    g.installPagePrompts(pagePrompts);
    receipts::installTefPrinting(g);
    widgets::Application::instance().onUnexpectedError = [this](const QString& message) {
        station::GravaLog(g, u"001 - ERRO:  "_s + message);
    };
}

Program::~Program()
{
    widgets::Application::instance().onUnexpectedError = nullptr;
}

int Program::run(const QStringList& arguments)
{
    const bool completed = widgets::guard([&] {
        if (arguments.isEmpty())
            runMenu();
        else
            runOneScreen(Launch::parse(arguments));
    });
    contingency.stop();
    return completed ? EXIT_SUCCESS : EXIT_FAILURE;
}

void Program::runMenu()
{
    const SingleInstance instance(CodigoTela::Venda);
    if (!instance.isFirst())
        station::refuse(prompts, u"O ZOZ já está em execução neste computador."_s);
    startStation(std::nullopt);
    startCaixanet(g);
    if (Tfrm_Login(g).exec() != QDialog::Accepted)
        return;
    prepareCheckout();
    // A launcher's process that was killed leaves its code behind.
    station::GravaCodigoTela(g, CodigoTela::Nenhuma);
    if (!g.sessao.SAT && !issuing::VerificaValidadeCertificado(g, true).isEmpty())
        issuing::EnviaEmailCertificado(g);
    Tfrm_Menu(g, contingency).exec();
}

void Program::runOneScreen(const Launch& launch)
{
    const Screen* screen = findScreen(launch.screen);
    if (!screen && !opensWithinSale(launch.screen))
        station::refuse(prompts, u"Código de tela não disponível: %1."_s.arg(static_cast<int>(launch.screen)));
    const SingleInstance instance(screen ? screen->code : CodigoTela::Venda);
    if (!instance.isFirst())
        return instance.raiseFirst();
    if (!screen)
        station::refuse(prompts, u"Esta tela só é aberta a partir da tela de venda."_s);

    startStation(launch.skin);
    if (!station::LoginLauncher(g, launch.who, launch.token))
        throw Abort();
    if (screen->code == CodigoTela::Venda) {
        g.DM.Seleciona_Caminho_Retaguarda();
        prepareCheckout();
        // No menu runs beside this process, and a launcher may start it anew for each shift: it sends the notes
        // issued off line itself, at once and then on the menu's schedule.
        contingency.schedule();
        contingency.startPass();
    }
    screen->open(g);
}

void Program::startStation(std::optional<int> skin)
{
    Tfrm_Splash splash;
    splash.present();
    if (!station::IniciaEstacao(g))
        throw Abort();
    applySkin(skin.value_or(g.config.Skin));
}

/// Only for the process that holds the sale's lock, because it takes over the sale's files.
void Program::prepareCheckout()
{
    receipts::IniciaGaveta(g);
    if (!station::RecuperaVenda(g))
        throw Abort();
    // A recovered sale's cards are settled by its document, as every start of the card component does.
    const data::VendaAtual& atual = g.DMXML.vendaAtual;
    if (atual.exists() && !atual.header()[VEN_VLR_CARTAO].isZero()) {
        station::PreparaTEF(g);
        station::FinalizaVendaRecuperada(g);
    }
}

} // namespace shell
