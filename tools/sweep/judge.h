// Whether the sweep's sale happened exactly once, by what the authority, the device and the station's stores hold.
#pragma once

#include "data/environment.h"
#include "data/sale/registro_venda.h"
#include "data/schema/back_office.h"
#include "data/schema/pre_sales.h"

namespace demo {
class StandIns;
}

namespace sweep {

struct Purchase;

/// What the database and the local files of the shop in $ZOZ_ROOT hold.
struct Ledger {
    bool isSat = false;
    /// The station pays the rest by a card through the card network's library, not by a promissory note.
    bool paysByCard = false;
    /// That card goes through the dial-up managers instead.
    bool paysByDialUp = false;
    std::vector<data::RegistroVenda> sales;
    /// Of the purchase's products, in its order, and then of the item that it cancels.
    std::vector<Currency> stock;
    Currency balance;
    Currency cash;
    /// The cash control's withdrawals.
    Currency withdrawn;
    /// The admission tickets that the back office's database holds.
    qint64 tickets = 0;
    /// Each withdrawal, once, as "number value", whether the database or the local file holds it.
    QStringList withdrawals;
    qsizetype localSales = 0;
    /// The local sales' headers, which the database must hold alike.
    std::vector<data::Venda> localHeaders;
    QStringList damagedFiles;
    /// Each local table whose copy holds other rows.
    QStringList staleCopies;
    /// Of a courtesy's comanda, the sale that the back office's order names as billing it: none while it is open.
    QString comandaBilledBy;
    /// The station's log in the database, in the order written, and each sale's number and state: what a failed
    /// point shows besides its transcript.
    QStringList log;
    /// The central rows of the purchase's pre-sale or comanda, when it has one.
    std::vector<data::PreVenda> preSales;
    /// The back office's order of the purchase's comanda.
    std::optional<data::PedidoRetaguarda> order;
};

/// What else the judge must know of the run.
struct Circumstances {
    /// The bytes that the printer got, over every start of the station.
    QByteArray printed;
    /// Whether the mishap struck after the closing key, so that it may have come between the document and its receipt.
    bool struckAfterClosing = false;
    /// The sale was to be cancelled in its mode's history.
    bool cancelsInHistory = false;
    /// The authority denied the sale's document.
    bool isDenied = false;
    /// The station told the cashier that the pre-sale's write-back failed, and the sale ended all the same.
    bool toldWriteBackFailed = false;
};

/// The databases' setting and login of the shop in $ZOZ_ROOT, as its ZOZ.INI says, and its company and establishment.
data::StationValues shopValues();

/// While the station is not running.
Ledger readLedger(const Purchase&);

/// What is wrong after the purchase was sold and the next sale opened; nothing when all is well.
QStringList judge(const Purchase&, const Ledger& before, const Ledger& after, const demo::StandIns&,
                  const Circumstances&);

} // namespace sweep
