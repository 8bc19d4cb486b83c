#include "platform/beside.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

std::mutex turn;
std::condition_variable ended;
int underWay = 0;

} // namespace

namespace beside {

std::array<char, 16> nameOfThisThread()
{
    std::array<char, 16> name{};
    pthread_getname_np(pthread_self(), name.data(), name.size());
    return name;
}

void started(const std::array<char, 16>& name)
{
    pthread_setname_np(pthread_self(), name.data());
    const std::scoped_lock lock(turn);
    ++underWay;
}

void finished()
{
    const std::scoped_lock lock(turn);
    if (--underWay == 0)
        ended.notify_all();
}

} // namespace beside

void awaitWorkBeside()
{
    std::unique_lock lock(turn);
    ended.wait(lock, [] { return underWay == 0; });
}

} // namespace platform
