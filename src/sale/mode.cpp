#include "sale/mode.h"

#include "station/fiscal_mode.h"
#include "station/tg.h"

namespace sale {

QString documentOf(const station::TG& g)
{
    return g.fiscalMode().texts().documento;
}

} // namespace sale
