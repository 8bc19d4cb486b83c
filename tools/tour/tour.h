// A day in the demo shop, played by keys in the real windows, and checked against what the stand-ins receive.
#pragma once

namespace tour {

class Album;

/// Prints each step as it starts, and throws at the first that fails.
void take(Album&);

} // namespace tour
