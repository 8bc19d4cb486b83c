/*
 * Builds a log row from the session, the sale's number and the clock, and hands it to `DMXML`.
 * `logLine` reads only its arguments and touches no shared state; `GravaLog` feeds it the live
 * values of `TG` and turns a standard exception into a message and false.
 */
#include "station/log.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "station/tg.h"
#include "station/twin.h"

namespace station {
namespace {

using platform::isBlank;
using platform::orIfBlank;

QString stationAndUser(const SessaoPDV& sessao)
{
    QString text;
    if (!isBlank(sessao.Identificador))
        text += Twin{u" .Caixa: ", u" SAT: "}(sessao) + sessao.Identificador;
    if (!isBlank(sessao.Usuario.Nome))
        text += u" Usuário: "_s + sessao.Usuario.Nome;
    return text;
}

} // namespace

data::Log logLine(const SessaoPDV& sessao, const QString& numeroCupom, DateTime now, const QString& text,
                  const LogDetails& details)
{
    // A numeric item code loses its leading zeros, so "0000000123" is stored as "123"; a code such
    // as "S12" goes in as given.
    const auto itemNumber = platform::parseInteger(details.item);
    // Date, time and text come from one `now`, so they agree. Without an operator the logged
    // user's code stands in.
    return data::Log()
        .set(LOG_CODIGO_EMPRESA, sessao.Empresa)
        .set(LOG_CODIGO_ESTAB, sessao.Estabelecimento)
        .set(LOG_DATA, now.dateOnly())
        .set(LOG_HORA, now.timeOnly())
        .set(LOG_OPERACAO_REALIZADA,
             now.timeText() + u" - "_s + text + (details.comEstacao ? stationAndUser(sessao) : QString()))
        .set(LOG_CODIGO_GERENTE, sessao.Gerente.Codigo)
        .set(LOG_CODIGO_CLIENTE, details.cliente)
        .set(LOG_SERIE, orIfBlank(sessao.Caixa, u"0000"_s))
        .set(LOG_CODIGO_OPERADOR, orIfBlank(sessao.Operador.Codigo, sessao.Usuario.Codigo))
        .set(LOG_CODIGO_ITEM, itemNumber ? QString::number(*itemNumber) : details.item)
        .set(LOG_NUMERO_CUPOM, orIfBlank(details.cupom, numeroCupom))
        .set(LOG_NUMERO_IMPRESSORA_FISCAL, sessao.Identificador);
}

bool GravaLog(TG& g, const QString& text, const LogDetails& details)
{
    if (!g.sessao.isLoggedIn())
        return true;
    try {
        g.DMXML.saveLog(logLine(g.sessao, g.venda.NumeroCupom, g.clock.now(), text, details));
        return true;
    } catch (const std::exception& error) {
        // Shown rather than logged, since another log call could fail the same way.
        g.prompts.ExibeMensagem(u"Não foi possível gerar o Log do Sistema. "_s + messageOf(error));
        return false;
    }
}

} // namespace station
