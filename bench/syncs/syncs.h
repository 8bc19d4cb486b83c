// Counts the calls with which a process waits for the disk: `fsync`, `fdatasync`, `sync_file_range`, `msync` and each
// write through a descriptor opened `O_SYNC` or `O_DSYNC`. Linking this library puts its versions of those calls before
// the C library's; it can also make each one slower, as a slow disk would.
#pragma once

#include <chrono>
#include <string>

namespace syncs {

struct Count {
    /// On every thread but those of the name given to `countApart`.
    long long others = 0;
    long long apart = 0;

    friend Count operator-(const Count& a, const Count& b) { return {a.others - b.others, a.apart - b.apart}; }
    friend Count operator+(const Count& a, const Count& b) { return {a.others + b.others, a.apart + b.apart}; }
    long long all() const { return others + apart; }
};

/// The counted calls so far.
Count counted();

/// The calls of threads of this name (`pthread_setname_np`) count in `Count::apart`.
void countApart(const std::string& threadName);

/// Each counted call waits this much longer once it is done.
void setDelay(std::chrono::microseconds delay);

} // namespace syncs
