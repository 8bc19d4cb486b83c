// The NFC-e shop's cards and pre-sales: a card charged through the network's library and one through a dial-up
// manager, and a pre-sale and a comanda brought from the back office and billed.
#pragma once

namespace tour {

class Album;
class Visit;

/// A sale paid by a card through the card network's library, which "TEF DLL" turned on in the shop.
void payByCardLibrary(Visit&);
/// PV 123 of the central database, brought with F6 and billed.
void billPreSale(Visit&);
/// ZOZ starts again with the dial-up managers in place of the library and with "Comanda" on: a sale paid by a card
/// through a manager, then comanda 7 of the back office billed. The settings are then as they were.
void payByDialUpAndBillComanda(Album&);

} // namespace tour
