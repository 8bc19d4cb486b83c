// A small shop in São Paulo, in homologation, for a newcomer to try and for the tests to work in.
#pragma once

#include "demo/names.h"
#include "platform/firebird/address.h"

namespace demo {

struct ShopOptions {
    /// Issues CF-e, not NFC-e.
    bool sat = false;
    /// 1 Simples Nacional, 3 normal. Every product has the tax codes of both.
    int taxRegime = 1;
    /// "host/port" of a Firebird server on this machine, and its login; by default the engine is embedded.
    QString server = {};
    /// The stations' central database is a database of its own, `bancoCentral`, rather than the station's, through
    /// `centralServer` when one is named; so is the back office's through `backOfficeServer`. Each can then be
    /// unreachable apart.
    bool centralApart = false;
    QString centralServer = {};
    QString backOfficeServer = {};
    platform::firebird::Login login = {u"SYSDBA"_s, {}};
    /// "TEF DLL": cards are paid through the card network's library, which `StandIns` serves.
    bool cardLibrary = false;
    /// Rows besides the named ones: `produto::generated`, and customers from "100000" on.
    int generatedProducts = 0;
    int generatedCustomers = 0;
};

/// The settings by which the shop's programs reach its databases.
struct DatabaseSettings {
    QString station, central, backOffice;
};
DatabaseSettings databaseSettings(const ShopOptions&);

/// As big as a shop gets. Only the first one of a build takes long to make.
inline const ShopOptions largeShop{.generatedProducts = 200'000, .generatedCustomers = 50'000};

/// Makes the databases, the local tables and ZOZ.INI under $ZOZ_ROOT, with this computer as register 001. It copies
/// the build's template where there is one. A root that is in use is refused: it may be a real station's.
void createShop(const ShopOptions& = {});

/// Whether $ZOZ_ROOT holds a whole shop made by `createShop`.
bool isDemoRoot();

/// Makes under $ZOZ_ROOT what `createShop` copies. The build calls it.
void createTemplate();

} // namespace demo
