// Who issues the documents: the logged establishment and the software house, in both fiscal modes.
#pragma once

#include "data/schema/shop.h"
#include "station/session.h"

namespace station {
struct ConfiguracaoPDV;
class TG;
} // namespace station

namespace issuing {

/// Throws `platform::ConversionError`, worded for the operator, when a tax regime cannot be read.
station::Emitente emitenteOf(const data::Estabelecimento& establishment, const station::ConfiguracaoPDV& config);

/// Loads `g.emitente`, on or off line, for the NFC-e too. A SAT in homologation gets the test identity.
/// False after a message, and then nothing was loaded.
bool ConfiguraSAT(station::TG& g);

} // namespace issuing
