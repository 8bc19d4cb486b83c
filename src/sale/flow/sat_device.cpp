/*
 * Connects the sale screen to the SAT device: status, identification, initialisation, activation
 * and log. The `issuing` functions do most of the device work on the shared `g.SAT`, and the code
 * here adds the sale's guards and turns the outcome into text for the screen. Starting and
 * activating the device require that no sale is open; reading the status and extracting the log do
 * not.
 */
#include "sale/flow/sat_device.h"

#include "issuing/identity.h"
#include "issuing/sat/setup.h"
#include "issuing/status.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "receipts/printer_setup.h"
#include "sale/checkout.h"
#include "sat/pdv_sat.h"
#include "station/fiscal_mode.h"
#include "station/start.h"
#include "station/tg.h"

namespace sale {
namespace {

// Turns the status into name and value lines, in the order of the table. Certificate dates are
// shown without a time, unlike the other moments.
QStringList statusLines(const sat::TPdvSATStatus& status)
{
    const auto moment = [](DateTime value) { return value.dateText() + u' ' + value.timeText(); };
    const std::pair<QString, QString> values[] = {
        {u"NSERIE"_s, status.NSERIE},
        {u"LAN_MAC"_s, status.LAN_MAC},
        {u"STATUS_LAN"_s, sat::StatusLanToStr(status.STATUS_LAN)},
        {u"NIVEL_BATERIA"_s, sat::NivelBateriaToStr(status.NIVEL_BATERIA)},
        {u"MT_TOTAL"_s, status.MT_TOTAL},
        {u"MT_USADA"_s, status.MT_USADA},
        {u"DH_ATUAL"_s, moment(status.DH_ATUAL)},
        {u"VER_SB"_s, status.VER_SB},
        {u"VER_LAYOUT"_s, status.VER_LAYOUT},
        {u"ULTIMO_CFe"_s, status.ULTIMO_CFe},
        {u"LISTA_INICIAL"_s, status.LISTA_INICIAL},
        {u"LISTA_FINAL"_s, status.LISTA_FINAL},
        {u"DH_CFe"_s, moment(status.DH_CFe)},
        {u"DH_ULTIMA"_s, moment(status.DH_ULTIMA)},
        {u"CERT_EMISSAO"_s, status.CERT_EMISSAO.dateText()},
        {u"CERT_VENCIMENTO"_s, status.CERT_VENCIMENTO.dateText()},
        {u"ESTADO_OPERACAO"_s, sat::EstadoOperacaoToStr(status.ESTADO_OPERACAO)},
    };
    QStringList lines;
    // Names are filled with dots to 15 characters so that the values line up: `NSERIE` gets nine
    // dots, `CERT_VENCIMENTO` none. A longer name would break the column.
    for (const auto& [name, value] : values)
        lines << name.leftJustified(15, u'.') + u": "_s + value;
    return lines;
}

void requireIdle(const Checkout& checkout)
{
    if (checkout.isOpen())
        station::refuse(checkout.g.prompts, u"A Venda deve ser Finalizada ou Cancelada."_s);
}

} // namespace

// The list is built from `g.SAT.Status` only after `StatusSAT` succeeds; after a failure the
// screen keeps what it showed before.
bool ConsultaStatusSAT(Checkout& checkout)
{
    if (!issuing::StatusSAT(checkout.g))
        return false;
    checkout.view.showSatStatus(statusLines(checkout.g.SAT.Status));
    return true;
}

void requireIdentifiedStation(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const bool isKnown = !platform::isBlank(g.sessao.Identificador);
    const bool byDevice = g.fiscalMode().rules().namesStationByDevice;
    // Without a device, the identifier is looked up only when it is still blank.
    if (!byDevice && !isKnown)
        station::IdentificaEstacao(g);
    // After a restart the serial number may have come from an unfinished sale, with the device not yet bound.
    if (byDevice && !(isKnown && g.SAT.Inicializado()) && !ConsultaStatusSAT(checkout))
        throw Abort();
}

QString startSat(Checkout& checkout)
{
    requireIdle(checkout);
    if (!issuing::InicializaSAT(checkout.g))
        return {};
    issuing::ConfiguraSAT(checkout.g);
    // Read after the configuration step, so the text tells the device's state at the end. An empty
    // result is reserved for a failed initialisation.
    return checkout.g.SAT.Inicializado() ? u"SAT Inicializado"_s : u"SAT Não Inicializado"_s;
}

void activateSat(Checkout& checkout)
{
    requireIdle(checkout);
    issuing::AtivaSAT(checkout.g);
}

QString extractSatLog(Checkout& checkout)
{
    station::TG& g = checkout.g;
    // Has to be a named object: it lives until the function returns, whereas a temporary would be
    // gone before the extraction starts.
    const station::Waiting waiting(g.prompts, u"Extraindo o Log do SAT..."_s);
    const QString file = platform::besideProgram(g.config.SATArqLog);
    g.SAT.ExtrairLogs(file);
    return file;
}

} // namespace sale
