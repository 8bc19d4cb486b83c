// The combinations of a sale header's fiscal columns that the program's writers leave, for the tests of its state
// and of its changes.
#pragma once

#include "data/sale/document_state.h"
#include "platform/text.h"

namespace written_headers {

using namespace data;
using enum DocumentState;

inline const QString placeholderKey = u"35270312345678000199650010000001231000001234"_s;

/// The header's fiscal columns, as the program's writers leave them.
struct Columns {
    QString tipo = u"NFCE"_s;
    bool encerrada = false, cancelada = false;
    qint64 tpEmis = emissaoNormal;
    bool incerto = false, transmitida = false;
    QString status;
    bool rejeitada = false, protocolo = false, inutilizacao = false, chCanc = false, link = false;
    int sessao = 0;
    QString serie = u"001"_s;
    QString devolucao;
    QString key;
    /// Every key, protocol and link that is not set holds spaces, as a restore or another program may leave it.
    bool spaces = false;

    Venda header() const
    {
        const auto yesNo = [](bool value) { return value ? u"S"_s : u"N"_s; };
        Venda row;
        row.set(VEN_TIPO, tipo)
            .set(VEN_VENDA_ENCERRADA, yesNo(encerrada))
            .set(VEN_VENDA_CANCELADA, yesNo(cancelada))
            .set(VEN_TPEMIS, tpEmis)
            .set(VEN_ENVIO_INCERTO, yesNo(incerto))
            .set(VEN_STATUS_NFCE, status)
            .set(VEN_NOTA_REJEITADA, rejeitada ? u"S"_s : QString())
            .set(VEN_SAT_NR_SESSAO, sessao)
            .set(VEN_SERIE, serie)
            .set(VEN_DEVOLUCAO, devolucao);
        if (transmitida)
            row.set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5));
        const auto fill = [&](bool isSet, auto column, const QString& value) {
            if (isSet)
                row.set(column, value);
            else if (spaces)
                row.set(column, QString(value.size(), u' '));
        };
        fill(!key.isEmpty(), VEN_A05_ID, platform::orIfBlank(key, QString(44, u'0')));
        fill(protocolo, VEN_NR_PROTOCOLO, u"135270000000001"_s);
        fill(inutilizacao, VEN_NR_PROTOCOLO_INUTILIZACAO, u"135270000000002"_s);
        fill(chCanc, VEN_A06_CHCANC, u"135270000000003"_s);
        fill(link, VEN_NR_CCF, u"124"_s);
        return row;
    }

    /// These columns with those that `more` sets besides: its flags, and each of its values that is not the default.
    Columns plus(const Columns& more) const
    {
        const Columns plain;
        Columns sum = *this;
        for (bool Columns::*flag :
             {&Columns::encerrada, &Columns::cancelada, &Columns::incerto, &Columns::transmitida, &Columns::rejeitada,
              &Columns::protocolo, &Columns::inutilizacao, &Columns::chCanc, &Columns::link, &Columns::spaces})
            sum.*flag = sum.*flag || more.*flag;
        for (QString Columns::*text :
             {&Columns::tipo, &Columns::status, &Columns::serie, &Columns::devolucao, &Columns::key}) {
            if (more.*text != plain.*text)
                sum.*text = more.*text;
        }
        if (more.tpEmis != plain.tpEmis)
            sum.tpEmis = more.tpEmis;
        if (more.sessao != plain.sessao)
            sum.sessao = more.sessao;
        return sum;
    }
};

/// The shapes that several writers start from.
inline const Columns authorisedNote{.encerrada = true, .transmitida = true, .status = u"100"_s, .protocolo = true};
/// Its cancellation authorised, by its own event or by substitution.
inline const Columns cancelledNote = authorisedNote.plus({.cancelada = true, .status = u"135"_s, .chCanc = true});
/// A first attempt sent in doubt, closed and linked to the off-line copy that replaced it.
inline const Columns replacedAttempt{.encerrada = true, .incerto = true, .transmitida = true, .link = true};
inline const Columns closedCopy{.encerrada = true, .tpEmis = emissaoOffLine};

struct Written {
    const char* what;
    Columns columns;
    DocumentState state;
};

// Each combination that a writer of the program leaves, from the new header to the note that the pass settled.
inline const Written written[] = {
    {"new NFC-e", {}, NoDocument},
    {"sent, no answer yet", {.incerto = true, .transmitida = true}, InDoubt},
    {"authorised", authorisedNote, Authorised},
    {"rejected at sending", {.transmitida = true, .status = u"225"_s}, Refused},
    {"not sent", {.transmitida = true}, Refused},
    {"denied at sending", {.transmitida = true, .status = u"301"_s}, DeniedOnSending},
    {"denied, as a query told", {.status = u"110"_s}, Denied},
    {"a query that settled nothing", {.incerto = true}, Unresolved},
    {"a query that found no such note", {.status = u"217"_s}, NoDocument},
    {"first attempt, replaced", replacedAttempt, Replaced},
    {"its open off-line copy", {.tpEmis = emissaoOffLine}, OfflineCopy},
    {"the copy, closed", closedCopy, OfflineUnsent},
    {"the copy, authorised by the pass", closedCopy.plus({.status = u"100"_s, .protocolo = true}), AuthorisedLate},
    {"the copy, rejected by the pass", closedCopy.plus({.rejeitada = true}), Rejected},
    {"the copy, denied as a query told", closedCopy.plus({.status = u"302"_s}), OfflineUnsent},
    {"the copy, denied by the pass", closedCopy.plus({.status = u"302"_s, .rejeitada = true}), Rejected},
    {"first attempt, voided",
     {.encerrada = true,
      .cancelada = true,
      .transmitida = true,
      .status = u"102"_s,
      .inutilizacao = true,
      .link = true},
     Voided},
    {"first attempt, found authorised", authorisedNote.plus({.link = true}), ReplacedAuthorised},
    {"first attempt, its voiding refused", replacedAttempt.plus({.rejeitada = true}), ReplacedSetAside},
    {"first attempt, cancelled by substitution", cancelledNote.plus({.link = true}), Cancelled},
    {"pre-NFC-e cancelled", {.encerrada = true, .cancelada = true, .serie = u"P"_s}, SaleCancelled},
    {"cancelled in doubt, keeping its number",
     {.encerrada = true, .cancelada = true, .incerto = true, .transmitida = true},
     GivenUpInDoubt},
    {"cancelled in doubt, and a query found it authorised", authorisedNote.plus({.cancelada = true}),
     GivenUpAuthorised},
    {"cancelled after its denial", {.encerrada = true, .cancelada = true, .status = u"110"_s}, SaleCancelled},
    {"in doubt, and a query found it cancelled",
     {.cancelada = true, .status = u"101"_s, .protocolo = true, .chCanc = true},
     Cancelled},
    {"first attempt authorised after all, its cancellation asked in the history",
     authorisedNote.plus({.link = true, .devolucao = u"P"_s}), ReplacedAuthorised},
    {"authorised, its cancellation asked in the history", authorisedNote.plus({.devolucao = u"P"_s}),
     CancellationAsked},
    {"cancelled in the history, its cash and tickets owed", cancelledNote.plus({.devolucao = u"CI"_s}), Cancelled},
    // Three tools of the history close an NFC-e without a document.
    {"placeholder of a generated number", {.encerrada = true, .key = placeholderKey}, Closed},
    {"a \"P\" sale back in the register's series", {.encerrada = true}, Closed},
    {"a generated number, its provisional voiding removed",
     {.encerrada = true, .status = u"102"_s, .key = placeholderKey},
     Closed},
    {"new CF-e", {.tipo = u"SAT"_s}, NoDocument},
    {"sent to the device", {.tipo = u"SAT"_s, .sessao = 4217}, SessionPending},
    {"issued by the device", {.tipo = u"SAT"_s, .encerrada = true}, IssuedBySat},
    {"its cancellation sent to the device",
     {.tipo = u"SAT"_s, .encerrada = true, .sessao = 4218, .devolucao = u"P"_s},
     SatCancellationAsked},
    {"cancelled by the device, its cash owed",
     {.tipo = u"SAT"_s, .encerrada = true, .cancelada = true, .chCanc = true, .devolucao = u"C"_s},
     Cancelled},
    {"CF-e sale cancelled", {.tipo = u"SAT"_s, .encerrada = true, .cancelada = true, .serie = u"P"_s}, SaleCancelled},
    {"CF-e that the device never issued, cancelled in the history",
     {.tipo = u"SAT"_s, .cancelada = true},
     SaleCancelled},
    {"CF-e cancelled in the database, its key of spaces",
     {.tipo = u"SAT"_s, .encerrada = true, .cancelada = true, .spaces = true},
     SaleCancelled},
    {"closed NFC-e, its link of spaces", authorisedNote.plus({.spaces = true}), Authorised},
};

/// Whether a writer leaves these columns, of this program's versions, another station's or the back office's. A CF-e
/// holds none of the authority's columns but the key of its cancellation, and an NFC-e no session. Only a cancelled
/// sale takes the series of the cancelled, and a cancelled one may be open: so the query of an open note that finds it
/// cancelled leaves it, and the history's cancellation or voiding of a row that was never closed. An off-line copy is
/// never sent in doubt and links to no copy, but its number may be denied like any other, as the contingency pass or a
/// query finds, and the copy taken back from there to be issued again keeps that denial until it closes. An NFC-e
/// closes with a document, but for the three tools of the history that close one without (a generated number's
/// placeholder, a "P" sale taken back to the register's series, a provisional voiding removed), none of which leaves it
/// in doubt.
inline bool isLeftByAWriter(const Venda& h)
{
    const auto isSet = [&](auto column) { return !h[column].trimmed().isEmpty(); };
    const bool isClosed = h[VEN_VENDA_ENCERRADA] == u"S", isCancelled = h[VEN_VENDA_CANCELADA] == u"S";
    const bool isOffline = wasIssuedOffline(h), isUncertain = h[VEN_ENVIO_INCERTO] == u"S";
    const bool holdsDenial = isDenial(h[VEN_STATUS_NFCE].toInt());
    const bool holdsNfceColumns = isOffline || isUncertain || !h[VEN_DT_TRANSMISSAO].isZero() ||
                                  isSet(VEN_STATUS_NFCE) || h[VEN_NOTA_REJEITADA] == u"S" || holdsProtocol(h) ||
                                  hasLink(h) || holdsVoiding(h) || (holdsCancellation(h) && !isCancelled);
    if (isSatDocument(h) ? holdsNfceColumns : h[VEN_SAT_NR_SESSAO] != 0)
        return false;
    const bool closesWithoutDocument =
        !isSatDocument(h) && isClosed && !isCancelled && !holdsProtocol(h) && !isOffline && !hasLink(h);
    return !(closesWithoutDocument && isUncertain) && (!tookSeriesOfCancelled(h) || isCancelled) &&
           !(isOffline && (isUncertain || hasLink(h))) && !(holdsDenial && isUncertain);
}

} // namespace written_headers
