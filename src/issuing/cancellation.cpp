/*
 * Cancels the open sale for both fiscal modes through one sequence, `cancelSale`: take the lock,
 * compare the sale's number, settle what is pending, look for a refusal, then run the mode's own
 * step. Each public function supplies its wording and that step in a `Cancellation`. SAT mode only
 * edits the header, while the Pré NFC-e step also moves the sale and its log lines to another
 * series and may return the number. The order matters, because nothing is marked as cancelled
 * until every check has passed.
 */
#include "issuing/cancellation.h"

#include "data/sale/document_changes.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "issuing/nfce/issue.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace issuing {

namespace {

const QString cancelInHistory =
    u"O Cancelamento do Cupom Fiscal, deve ser realizado na tela de Consulta Cupom Fiscal."_s;

/// What differs between the two fiscal modes.
struct Cancellation {
    QString subject, alreadyCancelled, success;
    std::function<void()> cancel;
};

/// An off-line copy may be cancelled once the first attempt that it replaced is voided. False also when the database
/// does not say.
bool isFirstAttemptVoided(station::TG& g, const data::Venda& copy)
{
    try {
        // The replaced attempt is looked for under the same company, establishment, series and
        // emission date as the copy, by the copy's normalised number. One voided attempt among
        // those found is enough; finding none counts as not voided.
        const std::vector<data::Venda> attempts = g.DM.read().select(
            VEN_CODIGO_EMPRESA == copy[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == copy[VEN_CODIGO_ESTAB] &&
            VEN_SERIE == copy[VEN_SERIE] && VEN_DT_EMISSAO == copy[VEN_DT_EMISSAO] &&
            data::firstAttemptReplacedBy(platform::NormalizaCodigoNumerico(copy[VEN_NUMERO])));
        return std::ranges::any_of(attempts, [](const data::Venda& attempt) {
            return data::documentState(attempt) == data::DocumentState::Voided;
        });
    } catch (const data::DatabaseError&) {
        return false;
    }
}

// Returns the first reason that applies, or an empty text when the sale may be cancelled. The
// order decides the message: a sale paid by TEF gets the TEF text even if it is already cancelled.
QString refusalOf(station::TG& g, const data::Venda& header, const Cancellation& mode)
{
    const data::DocumentState state = data::documentState(header);
    if (data::wasPaidByTef(header))
        return u"Para o Cupom selecionado, foi emitido o comprovante do TEF. O mesmo não pode ser cancelado."_s;
    if (data::isCancelled(state))
        return mode.alreadyCancelled;
    if (data::awaitsQuery(state) || data::isAuthorised(state))
        return transmissionWarning(header);
    if (data::isOfflineCopy(state) && !isFirstAttemptVoided(g, header))
        return offlineCopyWarning(header);
    // Reached only by states that the tests above let through; a finished one is sent to the
    // history, and an open one gives the empty text that permits the cancellation.
    return data::isFinished(state) ? cancelInHistory : QString();
}

bool cancelSale(station::TG& g, bool showMessages, const Cancellation& mode)
{
    // Held until the function returns, so a second cancellation or a closing started meanwhile
    // gets false at once and touches nothing.
    const IssuingLock lock(g);
    if (!lock.isHeld())
        return false;
    const auto tell = [&](const QString& text) {
        if (showMessages)
            g.prompts.ExibeMensagem(text);
    };

    const data::VendaAtual& current = g.DMXML.vendaAtual;
    // `exists()` is tested first, so the header is not read without a sale. A different number
    // means that the sale asked for is not the one held locally; there is nothing to cancel, and
    // the caller gets true.
    if (!current.exists() || current.header()[VEN_NUMERO] != g.venda.NumeroCupom) {
        tell(mode.subject + g.venda.NumeroCupom +
             u" ainda não foi registrado no sistema. Este Cupom pode ser um comprovante não fiscal."_s);
        return true;
    }
    // Comes before the refusal test, which reads the header afresh and so sees whatever settling
    // changed. Any outcome but `None` ends here with false, and no message is given at this point.
    if (g.fiscalMode().settle(g) != station::PendingOutcome::None)
        return false;
    if (const QString refusal = refusalOf(g, current.header(), mode); !refusal.isEmpty()) {
        tell(refusal);
        return false;
    }

    try {
        mode.cancel();
    } catch (const platform::Error& error) {
        // Shown even when `showMessages` is false, unlike the refusals and the success text.
        g.prompts.ExibeMensagem(u"Não foi possível cancelar a venda."_s, error.message());
        station::GravaLog(g, u"001 - ERRO:   "_s + error.message());
        return false;
    }
    // Reached only after the mode's step went through; a refused or failed cancellation leaves the
    // flag as it was.
    g.venda.VendaRecuperada = false;
    if (!g.venda.ImportandoComanda)
        tell(mode.success);
    return true;
}

void markCancelled(data::Venda& header, const std::optional<QString>& series = {})
{
    // A blank customer becomes the final consumer, while a customer already identified is kept.
    data::changes::givenUp(header, series)
        .set(VEN_EXPORTOU_BD_CENTRALIZADO, u"S"_s)
        .set(VEN_NATUREZA_OP, u"04"_s)
        .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(header[VEN_CODIGO_CLIENTE], data::finalConsumerCode));
    // Only the value "IMP" is removed; another record type stays on the cancelled sale.
    if (header[VEN_TIPO_REGISTRO] == u"IMP")
        header.clear(VEN_TIPO_REGISTRO);
}

// Selects the log lines by the sale's old series and by this station alone, so lines that another
// station wrote for the same number are not moved.
data::Where<data::Log> logOf(const data::Venda& header, const QString& station)
{
    return LOG_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] && LOG_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] &&
           LOG_NUMERO_CUPOM == header[VEN_NUMERO] && LOG_SERIE == header[VEN_SERIE] &&
           LOG_NUMERO_IMPRESSORA_FISCAL == station;
}

/// The sale is cancelled by now. Should this fail, the next opening realigns the generator.
void giveNumberBack(station::TG& g, const QString& number)
{
    // Errors stop here. Passed on, they would make `cancelSale` report as failed a sale that is
    // already cancelled.
    try {
        g.DMXML.vendaAtual.requireStored();
        g.DM.giveSaleNumberBack(platform::toInteger(number));
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"001 - ERRO:   "_s + error.message());
    }
}

void cancelPreNFCe(station::TG& g)
{
    data::VendaAtual& current = g.DMXML.vendaAtual;
    // A copy, not a reference: the steps below still need the number and series that the sale had
    // before the edit changes its header.
    const data::Venda open = current.header();
    // The operator check and the cash register step come before any change to the sale, so a
    // failure in them leaves it open as it was.
    if (!platform::isBlank(open[VEN_CODIGO_OPERADOR]))
        station::VerificaVendedor(g, open[VEN_CODIGO_OPERADOR], station::TipoVendedor::Operador);
    station::NumeroCaixa(g);

    current.requireStored();
    // The sale's lines that still wait take the new series too.
    g.DMXML.sendWaitingLog();
    const bool keepsNumber = data::keepsNumber(data::documentState(open));
    QString series = open[VEN_SERIE];
    // The second function uses the `series` that the first one assigns, so it relies on running
    // after it. When the number is kept, `series` still holds the old value and the log lines keep
    // theirs.
    current.editOnline(
        [&](data::Transaction& transaction, data::RegistroVenda& sale) {
            // Counted in the transaction that writes it: the count and the new series see the same rows.
            if (!keepsNumber)
                series = data::changes::seriesOfCancelled(transaction, open);
            markCancelled(sale.header, series);
            sale.header.set(VEN_EXPORTOU_RETAGUARDA, u"S"_s)
                .set(VEN_HR_EMISSAO, g.clock.now().timeOnly())
                .clear(VEN_NUMERO_PREVENDA)
                .clear(VEN_NR_PV_DAV);
        },
        [&](data::Transaction& transaction) {
            transaction.update(logOf(open, g.sessao.Identificador), {LOG_SERIE.to(series)});
        });
    if (!keepsNumber)
        giveNumberBack(g, open[VEN_NUMERO]);
    station::GravaLog(
        g, u"022 - AVISO: 041 - Finalizou o Cancelamento da Pre NFC-e: %1-%2"_s.arg(open[VEN_NUMERO], series));
    g.DMXML.Atualiza_Retaguarda();
}

} // namespace

bool CancelaCupom(station::TG& g, bool showMessages, bool updateBackOffice)
{
    // Tested here because `cancelSale` would answer true for a missing sale. `CancelaPreNFCe` has
    // no such test and does answer true.
    if (!g.DMXML.vendaAtual.exists()) {
        if (showMessages)
            g.prompts.ExibeMensagem(cancelInHistory);
        return false;
    }
    const auto cancel = [&] {
        // No series is passed, unlike in the Pré NFC-e step, and the number is not given back.
        editHeader(g, [](data::Venda& header) { markCancelled(header); });
        station::GravaLog(g, u"022 - AVISO: 039 - Cancelou o Cupom Fiscal nº "_s + g.venda.NumeroCupom);
        if (updateBackOffice)
            g.DMXML.Atualiza_Retaguarda();
    };
    return cancelSale(
        g, showMessages,
        {u"O Cupom Fiscal "_s, u"O Cupom selecionado já foi cancelado."_s, u"Cupom Cancelado com sucesso."_s, cancel});
}

bool CancelaPreNFCe(station::TG& g, bool showMessages)
{
    return cancelSale(g, showMessages,
                      {u"A Pré NFC-e "_s, u"A Pré NFC-e selecionado já foi cancelada."_s,
                       u"Pré NFC-e Cancelada com sucesso."_s, [&] { cancelPreNFCe(g); }});
}

} // namespace issuing
