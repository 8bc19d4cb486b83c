// A text that the two fiscal modes word differently, written once as its pair. What they do differently is
// `TG::fiscalMode`.
#pragma once

#include "platform/error.h"

namespace station {

class FiscalMode;
class TG;
struct SessaoPDV;

struct Twin {
    QStringView nfce, sat;

    /// In the words of the station's mode.
    QString operator()(const TG& g) const;
    /// In the words of the session's mode, for a text that has the session and not the station.
    QString operator()(const SessaoPDV& sessao) const;
    /// In the words of `mode`, for a rule that has the mode and not the station.
    QString operator()(const FiscalMode& mode) const;
};

/// The texts that the two modes word differently wherever a document is named.
namespace wording {

inline constexpr Twin documento{u"NFC-e", u"CF-e"};
/// What an unissued sale is called when it is cancelled.
inline constexpr Twin venda{u"Pré NFC-e", u"Venda"};
/// What closes the refusal of a surcharge above the items.
inline constexpr Twin fimDaRecusaDoAcrescimo{u".", u""};
/// What leads the municipal part of the approximate taxes' line.
inline constexpr Twin antesDoTributoMunicipal{u" R$", u";R$"};

} // namespace wording

} // namespace station
