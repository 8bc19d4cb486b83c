#include "issuing/contingency/thread.h"

#include "data/tdmxml.h"
#include "issuing/contingency/pass.h"
#include "platform/process.h"
#include "station/tg.h"

#include <QTimer>

#include <unistd.h>

#include <mutex>
#include <thread>

namespace issuing {
namespace {

constexpr std::chrono::milliseconds statusInterval{50};
constexpr int lowerPriority = 5;

} // namespace

struct ThreadContingencias::State {
    station::TG& g;
    std::function<void(const QString&)> showStatus;

    /// Its texts share their storage with the screens', so only the main thread makes and drops it, between passes.
    std::optional<StationSnapshot> station = {};
    std::thread thread = {};
    std::atomic<bool> isRunning = false;
    std::atomic<bool> isStopping = false;

    /// The main thread collects the statuses, so the pass never waits for it and it can join the pass at any time.
    QTimer collector{};
    std::mutex mutex = {};
    std::vector<QString> statuses = {};

    void post(const QString& status)
    {
        const std::scoped_lock lock(mutex);
        statuses.push_back(status);
    }

    void deliver()
    {
        if (!isRunning)
            collector.stop();
        std::unique_lock lock(mutex);
        const std::vector<QString> arrived = std::exchange(statuses, {});
        lock.unlock();
        for (const QString& status : arrived) {
            if (showStatus)
                showStatus(status);
        }
    }

    void run()
    {
        // On Linux this holds for the calling thread alone.
        std::ignore = nice(lowerPriority);
        try {
            const platform::InstanceLock history(notesLock);
            // A sale that is being released must not be sent and written here at the same time.
            if (history.isHeld())
                ContingencyPass(
                    *station,
                    {.isPaused = [this] { return isStopping || g.FechamentoEmAndamento || g.DMXML.isReleasing(); },
                     .isPaymentOpen = [this] { return g.PagamentoAberto.load(); },
                     .show = [this](const QString& status) { post(status); }})
                    .Execute();
        } catch (const std::exception& error) {
            qWarning("%s", error.what());
        }
        const std::scoped_lock lock(mutex);
        statuses.push_back(pronto);
        isRunning = false;
    }
};

ThreadContingencias::ThreadContingencias(station::TG& g, std::function<void(const QString&)> showStatus)
    : state_(new State{g, std::move(showStatus)})
{
    state_->collector.callOnTimeout([this] { state_->deliver(); });
}

ThreadContingencias::~ThreadContingencias()
{
    stop();
}

bool ThreadContingencias::start()
{
    station::TG& g = state_->g;
    if (isRunning() || g.PagamentoAberto || !g.sessao.isLoggedIn())
        return false;
    join();

    state_->station.emplace(g.config, g.sessao, g.venda.NumeroCupom, g.stationValues(), g.clock, g.random);
    state_->isStopping = false;
    state_->isRunning = true;
    try {
        state_->thread = std::thread(&State::run, state_.get());
    } catch (const std::system_error& error) {
        state_->isRunning = false;
        station::GravaLog(g, u"073 - Thread ERRO: "_s + messageOf(error));
        return false;
    }
    state_->collector.start(statusInterval);
    return true;
}

bool ThreadContingencias::isRunning() const
{
    return state_->isRunning;
}

void ThreadContingencias::join()
{
    if (state_->thread.joinable())
        state_->thread.join();
}

void ThreadContingencias::stop()
{
    state_->isStopping = true;
    join();
}

} // namespace issuing
