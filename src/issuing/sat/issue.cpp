/*
 * Sends the sale in progress to the SAT device, judges what became of the session, and closes or
 * frees the sale accordingly. `GeraCFe` first has an earlier session settled, then `issue` builds
 * the XML, sends it and, if the outcome is unclear, queries the session once. An issued document
 * goes to `finish`, which records it and prints; a sale that was not issued has its session
 * dropped and can be sent again; otherwise the session stays in the header for a later
 * `ConsultaSessaoPendente`. The steps share the sale's header, which holds the session number, and
 * `g.SAT`, whose `CFe` and `Resposta` hold the latest answer and must be read before another
 * command replaces them.
 */
#include "issuing/sat/issue.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "issuing/document_rules.h"
#include "issuing/events.h"
#include "issuing/identity.h"
#include "issuing/numbering.h"
#include "issuing/sat/document.h"
#include "issuing/sat/setup.h"
#include "platform/text.h"
#include "receipts/debit_receipts.h"
#include "receipts/printer_setup.h"
#include "receipts/tickets.h"
#include "sat/pdv_sat.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {
namespace {

using data::Venda;
using sat::SessionOutcome;
using station::GravaLog;
using station::TG;

const QString logPrefix = u"012 - ERRO no CF-e:  "_s;

/// More than the device's clock may be behind the station's.
constexpr auto clockMargin = std::chrono::hours(1);

const Venda& headerOf(const TG& g)
{
    return g.DMXML.vendaAtual.header();
}

bool hasPendingSession(const TG& g)
{
    return data::hasPendingSession(data::documentState(headerOf(g)));
}

int sessionOf(const TG& g)
{
    return int(headerOf(g)[VEN_SAT_NR_SESSAO]);
}

/// Whether a sale other than the one in progress is so; nothing when the database cannot say.
std::optional<bool> hasOtherSale(TG& g, const data::Where<Venda>& stored,
                                 const std::function<bool(const Venda&)>& local)
{
    // The sale in progress is left out by its identifier in both searches, or it would find
    // itself. `stored` and `local` must express the same condition, one for the database and one
    // for the local headers. A local match answers at once; "no" needs the database, so being
    // offline or a `DatabaseError` gives nothing instead of false.
    const QString identifier = headerOf(g)[VEN_IDENTIFICADOR];
    for (const Venda& other : g.DMXML.vendaAtual.localHeaders()) {
        if (other[VEN_IDENTIFICADOR] != identifier && local(other))
            return true;
    }
    if (!g.DM.isOnline())
        return std::nullopt;
    try {
        return g.DM.read().count(stored && VEN_IDENTIFICADOR != identifier) > 0;
    } catch (const data::DatabaseError&) {
        return std::nullopt;
    }
}

/// Session numbers repeat, so the device may answer a query with the document of an earlier sale.
SessionOutcome judgeRecovered(TG& g)
{
    // An answer about the session may concern something other than an issued sale; only this code
    // lets the document be considered.
    if (g.SAT.Resposta.CodigoRetorno != sat::retorno::vendaEmitida)
        return SessionOutcome::NotIssued;
    const QString key = g.SAT.CFe.infCFe.Id;
    const Venda header = headerOf(g);
    // For a sale of 15:00, a document of 13:30 looks old, since 14:30 is still earlier; one of
    // 14:10 does not, since 15:10 is later.
    const bool looksOld =
        g.SAT.CFe.ide.DataHoraEmissao + clockMargin < header[VEN_DT_EMISSAO].atTimeOf(header[VEN_HR_EMISSAO]);
    // Only for a document that looks old does a silent database change the verdict, so the
    // connection is checked just then.
    if (looksOld)
        g.DM.VerificaConexaoBanco();
    const auto isTaken = hasOtherSale(g, VEN_A05_ID == key, [&](const Venda& sale) { return sale[VEN_A05_ID] == key; });
    // With no answer about the key, the age decides: an old document stays `Unknown` and a recent
    // one is accepted. With an answer the age no longer matters: a key that another sale has means
    // `NotIssued`, and a free one means `Issued`.
    if (!isTaken)
        return looksOld ? SessionOutcome::Unknown : SessionOutcome::Issued;
    return *isTaken ? SessionOutcome::NotIssued : SessionOutcome::Issued;
}

/// Runs a command about the sale's session. `Issued` only with the document in `g.SAT.CFe`.
SessionOutcome outcomeAfter(TG& g, const std::function<void()>& command)
{
    try {
        command();
        return g.SAT.outcomeOf(sessionOf(g));
    } catch (const platform::Error& error) {
        // Without a stored session there is nothing to ask the device about, so the error goes on
        // to the caller. Once one is stored the device may have taken the sale, and the error
        // becomes `Unknown` so that a query can follow.
        if (!hasPendingSession(g))
            throw;
        GravaLog(g, logPrefix + u"SAT. Sessão %1: "_s.arg(sessionOf(g)) + error.message());
        return SessionOutcome::Unknown;
    }
}

SessionOutcome querySession(TG& g)
{
    const SessionOutcome outcome = outcomeAfter(g, [&] { g.SAT.ConsultarNumeroSessao(sessionOf(g)); });
    return outcome == SessionOutcome::Issued ? judgeRecovered(g) : outcome;
}

// Only for a session known not to have issued: afterwards nothing points to it any more, and the
// sale can be sent anew.
void forgetSession(TG& g)
{
    editHeader(g, [](Venda& header) { data::changes::satSessionDropped(header); });
}

void reportUnknownOutcome(TG& g, const QString& details)
{
    const QString text = u"Não foi possível confirmar se o SAT emitiu o CF-e da venda %1 (sessão %2)."_s.arg(
        headerOf(g)[VEN_NUMERO], QString::number(sessionOf(g)));
    GravaLog(g, logPrefix + u"SAT. "_s + text + u' ' + details);
    g.prompts.ExibeMensagem(
        text + u" Verifique o SAT e finalize a venda novamente. Até lá, ela não pode ser alterada nem cancelada."_s,
        details);
}

void reportRefusal(TG& g, const sat::TPdvSATResposta& answer)
{
    // Only codes strictly between the two count as the device's refusal and show its own text. For
    // any other code the operator is told that the sale was not received.
    const bool wasRefused =
        answer.CodigoRetorno > sat::retorno::vendaEmitida && answer.CodigoRetorno < sat::retorno::cancelamentoEmitido;
    const QString reason =
        QString::number(answer.CodigoAdicional) + u'-' +
        (wasRefused ? answer.MensagemRetorno : u"O SAT não recebeu a venda. Finalize-a novamente."_s);
    g.prompts.ExibeMensagem(logPrefix + u"SAT: "_s + reason);
    GravaLog(g, logPrefix + u"SAT. %1 %2-%3 %4"_s.arg(reason, QString::number(answer.CodigoSEFAZ), answer.MensagemSEFAZ,
                                                      headerOf(g)[VEN_NUMERO]));
}

/// The CF-e's number, unless another of the day's sales has it, as after a change of device: that would keep this
/// one out of the database.
QString finalNumber(TG& g)
{
    const int nCFe = g.SAT.CFe.ide.nCFe;
    const QString provisional = headerOf(g)[VEN_NUMERO];
    if (nCFe == 0)
        return provisional;
    // Works on a copy of the header, so that the key can be tried without touching the sale. A
    // CF-e number of 123 becomes "000123".
    const Venda moved = Venda(headerOf(g)).set(VEN_NUMERO, platform::IntToStrZero(nCFe, 6));
    // Only a certain "yes" keeps the provisional number. When the database cannot say, the CF-e's
    // number is used.
    if (hasOtherSale(g, moved.sameKey(), [&](const Venda& sale) { return sale.hasKeyOf(moved); }) != true)
        return moved[VEN_NUMERO];
    GravaLog(g, logPrefix + u"SAT. Erro ao processar Número do CF-e: %1 Outra venda tem este número; esta fica com o "
                            "número %2."_s.arg(QString::number(nCFe), provisional));
    return provisional;
}

void print(TG& g, const QString& provisionalNumber, bool hasReceipts)
{
    std::vector<receipts::SoldItem> items;
    // The items come from the issued document, not from the sale, so the prices are the whole
    // cents that the device multiplied by.
    for (const sat::TDetCollectionItem& det : g.SAT.CFe.det)
        items.push_back({det.prod.cProd, det.prod.xProd, det.prod.qCom, Currency::fromDouble(det.prod.vUnCom)});

    const receipts::NumberedAdmissions admissions = receipts::numberAdmissions(g, items);
    receipts::ConfiguraImpressora(g);
    g.SAT.ImprimirExtrato();
    // The receipts were written before the sale was renumbered, hence the provisional number.
    if (hasReceipts)
        receipts::printReceiptFile(g, provisionalNumber);
    receipts::printTickets(g, items, g.venda.Vendedor.Nome, admissions);
}

/// One save closes, renumbers and releases the session, so a crash leaves either all of it or the question to the
/// device. The database follows when it answers.
void finish(TG& g, bool hasReceipts)
{
    // Kept before the edit, which may replace it in the header; `print` still needs it.
    const QString provisionalNumber = headerOf(g)[VEN_NUMERO];
    const QString number = finalNumber(g);
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        recordCFe(sale, g.SAT.CFe);
        renumberSale(sale, number);
    });
    g.venda.NumeroCupom = g.venda.NumeroUltimoDocumento = number;
    ExibeXML(g, g.SAT.CFe.GetXMLString());
    // Printing comes after the save, so that a failure here finds the sale already closed.
    printAfterIssue(g, [&] { print(g, provisionalNumber, hasReceipts); });
}

QString saleData(TG& g, const QString& mensagem)
{
    sat::TCFe& cfe = g.SAT.CFe;
    cfe.IdentarXML = true;
    cfe.TamanhoIdentacao = 3;
    // Has to precede `fillCFe`, which adds to the prepared document and falls back on the identity
    // found in it.
    g.SAT.InicializaCFe();
    try {
        fillCFe(cfe, g.DMXML.vendaAtual.sale(),
                {.mensagem = mensagem,
                 .tefDll = g.config.TefDLL,
                 .dialUpTef = hasDialUpTef(),
                 .warn = [&](const QString& text) { g.prompts.ExibeMensagemSimples(text); }});
    } catch (const Refusal& refusal) {
        refusePlainly(g, refusal.message());
    }
    return cfe.GerarXML(true);
}

void issue(TG& g, const QString& mensagem, bool hasReceipts)
{
    if (!ConfiguraSAT(g) || !ConfiguraPdvSAT(g))
        throw Abort();
    clearSatLog();
    requireAdmissionRoom(g);
    // Runs before the XML is built, so that the stored order numbers match those of the document.
    // `Optional` lets the sale go on without the database.
    renumberItems(g, Online::Optional);

    const QString xml = saleData(g, mensagem);
    // `outcomeAfter` reads the session back from the header once the command ends, so this
    // callback is what ties the device's answer to the sale.
    const auto keepSession = [&](int session) {
        editHeader(g, [&](Venda& header) { data::changes::satSessionOpened(header, session); });
    };
    SessionOutcome outcome = outcomeAfter(g, [&] { g.SAT.EnviarDadosVenda(xml, keepSession); });
    if (outcome == SessionOutcome::Unknown)
        outcome = querySession(g);

    if (outcome == SessionOutcome::Issued) {
        finish(g, hasReceipts);
    } else if (outcome == SessionOutcome::Unknown) {
        reportUnknownOutcome(g, g.SAT.Resposta.MensagemRetorno);
    } else {
        // The session is dropped before the message appears, so the sale is already free when the
        // operator is asked to finish it again.
        forgetSession(g);
        reportRefusal(g, g.SAT.Resposta);
    }
}

/// The device that does not know the session, when it is not the one that the sale was opened on, which alone can
/// say whether it issued the CF-e. Its serial number then, or nothing.
std::optional<QString> otherDevice(TG& g)
{
    // When the sale has no serial number there is nothing to compare, and the connected device's
    // answer stands.
    const QString openedOn = headerOf(g)[VEN_NR_IF].trimmed();
    if (openedOn.isEmpty())
        return std::nullopt;
    requireSatStatus(g);
    const QString connected = g.SAT.Status.NSERIE.trimmed();
    return connected == openedOn ? std::nullopt : std::optional(connected);
}

PendingSession settleSession(TG& g)
{
    // A device that cannot be initialized says nothing about the sale, so this counts as `Unknown`
    // and never as `NotIssued`.
    const SessionOutcome outcome = InicializaSAT(g) ? querySession(g) : SessionOutcome::Unknown;
    if (outcome == SessionOutcome::Unknown) {
        reportUnknownOutcome(g, g.SAT.Resposta.MensagemRetorno);
        return PendingSession::Unknown;
    }
    if (outcome == SessionOutcome::NotIssued) {
        // "Not issued" from a device other than the sale's own proves nothing; the session is kept
        // until the right one is connected.
        if (const std::optional<QString> connected = otherDevice(g)) {
            reportUnknownOutcome(g, u"A venda foi aberta no SAT %1, e o SAT conectado é o %2. Conecte o SAT %1."_s.arg(
                                        headerOf(g)[VEN_NR_IF].trimmed(), *connected));
            return PendingSession::Unknown;
        }
        forgetSession(g);
        return PendingSession::None;
    }

    // The closing that sent the sale wrote its receipts first.
    finish(g, !receipts::debitReceipts(g.DMXML.vendaAtual.sale(), {}, g.config, true).isEmpty());
    // Read after `finish`, so the message shows the number that the sale ended up with.
    const QString text =
        u"O SAT já havia emitido o CF-e %1 para esta venda, que foi finalizada."_s.arg(headerOf(g)[VEN_NUMERO]);
    GravaLog(g, u"022 - AVISO: "_s + text);
    g.prompts.ExibeMensagem(text);
    return PendingSession::Issued;
}

} // namespace

bool GeraCFe(TG& g, const QString& mensagem, bool comprovantes)
{
    if (const PendingSession pending = ConsultaSessaoPendente(g); pending != PendingSession::None)
        return pending == PendingSession::Issued;
    try {
        if (g.DMXML.vendaAtual.isOpen())
            issue(g, mensagem, comprovantes);
    } catch (const std::exception& error) {
        station::DestravarTecladoGeral(g);
        GravaLog(g, logPrefix + u"ERRO AO GERAR VENDA: "_s + headerOf(g)[VEN_NUMERO] + u' ' + messageOf(error));
        if (hasPendingSession(g))
            reportUnknownOutcome(g, messageOf(error));
    }
    // The header decides, not the way the work ended: an error in printing, after the save, still
    // gives true.
    return data::isBookable(data::documentState(headerOf(g)));
}

PendingSession ConsultaSessaoPendente(TG& g)
{
    if (!hasPendingSession(g))
        return PendingSession::None;
    try {
        return settleSession(g);
    } catch (const std::exception& error) {
        // `finish` may have saved the sale before the error came. The sale is then issued, and
        // reporting an unknown outcome would be wrong.
        if (data::isFinished(headerOf(g)))
            return PendingSession::Issued;
        reportUnknownOutcome(g, messageOf(error));
        return PendingSession::Unknown;
    }
}

} // namespace issuing
