// Wall-clock time without a zone, so that no value shifts when summer time starts.
#pragma once

#include "platform/error.h"

#include <QDate>
#include <QTime>

#include <chrono>
#include <compare>
#include <iosfwd>
#include <optional>

namespace platform {

/// Milliseconds since 30/12/1899 00:00. That zero means "not set"; a date alone is its midnight, and a time
/// alone is that time on day zero.
class DateTime {
public:
    using Duration = std::chrono::milliseconds;

    constexpr DateTime() = default;
    /// Throws `ConversionError` when the date or the time is not valid.
    explicit DateTime(QDate date, QTime time = QTime(0, 0));
    explicit DateTime(QTime time);
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

    static constexpr DateTime fromRaw(std::int64_t milliseconds) { return DateTime() + Duration(milliseconds); }
    /// Reads "dd/mm/yyyy", "hh:mm[:ss]", or both with a blank between them.
    static std::optional<DateTime> parse(QStringView text);
    /// Reads a text of fixed-width fields laid out by a mask of `format`, such as "yyyymmddhhnnss".
    static std::optional<DateTime> parse(QStringView text, QStringView mask);

    constexpr std::int64_t raw() const { return sinceZero_.count(); }
    constexpr bool isZero() const { return raw() == 0; }
    QDate date() const;
    QTime time() const;
    DateTime dateOnly() const { return DateTime(date()); }
    DateTime timeOnly() const { return DateTime(time()); }
    /// This date at the time of day of `other`.
    DateTime atTimeOf(DateTime other) const { return DateTime(date(), other.time()); }

    /// In the mask, of either case: d dd (day), m mm (month, but minute when the field before is an hour),
    /// yy, yyy or yyyy (year), h hh, n nn (minute), s ss, z zzz (millisecond). Anything else is copied.
    QString format(QStringView mask) const;
    QString dateText() const { return format(u"dd/mm/yyyy"); }
    QString timeText() const { return format(u"hh:nn:ss"); }

    friend constexpr DateTime operator+(DateTime moment, Duration span)
    {
        moment.sinceZero_ += span;
        return moment;
    }
    friend constexpr DateTime operator-(DateTime moment, Duration span) { return moment + -span; }
    friend constexpr Duration operator-(DateTime a, DateTime b) { return a.sinceZero_ - b.sinceZero_; }
    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    Duration sinceZero_{};
};

std::ostream& operator<<(std::ostream&, DateTime);

} // namespace platform

using platform::DateTime;
