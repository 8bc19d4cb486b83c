// What the SAT coupons' history does with a stored CF-e's XML: loads it into the device's component for a
// cancellation or a print, prints its extracts, and extracts it to a file.
#pragma once

#include "data/schema/sale_header.h"

namespace station {
class TG;
}

namespace history {

/// Loads the row's CF-e into `g.SAT.CFe` from its file, while it is there, else from its stored text. False when the
/// row holds neither.
bool loadStoredSale(station::TG& g, const data::Venda& row);
/// Loads the row's own CF-e into `g.SAT.CFe`: its file, else its stored text, else a file that the operator picks,
/// whose key must be the row's. False when the operator picked none; another key is refused with `Abort`.
bool loadSaleDocument(station::TG& g, const data::Venda& row);

enum class ExtratoCFe { Completo, Resumido };
/// The extract of the row's CF-e, then its unused tickets. Nothing when no file was picked; a failure is shown.
void ImprimirCFe(station::TG& g, const data::Venda& row, ExtratoCFe kind);
/// The cancellation's extract, from the row's two documents.
void ImprimirCancelamentoCFe(station::TG& g, const data::Venda& row);
/// Writes the row's stored CF-e beside the device's sales, after the operator confirms.
void ExtrairXMLCFe(station::TG& g, const data::Venda& row);

} // namespace history
