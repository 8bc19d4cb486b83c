// The master rows that the back office would have sent to the demo shop.
#pragma once

#include "demo/names.h"
#include "platform/date_time.h"

namespace data {
class Store;
}

namespace demo {

void insertShop(data::Store& database);
void insertPeople(data::Store& database);
void insertCatalogue(data::Store& database);
void insertBackOffice(data::Store& database);
struct PreSaleLine {
    const Product& product;
    Currency quantity;
    /// Each grid row's size and quantity.
    std::vector<std::pair<QString, Currency>> grid = {};
};

/// A pre-sale as the shop's order desk leaves it; printed ("S") or not, it is confirmed unless printed.
struct PreSaleOf {
    qint64 number, shown;
    QString kind;
    QString printed;
    const Customer& customer;
    std::vector<PreSaleLine> lines;
    Currency discount;
};

void insertPreSale(data::Store& central, DateTime day, const PreSaleOf& preSale);
/// PVs 123 and 124 and DAV 200 of `day`, in the central database.
void insertPreSales(data::Store& central, DateTime day);
/// Open orders of comandas 7, 12 and 30 and the courtesy ones 40 to 42, of `day`, with a restaurant table for 7.
void insertComandas(data::Store& backOffice, DateTime day);

void insertGeneratedProducts(data::Store& database, int count);
void insertGeneratedCustomers(data::Store& database, int count);

} // namespace demo
