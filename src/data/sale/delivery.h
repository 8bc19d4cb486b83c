// Putting a local sale into the database, in such a way that doing it again is harmless.
#pragma once

#include "data/database.h"
#include "data/sale/registro_venda.h"

namespace data {

/// A CF-e begun off line takes a provisional number above this, far from the counter's.
inline constexpr qint64 offlineNumberBase = 900'000;

/// What the sale adds to the balance that its customer owes, which its release books.
Currency creditOf(const Venda& header);

/// Raises the counter to the header's number. A rollback does not undo this, so the sale must be in the local files.
void drawNumber(Transaction&, const Venda& header);

/// Makes the database hold the sale as it is, under whatever number it was stored before, and draws the number of one
/// that is new there. A sale that was released is left alone. The key of another sale is refused.
void storeSale(Transaction&, const RegistroVenda& sale);

/// Stores a sale that the history took back from its released row (`VendaAtual::resume`) over that row, with all its
/// rows, and books nothing again.
void storeReleased(Transaction&, const RegistroVenda& sale);

/// Stores a finished sale for the last time, and books its stock and its customer's balance. False, with nothing
/// changed, when it was released before.
bool releaseSale(Transaction&, RegistroVenda sale, bool updatesStock);

/// Of a stored sale, as it stands before its cancellation: its release booked its stock, its customer's balance and
/// its cash, which the cancellation must give back. A sale that was never released, a first attempt replaced by its
/// copy, and one whose booking an earlier voiding or cancellation gave back, hold none.
bool hasBooked(const Venda& header);
/// Undoes `releaseSale`'s booking of stock and balance. Call it in the transaction that records the cancellation, and
/// only when `hasBooked` said so before it, so that it happens once.
void giveBackBooking(Transaction&, const RegistroVenda& sale, bool updatesStock);

} // namespace data
