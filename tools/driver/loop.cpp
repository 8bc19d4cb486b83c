#include "driver/loop.h"

#include "driver/driver.h"
#include "widgets/application.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

namespace driver {
namespace {

/// Showing a window takes a few passes of the loop: it is exposed, activated, and told that it is shown.
constexpr int roundsToSettle = 4;
constexpr auto longestLock = std::chrono::seconds(120);

} // namespace

Loop::Loop() : fiber_([this] { run(); })
{
    QApplication::setQuitOnLastWindowClosed(false);
    // A loop that only pumps events in the middle of a step never blocks, so this means "waiting for input".
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop_,
                     [this] { aboutToBlock(); });
    resume();
}

Loop::~Loop()
{
    loop_.quit();
    if (depth_ == 0 && !fiber_.hasEnded())
        resume();
}

void Loop::perform(std::function<void()> action)
{
    const auto task = [this, action = std::move(action)] {
        pending_ = false;
        ++depth_;
        try {
            action();
        } catch (...) {
            failure_ = std::current_exception();
        }
        --depth_;
    };
    pending_ = true;
    QMetaObject::invokeMethod(&loop_, task, Qt::QueuedConnection);
    resume();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, {}));
}

void Loop::pause(std::chrono::milliseconds span)
{
    pending_ = true;
    QTimer::singleShot(span, &loop_, [this] { pending_ = false; });
    resume();
}

void Loop::run()
{
    QTimer heartbeat;
    heartbeat.start(200);
    loop_.exec();
}

void Loop::aboutToBlock()
{
    if (!inside_ || pending_)
        return;
    // A step that has locked the input and waits in a loop of its own is still working.
    if (widgets::Application::instance().isInputLocked() && !lockedAtStart_ && !patience_.hasExpired()) {
        idleRounds_ = 0;
        return;
    }
    if (++idleRounds_ >= roundsToSettle)
        fiber_.yield();
    QAbstractEventDispatcher::instance()->wakeUp();
}

void Loop::resume()
{
    if (fiber_.hasEnded())
        throw DriverError(u"the program has quit"_s);
    idleRounds_ = 0;
    patience_.setRemainingTime(longestLock);
    lockedAtStart_ = widgets::Application::instance().isInputLocked();
    inside_ = true;
    fiber_.resume();
    inside_ = false;
}

} // namespace driver
