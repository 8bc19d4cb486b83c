/*
 * Supplies the system's time and randomness through one shared object each, built on first use.
 */
#include "platform/clock.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace platform {
namespace {

class SystemClock : public Clock {
public:
    DateTime now() const override
    {
        // Read once, so that date and time belong to the same instant even at midnight.
        const auto local = QDateTime::currentDateTime();
        return DateTime(local.date(), local.time());
    }

    std::chrono::minutes utcOffset() const override
    {
        // Qt gives seconds: -10800 becomes -180.
        return std::chrono::minutes(QDateTime::currentDateTime().offsetFromUtc() / 60);
    }
};

class SystemRandom : public Random {
public:
    int below(int limit) const override { return QRandomGenerator::system()->bounded(limit); }
};

} // namespace

const Clock& systemClock()
{
    static const SystemClock clock;
    return clock;
}

const Random& systemRandom()
{
    static const SystemRandom random;
    return random;
}

} // namespace platform
