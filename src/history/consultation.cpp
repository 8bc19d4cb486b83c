/*
 * Asks the authority what it holds about a stored note and writes the answer into its row.
 * `consultNote` does the work: `keyedRow` fetches the row and makes sure of its key, the query
 * runs, and `tellAnswer` either closes the matter or leaves the answer to be recorded. The screen
 * takes only the resulting row, while the passes also use the `Conhecida` beside it to choose
 * between cancelling, voiding and waiting. The address of the consultation portal and the display
 * of the service's status stand apart from that path.
 */
#include "history/consultation.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/guards.h"
#include "issuing/identity.h"
#include "issuing/nfce/answer.h"
#include "issuing/nfce/setup.h"
#include "issuing/status.h"
#include "nfe/access_key.h"
#include "platform/text.h"
#include "sefaz/component.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"

#include <QUrl>

namespace history {

using namespace data;
using issuing::Outcome;
using station::TG;

Venda ConsultarNFCe(TG& g, Historico& historico, const Venda& selected)
{
    return consultNote(g, historico, selected).first;
}

QString enderecoPortal(TG& g, bool voided)
{
    issuing::ConfiguraSAT(g);
    const nfe::TTipoAmbiente environment = g.config.emHomologacao() ? nfe::taHomologacao : nfe::taProducao;
    // Only the host of this address is used; its path is replaced by one of the two pages below. A
    // state code that is not a number is passed as 0, and an address without a host gives an empty
    // result.
    const QString portal =
        g.NFe.GetURLConsultaNFCe(int(platform::parseInteger(g.emitente.CodigoUF).value_or(0)), environment, 4.00);
    const QString host = QUrl::fromUserInput(portal).host();
    if (host.isEmpty())
        return {};
    return u"http://"_s + host +
           (voided ? u"/portalnfce/sistema/consultainutilizacao.xhtml"_s : u"/portalnfce/sistema/consultaarg.xhtml"_s);
}

Venda rebuildKey(TG& g, const Venda& row)
{
    // A blank or unreadable code becomes 0, and the generator is also given `g.random` to draw a
    // new one. With the stored code and the same fields the key can come out as it was. Model 65
    // is the NFC-e.
    const qint64 code = platform::parseInteger(row[VEN_NR_MD5_TXT].trimmed()).value_or(0);
    Venda rebuilt = row;
    rebuilt.set(VEN_A05_ID, nfe::GerarChaveAcesso({.cUF = int(row[VEN_B02_CUF]),
                                                   .dEmi = row[VEN_DT_EMISSAO],
                                                   .CNPJCPF = platform::SomenteNumeros(row[VEN_C02_CNPJ]),
                                                   .serie = int(platform::parseInteger(row[VEN_SERIE]).value_or(0)),
                                                   .nNF = int(platform::parseInteger(row[VEN_NUMERO]).value_or(0)),
                                                   .tpEmis = int(row[VEN_TPEMIS]),
                                                   .cNF = int(code),
                                                   .mod = 65},
                                                  g.random));
    g.DM.write([&](Transaction& t) { t.update(row, rebuilt); });
    return rebuilt;
}

namespace {

/// The row as stored, with a key rebuilt when it was stored without one; refused when it has none.
Venda keyedRow(TG& g, const Venda& selected)
{
    // The stored row is preferred to the one on the screen, which may be older. The selected one
    // serves only when nothing is stored under its key.
    Venda row = g.DM.read().find(selected.sameKey()).value_or(selected);
    // A note stored without its key gets one again; without its numeric code, the key is a new one.
    if (!hasKey(row) && !row[VEN_NUMERO].trimmed().isEmpty() && !row[VEN_C02_CNPJ].trimmed().isEmpty()) {
        // Checked before the rebuilt key is written, because a later save from the local files
        // would undo it. The check below covers the rows that already had a key.
        requireStored(g, row);
        row = rebuildKey(g, row);
    }
    if (!hasKey(row)) {
        g.prompts.ExibeMensagemSimples(u"Não existe número da chave de acesso para realizar a consulta."_s);
        throw Abort();
    }
    requireStored(g, row);
    return row;
}

/// Tells what the query answered. Nothing when the row is to take the answer; otherwise what it knows then.
std::optional<std::pair<Venda, Conhecida>> tellAnswer(TG& g, const Historico& historico, const Venda& row,
                                                      issuing::Answer& answer)
{
    const auto tell = [&](const QString& text) {
        if (!historico.lote)
            g.prompts.ExibeMensagemSimples(text);
    };
    switch (answer.outcome) {
    case Outcome::Cancelled:
        tell(u"NFC-e cancelada, protocolo: %1 Status: %2 %3 %4"_s.arg(answer.cancellation.protocol)
                 .arg(answer.cStat)
                 .arg(answer.xMotivo, answer.cancellation.xMotivo));
        // Already recorded as cancelled, so the stored row is left untouched.
        if (documentState(row) == DocumentState::Cancelled)
            return std::pair{row, Conhecida::Sim};
        // Recorded with the query's own status, which tells a late cancellation (151).
        answer.cancellation.cStat = answer.cStat;
        // A cancellation that this program asked for still lacks its bookkeeping, so it goes
        // through `recordCancellation` with the stored motive. Any other row only takes the answer
        // in `consultNote`, without give-backs.
        if (documentState(row) == DocumentState::CancellationAsked)
            return std::pair{recordCancellation(g, row, answer.cStat, answer.cancellation.protocol,
                                                answer.cancellation.xml, row[VEN_MOTIVO_CANCELAMENTO]),
                             Conhecida::Sim};
        return {};
    case Outcome::Authorised:
    case Outcome::Denied:
        tell(u"NFC-e autorizada, protocolo: %1 Status: %2 %3"_s.arg(answer.protocol)
                 .arg(answer.cStat)
                 .arg(answer.xMotivo));
        // `Denied` shares this road and its answer is recorded too, but `consultNote` withdraws a
        // cancellation asked only for `Authorised` and `Cancelled`.
        return {};
    case Outcome::NoAnswer:
    case Outcome::NotSent:
        // The query failed on its way, rather than the authority not knowing the note.
        if (!answer.errorText.isEmpty()) {
            tell(u"Falha: "_s + answer.errorText);
            return std::pair{row, Conhecida::SemResposta};
        }
        [[fallthrough]];
    case Outcome::Duplicate:
    case Outcome::Foreign:
    case Outcome::Rejected:
    case Outcome::Undecided:
        break;
    }
    tell(u"Protoloco de autorização não retornado pela SEFAZ. Motivo: "_s +
         (answer.xMotivo.isEmpty() ? answer.errorText : answer.xMotivo));
    // Only a rejection counts as the authority not knowing the note. `testaLinha` turns `Nao` into
    // a voiding of the number, so an outcome that leaves doubt must stay `SemResposta`, which
    // leaves the row for later.
    return std::pair{row, answer.outcome == Outcome::Rejected ? Conhecida::Nao : Conhecida::SemResposta};
}

} // namespace

std::pair<Venda, Conhecida> consultNote(TG& g, Historico& historico, const Venda& selected)
{
    exige(Operacao::Consultar, selected, g.prompts);
    const Venda row = keyedRow(g, selected);
    g.fiscalMode().configureStored(g, row[VEN_TPEMIS]);
    // `answer` is not const because `tellAnswer` writes the query's status into its cancellation
    // before `recordAnswer` reads it.
    auto [answer, document] = g.fiscalMode().queryStored(g, row);
    if (auto known = tellAnswer(g, historico, row, answer))
        return *known;

    const auto record = [&](Venda& recorded) {
        issuing::recordAnswer(recorded, answer, document);
        recorded.set(VEN_EXPORTOU_RETAGUARDA, u"N"_s);
        // The query settles a cancellation asked: the note stands authorised, or its cancellation is recorded here.
        if (answer.outcome == Outcome::Authorised || answer.outcome == Outcome::Cancelled)
            changes::askWithdrawn(recorded);
    };
    Venda recorded = row;
    try {
        // The change is applied to the row as stored, and the row read before the query is
        // returned if that gives nothing. A failure is logged with the number and thrown on, so no
        // caller gets `Sim` for an answer that was not saved.
        recorded = changeStored(g.DM, row, record).value_or(row);
    } catch (const platform::Error& error) {
        station::GravaLog(g, u"001 - ERRO:  "_s + error.message() + u"NFC-e: "_s + row[VEN_NUMERO]);
        throw;
    }
    return {recorded, Conhecida::Sim};
}

void MostrarStatusServico(TG& g)
{
    try {
        // The returned value is ignored on purpose of the display: a service out of operation is
        // shown with its status and motive like any other. Only a failed call is refused.
        g.fiscalMode().status(g);
    } catch (const nfe::EPdvDFeException& error) {
        station::refuse(g.prompts, error.message());
    }
    const station::ServiceStatus& answer = g.fiscal.StatusServico;
    const auto moment = [](DateTime when) { return when.isZero() ? QString() : when.format(u"dd/mm/yyyy hh:nn:ss"); };
    // The environment is numbered from 0 in the enumeration and shown from 1, so 0 reads as 1. A
    // zero return time is printed as blank.
    g.prompts.ExibeMensagemSimples(
        u"Status do Serviço\r\n Ambiente (tpAmb): %1\r\n Versão (verAplic):%2\r\n Status (cStat): %3\r\n Motivo "
        "(xMotivo): %4\r\n UF (cUF): %5\r\n Recebimento (dhRecbto): %6\r\n tMed: %7\r\n Retorno (dhRetorno): %8\r\n "
        "Observação (xObs): %9"_s.arg(QString::number(int(answer.tpAmb) + 1), answer.verAplic,
                                      QString::number(answer.cStat), answer.xMotivo, QString::number(answer.cUF),
                                      answer.dhRecbto.format(u"dd/mm/yyyy hh:nn:ss"), QString::number(answer.tMed),
                                      moment(answer.dhRetorno), answer.xObs));
}

} // namespace history
