// The reprint of a stored sale's admission tickets that have not passed the gate, for both histories.
#pragma once

#include "data/schema/sale_header.h"
#include "platform/currency.h"

namespace station {
class TG;
}

namespace history {

/// The first item of the document just printed, whose description and price the tickets carry.
struct ItemDoIngresso {
    QString descricao;
    Currency valor;
};

/// Nothing unless the station prints tickets. Asks the manager's password, then prints each ticket of `row` still
/// unused, on the receipt printer and on the label printer as the settings ask. Refusals throw `Abort`; a printer's
/// failure throws.
void ReimprimirIngressos(station::TG& g, const data::Venda& row, const ItemDoIngresso& item);

} // namespace history
