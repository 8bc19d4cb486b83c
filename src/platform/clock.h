// The present moment and chance, behind interfaces so that tests can fix them. Both may be used from any thread.
#pragma once

#include "platform/date_time.h"

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    /// Local wall-clock time.
    virtual DateTime now() const = 0;
    /// How far local time is ahead of UTC now: -180 minutes in Brasília.
    virtual std::chrono::minutes utcOffset() const = 0;

    DateTime today() const { return now().dateOnly(); }
};

class Random {
public:
    virtual ~Random() = default;
    /// A number from 0 to `limit` - 1.
    virtual int below(int limit) const = 0;
};

const Clock& systemClock();
const Random& systemRandom();

} // namespace platform
