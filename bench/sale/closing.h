// The customer's wait at the end of a sale.
#pragma once

namespace bench {

class Counter;
class Floor;

/// From the closing key to the receipt's last byte, for 20 items paid in cash, and on until the next sale's first and
/// third items are in, without the authority's own time; with the syncs counted on that way and in the sale's release,
/// and the same way again on a disk whose every sync takes 8 ms longer. Gives the median closing, in milliseconds.
double measureClosings(Counter& counter, Floor& floor);

} // namespace bench
