// The customer's wait at the end of a sale paid by a card through the card network's library.
#pragma once

namespace bench {

class Counter;

/// From the closing key to the voucher's last byte, for 20 items paid by one card whose dialogue the stand-in library
/// answers at once, without the authority's and the library's own time; over `cashClosing`, the median closing of the
/// same sale in cash, in milliseconds.
void measureCardClosings(Counter& counter, double cashClosing);

} // namespace bench
