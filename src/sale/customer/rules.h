// Who the sale's customer is, whether that customer may buy, and the checks of what is typed about them.
#pragma once

#include "data/schema/customers.h"

#include <optional>

namespace station {
class TG;
}

namespace sale {

/// The customer of that code, with or without its leading zeros; nothing, after a message, when there is none.
/// The final consumer need not be in the table: it then comes as a row with only its code and name, and any plate.
std::optional<data::Cliente> LocalizaCliente(station::TG& g, const QString& code);

bool isFinalConsumer(const data::Cliente& customer);

/// An item that is being entered and is not in the sale yet.
struct PendingItem {
    QString codigo;
    Currency total;
};

/// Whether the sale's items fit the customer's limit. Beyond it a manager decides, once for the sale.
bool VerificaLimiteCredito(station::TG& g, const data::Cliente& customer, const PendingItem& pending = {});

/// True when the sale may go on: the customer is neither blocked nor suspended, or a manager allows it.
bool VerificaClienteBloqueado(station::TG& g, const data::Cliente& customer);

/// Whether the CPF or CNPJ is on the defaulters' list. No message.
bool VerificaInadimplente(station::TG& g, const QString& document);

/// The plate as it is registered for the customer, or as typed for the final consumer; nothing, after a message,
/// when it is not registered.
std::optional<QString> VerificaPlaca(station::TG& g, const data::Cliente& customer, const QString& plate);

/// The fields of the customer dialog that are checked as they are left.
enum class CustomerField { Name, Address, District, Cep };
/// Why the field cannot be left as typed: a name is always needed, and a registered customer's address, district and
/// CEP.
std::optional<QString> customerFieldRefusal(CustomerField field, const QString& text, const QString& customerCode);

/// Why the sale cannot close without a plate: the customer accepts only registered ones.
std::optional<QString> plateRefusal(const data::Cliente& customer, const QString& plate);

struct CheckedPlate {
    QString plate;
    /// `VerificaPlaca` gave it, and its field shows it in place of what was typed.
    bool isVerified = false;
};
/// The plate that the sale keeps: a blank one unchecked, the registered form of a registered one, and, after a note,
/// an unregistered one that the customer accepts. Nothing, after `VerificaPlaca`'s message, when it must be typed
/// again.
std::optional<CheckedPlate> checkedPlate(station::TG& g, const data::Cliente& customer, const QString& plate);

/// Where the station asks this customer for a cost centre: the answer, for VEN_CENTRO_CUSTO_TERCEIRO, which is empty
/// only after a message. Nothing where it does not ask.
std::optional<QString> askCostCentre(station::TG& g, const QString& customerCode);

} // namespace sale
