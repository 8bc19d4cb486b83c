#include "shell/contingency.h"

#include "data/tdm.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"

namespace shell {

Contingency::Contingency(station::TG& g) : g_(g), thread_(g, [this](const QString& stage) { showStage(stage); })
{
    TimerContingencias.callOnTimeout([this] { startPass(); });
}

void Contingency::schedule()
{
    const std::chrono::minutes interval(g_.config.TempoEnvioAutomatico);
    if (!g_.fiscalMode().issuesOffline() || !g_.config.EnvioAutomaticoContingencia)
        TimerContingencias.stop();
    else if (!TimerContingencias.isActive() || TimerContingencias.intervalAsDuration() != interval)
        TimerContingencias.start(interval);
}

bool Contingency::startPass()
{
    return g_.fiscalMode().issuesOffline() && !g_.FechamentoEmAndamento && thread_.start();
}

void Contingency::stop()
{
    TimerContingencias.stop();
    thread_.stop();
}

std::optional<qint64> Contingency::pendingNotes() const
{
    if (!g_.fiscalMode().issuesOffline() || !g_.DM.isOnline() || isRunning())
        return {};
    return g_.DM.Verifica_NFCe_Pendentes(false).value_or(data::PendingNFCe()).toSend;
}

bool Contingency::takePassResult(qint64 before, qint64 after)
{
    if (after >= before)
        return false;
    g_.fiscal.SefazOnLine = true;
    return true;
}

void Contingency::showStage(const QString& stage)
{
    stage_ = stage;
    if (onStage)
        onStage();
}

} // namespace shell
