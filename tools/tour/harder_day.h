// The harder part of the day: two cards in one sale, a card sale while the tax authority is down, a customer past
// the credit limit, and sales paid by card or on credit cancelled in the history. Each is judged by what the card
// network, the managers, the authority and the databases hold, as the tour reads them.
#pragma once

#include <QString>

namespace demo {
class DialUpManagers;
}

namespace tour {

class Album;
class Visit;

/// In the NFC-e shop, with the card library: two cards in one sale, a card sale off line and its settling, the
/// credit limit and a cancelled credit sale, and a cancelled card sale followed by another.
void playHarderNFCeDay(Album&);
/// In the SAT shop, which turns to the card library for it: two cards in one sale, a card sale cancelled as the last
/// coupon and the card sale after it, and a credit sale cancelled as the last coupon.
void playHarderSatDay(Album&);
/// One sale paid by a card on the first dial-up manager and the rest on HiperCard's.
void payByTwoDialUpManagers(Visit&, const demo::DialUpManagers&);

/// The summary `text`, printed or mailed, must agree line by line with the documents that the authority holds.
void requireSummaryAgrees(const Visit&, const QString& text);

} // namespace tour
