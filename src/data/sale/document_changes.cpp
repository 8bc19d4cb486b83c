/*
 * Turns what happens to a sale's document into writes on its header. A change works out the state
 * with `documentState`, has `require` throw a `StateRefusal` where that state may not lead there,
 * and sets columns only after that. The state itself is stored nowhere: the next `documentState`
 * reads it from the columns just set, so a change must leave a combination that reads as intended.
 * The functions under `changes` alter a `Venda` in memory; `changeStored` applies one to a
 * database row, which it locks and reads again first.
 */
#include "data/sale/document_changes.h"

#include "data/sale/delivery.h"
#include "data/tdm.h"
#include "platform/one_of.h"
#include "platform/text.h"

namespace data {

namespace {

using enum DocumentState;

// `isYes` takes exactly "S" for yes, so the flags must be written with these two letters.
const QString yes = u"S"_s;
const QString no = u"N"_s;

bool isAnyOf(DocumentState state, std::initializer_list<DocumentState> states)
{
    return std::ranges::find(states, state) != states.end();
}

/// Throws unless `allowed`, which asks the header's state.
DocumentState require(const char* change, const Venda& header, const std::function<bool(DocumentState)>& allowed)
{
    // The state is taken from the header before any column is set, so a refusal leaves the
    // caller's header as it was.
    const DocumentState state = documentState(header);
    if (!allowed(state))
        throw StateRefusal(change, header, state);
    return state;
}

// Of the three, `SessionPending` is read from the session number alone, without a look at the
// document's type. `isNfce` therefore needs this test beside `isSatDocument`, to turn away a
// header of another type that carries a session.
bool isSatState(DocumentState state)
{
    return isAnyOf(state, {SessionPending, IssuedBySat, SatCancellationAsked});
}

/// Of an NFC-e: a CF-e has none of the authority's columns.
bool isNfce(const Venda& header, DocumentState state)
{
    return !isSatDocument(header) && !isSatState(state);
}

/// Whether the header already stands where a change that records the authority's `protocol` in `column` leads: as
/// it is when it holds that very protocol, so that a retry writes nothing twice. One that holds another is refused:
/// the authority's record is never overwritten.
bool holdsAlready(const char* change, const Venda& header, DocumentState target, Column<Venda, QString> column,
                  const QString& protocol)
{
    const DocumentState state = documentState(header);
    if (state != target)
        return false;
    // Both sides are trimmed, so a protocol padded with spaces in the database still counts as the
    // same one on a retry.
    if (header[column].trimmed() != protocol.trimmed())
        throw StateRefusal(change, header, state);
    return true;
}

// Takes the string by value, so the header's own text stays as it is until the caller sets the
// result. `remove` drops every occurrence of the letter and leaves the others in order.
QString withoutLetter(QString letters, char16_t letter)
{
    return letters.remove(QChar(letter));
}

} // namespace

// The four texts go into one `arg` call, which fills the places in a single pass: a percent sign
// inside a number or series is not taken for a place. `change` is kept as a bare pointer, so it
// must outlive the exception, as a string literal does.
StateRefusal::StateRefusal(const char* change, const Venda& header, DocumentState state)
    : platform::Error(u"A venda %1-%2 está na situação %3, que não permite a alteração \"%4\". Nada foi gravado."_s.arg(
          header[VEN_NUMERO], header[VEN_SERIE], stateName(state), QString::fromLatin1(change))),
      change(change), state(state)
{
}

QString stateName(DocumentState state)
{
    // Indexed by the state's numeric value, so the names must stand in the order of the
    // enumeration. The assertion below checks only how many there are: two names swapped would
    // compile and put the wrong state in the logs.
    static const char* const names[] = {
        "NoDocument",
        "Refused",
        "InDoubt",
        "Unresolved",
        "DeniedOnSending",
        "Denied",
        "SessionPending",
        "OfflineCopy",
        "OfflineUnsent",
        "Authorised",
        "AuthorisedLate",
        "IssuedBySat",
        "Closed",
        "Rejected",
        "Replaced",
        "ReplacedAuthorised",
        "ReplacedSetAside",
        "CancellationAsked",
        "SatCancellationAsked",
        "Voided",
        "Cancelled",
        "SaleCancelled",
        "GivenUpInDoubt",
        "GivenUpAuthorised",
    };
    static_assert(std::size(names) == static_cast<std::size_t>(GivenUpAuthorised) + 1, "a name for each state");
    const auto index = static_cast<std::size_t>(state);
    // A value outside the enumeration comes back as its number instead of reading past the table.
    return index < std::size(names) ? QString::fromLatin1(names[index]) : QString::number(index);
}

namespace changes {

Venda& begun(Venda& header)
{
    require("begun", header, [](DocumentState state) { return state == NoDocument; });
    return header.set(VEN_TPEMIS, emissaoNormal);
}

Venda& readied(Venda& header)
{
    // A header marked "S" is refused here, so the write only turns some other value, such as a
    // blank, into a plain "N".
    require("readied", header, [](DocumentState state) { return !isCancelled(state); });
    return header.set(VEN_VENDA_CANCELADA, no);
}

Venda& sent(Venda& header, bool awaitsAnswer, DateTime day, DateTime timeOfDay)
{
    // A note in `OfflineCopy` is not among these, nor is one already denied. With `awaitsAnswer`,
    // a fresh sale goes from `NoDocument` to `InDoubt`, because the flag and the date are then
    // both set; without it, the date alone makes it `Refused` until an answer is recorded.
    require("sent", header, [&](DocumentState state) {
        // A closed note without its protocol may be signed again, and kept, to be queried.
        return isNfce(header, state) &&
               (isAnyOf(state, {NoDocument, Refused, Unresolved, InDoubt}) || (state == Closed && !awaitsAnswer));
    });
    header.set(VEN_ENVIO_INCERTO, yesNo(awaitsAnswer));
    // Only the first transmission is dated: a second send keeps the day and time already there.
    if (header[VEN_DT_TRANSMISSAO].isZero())
        header.set(VEN_DT_TRANSMISSAO, day).set(VEN_HR_TRANSMISSAO, timeOfDay);
    return header;
}

Venda& doubtCleared(Venda& header)
{
    // The transmission date stays, so `InDoubt` becomes `Refused`, while `Unresolved`, which has
    // no date, becomes `NoDocument`.
    require("doubtCleared", header, [&](DocumentState state) { return isNfce(header, state); });
    return header.set(VEN_ENVIO_INCERTO, no);
}

Venda& unsettled(Venda& header)
{
    // Without a date there is nothing to take back, and returning here keeps a second call from
    // being refused.
    if (header[VEN_DT_TRANSMISSAO].isZero())
        return header;
    require("unsettled", header, [](DocumentState state) { return wasTransmitted(state); });
    // Only the date and time go; the doubt flag stays. So `InDoubt` becomes `Unresolved`,
    // `Refused` becomes `NoDocument` and `DeniedOnSending` becomes `Denied`, all of which
    // `mayChange` accepts.
    return header.clear(VEN_DT_TRANSMISSAO).clear(VEN_HR_TRANSMISSAO);
}

Venda& authorised(Venda& header, const QString& protocol, int cStat)
{
    // `GivenUpInDoubt` is let through on purpose of the list: the cancelled mark stays "S", and
    // the protocol then makes it `GivenUpAuthorised`. In the same way `OfflineUnsent` becomes
    // `AuthorisedLate` and `Replaced` becomes `ReplacedAuthorised`.
    require("authorised", header, [&](DocumentState state) {
        return isNfce(header, state) && !isAnyOf(state, {Cancelled, Voided, SaleCancelled});
    });
    return header.set(VEN_NR_PROTOCOLO, protocol)
        .set(VEN_STATUS_NFCE, QString::number(cStat))
        .set(VEN_VENDA_ENCERRADA, yes)
        .set(VEN_ENVIO_INCERTO, no);
}

Venda& denied(Venda& header, int cStat)
{
    require("denied", header, [&](DocumentState state) {
        return isNfce(header, state) && !isAuthorised(state) && !isAnyOf(state, {Cancelled, Voided, GivenUpAuthorised});
    });
    // The sale is not closed by this. An open one reads as `DeniedOnSending` or `Denied`, by its
    // transmission date, when `cStat` is one that `isDenial` knows.
    return header.set(VEN_STATUS_NFCE, QString::number(cStat)).set(VEN_ENVIO_INCERTO, no);
}

Venda& documentClosed(Venda& header, int cStat)
{
    require("documentClosed", header,
            [&](DocumentState state) { return isNfce(header, state) && !isCancelled(state); });
    // An `OfflineCopy` without a protocol becomes `OfflineUnsent`, which is what makes
    // `pendingWork` ask for its sending.
    return header.set(VEN_STATUS_NFCE, QString::number(cStat)).set(VEN_VENDA_ENCERRADA, yes);
}

Replacement replacedByCopy(const Venda& header, const QString& number)
{
    // Works on two copies of the header and leaves the one passed in alone, so the caller has to
    // store both results.
    require("replacedByCopy", header, [&](DocumentState state) {
        return isNfce(header, state) && isAnyOf(state, {InDoubt, Unresolved, Refused, NoDocument});
    });
    Replacement replacement{header, header};
    // Closed, with a link and no protocol, the first attempt reads as `Replaced`, which
    // `pendingWork` lists for voiding. Its doubt flag and transmission date are left in place, and
    // `copyDropped` relies on them.
    replacement.firstAttempt.clear(VEN_NR_PROTOCOLO)
        .set(VEN_VENDA_ENCERRADA, yes)
        .set(VEN_NR_CCF, platform::NormalizaCodigoNumerico(number));
    Venda& copy = replacement.copy;
    const auto clear = [&](auto... columns) { (copy.clear(columns), ...); };
    // The copy starts as the whole header, so whatever belongs to the first attempt's document
    // must be named here. A link left behind, for one, would make `cashSummaryClass` leave the
    // copy uncounted.
    clear(VEN_A05_ID, VEN_NR_CCF, VEN_NR_PROTOCOLO, VEN_STATUS_NFCE, VEN_ENVIO_INCERTO, VEN_DT_TRANSMISSAO,
          VEN_HR_TRANSMISSAO, VEN_XML_GERADO, VEN_XML_RECEBIDO, VEN_CAMINHO_XML_GERADO, VEN_CAMINHO_XML_RECEBIDO,
          VEN_CAMINHO_XML_CANCELADO);
    // Off-line emission on an open sale reads as `OfflineCopy`, whatever the other NFC-e columns
    // say.
    copy.set(VEN_NUMERO, number).set(VEN_TPEMIS, emissaoOffLine).set(VEN_VENDA_ENCERRADA, no);
    return replacement;
}

Venda& reopened(Venda& header)
{
    // `OfflineUnsent`, for example, goes back to `OfflineCopy`, since its emission type stays. A
    // protocol stays too, but `openState` does not look at it.
    require("reopened", header, [&](DocumentState state) {
        return isNfce(header, state) && !isCancelled(state) && !isOutcomeUnknown(state) && !isReplaced(state) &&
               state != CancellationAsked;
    });
    return header.set(VEN_VENDA_ENCERRADA, no).set(VEN_NOTA_REJEITADA, no);
}

Venda& copyDropped(Venda& header)
{
    require("copyDropped", header, [](DocumentState state) { return isReplaced(state); });
    // With link and closing gone, the doubt flag and date that `replacedByCopy` left decide again:
    // a note that was `InDoubt` is `InDoubt` once more.
    return header.clear(VEN_NR_CCF).set(VEN_VENDA_ENCERRADA, no);
}

Venda& satSessionOpened(Venda& header, int session)
{
    require("satSessionOpened", header, [&](DocumentState state) {
        return isSatDocument(header) && isAnyOf(state, {NoDocument, SessionPending});
    });
    // `session` must not be 0, which `openState` reads as no session. A sale already pending takes
    // the new number in place of the old.
    return header.set(VEN_SAT_NR_SESSAO, session);
}

Venda& satSessionDropped(Venda& header)
{
    if (header[VEN_SAT_NR_SESSAO] == 0)
        return header;
    // A closed CF-e that holds the session of a cancellation is in another state and is refused
    // here; `satAskForgotten` clears that one.
    require("satSessionDropped", header, [](DocumentState state) { return state == SessionPending; });
    return header.clear(VEN_SAT_NR_SESSAO);
}

Venda& issuedBySat(Venda& header)
{
    require("issuedBySat", header, [&](DocumentState state) {
        return isSatDocument(header) && isAnyOf(state, {NoDocument, SessionPending, IssuedBySat});
    });
    // The issuing session goes as the sale closes, so that the session column is free for a later
    // cancellation's.
    return header.set(VEN_VENDA_ENCERRADA, yes).clear(VEN_SAT_NR_SESSAO);
}

Venda& givenUp(Venda& header, const std::optional<QString>& series)
{
    const DocumentState state = documentState(header);
    // A sale already cancelled returns before `series` is looked at, so a repeated call does not
    // rename it.
    if (isCancelled(state))
        return header;
    // `InDoubt` and `SessionPending` are refused, since a document may still come of them. An
    // `Unresolved` sale that keeps its series becomes `GivenUpInDoubt`, because its doubt flag
    // stays; under a "P" series it is `SaleCancelled`.
    require("givenUp", header, [](DocumentState s) { return mayChange(s) || isOfflineCopy(s); });
    header.set(VEN_VENDA_CANCELADA, yes).set(VEN_VENDA_ENCERRADA, yes);
    if (series)
        header.set(VEN_SERIE, *series);
    return header;
}

QString seriesOfCancelled(Transaction& transaction, const Venda& header)
{
    // Counts the rows with this number in the same company and establishment, whatever their
    // series: none gives "P", one "P1", two "P2". The sale's own row counts too once it is stored.
    const qint64 uses =
        transaction.count(VEN_CODIGO_EMPRESA == header[VEN_CODIGO_EMPRESA] &&
                          VEN_CODIGO_ESTAB == header[VEN_CODIGO_ESTAB] && VEN_NUMERO == header[VEN_NUMERO]);
    return uses == 0 ? u"P"_s : u"P%1"_s.arg(uses);
}

Venda& cancelledWithoutDocument(Venda& header)
{
    const DocumentState state = documentState(header);
    if (isCancelled(state))
        return header;
    // The closing mark is not touched. An `Unresolved` sale is accepted and may read as
    // `GivenUpInDoubt` afterwards, as the doubt flag stays.
    require("cancelledWithoutDocument", header, [](DocumentState s) {
        return !isAuthorised(s) && !isAnyOf(s, {SessionPending, SatCancellationAsked, InDoubt});
    });
    return header.set(VEN_VENDA_CANCELADA, yes);
}

Venda& cancelled(Venda& header, const QString& protocol, int cStat, const QString& xml)
{
    // Comes before `require`, so that a repeated answer is accepted quietly. It also settles the
    // `Cancelled` state for good: past this line the header is in another one.
    if (holdsAlready("cancelled", header, Cancelled, VEN_A06_CHCANC, protocol))
        return header;
    // A CF-e stores no `cStat`. Its session is cleared, as the cancellation that used it is now
    // recorded.
    if (isSatDocument(header)) {
        require("cancelled", header, [](DocumentState s) { return isAnyOf(s, {IssuedBySat, SatCancellationAsked}); });
        return header.set(VEN_A06_CHCANC, protocol)
            .set(VEN_XML_CANCELADO, xml.toUtf8())
            .set(VEN_VENDA_CANCELADA, yes)
            .clear(VEN_SAT_NR_SESSAO);
    }
    // Both given-up states pass, so a document found cancelled after its sale was given up still
    // gets its protocol.
    require("cancelled", header, [&](DocumentState s) {
        return isNfce(header, s) && !isAnyOf(s, {Voided, SaleCancelled});
    });
    return header.set(VEN_A06_CHCANC, protocol)
        .set(VEN_STATUS_NFCE, QString::number(cStat))
        .set(VEN_XML_CANCELADO, xml.toUtf8())
        .set(VEN_VENDA_CANCELADA, yes)
        .set(VEN_ENVIO_INCERTO, no);
}

Venda& voided(Venda& header, const QString& protocol, int cStat, const QString& xml)
{
    if (holdsAlready("voided", header, Voided, VEN_NR_PROTOCOLO_INUTILIZACAO, protocol))
        return header;
    // A sale given up under "P" passes, and then reads as `Voided`, because `cancelledState` looks
    // at the protocols before the series.
    require("voided", header, [&](DocumentState s) {
        return isNfce(header, s) && !isAuthorised(s) && !isAnyOf(s, {Cancelled, GivenUpAuthorised});
    });
    return header.set(VEN_VENDA_CANCELADA, yes)
        .set(VEN_NR_PROTOCOLO_INUTILIZACAO, protocol)
        .set(VEN_XML_CANCELADO, xml.toUtf8())
        .set(VEN_STATUS_NFCE, QString::number(cStat))
        .set(VEN_ENVIO_INCERTO, no);
}

Venda& typedProtocol(Venda& header, Typed kind, const QString& protocol)
{
    const auto column = kind == Typed::Voiding ? VEN_NR_PROTOCOLO_INUTILIZACAO : VEN_A06_CHCANC;
    // Equal protocols end it here, two blank ones included, so a blank entry on a cancelled sale
    // without that protocol writes nothing.
    if (isCancelled(documentState(header)) && header[column].trimmed() == protocol.trimmed())
        return header;
    // `SaleCancelled` is allowed, so a sale cancelled without a protocol can receive one. No
    // status and no XML are set, since only the number is known.
    require("typedProtocol", header, [&](DocumentState state) {
        return isNfce(header, state) && !isAnyOf(state, {Cancelled, Voided});
    });
    return header.set(VEN_VENDA_CANCELADA, yes).set(column, protocol);
}

Venda& markedAtAuthority(Venda& header)
{
    const DocumentState state = documentState(header);
    if (isCancelled(state))
        return header;
    // Asks the columns and not the state: the protocol is there, and only the mark that makes
    // `documentState` look at it is missing.
    require("markedAtAuthority", header,
            [&](DocumentState) { return holdsCancellation(header) || holdsVoiding(header); });
    return header.set(VEN_VENDA_CANCELADA, yes);
}

Venda& cancellationAsked(Venda& header)
{
    if (header[VEN_DEVOLUCAO].contains(devolucao::pedida))
        return header;
    // `Rejected` and `ReplacedSetAside` may lack a protocol, hence the separate
    // `holdsAuthorisation`. Only `Authorised` and `AuthorisedLate` turn into `CancellationAsked`;
    // the others keep their state, and the letter alone tells that it was asked.
    require("cancellationAsked", header, [&](DocumentState state) {
        return isNfce(header, state) && holdsAuthorisation(header) &&
               isAnyOf(state, {Authorised, AuthorisedLate, ReplacedAuthorised, GivenUpAuthorised, CancellationAsked,
                               Rejected, ReplacedSetAside});
    });
    // A booking given back before stays so.
    return header.set(VEN_DEVOLUCAO, header[VEN_DEVOLUCAO].contains(devolucao::devolvida)
                                         ? QString{devolucao::devolvida, devolucao::pedida}
                                         : QString(devolucao::pedida));
}

Venda& askWithdrawn(Venda& header)
{
    if (!header[VEN_DEVOLUCAO].contains(devolucao::pedida))
        return header;
    require("askWithdrawn", header, [&](DocumentState state) {
        return isNfce(header, state) && (!isCancelled(state) || isAnyOf(state, {GivenUpAuthorised, Cancelled}));
    });
    // Only this letter goes, so `devolucao::devolvida` survives, and `CancellationAsked` falls
    // back to `Authorised` or `AuthorisedLate`.
    return header.set(VEN_DEVOLUCAO, withoutLetter(header[VEN_DEVOLUCAO], devolucao::pedida));
}

Venda& satCancellationAsked(Venda& header, int session)
{
    require("satCancellationAsked", header, [](DocumentState state) {
        return isAnyOf(state, {IssuedBySat, SatCancellationAsked});
    });
    // Both columns are needed: `closedState` reads `SatCancellationAsked` only from a session
    // other than 0 together with this letter.
    return header.set(VEN_SAT_NR_SESSAO, session).set(VEN_DEVOLUCAO, QString(devolucao::pedida));
}

Venda& satAskForgotten(Venda& header)
{
    if (header[VEN_SAT_NR_SESSAO] == 0 && header[VEN_DEVOLUCAO].isEmpty())
        return header;
    require("satAskForgotten", header, [](DocumentState state) {
        return isAnyOf(state, {IssuedBySat, SatCancellationAsked});
    });
    return header.clear(VEN_SAT_NR_SESSAO).set(VEN_DEVOLUCAO, QString());
}

Venda& owesBack(Venda& header, const QString& owed)
{
    // The cancellation must be recorded first. The list replaces the whole column, so a letter
    // such as `devolucao::pedida` is gone unless `owed` names it.
    require("owesBack", header, [](DocumentState state) { return isCancelled(state); });
    return header.set(VEN_DEVOLUCAO, owed);
}

Venda& givenBack(Venda& header, char16_t what)
{
    // A letter already taken off returns here, so a retry after giving back is no error.
    if (!header[VEN_DEVOLUCAO].contains(what))
        return header;
    require("givenBack", header, [](DocumentState state) { return isCancelled(state); });
    return header.set(VEN_DEVOLUCAO, withoutLetter(header[VEN_DEVOLUCAO], what));
}

Venda& setAside(Venda& header, int denial)
{
    // The mark leads to `Rejected`, or to `ReplacedSetAside` for a first attempt, and both are
    // outside `pendingWork`, so the pass does not take the note up again.
    require("setAside", header, [&](DocumentState s) {
        return isNfce(header, s) && isAnyOf(s, {OfflineUnsent, Replaced, ReplacedAuthorised, Rejected, ReplacedSetAside,
                                                AuthorisedLate, Authorised, Closed});
    });
    header.set(VEN_NOTA_REJEITADA, yes);
    // A `denial` of 0 means that there is none: the status and the doubt flag stay as they are.
    if (denial != 0)
        header.set(VEN_STATUS_NFCE, QString::number(denial)).set(VEN_ENVIO_INCERTO, no);
    return header;
}

Venda& settledMeanwhile(Venda& header, const Venda& stored)
{
    if (!isSettledSince(documentState(header), documentState(stored)))
        return header;
    const auto keep = [&](auto... columns) {
        (header.setValue(columns.position, stored.values()[columns.position]), ...);
    };
    // Blanks are copied as well, so `stored` must have been read with all of these columns. Those
    // not named, such as the link and `VEN_DEVOLUCAO`, keep the header's values.
    keep(VEN_STATUS_NFCE, VEN_NR_PROTOCOLO, VEN_NR_PROTOCOLO_INUTILIZACAO, VEN_A06_CHCANC, VEN_NOTA_REJEITADA,
         VEN_VENDA_CANCELADA, VEN_MOTIVO_CANCELAMENTO, VEN_NATUREZA_OP, VEN_EXPORTOU_RETAGUARDA, VEN_ENVIO_INCERTO,
         VEN_DT_TRANSMISSAO, VEN_HR_TRANSMISSAO, VEN_XML_RECEBIDO, VEN_CAMINHO_XML_RECEBIDO, VEN_XML_CANCELADO,
         VEN_CAMINHO_XML_CANCELADO);
    return header;
}

Venda& numberGenerated(Venda& header, const QString& key)
{
    require("numberGenerated", header,
            [&](DocumentState state) { return isNfce(header, state) && state == NoDocument; });
    // A closed header without protocol or link reads as `Closed`, which `voided` and `cancelled`
    // both accept.
    return header.set(VEN_A05_ID, key).set(VEN_VENDA_ENCERRADA, yes);
}

Venda& provisionalRemoved(Venda& header)
{
    require("provisionalRemoved", header, [&](DocumentState state) {
        return isNfce(header, state) && isAnyOf(state, {Voided, Cancelled});
    });
    // These go first because `hasBooked` below is asked of the header as it stands without its
    // cancellation.
    header.set(VEN_VENDA_CANCELADA, no).set(VEN_A06_CHCANC, QString()).set(VEN_NR_PROTOCOLO_INUTILIZACAO, QString());
    // Standing again, it would seem to hold the booking that its voiding or cancellation gave back.
    if (hasBooked(header))
        header.set(VEN_DEVOLUCAO, header[VEN_DEVOLUCAO] + devolucao::devolvida);
    return header;
}

Venda& seriesRestored(Venda& header, const QString& series)
{
    // The state alone is not enough, since `SaleCancelled` also covers sales that kept their own
    // series.
    require("seriesRestored", header, [&](DocumentState state) {
        return isNfce(header, state) && state == SaleCancelled && tookSeriesOfCancelled(header);
    });
    return header.set(VEN_SERIE, series).set(VEN_VENDA_CANCELADA, no).set(VEN_VENDA_ENCERRADA, yes);
}

Venda& numberForgotten(Venda& header)
{
    require("numberForgotten", header, [](DocumentState state) {
        return !isAuthorised(state) && !isCancelled(state) && !isOutcomeUnknown(state);
    });
    // Without its status a denied number is denied no longer: `Denied` becomes `NoDocument`, and
    // `DeniedOnSending` becomes `Refused`.
    return header.set(VEN_NR_PROTOCOLO, {})
        .set(VEN_A06_CHCANC, {})
        .set(VEN_NR_PROTOCOLO_INUTILIZACAO, {})
        .set(VEN_STATUS_NFCE, {});
}

} // namespace changes

std::optional<Venda> changeStored(Transaction& transaction, const Venda& row, const std::function<void(Venda&)>& change)
{
    // Locks the row, which is then read again: what the change checks is what it changes.
    transaction.update(row.sameKey(), {VEN_IDENTIFICADOR.to(row[VEN_IDENTIFICADOR])});
    // From here on the values come from the database. `row` served for its key and identifier, and
    // other edits in it are not written.
    const std::optional<Venda> current = transaction.find(row.sameKey());
    if (!current)
        return std::nullopt;
    Venda changed = *current;
    // A refusal thrown here skips the update below, so none of the change's columns are written.
    change(changed);
    transaction.update(*current, changed);
    return changed;
}

std::optional<Venda> changeStored(TDM& dm, const Venda& row, const std::function<void(Venda&)>& change)
{
    // Stays empty when the row is gone, as in the overload above; the lambda carries the result
    // out of the transaction.
    std::optional<Venda> changed;
    dm.write([&](Transaction& transaction) { changed = changeStored(transaction, row, change); });
    return changed;
}

} // namespace data
