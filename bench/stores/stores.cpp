/*
 * Describes the demo shop's database as one fixed register sees it. The returned function holds
 * its own copy of the station's values, so it can be called long after `registerOne` has returned.
 */
#include "stores/stores.h"

#include "demo/shop.h"

namespace stores {

data::Environment registerOne()
{
    const data::StationValues station{.database = demo::bancoLocal,
                                      .login = demo::ShopOptions().login,
                                      .company = demo::empresa,
                                      .establishment = demo::estabelecimento,
                                      .registerNumber = u"001"_s,
                                      .identifier = u"CAIXA1"_s};
    return {.station = [station] { return station; },
            .show = [](const QString& text, const QString& details) { qFatal("%s", qPrintable(text + details)); }};
}

} // namespace stores
