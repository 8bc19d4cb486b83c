// The numbers of the NFC-e, and the order numbers of a sale's items.
#pragma once

#include "data/sale/registro_venda.h"

namespace station {
class TG;
}

namespace issuing {

/// Brings the generator level with the highest number that this register stored lately, and returns the next number
/// as it was before that, in six digits. A gap above 10 is refused with `Abort`; a database failure throws.
/// The gap that `AlteraNumeroNFCe` made is left alone.
QString SincronizaNumeracaoNFCe(station::TG& g, bool show = false);

/// Asks for the last number that the tax authority holds, and has this register go on after it. It is the way past
/// numbers that this database does not know, as after restoring a backup. A refusal throws `Abort`.
void AlteraNumeroNFCe(station::TG& g);

enum class Online { Required, Optional };

/// Numbers the live items of the sale in progress 1, 2, 3 … as its document will, and the cancelled ones after them.
/// Grid rows and pending promotions follow. It writes nothing when they are numbered so already.
/// `Online::Required` throws `DatabaseError`, and changes nothing, unless the database holds the result.
void renumberItems(station::TG& g, Online);

} // namespace issuing
