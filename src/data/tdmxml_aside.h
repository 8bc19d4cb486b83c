// The part of `TDMXML` that sends a closed sale on a thread of its own.
#pragma once

#include "data/tdmxml.h"

#include <QObject>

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
    std::vector<Report> reports;
    Delivery delivery = Delivery::Kept;
    std::function<void(Delivery)> done;

    TDM dm;
    TDMXML xml;
    /// On the main thread, which the end of the work is posted to.
    QObject context;
    std::thread thread;
};

} // namespace data
