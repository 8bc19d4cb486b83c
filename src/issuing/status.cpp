/*
 * Checks whether the station may go on to issue documents, by the fiscal back end and by the
 * clock. `StatusSAT` hands over to the current fiscal mode; `deviceStatus` brings the SAT up,
 * takes over its identity and environment, and then tests its state and clock, while
 * `serviceStatus` queries the authority. Both leave what they learn in `g.fiscal`.
 * `VerificaDataUltimaVenda` stands apart and compares the computer's date with the stored sales.
 */
#include "issuing/status.h"

#include "data/schema/sale_header.h"
#include "data/tdm.h"
#include "issuing/nfce/setup.h"
#include "issuing/sat/setup.h"
#include "platform/text.h"
#include "sat/pdv_sat.h"
#include "sefaz/component.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace issuing {
namespace {

using namespace std::chrono_literals;
using station::GravaLog;
using station::TG;
using std::chrono::days;
using std::chrono::floor;

// Half of the ten days that the message quotes, so that the operator hears of it while there is
// still time to connect the device.
constexpr days silenceWorthAWarning{5};
constexpr auto clockTolerance = 30min;

const QString logPrefix = u"012 - ERRO no CF-e: "_s;

void publish(TG& g, DateTime date, DateTime time, const QString& version)
{
    g.fiscal.DataStatusFiscal = date.dateText();
    g.fiscal.HoraStatusFiscal = time.timeText();
    g.fiscal.VersaoStatusFiscal = version;
}

// Any other environment leaves the former description in place.
void describeEnvironment(TG& g)
{
    if (g.config.Ambiente == g.config.producao || g.config.emHomologacao())
        g.fiscal.DescricaoAmbiente = g.config.emHomologacao() ? u"HOMOLOGAÇÃO"_s : u"PRODUÇÃO"_s;
}

// The device decides the environment, not the setting: a serial number on the list of test devices
// means homologation, and any other means production. This replaces `g.config.Ambiente`, which is
// why the description is refreshed only afterwards.
void adoptDevice(TG& g, const sat::TPdvSATStatus& status)
{
    const QString serial = status.NSERIE.trimmed();
    g.sessao.Identificador = serial;
    publish(g, status.DH_ATUAL, status.DH_ATUAL, status.VER_SB.trimmed());
    // A list such as "111; 222;" becomes "111" and "222". Without `SkipEmptyParts` the final
    // semicolon would add an empty entry, which a device with a blank serial number would match.
    const QStringList testSerials = QString(g.config.SATTesteSeries).remove(u' ').split(u';', Qt::SkipEmptyParts);
    g.config.Ambiente = testSerials.contains(serial) ? g.config.homologacao : g.config.producao;
    describeEnvironment(g);
}

// Only a warning: a device that is off the network does not make `deviceStatus` false.
void warnOfNetwork(TG& g, const sat::TPdvSATStatus& status)
{
    if (status.STATUS_LAN == sat::TStatusLan::CONECTADO)
        return;
    const QString warning = u"SAT NÃO CONECTADO A REDE \"SEFAZ\""_s;
    const QString details = u"STATUS_LAN: "_s + sat::StatusLanToStr(status.STATUS_LAN);
    g.prompts.ExibeMensagem(warning + u' ', details);
    GravaLog(g, logPrefix + u" ."_s + warning + u". "_s + details);
}

void warnOfSilence(TG& g, DateTime lastContact)
{
    // Measured from the start of today, with the hour of the last contact counted. After a contact
    // on the 1st at 08:00, the 6th gives 4 days and 16 hours and no warning; the 7th gives 5 days
    // and 16 hours, which warns and is logged as 5 days.
    const auto silence = g.clock.today() - lastContact;
    if (silence <= silenceWorthAWarning)
        return;
    g.prompts.ExibeMensagem(
        u"Última comunicação com a SEFAZ:  "_s + lastContact.dateText() + u' ' + lastContact.timeText() +
            u" .Conforme Art. 13 da Port. CAT 147/2012, o prazo legal para envio de CF-e-SAT ao ambiente de "
            "processamento de dados da SEFAZ é de 10 dias, contados da data da ocorrência da operação. CF-e-SAT "
            "enviados após este prazo serão considerados inábeis. "_s,
        u"Recomendamos aos contribuintes conectar o SAT à internet ao menos uma vez a cada 10 dias a fim de que os "
        "cupons CF-e-SAT sejam transmitidos automaticamente para o Sistema de Gestão do SAT"_s);
    GravaLog(g, logPrefix + u". SAT sem comunicação com a SEFAZ a: %1dias"_s.arg(floor<days>(silence).count()));
}

/// `now` is from when the device was asked: the operator may have left a warning on the screen since.
bool clocksAgree(TG& g, DateTime device, DateTime now)
{
    // Compared before the hour, and without tolerance: 23:59 against 00:01 is refused although the
    // clocks are two minutes apart.
    if (device.date() != now.date()) {
        const QString text = u"A Data do SAT ( %1) Esta diferente da Data do Micro (%2). A Data do Micro deve ser "
                             "alterada."_s.arg(device.dateText(), now.dateText());
        g.prompts.ExibeMensagem(text);
        GravaLog(g, logPrefix + text);
        return false;
    }
    // The difference is cut to whole minutes first, so 30 minutes and 59 seconds still pass and 31
    // minutes do not. `abs` makes a fast and a slow clock count alike.
    if (floor<std::chrono::minutes>(std::chrono::abs(device - now)) > clockTolerance) {
        // `%2` follows `%1` directly because it carries the wording, which differs between the
        // screen and the log.
        const QString text = u"A Hora do SAT ( %1%2 diferente da Hora do Micro ( %3 ). A Hora do Micro deve ser "
                             "alterada."_s;
        g.prompts.ExibeMensagem(text.arg(device.format(u"hh:nn"), u" ) esta"_s, now.format(u"hh:nn")));
        GravaLog(g, logPrefix + text.arg(device.format(u"hh:nn"), u") Esta"_s, now.format(u"hh:nn")));
        return false;
    }
    return true;
}

} // namespace

bool deviceStatus(TG& g)
{
    // The order matters: activation needs the bound library, and the first step that fails ends
    // the check with its own message.
    if (!InicializaSAT(g) || !AtivaSAT(g) || !VerificaSATOperacao(g))
        return false;
    try {
        requireSatStatus(g);
    } catch (const Abort&) {
        return false;
    } catch (const platform::Error& error) {
        GravaLog(g, logPrefix + error.message());
        return false;
    }

    const DateTime now = g.clock.now();
    const sat::TPdvSATStatus status = g.SAT.Status;
    // Comes before the test for a blocked device, so the session has the serial number, version
    // and environment even when the result is false.
    adoptDevice(g, status);
    warnOfNetwork(g, status);
    if (status.ESTADO_OPERACAO != sat::TEstadoOperacao::DESBLOQUEADO) {
        g.prompts.ExibeMensagem(u"SAT "_s + sat::EstadoOperacaoToStr(status.ESTADO_OPERACAO));
        return false;
    }
    warnOfSilence(g, status.DH_ULTIMA);
    return clocksAgree(g, status.DH_ATUAL, now);
}

bool serviceStatus(TG& g)
{
    // Set before anything that can throw. If the configuration or the request fails, the caller
    // finds the service off line with version "9999", not the answer of an earlier query.
    g.fiscal.SefazOnLine = false;
    publish(g, g.clock.now(), g.clock.now(), u"9999"_s);
    station::IdentificaEstacao(g);
    ConfiguraNFCe(g);

    sefaz::TNFeStatusServico& service = g.NFe.WebServices.StatusServico;
    g.fiscal.SefazOnLine = service.Executar();
    g.fiscal.StatusServico = {.tpAmb = service.tpAmb,
                              .verAplic = service.verAplic,
                              .cStat = service.cStat,
                              .xMotivo = service.xMotivo,
                              .cUF = service.cUF,
                              .dhRecbto = service.dhRecbto,
                              .tMed = service.tMed,
                              .dhRetorno = service.dhRetorno,
                              .xObs = service.xObs};
    // Only a service that is down says when it will be back.
    publish(g, service.dhRetorno.isZero() ? service.dhRecbto : service.dhRetorno, service.dhRecbto, service.verAplic);
    describeEnvironment(g);
    if (!platform::isBlank(service.xMotivo))
        GravaLog(g, u"022 - AVISO: Consulta Status da NFC-e: "_s + service.xMotivo);
    return *g.fiscal.SefazOnLine;
}

bool StatusSAT(TG& g)
{
    return g.fiscalMode().status(g);
}

bool VerificaDataUltimaVenda(TG& g)
{
    if (!station::VerificaConexaoBanco(g))
        return true;
    const DateTime today = g.clock.today();
    try {
        // Looks for sales from tomorrow onwards, so one made later today does not count. The
        // descending order makes the row found the latest of them, which is the date that the
        // message shows.
        const auto later =
            g.DM.read().find(VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                                 VEN_DT_EMISSAO >= today + days(1),
                             {VEN_DT_EMISSAO.descending()});
        if (!later)
            return true;
        const QString text = u"A Data do Micro ( %1 ) %2 Venda (%3). A Data do Micro deve ser alterada."_s;
        const QString latest = (*later)[VEN_DT_EMISSAO].dateText();
        g.prompts.ExibeMensagem(text.arg(today.dateText(), u"esta menor que a Data da Última"_s, latest));
        GravaLog(g, logPrefix + text.arg(today.dateText(), u"Esta diferente da Data da Úlima"_s, latest));
    } catch (const platform::Error& error) {
        GravaLog(g, logPrefix + u"Erro ao verificar a Data da Última Venda. "_s + error.message());
    }
    // Reached both after a later sale was found and after a failed read: a date that could not be
    // checked is not accepted.
    return false;
}

} // namespace issuing
