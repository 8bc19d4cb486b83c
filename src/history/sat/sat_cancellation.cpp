#include "history/sat/sat_cancellation.h"

#include "data/sale/document_state.h"
#include "data/sale/rules.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "history/sat/sat_documents.h"
#include "issuing/events.h"
#include "issuing/sat/setup.h"
#include "issuing/status.h"
#include "platform/files.h"
#include "platform/text.h"
#include "receipts/printer_setup.h"
#include "sat/pdv_sat.h"
#include "station/access.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using sat::SessionOutcome;
using station::TG;

namespace {

constexpr int limiteMinutos = 30;
constexpr int jaCancelado = 1218;

const QString failurePrefix = u"Falha durante a tentativa de Cancelamento.\r\n"_s;

std::optional<Venda> stored(TG& g, const Venda& row)
{
    return g.DM.read().find(row.sameKey());
}

bool deviceAnswers(TG& g)
{
    return issuing::InicializaSAT(g) && issuing::AtivaSAT(g) && issuing::VerificaSATOperacao(g) &&
           issuing::StatusSAT(g);
}

/// Saved before the request leaves: a crash or a lost answer leaves the session to ask about.
void noteSession(TG& g, const Venda& row, int session)
{
    g.DM.write([&](Transaction& t) {
        t.update(row.sameKey(), {VEN_SAT_NR_SESSAO.to(session), VEN_DEVOLUCAO.to(QString(devolucao::pedida))});
    });
}

void forgetSession(TG& g, const Venda& row)
{
    g.DM.write([&](Transaction& t) {
        t.update(row.sameKey(), {VEN_SAT_NR_SESSAO.cleared(), VEN_DEVOLUCAO.to(QString())});
    });
}

Venda markCancelled(Venda row)
{
    return row.set(VEN_VENDA_CANCELADA, u"S"_s)
        .set(VEN_NATUREZA_OP, u"04"_s)
        .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
        .set(VEN_CODIGO_CLIENTE, platform::orIfBlank(row[VEN_CODIGO_CLIENTE], finalConsumerCode));
}

/// The extract needs the sale beside its cancellation: after a lost answer only the cancellation was loaded.
void printCancellation(TG& g, const Venda& row)
{
    try {
        if (g.SAT.CFe.infCFe.Id != row[VEN_A05_ID].trimmed())
            loadStoredSale(g, row);
        receipts::ConfiguraImpressora(g);
        g.SAT.ImprimirExtratoCancelamento();
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagem(u"Erro ao Imprimir o Cancelamento do CF-e"_s, error.message());
    }
}

/// The device's cancellation, now in `g.SAT.CFeCanc`, recorded with the give-backs that the sale owes.
Venda recordDeviceCancellation(TG& g, const Venda& row)
{
    const sat::TCFeCanc& canc = g.SAT.CFeCanc;
    const QString key = canc.infCFe.Id;
    const Venda recorded = recordGivingBack(
        g, row,
        [&](Venda& changed) {
            changed = markCancelled(changed);
            changed.set(VEN_A06_CHCANC, key)
                .set(VEN_CAMINHO_XML_CANCELADO, canc.NomeArquivo)
                .set(VEN_XML_CANCELADO, canc.XMLOriginal)
                .clear(VEN_SAT_NR_SESSAO);
        },
        true);
    issuing::ExibeXML(g, QString::fromUtf8(canc.XMLOriginal));
    g.prompts.ExibeMensagemSimples(u"Cancelamento realizado com Sucesso Chave:  "_s + key);
    printCancellation(g, recorded);
    station::GravaLog(g, u"022 - AVISO: 039 - Cancelou o Cupom Fiscal nº "_s + recorded[VEN_NUMERO],
                      {.cliente = recorded[VEN_CODIGO_CLIENTE], .cupom = recorded[VEN_NUMERO]});
    g.prompts.ExibeMensagem(u"CF-e Cancelado com sucesso."_s);
    return recorded;
}

QString answerText(const sat::TPdvSATResposta& answer)
{
    QString text = QString::number(answer.CodigoRetorno) + u" - "_s + answer.MensagemRetorno;
    if (answer.CodigoSEFAZ != 0)
        text += u" - "_s + QString::number(answer.CodigoSEFAZ) + u" "_s + answer.MensagemSEFAZ;
    return text;
}

void reportRefusal(TG& g, const Venda& row)
{
    const QString text =
        u"Falha ao tentar cancelar o CF-e: "_s + row[VEN_NUMERO] + u" .Erro: "_s + answerText(g.SAT.Resposta);
    g.prompts.ExibeMensagem(text);
    station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + text, {.cupom = row[VEN_NUMERO]});
}

void reportUnknown(TG& g, const Venda& row)
{
    const QString text = u"Não foi possível confirmar se o SAT cancelou o CF-e %1. Tecle F9 novamente para "
                         "consultar o SAT."_s.arg(row[VEN_NUMERO]);
    station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + text, {.cupom = row[VEN_NUMERO]});
    g.prompts.ExibeMensagem(failurePrefix + text);
}

/// A failure of the exchange is only logged, and its text returned: what the answer proves is asked of
/// `g.SAT.outcomeOf` after it.
QString runLogged(TG& g, const std::function<void()>& command)
{
    try {
        command();
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"012 - ERRO no CF-e:  "_s + error.message());
        return error.message();
    }
    return {};
}

/// What became of the request saved on the row. Issued: `g.SAT.CFeCanc` holds it.
SessionOutcome askSession(TG& g, int session)
{
    runLogged(g, [&] { g.SAT.ConsultarNumeroSessao(session); });
    return g.SAT.outcomeOf(session);
}

/// Settles a request whose answer did not come. Returns the row as recorded when the device had cancelled it, and
/// nothing when it had not, which leaves the row free for a new request; an unknown outcome stops with `Abort`.
std::optional<Venda> settleSession(TG& g, const Venda& row)
{
    const int session = int(row[VEN_SAT_NR_SESSAO]);
    const SessionOutcome outcome = askSession(g, session);
    if (outcome == SessionOutcome::Issued && g.SAT.Resposta.CodigoRetorno == sat::retorno::cancelamentoEmitido)
        return recordDeviceCancellation(g, row);
    if (outcome == SessionOutcome::Unknown) {
        reportUnknown(g, row);
        throw Abort();
    }
    forgetSession(g, row);
    return std::nullopt;
}

void refuseOutOfTime(TG& g, const Venda& row)
{
    const DateTime now = g.clock.now();
    if (row[VEN_DT_EMISSAO].dateOnly() != now.dateOnly()) {
        g.prompts.ExibeMensagemSimples(
            u"O CF-e não poderá ser cancelado. Data de emissão não pode ser diferente de: "_s + now.dateText());
        throw Abort();
    }
    if (minutosDesdeEmissao(row, now) > limiteMinutos) {
        g.prompts.ExibeMensagemSimples(u"O CF-e não poderá ser cancelado. Prazo máximo para cancelamento do CF-e 30 "
                                       "minutos após a emissão. Hora da emissão do CF-e "_s +
                                       row[VEN_HR_EMISSAO].format(u"hh:nn"));
        throw Abort();
    }
}

void warnOfCards(TG& g, const Venda& row)
{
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
    if (hasPendingSession(documentState(row)))
        station::refuse(g.prompts, u"O CF-e %1 aguarda a resposta do SAT. Conclua-o na tela de venda antes de "
                                   "cancelá-lo aqui."_s.arg(row[VEN_NUMERO]));
    if (!g.prompts.confirm(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg(row[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    return recordGivingBack(
        g, row, [](Venda& changed) { changed = markCancelled(changed); }, false);
}

} // namespace

qint64 minutosDesdeEmissao(const Venda& row, DateTime now)
{
    const DateTime emitted = row[VEN_HR_EMISSAO];
    const auto timeOfDay = [](DateTime moment) { return moment - moment.dateOnly(); };
    const auto span = std::chrono::abs(timeOfDay(now) - timeOfDay(emitted));
    return std::chrono::duration_cast<std::chrono::minutes>(span).count();
}

std::optional<Venda> CancelarCFe(TG& g, const Venda& selected)
{
    if (!station::VerificaConexaoBanco(g)) {
        g.prompts.ExibeMensagem(u"Não foi possível cancelar o CF-e. Não existe conexão com o Banco de Dados."_s);
        throw Abort();
    }
    if (!deviceAnswers(g))
        throw Abort();
    if (g.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g))
        throw Abort();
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
        row = stored(g, *row);
    }
    if (isCancelled(documentState(*row))) {
        if (owesGiveBack(*row))
            completeGiveBack(g, *row);
        g.prompts.ExibeMensagem(u"O CF-e já foi cancelado."_s);
        throw Abort();
    }
    if ((*row)[VEN_A05_ID].trimmed().isEmpty())
        return cancelKeyless(g, *row);

    refuseOutOfTime(g, *row);
    if (!g.prompts.confirm(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg((*row)[VEN_NUMERO]), u"Confirmação"_s))
        throw Abort();
    warnOfCards(g, *row);
    if (!loadSaleDocument(g, *row))
        throw Abort();

    g.SAT.CFeParaCFeCanc();
    const QString request = g.SAT.CFeCanc.GerarXML(true);
    int session = 0;
    const Venda asked = *row;
    const QString failure = runLogged(g, [&] {
        g.SAT.CancelarUltimaVenda(g.SAT.CFeCanc.infCFe.chCanc, request, [&](int number) {
            noteSession(g, asked, number);
            session = number;
        });
    });
    if (session == 0) {
        // Nothing reached the device.
        g.prompts.ExibeMensagem(u"Falha ao tentar cancelar o CF-e: "_s + asked[VEN_NUMERO] + u" .Erro: "_s + failure);
        return std::nullopt;
    }
    const SessionOutcome sent = g.SAT.outcomeOf(session);
    if (sent == SessionOutcome::Issued)
        return recordDeviceCancellation(g, *stored(g, asked));
    if (sent == SessionOutcome::NotIssued) {
        forgetSession(g, asked);
        reportRefusal(g, asked);
        if (g.SAT.Resposta.CodigoSEFAZ == jaCancelado)
            station::GravaLog(g, u"022 - AVISO:  O SAT já havia cancelado o CF-e "_s + asked[VEN_NUMERO],
                              {.cupom = asked[VEN_NUMERO]});
        return std::nullopt;
    }
    // No answer: the device may have cancelled it, and keeps its answer for the session.
    const Venda pending = stored(g, asked).value_or(asked);
    if (const std::optional<Venda> recorded = settleSession(g, pending))
        return recorded;
    reportRefusal(g, asked);
    return std::nullopt;
}

} // namespace history
