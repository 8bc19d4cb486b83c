// The process that is measured: ZOZ with a cashier at its keyboard, and none of the stand-ins.
#pragma once

namespace bench {

/// Starts in the shop of $ZOZ_ROOT, makes that many sales and leaves. Prints a line when the sale screen is ready,
/// another when the first item is in, and last its peak of resident memory in megabytes.
void workShift(int sales);

} // namespace bench
