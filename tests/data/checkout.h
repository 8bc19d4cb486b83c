// A station's data modules on a small real database, with what they told the operator and the log.
#pragma once

#include "data/sale/rules.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "support/support.h"

class Checkout : public testing::Test {
protected:
    /// Creates and fills the database, embedded unless `station` already names one, and starts the modules.
    void SetUp() override;
    /// Starts the modules anew, as after a crash.
    void restart();

    QString localPath(const QString& name) const;
    static data::Produto product(const QString& code, Currency price);
    static data::Cliente customer(const QString& code, const QString& name);

    data::VendaAtual& current() { return local->vendaAtual; }
    void openSale();
    void sell(const QString& code, Currency quantity = 1_brl);
    /// Opens a sale of 2 × rice and 1 × shirt, worth 70,00, with a row in each of the six tables.
    void openFullSale();
    void closeSale(Currency cash);
    /// The station's values become those of the SAT mode.
    void sellBySat()
    {
        station.documentType = u"SAT"_s;
        station.documentModel = u"59"_s;
        station.takesTip = false;
        station.numbersByRegister = false;
    }

    std::vector<data::RegistroVenda> storedSales();
    Currency stockOf(const QString& code);

    static inline const QString rice = u"0000000001"_s;
    static inline const QString shirt = u"0000000002"_s;

    support::TemporaryRoot root;
    support::FixedClock clock{DateTime(2027, 3, 5, 10, 11, 12)};
    data::StationValues station{.login = {u"SYSDBA"_s, u"embedded"_s},
                                .company = 1,
                                .establishment = u"01"_s,
                                .registerNumber = u"001"_s,
                                .identifier = u"CAIXA1"_s,
                                .operatorCode = u"07"_s};
    QStringList logged;
    QStringList shown;
    QStringList waits;
    bool answer = false;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<data::TDMXML> local;
};
