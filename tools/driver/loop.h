// The program's event loop, taking turns with the script that drives it.
#pragma once

#include "driver/fiber.h"

#include <QDeadlineTimer>
#include <QEventLoop>

#include <exception>

namespace driver {

class Loop {
public:
    Loop();
    ~Loop();

    /// Runs `action` in the innermost event loop and returns when the program is idle again, whether the action
    /// has ended or waits in a dialog. Rethrows what any action has thrown meanwhile.
    void perform(std::function<void()> action);
    /// Lets the program run for a moment.
    void pause(std::chrono::milliseconds);
    /// The count of actions that have not returned yet.
    int depth() const { return depth_; }

private:
    void run();
    void aboutToBlock();
    void resume();

    Fiber fiber_;
    QEventLoop loop_;
    std::exception_ptr failure_;
    QDeadlineTimer patience_;
    int depth_ = 0;
    int idleRounds_ = 0;
    bool pending_ = false;
    bool inside_ = false;
    bool lockedAtStart_ = false;
};

} // namespace driver
