// Cards on a stand-alone terminal, and tickets: whose they may be, and what is recorded of them.
#pragma once

#include "data/sale/rules.h"

namespace station {
class TG;
}

namespace sale {

enum class OperatorKind { Debit, Credit, Ticket };

using CardOperators = std::vector<data::AdmCartao>;

/// The active operators of that kind; debit and credit are told apart only where the station filters them.
/// None comes after two messages.
CardOperators listOperators(station::TG& g, OperatorKind kind);

/// The choice of one operator. A numeric authorisation gets ten digits.
data::CartaoSelecionado selectOperator(const data::AdmCartao& chosen, const QString& authorization, int instalments);

/// True, after a message, when the station requires an authorisation number and this one is blank.
bool lacksAuthorization(station::TG& g, const QString& authorization);
QString tooManyInstalments(const data::AdmCartao& chosen);

Currency sumOf(const std::vector<data::MultiploCartao>& cards);

/// Whether the card rows, if there are any, add up to the sale's POS card value.
bool VerificaValorMultiplosCartoes(const data::RegistroVenda& sale);

} // namespace sale
