// What the shop's stores and the stand-ins hold once a shift has ended, as plain values. The sweep's judge reads them
// with its own SQL and sqlite3, sharing nothing with the program's data layer but the names of its tables and
// columns, and it reads no setting of the station: the scenario says where the databases are and how cards are paid.
#pragma once

#include "authority/records.h"
#include "card_library/network.h"
#include "data/schema/back_office.h"
#include "data/schema/pre_sales.h"
#include "data/schema/sale_header.h"
#include "data/schema/sale_rows.h"
#include "dialup_manager/manager.h"
#include "platform/firebird/address.h"
#include "sat_device/device.h"
#include "sweep/scenarios.h"

#include <map>
#include <optional>

namespace demo {
class StandIns;
}

namespace sweep {

/// The shop as the sweep made it.
struct Shop {
    platform::firebird::Address station, central, backOffice;
    platform::firebird::Login login;
    bool isSat = false;
    CardRoute cards = CardRoute::None;
};

/// A sale's header with its rows, as the station's database holds them.
struct SaleBook {
    data::Venda header;
    std::vector<data::ItemVenda> items;
    std::vector<data::GradeItemVenda> grid;
    std::vector<data::ParcelaVenda> instalments;
    std::vector<data::MultiploCartao> cards;
    std::vector<data::TransacaoTEF> tef;

    /// Those not cancelled.
    std::vector<data::ItemVenda> liveItems() const;
};

/// A card that a dial-up manager approved, with the manager's name.
struct ManagerCard {
    QString manager;
    dialup_manager::Transaction card;
};

struct Books {
    Shop shop;
    std::vector<SaleBook> sales;
    /// Every product's, by its code.
    std::map<QString, Currency> stock;
    /// The sweep's customer's.
    Currency balance;
    /// The cash control's movements and withdrawals.
    Currency cash, withdrawn;
    /// The admission tickets that the back office's database holds.
    qint64 tickets = 0;
    /// Each withdrawal, once, as "number value", whether the database or the local file holds it.
    QStringList withdrawals;
    /// The sales' headers in the local files.
    std::vector<data::Venda> localSales;
    QStringList damagedFiles;
    /// Each local table whose copy holds other rows.
    QStringList staleCopies;
    /// The station's log, in the database or still in its local file, in the order written.
    QStringList log;
    /// Every row of the central database's pre-sales, and every order of the back office.
    std::vector<data::PreVenda> preSales;
    std::vector<data::PedidoRetaguarda> orders;
    /// Of each order's restaurant table, when it has one: whether it was closed.
    std::map<qint64, bool> closedTables;

    // What the stand-ins hold.
    std::vector<authority::Document> notes;
    std::vector<authority::Request> events;
    /// The authority's record of the station's numbers, from 1.
    std::vector<authority::NumberState> numbers;
    std::vector<sat_device::Coupon> coupons;
    std::vector<card_library::Transaction> cards;
    std::vector<ManagerCard> managerCards;
};

/// While the station is not running. Without stand-ins, of the stores alone.
Books readBooks(const Shop&, const demo::StandIns* = nullptr);

/// Every row of every table of an SQLite file, as text, or why it could not be read.
QString rowsOf(const QString& path);

} // namespace sweep
