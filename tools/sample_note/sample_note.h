// A whole, sound NFC-e of any size, for the tests and benchmarks that need one without a sale behind it.
#pragma once

#include "nfe/document.h"

namespace sample_note {

/// The CNPJ of the stand-in authority's default certificate.
inline const QString issuer = u"11222333000181"_s;
inline const DateTime issuedAt{2024, 3, 5, 10, 20, 30};

/// A cash sale in São Paulo, in homologation, with items of R$ 9,90. The emission type stays as the note has it.
void fill(nfe::TNFe& note, int number, int items = 2);

} // namespace sample_note
