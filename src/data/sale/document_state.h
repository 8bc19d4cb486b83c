// What a sale's fiscal document is, read from the sale's stored header alone. Everything that asks whether a sale may
// still be changed, paid, cancelled, sent or booked asks it here, so that the meaning of the header's fiscal columns
// is written once, whichever station, version or restore wrote the row.
#pragma once

#include "data/row.h"
#include "data/schema/sale_header.h"
#include "data/store.h"

#include <optional>

namespace data {

/// VEN_TPEMIS.
inline constexpr qint64 emissaoNormal = 1;
inline constexpr qint64 emissaoOffLine = 9;

/// VEN_DEVOLUCAO: what the history's cancellation of a sale asked, and what it still owes, a letter each.
namespace devolucao {
inline constexpr char16_t pedida = u'P';    ///< The cancellation was asked of the authority.
inline constexpr char16_t caixa = u'C';     ///< The cash that the sale booked is owed back to the day's control.
inline constexpr char16_t ingressos = u'I'; ///< Its tickets are still in the back office.
/// Its voiding or cancellation gave back what its release booked, and the placeholder protocol was then taken back:
/// the next voiding or cancellation gives nothing back again.
inline constexpr char16_t devolvida = u'D';
} // namespace devolucao

enum class DocumentState {
    NoDocument,         ///< Open, and nothing about it has reached the authority or the device.
    Refused,            ///< Open: it was sent, and refused or not taken; it may be corrected and sent again.
    InDoubt,            ///< Open: it was sent, or is being sent, and no answer came. Only a query may release it.
    Unresolved,         ///< Open: a query could not tell whether the authority holds it. It may change, but its next
                        ///< document replaces it off line.
    DeniedOnSending,    ///< Open: the authority denied its use when it was sent. The number is spent; a query confirms
                        ///< that, and the sale must then be cancelled.
    Denied,             ///< Open: the authority denied its use, as a query confirmed. It must be cancelled.
    SessionPending,     ///< Open: it went to the SAT device, which has not said whether it issued the CF-e.
    OfflineCopy,        ///< Open: the copy, of type 9, that replaces an attempt without an answer. It must be closed as
                        ///< it is, also when it is taken back with a denial that the pass or a query recorded.
    OfflineUnsent,      ///< Closed off line; the contingency pass has yet to send it.
    Authorised,         ///< Closed with the authority's protocol.
    AuthorisedLate,     ///< Closed off line, and authorised since by the contingency pass.
    IssuedBySat,        ///< Closed with the CF-e that the SAT device issued.
    Closed,             ///< Closed without a protocol or a link to a copy, as three tools of the history leave it:
                        ///< the placeholder of a generated number, a "P" sale taken back to the register's series,
                        ///< and a number whose provisional voiding was taken back.
    Rejected,           ///< Closed, and set aside by the contingency pass: rejected or denied after the closing.
    Replaced,           ///< Closed as a first attempt, replaced by its off-line copy; its number waits to be voided.
    ReplacedAuthorised, ///< That, but the authority had authorised it: it waits to be cancelled by substitution.
    ReplacedSetAside,   ///< A first attempt that the contingency pass set aside, its voiding or cancellation refused.
    CancellationAsked,  ///< Authorised, and its cancellation was asked of the authority, which may have registered it.
    SatCancellationAsked, ///< Issued by the SAT, and its cancellation went to the device under the session on the row,
                          ///< which may have made it. Only asking the device for that session settles it.
    Voided,               ///< Its number was voided at the authority.
    Cancelled,            ///< Its document was cancelled: the NFC-e at the authority, the CF-e by the SAT device, whose
                          ///< cancellation's key the row keeps as an NFC-e keeps its protocol.
    SaleCancelled,        ///< Given up before it had a document.
    GivenUpInDoubt,       ///< Given up at the sale screen after a send without an answer: the authority may hold its
                          ///< document, which a query tells; it must then be cancelled, or else its number voided.
    GivenUpAuthorised,    ///< That, and a query found it authorised: it waits to be cancelled.
};

/// The one reader of the header's fiscal columns. Every combination of them has a state: where columns disagree, as no
/// version of this program writes them, the first of cancelled, closed and then open decides. A cancelled sale is over
/// whether it was closed or not: the query of an open note that finds it cancelled, and the history's cancellation or
/// voiding of a row that was never closed, leave it open. A column of spaces is blank.
DocumentState documentState(const Venda& header);

/// 110 and 301 to 303: the authority denied the use of the number.
bool isDenial(int cStat);
/// NFC-e or SAT, as the header says, whatever the station's mode now is.
bool isSatDocument(const Venda& header);
Where<Venda> isSatDocument();
Where<Venda> isNfceDocument();

// Beside the document, what the header says of the sale itself.
/// A sale cancelled before its document gave its number back and took a series of its own ("P", "P1"...): it is no
/// fiscal note, and nothing can be asked of the authority about it.
bool tookSeriesOfCancelled(const Venda& header);
Where<Venda> tookSeriesOfCancelled();
/// Its document is an off-line copy (type 9), whatever became of it since.
bool wasIssuedOffline(const Venda& header);
/// A first attempt, which keeps as its link the number of the off-line copy that replaced it.
bool wasReplacedByCopy(const Venda& header);
/// It keeps such a link, whatever its own type.
bool hasLink(const Venda& header);
/// It has an access key. A key or a link of spaces, as a restore or another program may leave one, is blank here and
/// in the state alike.
bool hasKey(const Venda& header);
/// Its cards went through the TEF, whose vouchers were printed.
bool wasPaidByTef(const Venda& header);
/// Its rows were released to the database, from the local files that hold a sale in progress.
bool isReleased(const Venda& header);
Where<Venda> isReleased();
Where<Venda> isUnreleased();

/// Closed or cancelled: the sale is over, and waits only to be released.
bool isFinished(DocumentState state);
inline bool isFinished(const Venda& header)
{
    return isFinished(documentState(header));
}
/// Cancelled, with a document or without.
bool isCancelled(DocumentState state);
bool isCancelled(const Venda& header);
/// For a query: the rows whose state `isCancelled` names.
Where<Venda> isCancelled();
/// It holds the authority's protocol of authorisation.
bool isAuthorised(DocumentState state);
/// A closed first attempt that its off-line copy replaced, whatever the authority has made of it.
bool isReplaced(DocumentState state);
/// Items, customer and payments may still change.
bool mayChange(DocumentState state);

// Of the sale in progress.
/// Nothing may be done with it but a query: it was sent, and no answer has come.
bool awaitsQuery(DocumentState state);
/// The authority may hold its document, whose XML must therefore stay as it is.
bool isOutcomeUnknown(DocumentState state);
/// Its number belongs to the authority's records, so that cancelling the sale keeps it.
bool keepsNumber(DocumentState state);
/// An open off-line copy.
bool isOfflineCopy(DocumentState state);
bool hasPendingSession(DocumentState state);
/// Open: a transmission was tried, and no query has released the sale since.
bool wasTransmitted(DocumentState state);
bool isDenied(DocumentState state);

/// What becomes of the cards charged for a sale whose closing a crash or a failure interrupted.
enum class CardFate {
    Confirm, ///< the sale was issued with them, itself or by the copy that replaced it
    Keep,    ///< its document may yet be issued: only the resumed closing can tell
    Undo,    ///< no document holds them
};
CardFate cardFate(DocumentState state);

// Of any stored sale.
/// Its stock, balance and cash are booked when it is released.
bool isBookable(DocumentState state);
/// The authority has settled it since a closing on this station wrote `before`: a protocol, a voiding or a
/// cancellation came, or the pass set it aside. Its settlement must then survive a later save of the closing.
bool isSettledSince(DocumentState before, DocumentState now);
/// What the contingency pass still has to do with a closed note: nothing, for most.
enum class PendingWork { Send, Void, CancelBySubstitution };
std::optional<PendingWork> pendingWork(DocumentState state);

/// How the cash summary of either mode counts a stored sale.
struct CashSummaryClass {
    enum Kind { Uncounted, PreSale, Cancelled, Voided, Counted } kind = Uncounted;
    /// Of a counted NFC-e: issued off line, and holding the authority's protocol.
    bool isOffline = false;
    bool isTransmitted = false;
};
/// Which of the two summaries counts: the NFC-e's, by what the authority recorded, or the SAT's, by the device's key.
enum class CashSummaryRule { Nfce, Sat };
/// For the NFC-e summary, a replaced first attempt counts nowhere, and a sale given up before it had a document, also
/// in doubt or after a denial, is cancelled. For the SAT summary, a sale without a key is a pre-sale.
CashSummaryClass cashSummaryClass(const Venda& header, CashSummaryRule rule);

/// The columns that `documentState`, the questions on a header beside it, `cashSummaryClass` and `saleLook` read, and
/// the key: a list that reads only these of its headers may still ask them all.
const std::vector<Picked<Venda>>& stateColumns();

/// For a query: the rows among which `pendingWork` finds `work`. They may be more: decide each by its state.
Where<Venda> mayHavePendingWork(PendingWork work);

// The history's filters and colours, as the shop has always read them.
/// No protocol of any kind came from the authority, outside the pre-sales.
Where<Venda> holdsNoProtocol();
/// Authorised, replaced by its off-line copy, and neither cancelled nor voided.
Where<Venda> awaitsSubstitution();
/// Off line, or a first attempt that an off-line copy replaced.
Where<Venda> ofContingency();
/// Marked cancelled with the authority's protocol of the cancellation, or of the voiding.
Where<Venda> cancelledAtAuthority();
Where<Venda> voidedAtAuthority();
/// Its cancellation was recorded, and gave back not all that it owes: see `devolucao`.
bool owesGiveBack(const Venda& header);
bool owes(const Venda& header, char16_t what);

/// For a query: the first attempt that the off-line copy numbered `copyNumber`, without its zeros, replaced.
Where<Venda> firstAttemptReplacedBy(const QString& copyNumber);
/// The VEN_NUMERO of the off-line copy that replaced a first attempt.
QString copyNumberOf(const Venda& firstAttempt);

/// For a query: the rows among which `documentState` finds `GivenUpInDoubt` and `GivenUpAuthorised`; and those among
/// which it finds `GivenUpAuthorised`.
Where<Venda> mayBeGivenUpInDoubt();
Where<Venda> mayBeGivenUpAuthorised();
/// For a query: off-line copies (type 9), whatever became of them since.
Where<Venda> wasIssuedOffline();

/// It holds the authority's protocol of authorisation, also once it was cancelled.
bool holdsAuthorisation(const Venda& header);

/// It holds a protocol of authorisation, also a denial's; of a cancellation; of a voiding. Each whatever the rest
/// of the row says, for the history's guards, which name the protocol that they find.
bool holdsProtocol(const Venda& header);
bool holdsCancellation(const Venda& header);
bool holdsVoiding(const Venda& header);

/// It has a key, and the authority gave it no protocol of authorisation.
bool isUntransmitted(const Venda& header);
/// Its document, which has a key, was cancelled or its number voided.
bool isWithdrawn(const Venda& header);

} // namespace data
