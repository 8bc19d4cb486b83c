// "Gerar Novo XML": a note that the authority refused, or that never got a document, is issued again from its stored
// rows, after its items' NCM and CEST were taken again from their products. The stored sale becomes the sale in
// progress for as long as that takes; a failure puts the row back as it was and leaves no sale in the local files.
#pragma once

#include "data/schema/sale_header.h"

namespace station {
class TG;
}

namespace history {

/// Refusals are shown and thrown as `Abort`. True when the new document was stored.
bool GerarNovoXML(station::TG& g, const data::Venda& selected);

} // namespace history
