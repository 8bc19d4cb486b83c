// The bill that a customer checks before the fiscal document is issued, and the establishment's heading.
#pragma once

#include "platform/error.h"

namespace station {
class TG;
}

namespace receipts {

/// Of the sale in progress. The observation goes in the footer, and ";" breaks its lines. Shows and logs its errors.
void ImprimePreCupom(station::TG& g, const QString& observacao);

/// The establishment and the current sale's document, on a printer that is already set up. A failure only gives
/// false: the lines that follow the heading will meet it too, and report it.
bool ImprimeCabecalhoEstabelecimento(station::TG& g, const QString& titulo = {});

} // namespace receipts
