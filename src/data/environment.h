// What the data modules need from the floors above: the station's values, its log and its operator.
#pragma once

#include "platform/clock.h"
#include "platform/firebird/address.h"
#include "platform/firebird/connection.h"

#include <functional>

namespace data {

/// The login values and settings that this folder reads.
struct StationValues {
    /// [CAMINHOS] "Caminho Banco de Dados - IBX".
    QString database;
    /// Serves the three databases.
    platform::firebird::Login login;
    /// Shared by every connection of the station, on any of its threads.
    std::shared_ptr<platform::firebird::SilentServers> silentServers;

    /// 0 and empty before the login.
    qint64 company = 0;
    QString establishment;
    /// The register number, three digits: the series of its sales.
    QString registerNumber;
    /// The computer's name, or the SAT's serial number in SAT mode.
    QString identifier;
    QString operatorCode;

    /// The fiscal mode's values that a new sale takes: its header's type and model ("NFCE" and "65", or "SAT" and
    /// "59"), whether the shop's service charge may be added, and whether the register numbers its sales (NFC-e) or
    /// the device does.
    QString documentType = u"NFCE"_s;
    QString documentModel = u"65"_s;
    bool takesTip = true;
    bool numbersByRegister = true;
    /// 1 production, 2 homologation.
    int fiscalEnvironment = 1;
    /// The software house's CNPJ and its signature, which every CF-e carries.
    QString softwareHouseCnpj;
    QString signAC;

    /// "Atualiza Estoque".
    bool updatesStock = true;
    /// "Mostrar Mensagem Valor Requerido".
    bool checksRequiredValues = true;
    /// "Verifica Registros Exportados BD Centralizado".
    bool checksExportedSales = false;
    /// [NFCe] "Dias Pesquisa Contingencia".
    int contingencyDays = 30;
    /// "Comanda" and "Agrupar Comanda": pre-sales come from the back office's comandas, one or several to a sale.
    bool takesComandas = false;
    bool groupsComandas = false;
};

/// The defaults suit a thread without an operator: nothing is shown and every question is declined.
struct Environment {
    /// Asked at each use, because a login or the settings form may change the values.
    std::function<StationValues()> station;
    const platform::Clock* clock = &platform::systemClock();
    /// Writes a numbered log line. It may call back into the data modules.
    std::function<void(const QString& text)> log = [](const QString&) {};
    /// The system dialog.
    std::function<void(const QString& text, const QString& details)> show = [](const QString&, const QString&) {};
    std::function<bool(const QString& title, const QString& question)> confirm = [](const QString&, const QString&) {
        return false;
    };
    /// Shows the wait window with this text; an empty text closes it.
    std::function<void(const QString& text)> wait = [](const QString&) {};
};

} // namespace data
