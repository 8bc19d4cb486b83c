// The ten means of payment over which a withdrawal is split: one table drives the fields, the split check, the record
// and the receipts.
#pragma once

#include "data/schema/records.h"
#include "station/settings.h"

#include <array>

namespace cash {

struct Meio {
    /// The object name of its field on the entry screen.
    QString campo;
    /// The [FORMA DE PAGAMENTO] key that opens its field; none for a field that is always open.
    bool station::ConfiguracaoPDV::*habilita;
    data::Column<data::SangriaSuprimento, Currency> valor;
    /// Of its complementary receipt.
    data::Column<data::SangriaSuprimento, QString> numero;
    QString nome;
    /// On the main receipt.
    QString nomePrincipal;
    /// The main receipt lists it only when it holds a value.
    bool soPreenchido = false;
};

/// In the order of the receipts.
extern const std::array<Meio, 10> meios;

} // namespace cash
