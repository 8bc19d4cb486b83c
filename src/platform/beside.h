// Work that waits for the disk beside the thread that asks for it.
#pragma once

#include <array>
#include <functional>
#include <future>
#include <type_traits>

namespace platform {

namespace beside {
/// Names the calling thread as `name`, and counts the work as under way until `finished`.
void started(const std::array<char, 16>& name);
void finished();
std::array<char, 16> nameOfThisThread();
} // namespace beside

/// Runs `work` on a thread of its own, which takes the calling thread's name, so that what it does is told apart as
/// that thread's doing; the future gives its result, or throws what it threw.
template <class Work>
std::future<std::invoke_result_t<Work>> runBeside(Work work)
{
    return std::async(std::launch::async, [name = beside::nameOfThisThread(), work = std::move(work)]() mutable {
        beside::started(name);
        struct Finish {
            ~Finish() { beside::finished(); }
        } finish;
        return work();
    });
}

/// Waits until no work started by `runBeside` is under way: for a watcher that counts a process's steps, so that
/// the work of one step does not fall in the next.
void awaitWorkBeside();

} // namespace platform
