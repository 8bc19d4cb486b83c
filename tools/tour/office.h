// The manager's part of the day: the histories, the cash taken out and brought in, and the day's summary.
#pragma once

namespace tour {

class Album;

/// In the NFC-e shop: a note sent off line is settled by hand, and an authorised one cancelled.
void keepNoteHistory(Album&);
/// In the NFC-e shop: a withdrawal and a float, and the summary printed and mailed.
void closeTheDay(Album&);
/// In the SAT shop: its last coupon cancelled.
void cancelCoupon(Album&);

} // namespace tour
