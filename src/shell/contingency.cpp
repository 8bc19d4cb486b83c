#include "shell/contingency.h"

#include "station/tg.h"

namespace shell {

Contingency::Contingency(station::TG& g) : g_(g), thread_(g, [this](const QString& stage) { showStage(stage); })
{
    TimerContingencias.callOnTimeout([this] { startPass(); });
}

void Contingency::schedule()
{
    const std::chrono::minutes interval(g_.config.TempoEnvioAutomatico);
    if (g_.sessao.SAT || !g_.config.EnvioAutomaticoContingencia)
        TimerContingencias.stop();
    else if (!TimerContingencias.isActive() || TimerContingencias.intervalAsDuration() != interval)
        TimerContingencias.start(interval);
}

bool Contingency::startPass()
{
    return !g_.FechamentoEmAndamento && thread_.start();
}

void Contingency::stop()
{
    TimerContingencias.stop();
    thread_.stop();
}

void Contingency::showStage(const QString& stage)
{
    stage_ = stage;
    if (onStage)
        onStage();
}

} // namespace shell
