// Whether the sweep's sale happened exactly once, and the shift's money came out right, by what the stores and the
// stand-ins hold. Its rules read `Books` alone, never the program's reading of its own rows.
#pragma once

#include "sweep/books.h"

namespace sweep {

struct Purchase;

/// What a stored sale is, by its header's columns as docs/crashes.md lists them.
enum class SaleClass { Open, Issued, OfflineCopy, Replaced, Cancelled, Voided, Denied, GivenUp };
SaleClass classOf(const data::Venda& header);
QString nameOf(SaleClass);
/// Closed, and neither cancelled nor replaced: it books its stock, balance and cash, and its cards stand.
bool isStanding(SaleClass);

/// What else the judge must know of the run.
struct Circumstances {
    /// The bytes that the printer got, over every start of the station.
    QByteArray printed;
    /// What the cashier pressed and read, over every start.
    QString transcript;
    /// Whether the mishap struck after the closing key, so that it may have come between the document and its receipt.
    bool struckAfterClosing = false;
    /// The sale was to be cancelled in its mode's history.
    bool cancelsInHistory = false;
    /// The authority denied the sale's document.
    bool isDenied = false;
    /// The station told the cashier that the pre-sale's write-back failed, and the sale ended all the same.
    bool toldWriteBackFailed = false;
    /// The authority's query service failed from the cancellation's lost answer to the shift's end, so that a row may
    /// still be asking for a cancellation that the authority holds.
    bool isQueryDown = false;
};

/// What is wrong after the purchase was sold, the shift went on and the next sale opened; nothing when all is well.
QStringList judge(const Purchase&, const Books& before, const Books& after, const Circumstances&);

/// The whole shift's money alone: its cards, at the network or the managers, and the orders and pre-sales that its
/// sales carry.
QStringList judgeMoney(const Purchase&, const Books& after, const Circumstances&);

} // namespace sweep
