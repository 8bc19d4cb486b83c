// Whether the sweep's sale happened exactly once, by what the authority, the device and the station's stores hold.
#pragma once

#include "data/sale/registro_venda.h"

namespace demo {
class StandIns;
}

namespace sweep {

/// What the database and the local files of the shop in $ZOZ_ROOT hold.
struct Ledger {
    bool isSat = false;
    std::vector<data::RegistroVenda> sales;
    /// Of the purchase's products, in its order.
    std::vector<Currency> stock;
    Currency balance;
    Currency cash;
    qsizetype localSales = 0;
    QStringList damagedFiles;
};

/// While the station is not running.
Ledger readLedger();

/// What is wrong after the purchase was sold and the next sale opened; nothing when all is well.
QStringList judge(const Ledger& before, const Ledger& after, const demo::StandIns&);

} // namespace sweep
