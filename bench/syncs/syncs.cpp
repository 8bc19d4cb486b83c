/*
 * Stands in for the C library's calls that wait for the disk: each version forwards to the real
 * function, counts the call, sleeps for the delay if one is set and returns the result unchanged.
 * The plain syncs go through `counting`, the writes through `countingIfThrough`. Calls may come
 * from many threads, so counters and delay are atomic and the name has a mutex. The counters only
 * grow; a measurement subtracts one `counted()` from a later one.
 */
#include "syncs/syncs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace syncs {
namespace {

std::atomic<long long> others{0}, apart{0};
std::atomic<long long> delayMicroseconds{0};
std::mutex nameTurn;
std::string apartName;

bool isApart()
{
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    const std::scoped_lock lock(nameTurn);
    // Linux keeps 15 characters of a thread's name, so only the first 15 of `apartName` are
    // compared: "database-writer-2" matches a thread named "database-writer". An empty name sets
    // no thread apart.
    return !apartName.empty() && apartName.compare(0, sizeof name - 1, name) == 0;
}

/// After the call, so that what it waits for is done first.
template <typename Result>
Result counting(Result result)
{
    (isApart() ? apart : others).fetch_add(1, std::memory_order_relaxed);
    if (const long long delay = delayMicroseconds.load(std::memory_order_relaxed))
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
    return result;
}

bool writesThrough(int file)
{
    const int flags = fcntl(file, F_GETFL);
    // On Linux `O_SYNC` includes the bit of `O_DSYNC`, so one test finds both. A failed `fcntl`
    // gives -1, which has every bit set, and must be ruled out first.
    return flags != -1 && (flags & O_DSYNC) != 0;
}

// A failed write is not counted, and its result is tested first so that `fcntl` is not called and
// cannot overwrite the write's `errno`.
template <typename Result>
Result countingIfThrough(int file, Result result)
{
    return result >= 0 && writesThrough(file) ? counting(result) : result;
}

} // namespace

Count counted()
{
    return {others.load(), apart.load()};
}

void countApart(const std::string& threadName)
{
    const std::scoped_lock lock(nameTurn);
    apartName = threadName;
}

void setDelay(std::chrono::microseconds delay)
{
    delayMicroseconds = delay.count();
}

} // namespace syncs

/// The C library's function of that name.
#define NEXT(name)                                                                                                     \
    ([] {                                                                                                              \
        static const auto next = reinterpret_cast<decltype(&name)>(dlsym(RTLD_NEXT, #name));                           \
        return next;                                                                                                   \
    }())

using syncs::counting;
using syncs::countingIfThrough;

extern "C" {

int fsync(int file)
{
    return counting(NEXT(fsync)(file));
}

int fdatasync(int file)
{
    return counting(NEXT(fdatasync)(file));
}

int sync_file_range(int file, off64_t offset, off64_t size, unsigned int flags)
{
    return counting(NEXT(sync_file_range)(file, offset, size, flags));
}

int msync(void* address, size_t size, int flags)
{
    return counting(NEXT(msync)(address, size, flags));
}

ssize_t write(int file, const void* bytes, size_t size)
{
    return countingIfThrough(file, NEXT(write)(file, bytes, size));
}

ssize_t writev(int file, const iovec* pieces, int count)
{
    return countingIfThrough(file, NEXT(writev)(file, pieces, count));
}

ssize_t pwrite64(int file, const void* bytes, size_t size, off64_t offset)
{
    return countingIfThrough(file, NEXT(pwrite64)(file, bytes, size, offset));
}

// A second name for the same body, so that a call by either name is counted, and counted once.
ssize_t pwrite(int file, const void* bytes, size_t size, off_t offset) __attribute__((alias("pwrite64")));

ssize_t pwritev64(int file, const iovec* pieces, int count, off64_t offset)
{
    return countingIfThrough(file, NEXT(pwritev64)(file, pieces, count, offset));
}

ssize_t pwritev(int file, const iovec* pieces, int count, off_t offset) __attribute__((alias("pwritev64")));

} // extern "C"
