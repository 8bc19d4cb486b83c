// The bill that a customer checks before the fiscal document is issued.
#pragma once

#include "platform/error.h"

namespace station {
class TG;
}

namespace receipts {

/// Of the sale in progress. The observation goes in the footer, and ";" breaks its lines. Shows and logs its errors.
void ImprimePreCupom(station::TG& g, const QString& observacao);

} // namespace receipts
