// The master rows that the back office would have sent to the demo shop.
#pragma once

#include "platform/date_time.h"

namespace data {
class Store;
}

namespace demo {

void insertShop(data::Store& database);
void insertPeople(data::Store& database);
void insertCatalogue(data::Store& database);
void insertBackOffice(data::Store& database);
/// PVs 123 and 124 and DAV 200 of `day`, in the central database.
void insertPreSales(data::Store& central, DateTime day);
/// Open orders of comandas 7, 12 and 30 and the courtesy ones 40 to 42, of `day`, with a restaurant table for 7.
void insertComandas(data::Store& backOffice, DateTime day);

void insertGeneratedProducts(data::Store& database, int count);
void insertGeneratedCustomers(data::Store& database, int count);

} // namespace demo
