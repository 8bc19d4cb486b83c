// The process that is measured: ZOZ with a manager at its keyboard, in the shop of $ZOZ_ROOT, and none of the
// stand-ins.
#pragma once

namespace bench {

/// The note that owes its cash back since long ago, owed again before each start, so that every history's opening
/// gives it back.
inline constexpr const char16_t* oldOwedNote = u"000001";

/// Logs in, opens the NFC-e history and searches the day, then opens a sale at the sale screen and closes it. Prints
/// one line of milliseconds for each of those steps, then the pending counts and what the old note still owes.
void workHistory();

} // namespace bench
