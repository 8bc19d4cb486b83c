#include "platform/beside.h"

#include <pthread.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

std::atomic<bool> isInTurn = false;

struct UnderWay {
    std::mutex turn;
    std::condition_variable ended;
    int count = 0;
};

/// Never destroyed: a thread may still be ending as the process does.
UnderWay& underWay()
{
    static auto* const work = new UnderWay;
    return *work;
}

void finished()
{
    UnderWay& work = underWay();
    const std::scoped_lock lock(work.turn);
    if (--work.count == 0)
        work.ended.notify_all();
}

} // namespace

namespace beside {

void start(std::function<void()> job)
{
    if (isInTurn)
        return job();
    // A child of a fork would wait for ever for what its parent's threads were doing.
    static const bool isForkSafe = pthread_atfork(awaitWorkBeside, nullptr, nullptr) == 0;
    (void)isForkSafe;
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    {
        UnderWay& work = underWay();
        const std::scoped_lock lock(work.turn);
        ++work.count;
    }
    try {
        std::thread([name, job] {
            pthread_setname_np(pthread_self(), name.data());
            job();
            finished();
        }).detach();
    } catch (const std::system_error&) {
        job();
        finished();
    }
}

} // namespace beside

void awaitWorkBeside()
{
    UnderWay& work = underWay();
    std::unique_lock lock(work.turn);
    work.ended.wait(lock, [&] { return work.count == 0; });
}

void runBesideInTurn()
{
    isInTurn = true;
}

} // namespace platform
