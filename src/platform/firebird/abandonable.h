// Work on the client library that a caller may stop waiting for.
#pragma once

#include <functional>
#include <thread>

namespace platform::firebird {

/// Runs `work` on a thread of its own, which the caller detaches when a server stops answering: the library has no
/// time-out for a whole call and no way to interrupt every kind. Its own clean-up at exit spins until such a call
/// ends, keeping the process alive, so the exit is cut short while one is under way; nothing durable waits for it.
/// `work` is destroyed on that thread, after it has run.
std::thread runAbandonable(std::function<void()> work);

} // namespace platform::firebird
