/*
 * Turns the count from `Verifica_NFCe_Pendentes` into a filter suggestion, a panel text, a notice
 * by mail or a yes or no before processing. The processing itself is a chain of three passes
 * handed to one local `step`, which logs the start, the end and the failure of each. The count and
 * the passes are not tied together here: the caller supplies the search condition, and
 * `liberaProcessamento` leaves the justification in `g`.
 */
#include "history/pending.h"

#include "data/tdm.h"
#include "history/cleanup.h"
#include "history/guards.h"
#include "issuing/mail.h"
#include "issuing/status.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/prompts.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

// Ends without punctuation because each caller adds its own: a full stop for the search screen, a
// space for the central one.
QString pendentesText(qint64 total)
{
    return u"ATENÇÃO !!! EXISTE(M) %1 NFC-e(S) EMITIDA(S) E NÃO ENVIADA(S)/CANCELADA(S)/INUTILIZADA(S) PARA SEFAZ"_s
        .arg(total);
}

// The dates `de` and `ate` stay, so the narrowed search covers the same period as the count that
// led to the question.
void emptyFields(Filtro& filtro)
{
    filtro.codigoCliente.clear();
    filtro.numero.clear();
    filtro.codigoOperador.clear();
}

} // namespace

QString perguntaPendentes(TG& g, Filtro& filtro, Caixas& caixas)
{
    const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(true, filtro.de, filtro.ate);
    // A missing count is treated like zero: filter and boxes stay untouched.
    if (!pending || pending->total() < 1)
        return {};
    const auto offer = [&](const QString& question) {
        return g.prompts.confirm(question, u" Confirmação"_s, station::Answer::No);
    };
    // Unsent notes take precedence: with 2 unsent and 3 to cancel, only the first question is
    // asked. When neither count is above zero, nothing is asked and just the text is returned.
    if (pending->unsent > 0) {
        if (offer(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s)) {
            emptyFields(filtro);
            for (const Caixa caixa :
                 {Caixa::QuebraNumeracao, Caixa::CancelarPorSubstituicao, Caixa::Canceladas, Caixa::Inutilizadas})
                caixas.set(caixa, false);
            caixas.set(Caixa::NaoEnviadas, true);
        } else {
            // Declining still unticks the numbering breaks; the other boxes and the typed fields
            // stay as they were.
            caixas.set(Caixa::QuebraNumeracao, false);
        }
    } else if (pending->toCancel > 0) {
        if (offer(u"Deseja filtrar apenas as NFC-es que serão canceladas por substituição na SEFAZ?"_s)) {
            emptyFields(filtro);
            // Unlike the unsent case, the remaining boxes keep their state.
            caixas.set(Caixa::CancelarPorSubstituicao, true);
        } else {
            caixas.set(Caixa::QuebraNumeracao, false);
        }
    }
    return pendentesText(pending->total()) + u'.';
}

QString avisoPendentesCentral(TG& g)
{
    const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(true);
    return pending && pending->total() > 0 ? pendentesText(pending->total()) + u' ' : QString();
}

void EnviaAvisoContingencia(TG& g, const QString& pending)
{
    const QString when = g.clock.now().format(u"dd/mm/yyyy"_s) + u'-' + g.clock.now().format(u"hh:nn:ss"_s);
    const QString station = g.sessao.Caixa + u'-' + g.sessao.Identificador + u'-' + when;
    const station::Pessoa& operador = g.sessao.Operador;
    QString text = u"** NFC-e(s) EMITIDA(s) EM CONTINGENCIA ** \r\n** "_s + pending + u" ** \r\n"_s;
    if (!operador.Codigo.trimmed().isEmpty())
        text += u"** CAIXA...: "_s + station + u" **\r\n** OPERADOR: "_s +
                (operador.Codigo + u'-' + operador.Nome).toUpper() + u" **"_s;
    else
        text += u"** CAIXA: "_s + station + u" ** "_s;
    // Without a configured mail nothing is sent or logged; a `platform::Error` from configuring or
    // sending ends in the log.
    try {
        if (const std::optional<issuing::Email> mail =
                issuing::ConfiguraEmailContingencia(g, g.config.EmailContingencia.Assunto, {}, text))
            mail->send();
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"012 - ERRO no CF-e:  Erro ao Enviar e-mail de AVISO de NFC-e: %1 emitida em "
                             "Contingência. %2"_s.arg(g.venda.NumeroCupom, error.message()));
    }
}

bool existemPendentes(TG& g, const Filtro& filtro)
{
    const std::optional<PendingNFCe> pending = g.DM.Verifica_NFCe_Pendentes(false, filtro.de, filtro.ate);
    if (pending && pending->total() > 0)
        return true;
    g.prompts.ExibeMensagemSimples(u"Não Existe NFC-e Pendente para Enviar para SEFAZ."_s);
    return false;
}

bool liberaProcessamento(TG& g)
{
    try {
        // Called for its exception alone; the returned status is not looked at. It comes first, so
        // no password is asked while the service cannot be reached.
        g.fiscalMode().status(g);
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(u"Erro ao tentar realizar conexão com a SEFAZ. "_s + error.message());
        station::GravaLog(g,
                          u"001 - ERRO:  Ao tentar Enviar/Cancelar/Inutilizar as NFC-es na tela de Consulta NFC-e. "_s +
                              error.message());
        return false;
    }
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        return false;
    // The default text must be in place before the question, which works on this same field.
    // Giving up there leaves by `Abort`, whereas the failed checks above return false, so a caller
    // has to handle both.
    g.JustificativaNFCe = justificativaContingencia;
    pedeJustificativa(g.prompts, g.JustificativaNFCe, justificativaCancelamentoInutilizacao);
    return true;
}

void ProcessamentoAutomatico(TG& g, Historico& historico, const std::optional<Where<Venda>>& pending,
                             const SearchWith& search, const BatchView& view)
{
    using Pass = void (*)(TG&, Historico&, const Where<Venda>&, const BatchView&);
    const auto step = [&](const std::optional<Where<Venda>>& condition, const QString& start, const QString& end,
                          const QString& failure, Pass pass) {
        // Set again before each pass, whatever the previous one left in it, and not reset at the
        // end.
        historico.automatico = true;
        station::GravaLog(g, u"022 - AVISO:  Iniciou o Processamento Automático - "_s + start);
        try {
            // Without a condition the pass is skipped, yet the start and the end are both logged.
            if (condition)
                pass(g, historico, *condition, view);
            station::GravaLog(g, u"022 - AVISO:  Finalizou o Processamento Automático - "_s + end);
        } catch (const Abort&) {
            // `Abort` brings no message to add, so the failure text is logged alone.
            station::GravaLog(g, failure);
        } catch (const platform::Error& error) {
            station::GravaLog(g, failure + error.message());
        }
    };
    step(pending, u"Enviar NFC-es Emitidas Em Contingência e Utilizadas."_s,
         u"Enviar NFC-es Emitidas Em Contingência e Utilizadas."_s,
         u"001 - ERRO:  No Processamento Automático - Enviar NFC-es Emitidas Em Contingência e Utilizadas. "_s,
         EnviarNFCesContingencia);
    step(pending, u" Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não Utilizadas."_s,
         u"Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não Utilizadas."_s,
         u"001 - ERRO:   No Processamento Automático -  Cancelar/Inutilizar NFC-es Emitidas Em Contingência e Não "
         "Utilizadas."_s,
         CancelarInutilizarContingencia);
    // This search runs while the arguments are built: after the first two passes, so it sees what
    // they changed, but outside the `try` in `step`, so what it throws leaves the function.
    step(search({{Caixa::NaoEnviadas, false}, {Caixa::CancelarPorSubstituicao, true}}),
         u" Cancelar NFC-e por Substituição."_s, u" Cancelar NFC-e por Substituição."_s,
         u"001 - ERRO:   No Processamento Automático -  Cancelar NFC-e por Substituição."_s,
         CancelarPorSubstituicaoLote);
}

} // namespace history
