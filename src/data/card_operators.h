// The card administrators that the card network names, registered as the sale needs them.
#pragma once

#include "data/schema/shop.h"

#include <optional>

namespace data {

class TDM;
class TDMXML;

/// Finds the administrator by name in the local table, or adds it under the next free code, in the database when it
/// answers and then in the local table. Throws `platform::Error` when neither takes it.
AdmCartao Registra_AdmCartao(TDMXML& xml, TDM& dm, const QString& nome, const QString& rede, bool credito,
                             const QString& bandeira, const QString& cnpj);

} // namespace data
