/*
 * Cancels a stored CF-e along one of two paths: a row with a saved session is settled by asking
 * about that session, and any other row gets a new request built from the loaded document. Both
 * paths end in `judge`, which decides by what the device proves about the session and not by
 * whether the call threw. It reads the device's current answer, so each exchange must be judged
 * before the next one replaces it.
 */
#include "issuing/sat/stored_cancellation.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "issuing/sat/setup.h"
#include "sat/pdv_sat.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {

using data::Venda;
using sat::SessionOutcome;
using station::StoredCancellation;
using Result = StoredCancellation::Result;

namespace {

constexpr int jaCancelado = 1218;

void noteSession(station::TG& g, const Venda& row, int session)
{
    data::changeStored(g.DM, row, [&](Venda& asked) { data::changes::satCancellationAsked(asked, session); });
}

void forgetSession(station::TG& g, const Venda& row)
{
    data::changeStored(g.DM, row, data::changes::satAskForgotten);
}

// The authority's part appears only when its code is not zero. Device code 7 with message "A"
// gives "7 - A"; with authority code 1218 and message "B" it gives "7 - A - 1218 B".
QString answerText(const sat::TPdvSATResposta& answer)
{
    QString text = QString::number(answer.CodigoRetorno) + u" - "_s + answer.MensagemRetorno;
    if (answer.CodigoSEFAZ != 0)
        text += u" - "_s + QString::number(answer.CodigoSEFAZ) + u" "_s + answer.MensagemSEFAZ;
    return text;
}

/// A failure of the exchange is logged and returned: what the answer proves is asked of `outcomeOf` after it.
QString runLogged(station::TG& g, const std::function<void()>& command)
{
    try {
        command();
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + error.message());
        return error.message();
    }
    return {};
}

// Reads the cancellation document and the answer straight from the device, so it holds good only
// right after `judge` has found the cancellation issued.
StoredCancellation registered(const sat::TPdvSAT& device)
{
    return {.result = Result::Registered,
            .cStat = device.Resposta.CodigoRetorno,
            .xMotivo = device.Resposta.MensagemRetorno,
            .protocol = device.CFeCanc.infCFe.Id,
            .xml = QString::fromUtf8(device.CFeCanc.XMLOriginal)};
}

/// What the device's answer under `session` proves: a refusal frees the row for a new request.
StoredCancellation judge(station::TG& g, const Venda& row, int session, const QString& failure)
{
    const SessionOutcome outcome = g.SAT.outcomeOf(session);
    // Both conditions are needed. An `Issued` outcome with another return code is no cancellation,
    // and goes on to be treated as a refusal.
    if (outcome == SessionOutcome::Issued && g.SAT.Resposta.CodigoRetorno == sat::retorno::cancelamentoEmitido)
        return registered(g.SAT);
    // Must return before `forgetSession`: while the outcome is unknown, the saved session is the
    // only means of settling the request later.
    if (outcome == SessionOutcome::Unknown)
        return {.result = Result::NoAnswer, .errorText = failure};
    forgetSession(g, row);
    // Changes only the log. The result is still `Refused`, and the authority's code reaches the
    // caller inside `xMotivo`.
    if (g.SAT.Resposta.CodigoSEFAZ == jaCancelado)
        station::GravaLog(g, u"022 - AVISO:  O SAT já havia cancelado o CF-e "_s + row[VEN_NUMERO],
                          {.cupom = row[VEN_NUMERO]});
    return {.result = Result::Refused,
            .cStat = g.SAT.Resposta.CodigoRetorno,
            .xMotivo = answerText(g.SAT.Resposta),
            .errorText = failure};
}

// An exchange that throws is judged all the same; its error text only travels along as
// `errorText`.
StoredCancellation askSession(station::TG& g, const Venda& row, int session)
{
    const QString failure = runLogged(g, [&] { g.SAT.ConsultarNumeroSessao(session); });
    return judge(g, row, session, failure);
}

} // namespace

StoredCancellation cancelStoredCFe(station::TG& g, const Venda& header, bool needsService)
{
    // An NFC-e listed at a SAT station goes to the authority, which this mode does not speak to.
    if (!data::isSatDocument(header))
        return {.result = Result::Unsupported, .xMotivo = u"O CF-e deve ser cancelado na Consulta de Cupons SAT."_s};
    if (needsService && !VerificaSATOperacao(g))
        throw Abort();
    // Comes before the check of the loaded document, because settling needs nothing but the
    // session number.
    if (data::documentState(header) == data::DocumentState::SatCancellationAsked)
        return askSession(g, header, int(header[VEN_SAT_NR_SESSAO]));
    // The request is built from `g.SAT.CFe`, so with another document loaded it would name the
    // wrong sale.
    if (g.SAT.CFe.infCFe.Id != header[VEN_A05_ID].trimmed())
        return {.result = Result::NoAnswer,
                .errorText = u"O CF-e carregado não é o %1."_s.arg(header[VEN_A05_ID].trimmed())};

    g.SAT.CFeParaCFeCanc();
    const QString request = g.SAT.CFeCanc.GerarXML(true);
    int session = 0;
    const QString failure = runLogged(g, [&] {
        // The callback saves the row before it sets `session`. If the save throws, `session` stays
        // 0 and the device is not asked about a session that the row does not hold.
        g.SAT.CancelarUltimaVenda(g.SAT.CFeCanc.infCFe.chCanc, request, [&](int number) {
            noteSession(g, header, number);
            session = number;
        });
    });
    // Zero means that the callback did not finish, so there is no session to judge.
    if (session == 0)
        return {.result = Result::NoAnswer, .errorText = failure};
    const StoredCancellation sent = judge(g, header, session, failure);
    // No answer: the device keeps the one that it gave for the session.
    if (sent.result == Result::NoAnswer)
        return askSession(g, header, session);
    return sent;
}

} // namespace issuing
