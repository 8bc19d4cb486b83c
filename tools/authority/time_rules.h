// The authority's rules of time: how far a document's emission may stand from its own clock, and how long after its
// authorisation a note may still be cancelled. Each compares instants, every time read with its own offset.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <chrono>

namespace authority {

struct TimeRule {
    std::chrono::seconds window;
    int cStat;
};

/// One table of them, so that a test can name the windows it crosses.
struct TimeRules {
    TimeRule emittedAhead{std::chrono::minutes(5), 703};   ///< `dhEmi` after the clock
    TimeRule emittedLate{std::chrono::minutes(5), 704};    ///< `dhEmi` before the clock, for a normal emission only
    TimeRule cancelledLate{std::chrono::minutes(30), 501}; ///< the event after the authorisation's `dhRecbto`
};

inline constexpr TimeRules timeRules;

/// Throws the status of the rule that an emission at `dhEmi` breaks when it arrives at `now`.
void checkEmission(const QByteArray& dhEmi, int tpEmis, const QDateTime& now);
/// Throws 501 when `now` is past the window that began with the authorisation at `dhRecbto`.
void checkCancellationDeadline(const QByteArray& dhRecbto, const QDateTime& now);

} // namespace authority
