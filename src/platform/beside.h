// Work that waits for the disk beside the thread that asks for it.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>

namespace platform {

namespace beside {
/// Runs `job` on a thread of its own, which takes the calling thread's name, or on this thread where none can start.
void start(std::function<void()> job);
} // namespace beside

/// Runs `work` on a thread of its own, which takes the calling thread's name, so that what it does is told apart as
/// that thread's doing; the future gives its result, or throws what it threw.
template <class Work>
std::future<std::invoke_result_t<Work>> runBeside(Work work)
{
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work>()>>(std::move(work));
    std::future<std::invoke_result_t<Work>> result = task->get_future();
    beside::start([task] { (*task)(); });
    return result;
}

/// Waits until no work started by `runBeside` is under way: before the process forks, since a child has none of the
/// threads.
void awaitWorkBeside();

/// From then on, `runBeside` runs its work on the calling thread before it returns: for a station whose every call a
/// watcher numbers and strikes at, so that each run makes the same calls in the same order.
void runBesideInTurn();

} // namespace platform
