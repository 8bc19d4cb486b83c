// The data of a card transaction to cancel, as the operator confirms or corrects them before its CNC request.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"

#include <QString>

#include <optional>

namespace tef::dialup {

/// `DadosCNC`: the value in whole cents, the date "dd/mm/yyyy" and the time "hh:mm:ss" as the dialog shows them.
struct DadosCNC {
    QString documento, valor, rede, nsu, data, hora, administradora;
};

/// The fields of the dialog, in the order of their checks.
enum class CampoCNC { Rede, NSU, Data, Hora, Valor };

struct RecusaCNC {
    CampoCNC campo;
    QString mensagem;
};

/// The first check that the data fail, or nothing. `valor` is the typed value.
std::optional<RecusaCNC> VerificaCNC(const DadosCNC& dados, Currency valor, QDate hoje);

/// "22-000" and "23-000" of the request: DDMMYYYY and HHMMSS.
QString dataCNC(const QString& data);
QString horaCNC(const QString& hora);

} // namespace tef::dialup
