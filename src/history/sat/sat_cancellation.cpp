/*
 * Cancels a CF-e, either through the SAT device or, when the row has no key, in the database
 * alone. `CancelarCFe` serves the user and works through its checks in a fixed order, settling an
 * earlier unanswered request before it considers a new one. `completeAskedCfeCancellations` goes
 * through the station's unanswered requests without the user choosing a row. Both record a
 * cancellation that the device confirms through `recordDeviceCancellation`, which writes first and
 * prints, tells and logs afterwards. The row is read again after a device call because its stored
 * state may have changed, and the loaded documents in `g.SAT` are shared with the printing.
 */
#include "history/sat/sat_cancellation.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "history/sat/sat_documents.h"
#include "issuing/events.h"
#include "platform/files.h"
#include "platform/text.h"
#include "receipts/printer_setup.h"
#include "sat/pdv_sat.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::StoredCancellation;
using station::TG;

namespace {

// Compared with "greater than" on whole minutes, so a coupon can still be cancelled at 30 and is
// refused from 31.
constexpr int limiteMinutos = 30;

const QString failurePrefix = u"Falha durante a tentativa de Cancelamento.\r\n"_s;

// Reads the row again by its key; empty when the database does not hold it.
std::optional<Venda> stored(TG& g, const Venda& row)
{
    return g.DM.read().find(row.sameKey());
}

/// What both cancellations of a CF-e write beside the state's own columns.
Venda& markCancelled(Venda& row)
{
    // The "N" puts the sale back among those not exported, so that its cancellation is sent too.
    // The customer is filled in only when blank; an existing code stays.
    return row.set(VEN_NATUREZA_OP, u"04"_s)
        .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
        .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(row[VEN_CODIGO_CLIENTE], finalConsumerCode));
}

/// The extract needs the sale beside its cancellation: after a lost answer only the cancellation was loaded.
void printCancellation(TG& g, const Venda& row)
{
    // The cancellation is already recorded when this runs. A printing error is therefore shown and
    // goes no further, so that it cannot make a completed cancellation look failed.
    try {
        // `g.SAT.CFe` may still hold another coupon. The keys are compared, and the sale is loaded
        // again only when they differ.
        if (g.SAT.CFe.infCFe.Id != row[VEN_A05_ID].trimmed())
            loadStoredSale(g, row);
        receipts::ConfiguraImpressora(g);
        g.SAT.ImprimirExtratoCancelamento();
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Erro ao Imprimir o Cancelamento do CF-e"_s, error.message());
    }
}

/// The device's cancellation recorded with the give-backs that the sale owes; `g.SAT.CFeCanc` names its file.
Venda recordDeviceCancellation(TG& g, const Venda& row, const StoredCancellation& answer)
{
    // For a SAT answer the `protocol` field carries the key of the cancellation, which is stored
    // and shown to the user.
    const QString& key = answer.protocol;
    // The record comes before anything visible. If it throws, no success message, extract or log
    // entry follows.
    const Venda recorded = recordGivingBack(
        g, row,
        [&](Venda& changed) {
            markCancelled(changes::cancelled(changed, key, answer.cStat, answer.xml))
                .set(VEN_CAMINHO_XML_CANCELADO, g.SAT.CFeCanc.NomeArquivo);
        },
        true);
    issuing::ExibeXML(g, answer.xml);
    g.prompts.ExibeMensagemSimples(u"Cancelamento realizado com Sucesso Chave:  "_s + key);
    // Prints from the row as recorded, and so do the log entry and the result use it, since `row`
    // still shows the state before the cancellation.
    printCancellation(g, recorded);
    station::GravaLog(g, u"022 - AVISO: 039 - Cancelou o Cupom Fiscal nº "_s + recorded[VEN_NUMERO],
                      {.cliente = recorded[VEN_CODIGO_CLIENTE], .cupom = recorded[VEN_NUMERO]});
    g.prompts.ExibeMensagem(u"CF-e Cancelado com sucesso."_s);
    return recorded;
}

void reportRefusal(TG& g, const Venda& row, const StoredCancellation& answer)
{
    // The device's reason comes first, and the technical error text stands in only when the reason
    // is blank.
    const QString text = u"Falha ao tentar cancelar o CF-e: "_s + row[VEN_NUMERO] + u" .Erro: "_s +
                         platform::orIfBlank(answer.xMotivo, answer.errorText);
    g.prompts.ExibeMensagem(text);
    station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + text, {.cupom = row[VEN_NUMERO]});
}

// The advice to press F9 again works because the row remains marked as asked: the next
// `CancelarCFe` then goes through `settleSession`.
void reportUnknown(TG& g, const Venda& row)
{
    const QString text = u"Não foi possível confirmar se o SAT cancelou o CF-e %1. Tecle F9 novamente para "
                         "consultar o SAT."_s.arg(row[VEN_NUMERO]);
    station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + text, {.cupom = row[VEN_NUMERO]});
    g.prompts.ExibeMensagem(failurePrefix + text);
}

/// Settles a request whose answer did not come. Returns the row as recorded when the device had cancelled it, and
/// nothing when it had not, which leaves the row free for a new request; an unknown outcome stops with `Abort`.
std::optional<Venda> settleSession(TG& g, const Venda& row)
{
    // The same call as for a new cancellation. What differs is the row, which is already marked as
    // asked.
    const StoredCancellation answer = g.fiscalMode().cancelStored(g, row, {}, false);
    if (answer.result == StoredCancellation::Result::Registered)
        return recordDeviceCancellation(g, row, answer);
    if (answer.result == StoredCancellation::Result::NoAnswer) {
        reportUnknown(g, row);
        // Stops the whole cancellation: while the outcome is unknown, a further request must not
        // be sent.
        throw Abort();
    }
    return std::nullopt;
}

// The day must be checked before the minutes. `minutosDesdeEmissao` compares only times of day, so
// a coupon from yesterday at 10:00 would seem 5 minutes old at 10:05 today.
void refuseOutOfTime(TG& g, const Venda& row)
{
    const DateTime now = g.clock.now();
    if (row[VEN_DT_EMISSAO].dateOnly() != now.dateOnly()) {
        g.prompts.ExibeMensagemSimples(
            u"O CF-e não poderá ser cancelado. Data de emissão não pode ser diferente de: "_s + now.dateText());
        throw Abort();
    }
    // Emitted at 10:00:00, a coupon passes at 10:30:59, which counts as 30 minutes, and is refused
    // at 10:31:00.
    if (minutosDesdeEmissao(row, now) > limiteMinutos) {
        g.prompts.ExibeMensagemSimples(u"O CF-e não poderá ser cancelado. Prazo máximo para cancelamento do CF-e 30 "
                                       "minutos após a emissão. Hora da emissão do CF-e "_s +
                                       row[VEN_HR_EMISSAO].format(u"hh:nn"));
        throw Abort();
    }
}

// Only a reminder: the card operation is not undone here, and the cancellation goes on after the
// message.
void warnOfCards(TG& g, const Venda& row)
{
    // Both signs are required, the sale's payment and a stored TEF row for it. The count is not
    // run when the sale was not paid by TEF.
    if (!wasPaidByTef(row) ||
        g.DM.read().count(TEF_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && TEF_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
                          TEF_NUMERO_VENDA == row[VEN_NUMERO] && TEF_SERIE_VENDA == row[VEN_SERIE]) == 0)
        return;
    g.prompts.ExibeMensagem(u"ATENÇÃO !!! Essa venda foi finalizada utilizando TEF. Para cancelar a operação do "
                            "Cartão, você deve executar as Funções Administrativas."_s);
}

/// A row that the SAT never issued: marked in the database alone.
Venda cancelKeyless(TG& g, const Venda& row)
{
    // With a pending session the missing key proves nothing, since the device may have issued the
    // coupon without its answer arriving. Cancelling the row alone could then leave a valid CF-e
    // behind.
    if (hasPendingSession(documentState(row)))
        station::refuse(g.prompts, u"O CF-e %1 aguarda a resposta do SAT. Conclua-o na tela de venda antes de "
                                   "cancelá-lo aqui."_s.arg(row[VEN_NUMERO]));
    if (!g.prompts.confirm(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg(row[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    // The final `false` marks a cancellation without a document from the device. Nothing is
    // printed on this path.
    return recordGivingBack(
        g, row, [](Venda& changed) { markCancelled(changes::cancelledWithoutDocument(changed)); }, false);
}

} // namespace

void completeAskedCfeCancellations(TG& g)
{
    // Limited to the company, establishment and device of this session, since another station's
    // device must answer for its own requests.
    for (const Venda& row :
         askingCancellation(g,
                            VEN_CODIGO_EMPRESA == g.sessao.Empresa && VEN_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                                VEN_NR_SERIE_IMPRESSORA_FISCAL == g.sessao.Identificador,
                            DocumentState::SatCancellationAsked)) {
        // The `try` stands inside the loop, so an error with one coupon is logged and the next one
        // is still handled.
        try {
            const StoredCancellation answer = g.fiscalMode().cancelStored(g, row, {}, false);
            if (answer.result == StoredCancellation::Result::Registered)
                recordDeviceCancellation(g, row, answer);
            else
                station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + platform::orIfBlank(answer.errorText, answer.xMotivo),
                                  {.cupom = row[VEN_NUMERO]});
        } catch (const Abort&) {
            // An `Abort` ends the whole pass, unlike the errors below, which end only the current
            // coupon.
            return;
        } catch (const platform::Error& error) {
            station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + error.message(), {.cupom = row[VEN_NUMERO]});
        }
    }
}

qint64 minutosDesdeEmissao(const Venda& row, DateTime now)
{
    const DateTime emitted = row[VEN_HR_EMISSAO];
    // Removes the date, so only the clock times count, whatever date `VEN_HR_EMISSAO` carries.
    const auto timeOfDay = [](DateTime moment) { return moment - moment.dateOnly(); };
    // The difference is absolute: emitted at 14:10 with the clock at 13:50 gives 20, not -20. The
    // conversion below drops the seconds, so 29 minutes and 59 seconds count as 29.
    const auto span = std::chrono::abs(timeOfDay(now) - timeOfDay(emitted));
    return std::chrono::duration_cast<std::chrono::minutes>(span).count();
}

std::optional<Venda> CancelarCFe(TG& g, const Venda& selected)
{
    if (!station::VerificaConexaoBanco(g)) {
        g.prompts.ExibeMensagem(u"Não foi possível cancelar o CF-e. Não existe conexão com o Banco de Dados."_s);
        throw Abort();
    }
    // The device's status brings it up, activates it and asks whether it is in operation, each step telling why it
    // failed.
    if (!g.fiscalMode().status(g))
        throw Abort();
    // The password is asked only when the configuration demands it, and after the device has
    // proved ready.
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
    // The decisions below rest on the stored state, not on the row shown in the list.
    std::optional<Venda> row = stored(g, selected);
    if (!row) {
        g.prompts.ExibeMensagem(u"O CF-e %1 ainda não foi registrado no sistema. "_s.arg(selected[VEN_NUMERO]));
        throw Abort();
    }
    requireStored(g, *row);

    // An earlier request whose answer was lost: the device says what became of it, before anything is sent again.
    if (documentState(*row) == DocumentState::SatCancellationAsked) {
        if (const std::optional<Venda> recorded = settleSession(g, *row))
            return recorded;
        // The device did not cancel it, and the settling may have changed the stored state, so the
        // checks below need the row as it is now.
        row = stored(g, *row);
    }
    if (isCancelled(documentState(*row))) {
        // The cancellation may have been recorded without its give-back being finished. That is
        // completed first; the user is then told that the coupon was already cancelled.
        if (owesGiveBack(*row))
            completeGiveBack(g, *row);
        g.prompts.ExibeMensagem(u"O CF-e já foi cancelado."_s);
        throw Abort();
    }
    // Leaves before the time limit, the card reminder and the loading of the document, which
    // concern only coupons that the device issued.
    if (!hasKey(*row))
        return cancelKeyless(g, *row);

    // Checked before the question, so the user does not confirm a cancellation that cannot be
    // made.
    refuseOutOfTime(g, *row);
    if (!g.prompts.confirm(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg((*row)[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    warnOfCards(g, *row);
    // May ask the user for the file when the row has neither path nor text in use; picking none
    // stops the cancellation before the device is asked.
    if (!loadSaleDocument(g, *row))
        throw Abort();

    const Venda asked = *row;
    const StoredCancellation answer = g.fiscalMode().cancelStored(g, asked, {}, false);
    if (answer.result == StoredCancellation::Result::Registered)
        return recordDeviceCancellation(g, *stored(g, asked), answer);
    // The call may have changed the row, so the next decision needs its stored state. If it cannot
    // be found, the copy from before the request is used.
    const Venda after = stored(g, asked).value_or(asked);
    // No answer means an unknown outcome only while the row is still marked as asked. Without that
    // mark the attempt is reported as a plain refusal.
    if (answer.result == StoredCancellation::Result::NoAnswer &&
        documentState(after) == DocumentState::SatCancellationAsked) {
        reportUnknown(g, asked);
        throw Abort();
    }
    reportRefusal(g, asked, answer);
    return std::nullopt;
}

} // namespace history
