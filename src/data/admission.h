// Admission tickets, which the back office counts and numbers.
#pragma once

#include "data/schema/back_office.h"
#include "data/schema/sale_header.h"

#include <optional>
#include <vector>

namespace data {

class TDM;

/// Whether `count` more people fit in the venue today; the caller includes the tickets already in the open sale.
/// A failure to connect is reported and gives false; a missing back-office path is reported and throws `Abort`.
bool Verificar_Ingresso(TDM& dm, Currency count);

/// Creates one ticket of the sale. A failure is reported and gives nothing.
std::optional<Ingresso> Gerar_Ingresso(TDM& dm, const Venda& sale);

/// Removes the tickets of a cancelled sale, as `Gerar_Ingresso` made them; removing them again removes nothing.
/// False, after the back office's path was asked for and not given; a database failure throws.
bool Excluir_Ingressos(TDM& dm, const Venda& sale);

/// The tickets of the sale that have not passed the gate, by number. Nothing, after the back office's path was asked
/// for and not given; a database failure throws.
std::optional<std::vector<Ingresso>> Ingressos_Nao_Utilizados(TDM& dm, const Venda& sale);

} // namespace data
