// What every test includes: readable failures, a station root of its own, and fixed time and chance.
#pragma once

#include "platform/clock.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string_view>
#include <vector>

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const QString& text);

/// EXPECT_THAT(text, Has(u"part"_s)), for QString and QByteArray.
MATCHER_P(Has, part, "contains " + testing::PrintToString(part))
{
    return arg.contains(part);
}

namespace support {

/// The message of the `Exception` that `action` must throw.
template <class Exception = platform::Error>
QString thrownMessage(const auto& action)
{
    try {
        action();
    } catch (const Exception& error) {
        return messageOf(error);
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

/// An empty folder that is $ZOZ_ROOT for as long as it lives.
class TemporaryRoot {
public:
    TemporaryRoot();
    ~TemporaryRoot();

    QString path(const QString& name = {}) const;

private:
    QTemporaryDir folder_;
    QByteArray previous_;
};

/// Stands still, in Brasília time unless told otherwise, until it is moved.
class FixedClock : public platform::Clock {
public:
    explicit FixedClock(DateTime now) : now_(now) {}

    DateTime now() const override { return now_; }
    std::chrono::minutes utcOffset() const override { return offset_; }
    void set(DateTime now) { now_ = now; }
    void advance(DateTime::Duration span) { now_ = now() + span; }
    /// The same moment, with its offset, as the stand-ins' clocks take it.
    QDateTime instant() const
    {
        const DateTime at = now();
        return QDateTime(at.date(), at.time(), Qt::OffsetFromUTC, int(std::chrono::seconds(utcOffset()).count()));
    }
    /// As a machine set to another time zone.
    void setUtcOffset(std::chrono::minutes offset) { offset_ = offset; }

private:
    std::atomic<DateTime> now_;
    std::atomic<std::chrono::minutes> offset_{std::chrono::hours(-3)};
};

/// Another clock's time, moved by what a test sets: the peers' clock, where the station's own is wrong.
class SkewedClock : public platform::Clock {
public:
    explicit SkewedClock(const platform::Clock& base) : base_(base) {}

    DateTime now() const override { return base_.now() + skew_.load(); }
    std::chrono::minutes utcOffset() const override { return base_.utcOffset(); }
    /// Ahead of the other clock by `skew`, behind it when that is negative.
    void setSkew(DateTime::Duration skew) { skew_ = skew; }

private:
    const platform::Clock& base_;
    std::atomic<DateTime::Duration> skew_{};
};

/// Why a test whose child process, forked from this one, starts threads of its own cannot run under
/// ThreadSanitizer, which follows no such child; empty where it can run.
#ifdef __SANITIZE_THREAD__
constexpr std::string_view forkedChildUnwatched =
    "ThreadSanitizer cannot follow a child forked from a process with threads";
#else
constexpr std::string_view forkedChildUnwatched;
#endif

/// The path of the file that a descriptor of this process stands for; empty for one that is not open.
std::string fileNameOf(int descriptor);

/// Draws the given numbers in turn, over and over.
class FixedRandom : public platform::Random {
public:
    explicit FixedRandom(std::vector<int> numbers) : numbers_(std::move(numbers)) {}

    int below(int limit) const override { return numbers_[draws_++ % numbers_.size()] % limit; }
    size_t draws() const { return draws_; }

private:
    std::vector<int> numbers_;
    mutable std::atomic<size_t> draws_ = 0;
};

} // namespace support
