// The changes of a sale's fiscal document, one named function each: the only writers of the columns that
// `documentState` reads. Each checks that the state that the header is in may lead where the change goes, and then
// writes that change's columns; a header already where the change leads is left as it is, so that a retry writes
// nothing twice. What else a caller stores beside them (the export mark, a reason, the XML's path) stays the caller's.
#pragma once

#include "data/sale/document_state.h"

#include <functional>

namespace data {

class TDM;
class Transaction;

/// A change that the state of the row does not allow. Nothing was written.
class StateRefusal : public platform::Error {
public:
    StateRefusal(const char* change, const Venda& header, DocumentState state);
    const char* change;
    DocumentState state;
};

/// The state's name, as the code spells it, for the logs.
QString stateName(DocumentState state);

namespace changes {

// The sale in progress, on its way to a document.
/// A new sale: no document yet, to be issued in the normal emission.
Venda& begun(Venda& header);
/// The closing starts: the sale is no longer given up, whatever an older version left.
Venda& readied(Venda& header);
/// The document is stored before it leaves: in doubt until its answer when `awaitsAnswer`, with the time of its first
/// transmission.
Venda& sent(Venda& header, bool awaitsAnswer, DateTime day, DateTime timeOfDay);
/// An answer that settles the send without a document of its own: a rejection, or a number that is another's.
Venda& doubtCleared(Venda& header);
/// A query settled nothing: the sale may change again.
Venda& unsettled(Venda& header);
/// The authority authorised it, and the sale is closed.
Venda& authorised(Venda& header, const QString& protocol, int cStat);
/// The authority denied the use of its number.
Venda& denied(Venda& header, int cStat);
/// The sale closes with its document: the off-line copy, or the one whose authorisation is recorded next.
Venda& documentClosed(Venda& header, int cStat);
/// A send without an answer: the first attempt, closed and linked to its copy, and the copy, open under `number`.
struct Replacement {
    Venda firstAttempt, copy;
};
Replacement replacedByCopy(const Venda& header, const QString& number);
/// The closing, or the history, takes a closed note back as the sale in progress to issue it again.
Venda& reopened(Venda& header);
/// A resumed first attempt whose off-line copy goes before it closed: open again as it was sent, for a query.
Venda& copyDropped(Venda& header);

// The CF-e.
Venda& satSessionOpened(Venda& header, int session);
Venda& satSessionDropped(Venda& header);
Venda& issuedBySat(Venda& header);

// Giving a sale up, cancelling, voiding.
/// Given up before it had a document, under `series`: its own when it keeps its number, or else that of
/// `seriesOfCancelled`. Without a series it keeps its own.
Venda& givenUp(Venda& header, const std::optional<QString>& series = {});
/// The series that a sale given up takes, "P", "P1"..., by the sales that hold its number.
QString seriesOfCancelled(Transaction& transaction, const Venda& header);
/// A CF-e that the device never issued, or a number's twin, cancelled in the history.
Venda& cancelledWithoutDocument(Venda& header);
/// The authority's cancellation of the document, its event or what a query found. An NFC-e's settles its send.
Venda& cancelled(Venda& header, const QString& protocol, int cStat, const QString& xml);
/// The authority voided its number.
Venda& voided(Venda& header, const QString& protocol, int cStat, const QString& xml);
/// A protocol that the operator typed, of a voiding or of a cancellation.
enum class Typed { Voiding, Cancellation };
Venda& typedProtocol(Venda& header, Typed kind, const QString& protocol);
/// A note that holds a cancellation's or a voiding's protocol is marked cancelled.
Venda& markedAtAuthority(Venda& header);

// The history's cancellation and what it owes.
/// Noted before the event leaves, so that a crash after it still finds the cancellation to record.
Venda& cancellationAsked(Venda& header);
/// A query settled the cancellation asked: the note stands authorised, or its cancellation is recorded.
Venda& askWithdrawn(Venda& header);
Venda& satCancellationAsked(Venda& header, int session);
Venda& satAskForgotten(Venda& header);
/// The cancellation recorded owes back what `owed` lists (see `devolucao`).
Venda& owesBack(Venda& header, const QString& owed);
Venda& givenBack(Venda& header, char16_t what);

// The contingency pass.
Venda& setAside(Venda& header, int denial = 0);
/// The pass settled the note while its sale still lay in the local files: the header takes what `stored`, its row in
/// the database, holds of that settlement, which a later save of the closing must not undo.
Venda& settledMeanwhile(Venda& header, const Venda& stored);

// The repairs of the history.
/// The placeholder of a number that no sale holds, with its key: closed, to be voided or cancelled like any note.
Venda& numberGenerated(Venda& header, const QString& key);
/// The placeholder protocol "999999999999999" taken back: the note is as before its voiding or cancellation, but for
/// the booking of a released sale, which that gave back and which stays given back.
Venda& provisionalRemoved(Venda& header);
/// A sale given up under "P" goes back to the register's series, closed.
Venda& seriesRestored(Venda& header, const QString& series);
/// A corrected number forgets the document and its protocols.
Venda& numberForgotten(Venda& header);

} // namespace changes

/// Runs `change` on the stored row that has `row`'s key: locks it, reads it again and writes what the change set, in
/// `transaction`. The row as it now stands; none when it is gone.
std::optional<Venda> changeStored(Transaction& transaction, const Venda& row,
                                  const std::function<void(Venda&)>& change);
/// The same in a transaction of its own, committed.
std::optional<Venda> changeStored(TDM& dm, const Venda& row, const std::function<void(Venda&)>& change);

} // namespace data
