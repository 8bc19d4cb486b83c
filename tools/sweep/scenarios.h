// The ways in which the sweep's sale may go, apart from the mishap. To add one, add a line to the table in
// scenarios.cpp; docs/crashes.md lists them.
#pragma once

#include "platform/error.h"

#include <QStringList>

#include <functional>
#include <vector>

namespace demo {
class StandIns;
}

namespace sweep {

/// What the manager does in the NFC-e history with the first attempt that the sale's off-line copy replaced.
enum class Settling {
    None,
    Voiding,   ///< voids its number, the copy being left to the pass
    Automatic, ///< closes the screen, whose check runs the automatic processing
};

/// A database that is unreachable from the closing key until the sale has left the local files: it lives on a server
/// of its own, which the sweep stops meanwhile.
enum class Outage { None, Central, BackOffice };

/// How the rest of a card sale is paid: through the card network's library, or the dial-up managers.
enum class CardRoute { None, Library, DialUp };

struct Scenario {
    QString name;
    bool isSat = false;
    /// Up to the closing key it is the plain sale of its mode, so its steps begin there.
    bool beginsAtClosing = false;
    /// Before the station first starts.
    std::function<void(demo::StandIns&)> stage = {};
    /// Once the customer has left, before the contingency pass.
    std::function<void(demo::StandIns&)> afterSale = {};
    /// The station tells the cashier to close the sale again, once: that is no fault.
    bool asksToRetry = false;
    /// The authority denies the use of the sale's document: the sale ends without one, cancelled under its spent
    /// number, and books nothing.
    bool isDenied = false;
    /// The sweep tries every this many steps: a run that waits for a time-out is long.
    int every = 1;
    /// False for a fault that the program is not yet mended for: the fixed sample leaves it out.
    bool isSampled = true;
    /// Once sold, the document is cancelled with F9 in its mode's history, by the manager, who does it again after
    /// each restart; its steps begin there.
    bool cancelsInHistory = false;
    /// Once sold, before any contingency pass, the manager settles the first attempt in the NFC-e history, and does it
    /// again after each restart; its steps begin there.
    Settling settlesInHistory = Settling::None;
    /// What the cashier sells and how the customer pays: the name of one of `purchases()`.
    QString purchase = u"plain"_s;
    /// The card's road, which its stage sets up.
    CardRoute cards = CardRoute::None;
    Outage outage = Outage::None;
    /// The authority's query service answers HTTP 500 from the cancellation's lost answer to the shift's end: the
    /// manager takes a row that still asks for its cancellation after a second F9 as done.
    bool isQueryDown = false;
    /// The card library may stop answering inside the charge: once it has been silent a while after writing to the
    /// network, the sweep kills the station, as a cashier ends a frozen program, and starts it again. That is no point.
    bool killsWhenFrozen = false;
};

const std::vector<Scenario>& scenarios();

/// The dial-up managers' folders under C:\ and their programs' names, without ".EXE".
inline const QStringList dialUpManagers{u"TEF_DIAL"_s, u"TEF_DISC"_s, u"HIPERTEF"_s};

} // namespace sweep
