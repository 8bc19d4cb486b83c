// What a cashier of the demo shop keys in and reads off the screen, for the tests, the tour and the crash sweep.
#pragma once

#include "demo/names.h"
#include "driver/driver.h"

namespace cashier {

/// From the login window to the main menu.
void logIn(driver::Driver&, const demo::User& user);
/// From the operator prompt to the sale screen.
void enterSale(driver::Driver&);
/// Answers the dialog that asks for the manager.
void giveManagerPassword(driver::Driver&);

/// Its barcode, or its code when it has none, and Enter.
void scan(driver::Driver&, const demo::Product& product);

/// Whether the sale screen shows a sale.
bool isSelling(const QWidget& saleScreen);
/// The rows of the item list, each with its blanks squeezed.
QStringList listed(const QWidget& saleScreen);

} // namespace cashier
