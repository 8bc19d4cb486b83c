// How the device checks the application's data and completes it into a CF-e.
#pragma once

#include "sat_device/device.h"
#include "sat_device/node.h"

namespace sat_device {

/// Thrown by a check that fails, with the four-digit code that the answer carries.
struct Rejection {
    int code;
    QString reason;
};

/// What the device itself brings to a coupon.
struct Issue {
    const Switches& switches;
    int number;
    QDateTime now;
};

void checkSale(const Node& saleData, const Switches&);

/// Fills in the items' values and taxes, the totals and the change of checked sale data.
void completeAmounts(Node& infCFe);

Node issueSale(Node saleData, const Issue&);

/// `last` is the latest coupon issued, which must be the sale named both by `key` and by the request.
Node issueCancellation(const QString& key, const Node& request, const Node& last, const Issue&);

} // namespace sat_device
