// The roads into the NFC-e history: the menu's, the launcher's and the pending reminder's, each with its right and
// the database checked, and the contingency pass held off while the local screen is open.
#include "data/rights.h"
#include "data/tdm.h"
#include "history/screen/history_screen.h"
#include "issuing/contingency/thread.h"
#include "platform/process.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"
#include "widgets/application.h"

#include <QCoreApplication>
#include <QThread>

namespace history {

using data::PendingNFCe;
using station::TG;

namespace {

void requireScreen(TG& g)
{
    station::requireRight(g, station::programa::consultaCuponsFiscais);
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Opção não disponível o servidor ZOZ está Off-Line"_s);
}

/// Waits for a contingency pass of this station, in this process or another, to finish, and keeps the next one off
/// while the result lives.
std::unique_ptr<platform::InstanceLock> holdOffPasses(TG& g)
{
    constexpr std::chrono::milliseconds retry{200};
    auto lock = std::make_unique<platform::InstanceLock>(issuing::notesLock);
    if (lock->isHeld())
        return lock;
    const station::Waiting waiting(g.prompts, u"Aguarde, a contingência está processando as NFC-es..."_s);
    while (!lock->isHeld()) {
        QCoreApplication::processEvents();
        QThread::msleep(retry.count());
        lock = std::make_unique<platform::InstanceLock>(issuing::notesLock);
    }
    return lock;
}

} // namespace

void AbreHistoricoNFCe(TG& g)
{
    requireScreen(g);
    const auto passes = holdOffPasses(g);
    const station::TelaAberta open(g, station::CodigoTela::HistoricoNFCe);
    Tfrm_HistoricoNFCe(g, localHistory(), widgets::frontWindow()).exec();
}

void AbreHistoricoNFCePendentes(TG& g)
{
    try {
        // Only notes issued off line wait for the authority after their closing.
        if (!g.config.AbreConsultaNFCePendentes || !g.fiscalMode().issuesOffline())
            return;
        const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(false);
        if (!pending || pending->total() <= 0 ||
            !station::DireitosUsuario(g, station::programa::consultaCuponsFiscais).consultar ||
            !station::VerificaConexaoBanco(g))
            return;
        const auto passes = holdOffPasses(g);
        const station::TelaAberta open(g, station::CodigoTela::HistoricoNFCe);
        Tfrm_HistoricoNFCe screen(g, localHistory(), widgets::frontWindow());
        screen.prepareForPending();
        screen.PesquisarNFCe();
        screen.exec();
    } catch (const platform::Error& error) {
        station::GravaLog(g,
                          u"001 - ERRO:  Ao Tentar Realizar Conexão com a SEFAZ, Não foi possível verificar se existe "
                          "NFC-e Pendente para Transmissão. "_s +
                              error.message());
    }
}

void AbreHistoricoNFCeCentralizado(TG& g)
{
    if (g.DM.Seleciona_Caminho_Retaguarda().central.isEmpty()) {
        const QString text = u"065 - ALERTA 068 - O Caminho do Banco de Dados do ZOZ Centralizado não foi informado ou "
                             "esta incorreto. Entre em contato com o suporte técnico da Corvana Softwares."_s;
        station::GravaLog(g, text);
        station::refuse(g.prompts, text);
    }
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
    requireScreen(g);
    Tfrm_HistoricoNFCe(g, centralHistory(), widgets::frontWindow()).exec();
}

} // namespace history
