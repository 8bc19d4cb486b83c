// A pre-sale copied into the sale at once.
#pragma once

namespace bench {

class Counter;

/// From F3 in the lookup until a pre-sale of 200 items is in the sale, saved and painted, over `scanMilliseconds`.
void measurePreSales(Counter& counter, double scanMilliseconds);

} // namespace bench
