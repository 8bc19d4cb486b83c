/*
 * Hands the station both of its fiscal modes in one call.
 */
#include "issuing/fiscal_modes.h"

#include "station/tg.h"

namespace issuing {

void installFiscalModes(station::TG& g)
{
    g.installFiscalModes(nfceMode(), satMode());
}

} // namespace issuing
