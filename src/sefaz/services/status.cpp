/*
 * Asks an authority whether its service is running and copies the answer into the public fields
 * that the log then reads. The receipt time is corrected on the way for one shared authority. An
 * answer may also change the waiting time in the shared settings, which outlives this run.
 */
#include "sefaz/services/status.h"

#include "nfe/validation.h"
#include "sefaz/component.h"
#include "sefaz/services/descriptor.h"

#include <QUrl>

namespace sefaz {
namespace {

using namespace std::chrono;

constexpr ServiceDescriptor descriptor{
    .className = u"TNFeStatusServico",
    .status = TStatusNFe::ServiceStatus,
    .layout = nfe::ltNfeStatusServico,
    .requestFile = u"ped-sta",
    .answerFile = u"sta",
    .name = u"NFeStatusServico4",
    .operation = u"nfeStatusServicoNF",
    .olderName = u"NfeStatusServico2",
    .bahiaName = u"NfeStatusServico",
    .bahiaOperation = u"NfeStatusServicoNF",
    .results = {u"nfeStatusServicoNF2Result", u"NfeStatusServicoNFResult", u"nfeResultMsg"},
    .integratorMethod = u"NfeStatusServico2Soap12",
    .errorTitle = u"WebService Consulta Status serviço:",
};

/// The shared authority of Rio Grande do Sul stamps its own summer time also for the states that have none.
DateTime receiptTime(const TRetConsStatServ& answer, const QString& url, DateTime now)
{
    // All conditions must hold. The limit of 50 whole minutes tolerates clocks that differ a
    // little: at 10:00 a stamp of 11:00 becomes 10:00, while one of 10:50 stays as it is.
    const bool isHourAhead = QUrl(url).host().endsWith(u"svrs.rs.gov.br") && !answer.dhRecbto.isZero() &&
                             floor<minutes>(abs(now - answer.dhRecbto)) > minutes(50) &&
                             !nfe::IsHorarioDeVerao(nfe::CUFToUF(answer.cUF), answer.dhRecbto);
    return isHourAhead ? answer.dhRecbto - hours(1) : answer.dhRecbto;
}

} // namespace

TNFeStatusServico::TNFeStatusServico(TPdvNFe& component) : TDFeWebService(component, descriptor) {}

void TNFeStatusServico::Clear()
{
    TDFeWebService::Clear();
    dhRecbto = dhRetorno = {};
    dhRecbtoOffset.reset();
    tMed = 0;
    xObs.clear();
}

void TNFeStatusServico::DefinirDadosMsg()
{
    nfe::TGerador writer = newWriter();
    TConsStatServ{VersaoDados, tpAmb, cUF}.GerarXML(writer);
    DadosMsg = writer.ArquivoFormatoXML;
}

bool TNFeStatusServico::TratarResposta()
{
    TRetConsStatServ answer;
    adopt(answer, answer.LerXml(RespostaServico));
    dhRecbto = receiptTime(answer, URL, component_.clock.now());
    dhRecbtoOffset = answer.dhRecbtoOffset;
    tMed = answer.tMed;
    dhRetorno = answer.dhRetorno;
    xObs = answer.xObs;
    // `adopt` has set `Msg` to `xMotivo` alone, so this must follow it.
    Msg = xMotivo + lineBreak + xObs;
    // Turns seconds into milliseconds, so 2 becomes 2000. The cap comes before the multiplication,
    // which keeps the product within an `int`.
    if (settings_.WebServices.AjustaAguardaConsultaRet)
        settings_.WebServices.AguardarConsultaRet = std::min(tMed, 9999) * 1000;
    return cStat == 107;
}

QString TNFeStatusServico::GerarMsgLog() const
{
    AnswerLog log(*this);
    log.environment().application().status().state().add(u"Recebimento", dhRecbto).add(u"Tempo Médio", tMed);
    // Unlike the other services, this one ends only its two version lines with a blank.
    QStringList lines = log.add(u"Retorno", dhRetorno).add(u"Observação", xObs).text().split(u" \r\n"_s);
    // The split removed the blank at the end of each line, and these two get it back. The indexes
    // depend on the order of the calls above: a line added in front would shift them.
    lines[0] += u' ';
    lines[2] += u' ';
    return lines.join(lineBreak);
}

} // namespace sefaz
