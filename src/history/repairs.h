// The tools that repair a stored sale whose values, number, series or markers came out wrong, for the NFC-e history
// (its "Funções Administrativas") and the SAT coupons' history. One frame runs each: the manager's password, the
// changes in one transaction, the list searched again and the message; a failure rolls the whole change back.
#pragma once

#include "data/schema/sale_header.h"
#include "history/guards.h"

#include <vector>

namespace station {
class TG;
}

namespace history {

/// Which history offers a tool, and so its texts.
enum class Historia { NFCe, SAT };

struct Reparo {
    QString texto;
    /// The NFC-e history offers it to the user "ADM" alone.
    bool soAdm = true;
    /// On the selected row, with the rows listed. True when the list must be searched again. Refusals throw `Abort`.
    bool (*run)(station::TG& g, Historia historia, const data::Venda& row, const std::vector<data::Venda>& listed);
    /// Said when no row is selected.
    SemLinha semLinha = {};
};

/// The tools of a history, in its menu's order. The NFC-e's series entry is completed with the station's register.
std::vector<Reparo> reparos(Historia historia, const QString& caixa = {});

/// "7" is "000007"; nothing for a text that is not a number. Throws `platform::Error` with `tooLong` past six digits.
std::optional<QString> numeroCorrigido(const QString& typed, const QString& tooLong);

} // namespace history
