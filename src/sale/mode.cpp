#include "sale/mode.h"

#include "station/fiscal_mode.h"
#include "station/tg.h"

namespace sale {

QString Twin::operator()(const station::TG& g) const
{
    return (g.sessao.SAT ? sat : nfce).toString();
}

QString documentOf(const station::TG& g)
{
    return g.fiscalMode().texts().documento;
}

} // namespace sale
