/*
 * Works out where a sale stands from its header's columns and answers the questions that the rest
 * of the program asks of it. `documentState` picks one of three readers, for cancelled, closed and
 * open sales, and the order of the tests inside them settles which column wins when several are
 * set. Predicates on a `DocumentState` then group the states, while those on a `Venda` look at
 * single columns. The `Where` versions put similar questions to the database; they compare columns
 * and do not compute a state, so some select more rows than the state they are named after.
 */
#include "data/sale/document_state.h"

#include "platform/one_of.h"
#include "platform/text.h"

#include <stdexcept>

namespace data {

namespace {

using enum DocumentState;

// Only a capital "S" counts: a blank, a null or any other text is a no.
bool isYes(const QString& value)
{
    return value == u"S";
}

/// A fiscal column of spaces, as a restore or another program may leave it, is as blank as an empty one.
bool isSet(const QString& value)
{
    return !value.trimmed().isEmpty();
}

// The authority's protocols come before the series and the flags. A sale under "P" that holds a
// voiding protocol is therefore `Voided`, and not `SaleCancelled`.
DocumentState cancelledState(const Venda& header)
{
    if (isSet(header[VEN_A06_CHCANC]))
        return Cancelled;
    if (isSet(header[VEN_NR_PROTOCOLO_INUTILIZACAO]))
        return Voided;
    if (isSatDocument(header) || header[VEN_SERIE].startsWith(u'P'))
        return SaleCancelled;
    // A protocol that came with a denial authorises nothing, so the status is asked too. An empty
    // status converts to 0, which is no denial.
    if (isSet(header[VEN_NR_PROTOCOLO]) && !isDenial(header[VEN_STATUS_NFCE].toInt()))
        return GivenUpAuthorised;
    return isYes(header[VEN_ENVIO_INCERTO]) ? GivenUpInDoubt : SaleCancelled;
}

DocumentState closedState(const Venda& header)
{
    // A session without the letter, or the letter without a session, still reads as `IssuedBySat`.
    if (isSatDocument(header))
        return header[VEN_SAT_NR_SESSAO] != 0 && header[VEN_DEVOLUCAO].contains(devolucao::pedida)
                   ? SatCancellationAsked
                   : IssuedBySat;
    const bool hasProtocol = isSet(header[VEN_NR_PROTOCOLO]);
    const bool isSetAside = isYes(header[VEN_NOTA_REJEITADA]);
    const bool isReplaced = wasReplacedByCopy(header);
    // Tested before the cancellation asked for, so a note set aside stays `Rejected` or
    // `ReplacedSetAside` even while `VEN_DEVOLUCAO` holds the letter.
    if (isSetAside)
        return isReplaced ? ReplacedSetAside : Rejected;
    // A first attempt booked nothing, whatever its cancellation asked: it stays replaced.
    if (hasProtocol && header[VEN_DEVOLUCAO].contains(devolucao::pedida) && !isReplaced)
        return CancellationAsked;
    if (wasIssuedOffline(header))
        return hasProtocol ? AuthorisedLate : OfflineUnsent;
    if (isReplaced)
        return hasProtocol ? ReplacedAuthorised : Replaced;
    return hasProtocol ? Authorised : Closed;
}

// The first match wins: session, off-line emission, doubt, denial. Status 301 with a transmission
// date is `DeniedOnSending`, but with the doubt flag also set it is `InDoubt`, and on an off-line
// copy it is `OfflineCopy`.
DocumentState openState(const Venda& header)
{
    const bool isUncertain = isYes(header[VEN_ENVIO_INCERTO]);
    // A query that settles nothing clears the date, which lets the sale change.
    const bool wasSent = !header[VEN_DT_TRANSMISSAO].isZero();
    if (header[VEN_SAT_NR_SESSAO] != 0)
        return SessionPending;
    if (wasIssuedOffline(header))
        return OfflineCopy;
    if (isUncertain)
        return wasSent ? InDoubt : Unresolved;
    if (isDenial(header[VEN_STATUS_NFCE].toInt()))
        return wasSent ? DeniedOnSending : Denied;
    return wasSent ? Refused : NoDocument;
}

} // namespace

// The cancelled mark outweighs the closed one, so a sale that carries both is read by
// `cancelledState`. Every column read below this point has to be in `stateColumns`.
DocumentState documentState(const Venda& header)
{
    if (isYes(header[VEN_VENDA_CANCELADA]))
        return cancelledState(header);
    if (isYes(header[VEN_VENDA_ENCERRADA]))
        return closedState(header);
    return openState(header);
}

bool isDenial(int cStat)
{
    return platform::isOneOf(cStat, {110, 301, 302, 303});
}

bool isSatDocument(const Venda& header)
{
    return header[VEN_TIPO] == u"SAT";
}

Where<Venda> isSatDocument()
{
    return VEN_TIPO == u"SAT"_s;
}

// Asks for the type by name, so a row of a blank or unknown type matches neither this nor
// `isSatDocument`.
Where<Venda> isNfceDocument()
{
    return VEN_TIPO == u"NFCE"_s;
}

bool isFinished(DocumentState state)
{
    // There is no default, so a compiler that warns of unhandled enumerators points here when a
    // state is added. Cancelled states count as finished too, which is why callers such as
    // `isBookable` exclude them separately.
    switch (state) {
    case NoDocument:
    case Refused:
    case InDoubt:
    case Unresolved:
    case DeniedOnSending:
    case Denied:
    case SessionPending:
    case OfflineCopy:
        return false;
    case OfflineUnsent:
    case Authorised:
    case AuthorisedLate:
    case IssuedBySat:
    case Closed:
    case Rejected:
    case Replaced:
    case ReplacedAuthorised:
    case ReplacedSetAside:
    case CancellationAsked:
    case SatCancellationAsked:
    case Voided:
    case Cancelled:
    case SaleCancelled:
    case GivenUpInDoubt:
    case GivenUpAuthorised:
        return true;
    }
    return true;
}

bool isCancelled(DocumentState state)
{
    return state == Voided || state == Cancelled || state == SaleCancelled || state == GivenUpInDoubt ||
           state == GivenUpAuthorised;
}

Where<Venda> isCancelled()
{
    return VEN_VENDA_CANCELADA == u"S"_s;
}

// `GivenUpAuthorised`, `Rejected` and `ReplacedSetAside` are left out although their headers may
// hold a protocol; `holdsAuthorisation` asks the columns instead.
bool isAuthorised(DocumentState state)
{
    return state == Authorised || state == AuthorisedLate || state == ReplacedAuthorised || state == CancellationAsked;
}

bool wasTransmitted(DocumentState state)
{
    return state == Refused || state == InDoubt || state == DeniedOnSending;
}

bool isDenied(DocumentState state)
{
    return state == DeniedOnSending || state == Denied;
}

// `InDoubt` is missing because its document may exist at the authority. `changes::unsettled` moves
// it to `Unresolved`, which is allowed.
bool mayChange(DocumentState state)
{
    return state == NoDocument || state == Refused || state == Unresolved || isDenied(state);
}

bool awaitsQuery(DocumentState state)
{
    return state == InDoubt;
}

bool isOutcomeUnknown(DocumentState state)
{
    return state == InDoubt || state == Unresolved;
}

// A denied or possibly used number stays with its sale, unlike that of a `Refused` one.
bool keepsNumber(DocumentState state)
{
    return isOutcomeUnknown(state) || isDenied(state);
}

bool isOfflineCopy(DocumentState state)
{
    return state == OfflineCopy;
}

bool hasPendingSession(DocumentState state)
{
    return state == SessionPending;
}

CardFate cardFate(DocumentState state)
{
    // A voided number is always that of a first attempt, whose off-line copy carries the sale on.
    if (state == Voided || (isFinished(state) && !isCancelled(state)))
        return CardFate::Confirm;
    // While the outcome is open the payment is neither confirmed nor undone. What is left for
    // `Undo` is an open sale without a document, refused or denied, and a cancelled one other than
    // `Voided`.
    if (isOutcomeUnknown(state) || hasPendingSession(state) || isOfflineCopy(state))
        return CardFate::Keep;
    return CardFate::Undo;
}

bool isReplaced(DocumentState state)
{
    return state == Replaced || state == ReplacedAuthorised || state == ReplacedSetAside;
}

// A replaced first attempt is out because its copy stands for the same sale, which would otherwise
// be booked twice.
bool isBookable(DocumentState state)
{
    return isFinished(state) && !isCancelled(state) && !isReplaced(state);
}

bool isSettledSince(DocumentState before, DocumentState now)
{
    // Asking for a cancellation settles nothing: only its answer does.
    const auto asked = [](DocumentState state) {
        if (state == SatCancellationAsked)
            return IssuedBySat;
        return state == CancellationAsked ? Authorised : state;
    };
    // Both sides are mapped first: `Authorised` against `CancellationAsked` compares as equal and
    // settles nothing, while `IssuedBySat` against `Cancelled` still differs.
    before = asked(before);
    now = asked(now);
    const bool isSettlement = isAuthorised(now) || now == Voided || now == Cancelled;
    const bool isSetAside = now == Rejected || now == ReplacedSetAside;
    // A sale given up in doubt, whose authorisation a query found.
    const bool isFoundAuthorised = now == GivenUpAuthorised && before != now && !isAuthorised(before);
    // `before` must be finished, so an open sale never takes over the stored row. `OfflineUnsent`
    // to `AuthorisedLate` is a settlement; a note set aside counts even when both sides agree.
    return isFinished(before) && (isSetAside || isFoundAuthorised || (isSettlement && now != before));
}

// Notes set aside and those with a cancellation asked have no work here, so the pass leaves them
// alone.
std::optional<PendingWork> pendingWork(DocumentState state)
{
    if (state == OfflineUnsent)
        return PendingWork::Send;
    if (state == Replaced)
        return PendingWork::Void;
    if (state == ReplacedAuthorised)
        return PendingWork::CancelBySubstitution;
    return std::nullopt;
}

// Inside this function `Cancelled` and `Voided` are kinds of `CashSummaryClass`, which hide the
// document states of the same names.
CashSummaryClass cashSummaryClass(const Venda& header, CashSummaryRule rule)
{
    using enum CashSummaryClass::Kind;
    // The CF-e rule needs only the key and the cancelled mark: without a key the sale never became
    // a document.
    if (rule == CashSummaryRule::Sat) {
        if (!hasKey(header))
            return {PreSale};
        return {isYes(header[VEN_VENDA_CANCELADA]) ? Cancelled : Counted};
    }
    if (header[VEN_SERIE].startsWith(u'P'))
        return {PreSale};
    // The protocols are tested before the mark, so a note that holds one is classed by it even if
    // it was never marked cancelled.
    if (isSet(header[VEN_A06_CHCANC]))
        return {Cancelled};
    if (isSet(header[VEN_NR_PROTOCOLO_INUTILIZACAO]))
        return {Voided};
    // Cancelled at the sale screen, its number kept: its payments were never booked.
    if (isYes(header[VEN_VENDA_CANCELADA]))
        return {Cancelled};
    // A link marks the first attempt, whose copy is counted in its place; `replacedByCopy` clears
    // the link on the copy.
    if (hasLink(header))
        return {Uncounted};
    return {Counted, wasIssuedOffline(header), isSet(header[VEN_NR_PROTOCOLO])};
}

const std::vector<Picked<Venda>>& stateColumns()
{
    // Built once and shared by reference. A header loaded with fewer columns would show blanks to
    // `documentState` and read as a wrong state, so a column newly read there must be added here.
    static const std::vector<Picked<Venda>> columns{
        VEN_CODIGO_EMPRESA,
        VEN_CODIGO_ESTAB,
        VEN_NUMERO,
        VEN_SERIE,
        VEN_DT_EMISSAO,
        VEN_TIPO,
        VEN_VENDA_ENCERRADA,
        VEN_VENDA_CANCELADA,
        VEN_TPEMIS,
        VEN_ENVIO_INCERTO,
        VEN_STATUS_NFCE,
        VEN_NOTA_REJEITADA,
        VEN_SAT_NR_SESSAO,
        VEN_DT_TRANSMISSAO,
        VEN_DEVOLUCAO,
        VEN_LIBERADA,
        VEN_A05_ID,
        VEN_NR_PROTOCOLO,
        VEN_NR_PROTOCOLO_INUTILIZACAO,
        VEN_A06_CHCANC,
        VEN_NR_CCF,
        VEN_TEF,
        VEN_CORTESIA,
        VEN_VLR_TOTAL,
        VEN_VLR_TOTAL_IF,
    };
    return columns;
}

bool tookSeriesOfCancelled(const Venda& header)
{
    return header[VEN_SERIE].startsWith(u'P');
}

Where<Venda> tookSeriesOfCancelled()
{
    return VEN_SERIE.startingWith(u"P"_s);
}

bool wasIssuedOffline(const Venda& header)
{
    return header[VEN_TPEMIS] == emissaoOffLine;
}

bool wasReplacedByCopy(const Venda& header)
{
    // The emission type is asked as well, so an off-line note is not taken for a first attempt
    // even if it holds a link.
    return hasLink(header) && !wasIssuedOffline(header);
}

bool hasLink(const Venda& header)
{
    return isSet(header[VEN_NR_CCF]);
}

bool hasKey(const Venda& header)
{
    return isSet(header[VEN_A05_ID]);
}

bool isCancelled(const Venda& header)
{
    return isCancelled(documentState(header));
}

bool wasPaidByTef(const Venda& header)
{
    return header[VEN_TEF] == u"S";
}

bool isReleased(const Venda& header)
{
    return header[VEN_LIBERADA] == u"S";
}

Where<Venda> isReleased()
{
    return VEN_LIBERADA == u"S"_s;
}

// Matches "N" itself, so this is not the exact opposite of `isReleased`: a row with another value
// is in neither.
Where<Venda> isUnreleased()
{
    return VEN_LIBERADA == u"N"_s;
}

Where<Venda> mayHavePendingWork(PendingWork work)
{
    // Shared by the three kinds of work, whose cases below follow `OfflineUnsent`, `Replaced` and
    // `ReplacedAuthorised`. A change to `pendingWork` or `closedState` has to be matched here, or
    // rows with work are not found.
    const Where<Venda> closedAndUnsettled = VEN_VENDA_ENCERRADA == u"S"_s && VEN_VENDA_CANCELADA != u"S"_s &&
                                            VEN_NOTA_REJEITADA != u"S"_s && VEN_A06_CHCANC == QString() &&
                                            VEN_NR_PROTOCOLO_INUTILIZACAO == QString() && !tookSeriesOfCancelled() &&
                                            !isSatDocument();
    switch (work) {
    case PendingWork::Send:
        return closedAndUnsettled && VEN_TPEMIS == emissaoOffLine && VEN_NR_PROTOCOLO == QString();
    case PendingWork::Void:
        return closedAndUnsettled && VEN_TPEMIS != emissaoOffLine && VEN_NR_CCF != QString() &&
               VEN_NR_PROTOCOLO == QString();
    case PendingWork::CancelBySubstitution:
        return closedAndUnsettled && VEN_TPEMIS != emissaoOffLine && VEN_NR_CCF != QString() &&
               VEN_NR_PROTOCOLO != QString();
    }
    // Reached only by a value outside the enumeration, as the three cases return.
    throw std::invalid_argument("pending work");
}

Where<Venda> holdsNoProtocol()
{
    return VEN_A06_CHCANC == QString() && VEN_NR_PROTOCOLO_INUTILIZACAO == QString() && VEN_NR_PROTOCOLO == QString() &&
           !tookSeriesOfCancelled();
}

Where<Venda> firstAttemptReplacedBy(const QString& copyNumber)
{
    // Compares the link as it is stored, so `copyNumber` must have the form that `replacedByCopy`
    // wrote through `NormalizaCodigoNumerico`.
    return VEN_NR_CCF == copyNumber && VEN_TPEMIS == emissaoNormal;
}

QString copyNumberOf(const Venda& firstAttempt)
{
    return platform::IntToStrZero(platform::toInteger(firstAttempt[VEN_NR_CCF]), 6);
}

Where<Venda> mayBeGivenUpInDoubt()
{
    // Wider than its state: a protocol is enough without the doubt flag, so sales given up
    // authorised come too. `documentState` on the loaded row tells them apart.
    return VEN_VENDA_CANCELADA == u"S"_s && VEN_A06_CHCANC == QString() && VEN_NR_PROTOCOLO_INUTILIZACAO == QString() &&
           (VEN_ENVIO_INCERTO == u"S"_s || VEN_NR_PROTOCOLO != QString()) && !isSatDocument() &&
           !VEN_SERIE.startingWith(u"P"_s);
}

Where<Venda> mayBeGivenUpAuthorised()
{
    // The status is not asked, so a row whose protocol came with a denial is selected although
    // `cancelledState` does not call it authorised.
    return mayBeGivenUpInDoubt() && VEN_NR_PROTOCOLO != QString();
}

Where<Venda> wasIssuedOffline()
{
    return VEN_TPEMIS == emissaoOffLine;
}

Where<Venda> awaitsSubstitution()
{
    // Looks at neither the closing nor the cancelled mark, so it selects more than the
    // `CancelBySubstitution` case of `mayHavePendingWork`.
    return VEN_NR_PROTOCOLO != QString() && VEN_NR_PROTOCOLO_INUTILIZACAO == QString() && VEN_A06_CHCANC == QString() &&
           VEN_NR_CCF != QString();
}

Where<Venda> ofContingency()
{
    // Takes both halves of a replacement: the off-line notes, and the normal ones linked to a
    // copy.
    return VEN_TPEMIS == emissaoOffLine || (VEN_TPEMIS == emissaoNormal && VEN_NR_CCF != QString());
}

Where<Venda> cancelledAtAuthority()
{
    return VEN_VENDA_CANCELADA == u"S"_s && VEN_A06_CHCANC != QString();
}

Where<Venda> voidedAtAuthority()
{
    return VEN_VENDA_CANCELADA == u"S"_s && VEN_NR_PROTOCOLO_INUTILIZACAO != QString();
}

bool owes(const Venda& header, char16_t what)
{
    // A letter is a debt only once the cancellation is recorded; before that the same column may
    // just note that one was asked.
    return isCancelled(documentState(header)) && header[VEN_DEVOLUCAO].contains(what);
}

bool owesGiveBack(const Venda& header)
{
    // Only these two letters are debts. `devolucao::pedida` and `devolucao::devolvida` are notes
    // in the same column and do not count.
    return owes(header, devolucao::caixa) || owes(header, devolucao::ingressos);
}

bool holdsAuthorisation(const Venda& header)
{
    return isSet(header[VEN_NR_PROTOCOLO]) && !isDenial(header[VEN_STATUS_NFCE].toInt());
}

bool holdsProtocol(const Venda& header)
{
    return isSet(header[VEN_NR_PROTOCOLO]);
}

bool holdsCancellation(const Venda& header)
{
    return isSet(header[VEN_A06_CHCANC]);
}

bool holdsVoiding(const Venda& header)
{
    return isSet(header[VEN_NR_PROTOCOLO_INUTILIZACAO]);
}

bool isUntransmitted(const Venda& header)
{
    return hasKey(header) && !isSet(header[VEN_NR_PROTOCOLO]);
}

bool isWithdrawn(const Venda& header)
{
    const DocumentState state = documentState(header);
    // The key is required, so a number cancelled or voided without a generated document is not
    // included, nor is a sale given up without a protocol.
    return (state == Cancelled || state == Voided) && hasKey(header);
}

} // namespace data
