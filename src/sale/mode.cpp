#include "sale/mode.h"

#include "station/tg.h"

namespace sale {

const Mode& modeOf(const station::TG& g)
{
    static const Mode nfce{.isSat = false, .documento = u"NFC-e"_s, .venda = u"Pré NFC-e"_s};
    static const Mode sat{.isSat = true, .documento = u"CF-e"_s, .venda = u"Venda"_s};
    return g.sessao.SAT ? sat : nfce;
}

} // namespace sale
