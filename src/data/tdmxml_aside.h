// The part of `TDMXML` that sends a closed sale on a thread of its own.
#pragma once

#include "data/tdmxml.h"

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace data {

/// A second instance of the data modules, whose messages wait for the main thread.
struct TDMXML::Aside {
    explicit Aside(const TDMXML& owner)
        : dm({.station = [this] { return station; },
              .clock = owner.dm_.environment().clock,
              .log = [this](const QString& text) { reports.push_back({text}); },
              .show =
                  [this](const QString& text, const QString& details) {
                      reports.push_back({text, details, true});
                  }}),
          xml(dm, owner)
    {
    }

    struct Report {
        QString text;
        QString details;
        bool isShown = false;
    };

    /// Each of these is set by the main thread before the work starts, and read by it after the work is joined.
    StationValues station;
    bool isCashBooked = false;
    Venda sale;
    std::vector<Report> reports;
    Delivery delivery = Delivery::Kept;
    std::function<void(Delivery)> done;

    /// Until `changes` stands still for `TDMXML::releasePause`, at most `longestWait`, or until `urge`.
    void awaitPause(const std::function<qint64()>& changes)
    {
        constexpr std::chrono::seconds longestWait{10};
        const auto deadline = std::chrono::steady_clock::now() + longestWait;
        std::unique_lock lock(turn);
        for (qint64 seen = changes(); !isUrged && std::chrono::steady_clock::now() < deadline;) {
            if (woken.wait_for(lock, TDMXML::releasePause, [this] { return isUrged; }))
                break;
            const qint64 now = changes();
            if (now == seen)
                break;
            seen = now;
        }
        isUrged = false;
    }
    /// For the main thread, which needs the release done now.
    void urge()
    {
        const std::scoped_lock lock(turn);
        isUrged = true;
        woken.notify_one();
    }

    TDM dm;
    TDMXML xml;
    /// On the main thread, which the end of the work is posted to.
    QObject context;
    std::thread thread;
    std::mutex turn;
    std::condition_variable woken;
    bool isUrged = false;
};

} // namespace data
