// What the customer gets once the NFC-e in `g.NFe` is recorded. A failure is reported, and leaves the sale issued.
#pragma once

namespace station {
class TG;
}

namespace issuing {

/// One receipt; with the page layout, its PDF too.
void printReceipt(station::TG& g);
/// The establishment's copy, then the consumer's.
void printOfflineReceipts(station::TG& g);
/// To the sale's address, or to one that the operator is asked for when the station is set so.
void mailToCustomer(station::TG& g);
/// The debit receipts, when the closing left any, and the tickets.
void printReceiptsAndTickets(station::TG& g, bool hasDebitReceipts, bool admissions = true);

} // namespace issuing
