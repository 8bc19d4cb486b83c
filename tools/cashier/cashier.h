// What a cashier of the demo shop keys in and reads off the screen, for the tests, the tour and the crash sweep.
#pragma once

#include "demo/names.h"
#include "driver/driver.h"

namespace cashier {

/// From the login window to the main menu.
void logIn(driver::Driver&, const demo::User& user);
/// From the operator prompt to the sale screen.
void enterSale(driver::Driver&);
/// Answers the operator prompt.
void enterOperator(driver::Driver&);
/// Answers the dialog that asks for the manager.
void giveManagerPassword(driver::Driver&);
/// Answers what a cash screen asks before it opens: the manager's password, then the operator.
void authoriseCashScreen(driver::Driver&);
/// From the main menu to the program's end.
void leaveProgram(driver::Driver&);

/// Presses Tab until the focus is on the control of that object name.
void tabTo(driver::Driver&, const QString& name);
/// Tabs to the list of that object name and goes down it to the row whose `column` shows `text`.
void chooseRow(driver::Driver&, const QString& list, int column, const QString& text);

/// F5, and past the warning that an NFC-e gets in homologation.
void openSale(driver::Driver&);
/// Its barcode, or its code when it has none, and Enter.
void scan(driver::Driver&, const demo::Product& product);
/// F12, to the payment screen.
void openPayment(driver::Driver&);

/// The stand-in card network's dialogue, in its windows: the first choice, credit, then the card's last four digits.
/// `look` is called in each window before it is answered, with "menu" or "digits".
void answerCardDialogue(driver::Driver&, const std::function<void(const QString& window)>& look = {});
/// Until the dial-up managers' card screen has ended its exchange and closed; the closing may go on behind it.
void awaitDialUpEnd(driver::Driver&);
/// F6 and the number typed in the pre-sale lookup, then `look` at it, then F3, which copies the pre-sale.
void pickPreSale(driver::Driver&, const QString& typed, const std::function<void()>& look = {});
/// F6 with "Comanda" on: the comanda's number, and past the warning that an NFC-e gets in homologation.
void bringComanda(driver::Driver&, const QString& comanda);

/// Whether the sale screen shows a sale.
bool isSelling(const QWidget& saleScreen);
/// The rows of the item list, each with its blanks squeezed.
QStringList listed(const QWidget& saleScreen);

} // namespace cashier
