// The NFC-e and the CF-e as the station's two fiscal modes.
#pragma once

#include "station/fiscal_mode.h"

namespace issuing {

const station::FiscalMode& nfceMode();
const station::FiscalMode& satMode();

/// Gives the station both, so that it answers with the one of its mode. Once, as the station is made.
void installFiscalModes(station::TG& g);

} // namespace issuing
