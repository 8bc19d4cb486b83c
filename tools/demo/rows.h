// The master rows that the back office would have sent to the demo shop.
#pragma once

namespace data {
class Store;
}

namespace demo {

void insertShop(data::Store& database);
void insertPeople(data::Store& database);
void insertCatalogue(data::Store& database);
void insertBackOffice(data::Store& database);

void insertGeneratedProducts(data::Store& database, int count);
void insertGeneratedCustomers(data::Store& database, int count);

} // namespace demo
