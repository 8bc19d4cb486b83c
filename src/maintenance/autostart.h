// The desktop entry that starts this program when the user logs in. Failures throw `FileError`.
#pragma once

namespace maintenance {

void enableAutostart();
void disableAutostart();

} // namespace maintenance
