/*
 * Checks the functions of `changes` that move a sale's header from one `DocumentState` to another.
 * A table pairs each change with the states it may lead to, and the first test applies it to every
 * row of `written`, accepting a refusal, no effect or an allowed state. Later tests fix the exact
 * end of single roads, the splitting of an unanswered note into first attempt and copy, and the
 * keeping of a recorded protocol. The last one goes through `changeStored` to the database, where
 * the stored row decides and not the caller's copy.
 */
#include "checkout.h"
#include "data/sale/document_changes.h"
#include "written_headers.h"

using namespace data;
using namespace written_headers;
using enum DocumentState;

namespace {

const DateTime day(2027, 3, 5);
const DateTime timeOfDay = DateTime(2027, 3, 5, 10, 11, 12).timeOnly();
const QString protocol = u"135270000000009"_s;

// One entry of the table below. `name` labels a failure and is also the key by which `named` finds
// the entry, so two entries must not share one: the search stops at the first match.
struct NamedChange {
    const char* name;
    std::function<void(Venda&)> apply;
    /// Where it may lead, when it changes anything.
    std::function<bool(DocumentState)> leadsTo;
    /// From where its result stands as it is; from elsewhere the same save goes on with another change.
    std::function<bool(DocumentState)> standsFrom = [](DocumentState) { return true; };
};

bool anywhere(DocumentState)
{
    return true;
}

// Turns a list of states into a predicate, so that an entry can name its allowed ends in place.
// `oneOf<Refused, Closed>` fits `leadsTo` as it stands, and inside a lambda it can be called
// directly.
template <DocumentState... states>
bool oneOf(DocumentState state)
{
    return ((state == states) || ...);
}

// A change that takes the header alone is stored as it is. One with further arguments, or with an
// optional one such as `givenUp` and `setAside`, is wrapped in a lambda with fixed values, since
// `apply` passes nothing but the header. One function may therefore have several entries, as
// `sent` has for true and false, each with its own ends.
const NamedChange everyChange[] = {
    {"begun", changes::begun, oneOf<NoDocument>},
    {"readied", changes::readied, [](DocumentState s) { return !isCancelled(s); }},
    {"sent", [](Venda& h) { changes::sent(h, true, day, timeOfDay); }, oneOf<InDoubt>},
    {"sent, not to be sent", [](Venda& h) { changes::sent(h, false, day, timeOfDay); }, oneOf<Refused, Closed>},
    {"doubtCleared", changes::doubtCleared, [](DocumentState s) { return !isOutcomeUnknown(s); }},
    {"unsettled", changes::unsettled, oneOf<NoDocument, Unresolved, Denied>},
    {"authorised", [](Venda& h) { changes::authorised(h, protocol, 100); },
     [](DocumentState s) { return isAuthorised(s) || oneOf<GivenUpAuthorised, Rejected, ReplacedSetAside>(s); }},
    {"denied", [](Venda& h) { changes::denied(h, 302); }, anywhere},
    // A note in doubt is closed with its document just before the authorisation is recorded.
    {"documentClosed", [](Venda& h) { changes::documentClosed(h, 0); }, [](DocumentState s) { return isFinished(s); },
     [](DocumentState s) { return !isOutcomeUnknown(s); }},
    {"documentClosed, then authorised",
     [](Venda& h) { changes::authorised(changes::documentClosed(h, 100), protocol, 100); },
     [](DocumentState s) { return isAuthorised(s) || oneOf<GivenUpAuthorised, Rejected, ReplacedSetAside>(s); }},
    {"reopened", changes::reopened, [](DocumentState s) { return !isFinished(s); }},
    {"copyDropped", changes::copyDropped, oneOf<InDoubt, Unresolved, Refused, NoDocument, Denied, DeniedOnSending>},
    {"satSessionOpened", [](Venda& h) { changes::satSessionOpened(h, 4300); }, oneOf<SessionPending>},
    {"satSessionDropped", changes::satSessionDropped, oneOf<NoDocument>},
    {"issuedBySat", changes::issuedBySat, oneOf<IssuedBySat>},
    {"givenUp", [](Venda& h) { changes::givenUp(h); }, [](DocumentState s) { return isCancelled(s); }},
    {"givenUp under P", [](Venda& h) { changes::givenUp(h, u"P"_s); }, oneOf<SaleCancelled>},
    {"cancelledWithoutDocument", changes::cancelledWithoutDocument, [](DocumentState s) { return isCancelled(s); }},
    {"cancelled", [](Venda& h) { changes::cancelled(h, protocol, 135, u"<xml/>"_s); }, oneOf<Cancelled>},
    {"voided", [](Venda& h) { changes::voided(h, protocol, 102, u"<xml/>"_s); }, oneOf<Voided>},
    {"typed voiding", [](Venda& h) { changes::typedProtocol(h, changes::Typed::Voiding, protocol); }, oneOf<Voided>},
    {"typed cancellation", [](Venda& h) { changes::typedProtocol(h, changes::Typed::Cancellation, protocol); },
     oneOf<Cancelled>},
    {"markedAtAuthority", changes::markedAtAuthority, oneOf<Cancelled, Voided>},
    {"cancellationAsked", changes::cancellationAsked,
     oneOf<CancellationAsked, ReplacedAuthorised, GivenUpAuthorised, Rejected, ReplacedSetAside>},
    {"askWithdrawn", changes::askWithdrawn, [](DocumentState s) { return s != CancellationAsked; }},
    {"satCancellationAsked", [](Venda& h) { changes::satCancellationAsked(h, 4301); }, oneOf<SatCancellationAsked>},
    {"satAskForgotten", changes::satAskForgotten, oneOf<IssuedBySat>},
    {"owesBack", [](Venda& h) { changes::owesBack(h, u"CI"_s); }, [](DocumentState s) { return isCancelled(s); }},
    {"givenBack", [](Venda& h) { changes::givenBack(h, devolucao::caixa); },
     [](DocumentState s) { return isCancelled(s); }},
    {"setAside", [](Venda& h) { changes::setAside(h); }, oneOf<Rejected, ReplacedSetAside>},
    {"setAside, denied", [](Venda& h) { changes::setAside(h, 302); }, oneOf<Rejected, ReplacedSetAside>},
    {"numberGenerated", [](Venda& h) { changes::numberGenerated(h, placeholderKey); }, oneOf<Closed>},
    {"provisionalRemoved", changes::provisionalRemoved, [](DocumentState s) { return !isCancelled(s); }},
    {"seriesRestored", [](Venda& h) { changes::seriesRestored(h, u"001"_s); }, oneOf<Closed>},
    {"numberForgotten", changes::numberForgotten, [](DocumentState s) { return !isAuthorised(s); }},
};

// Finds a row by its whole `what` text. An unknown text throws, so a renamed row makes the test
// that asks for it fail instead of letting it run on some other row.
const Written& writtenRow(std::string_view what)
{
    const auto row = std::ranges::find_if(written, [&](const Written& w) { return what == w.what; });
    if (row == std::end(written))
        throw std::invalid_argument(std::string(what));
    return *row;
}

const NamedChange& named(std::string_view name)
{
    const auto change = std::ranges::find_if(everyChange, [&](const NamedChange& c) { return name == c.name; });
    if (change == std::end(everyChange))
        throw std::invalid_argument(std::string(name));
    return *change;
}

} // namespace

TEST(DocumentChanges, EachLeadsWhereItIsNamedOrRefusesAndWritesNothing)
{
    for (const NamedChange& change : everyChange) {
        for (const Written& row : written) {
            SCOPED_TRACE(std::string(change.name) + " / " + row.what);
            const Venda before = row.columns.header();
            Venda header = before;
            try {
                change.apply(header);
            } catch (const StateRefusal& refusal) {
                // A refusal has to come before the first write, or the caller would be left with a
                // half-changed header. It must also carry the state in which the row was found,
                // not one reached on the way.
                EXPECT_EQ(header, before);
                EXPECT_EQ(refusal.state, row.state);
                continue;
            }
            // A change may also find nothing to do. The row then stays in its own state, which
            // `leadsTo` need not contain, so the checks below are skipped.
            if (header == before)
                continue;
            EXPECT_TRUE(change.leadsTo(documentState(header))) << stateName(documentState(header));
            // Only `documentClosed` narrows `standsFrom`. From a row whose outcome is unknown its
            // result must still be an allowed state, but need not be a combination that a writer
            // leaves, because the authorisation follows in the same save.
            if (change.standsFrom(row.state)) {
                EXPECT_TRUE(isLeftByAWriter(header)) << stateName(documentState(header));
            }
            // A retry finds the row where the change led, and writes nothing twice.
            Venda again = header;
            try {
                change.apply(again);
            } catch (const StateRefusal&) {
            }
            EXPECT_EQ(again, header);
        }
    }
}

// Where the test above accepts any state of a set, this one fixes the single end of each road.
// `reopened`, for instance, may there lead to any unfinished state; here an authorised note must
// become `Refused` and a rejected copy `OfflineCopy`.
TEST(DocumentChanges, TheRoadsOfASaleAreAllowed)
{
    const struct {
        const char* from;
        const char* change;
        DocumentState to;
    } roads[] = {
        {"new NFC-e", "sent", InDoubt},
        {"sent, no answer yet", "authorised", Authorised},
        {"sent, no answer yet", "documentClosed, then authorised", Authorised},
        {"rejected at sending", "unsettled", NoDocument},
        {"sent, no answer yet", "unsettled", Unresolved},
        {"denied at sending", "unsettled", Denied},
        {"sent, no answer yet", "doubtCleared", Refused},
        {"its open off-line copy", "documentClosed", OfflineUnsent},
        {"the copy, closed", "authorised", AuthorisedLate},
        {"the copy, closed", "setAside, denied", Rejected},
        {"the copy, rejected by the pass", "reopened", OfflineCopy},
        {"authorised", "reopened", Refused},
        {"first attempt, replaced", "voided", Voided},
        {"first attempt, replaced", "authorised", ReplacedAuthorised},
        {"first attempt, replaced", "setAside", ReplacedSetAside},
        {"first attempt, replaced", "copyDropped", InDoubt},
        {"first attempt, found authorised", "cancelled", Cancelled},
        {"new NFC-e", "givenUp under P", SaleCancelled},
        {"a query that settled nothing", "givenUp", GivenUpInDoubt},
        {"its open off-line copy", "givenUp under P", SaleCancelled},
        {"cancelled in doubt, keeping its number", "authorised", GivenUpAuthorised},
        {"cancelled in doubt, keeping its number", "voided", Voided},
        {"cancelled in doubt, and a query found it authorised", "cancellationAsked", GivenUpAuthorised},
        {"cancelled in doubt, and a query found it authorised", "cancelled", Cancelled},
        {"authorised", "cancellationAsked", CancellationAsked},
        {"authorised, its cancellation asked in the history", "askWithdrawn", Authorised},
        {"authorised, its cancellation asked in the history", "cancelled", Cancelled},
        {"authorised", "typed cancellation", Cancelled},
        {"first attempt, replaced", "typed voiding", Voided},
        {"cancelled in the history, its cash and tickets owed", "givenBack", Cancelled},
        {"new CF-e", "satSessionOpened", SessionPending},
        {"sent to the device", "issuedBySat", IssuedBySat},
        {"sent to the device", "satSessionDropped", NoDocument},
        {"new CF-e", "cancelledWithoutDocument", SaleCancelled},
        {"issued by the device", "cancelledWithoutDocument", SaleCancelled},
        {"issued by the device", "satCancellationAsked", SatCancellationAsked},
        {"its cancellation sent to the device", "satAskForgotten", IssuedBySat},
        {"its cancellation sent to the device", "cancelled", Cancelled},
        {"new NFC-e", "numberGenerated", Closed},
        {"placeholder of a generated number", "voided", Voided},
        {"placeholder of a generated number", "authorised", Authorised},
        {"pre-NFC-e cancelled", "seriesRestored", Closed},
        {"first attempt, voided", "provisionalRemoved", Replaced},
        {"rejected at sending", "numberForgotten", Refused},
    };
    for (const auto& road : roads) {
        Venda header = writtenRow(road.from).columns.header();
        SCOPED_TRACE(std::string(road.from) + " / " + road.change);
        // An unknown change name throws inside the macro and fails this road alone, whereas an
        // unknown row name above leaves the loop and ends the test.
        EXPECT_NO_THROW(named(road.change).apply(header));
        EXPECT_EQ(documentState(header), road.to);
        // `standsFrom` excuses no road here. A note in doubt therefore appears with the entry that
        // closes and authorises it in one go, not with `documentClosed` alone.
        EXPECT_TRUE(isLeftByAWriter(header));
    }
}

TEST(DocumentChanges, ASendWithoutAnAnswerClosesTheFirstAttemptAndOpensItsCopy)
{
    for (const char* from : {"sent, no answer yet", "a query that settled nothing"}) {
        // One header goes in and two come out. With 000123 as the note's number and 000124 given,
        // the first attempt must name 000124 as its copy and the copy must bear that number
        // itself, or the two could not be matched later.
        const changes::Replacement replacement =
            changes::replacedByCopy(writtenRow(from).columns.header().set(VEN_NUMERO, u"000123"_s), u"000124"_s);
        EXPECT_EQ(documentState(replacement.firstAttempt), Replaced) << from;
        EXPECT_EQ(copyNumberOf(replacement.firstAttempt), u"000124") << from;
        EXPECT_EQ(documentState(replacement.copy), OfflineCopy) << from;
        EXPECT_EQ(replacement.copy[VEN_NUMERO], u"000124") << from;
    }
    // A settled note, one already replaced, a copy itself and a CF-e are refused, so none of them
    // gets a further copy.
    for (const char* from : {"authorised", "first attempt, replaced", "its open off-line copy", "new CF-e"})
        EXPECT_THROW(changes::replacedByCopy(writtenRow(from).columns.header(), u"000124"_s), StateRefusal) << from;
}

TEST(DocumentChanges, ARecordOfTheAuthorityIsKeptAndNeverOverwritten)
{
    // The protocol is captured by value because the returned function is kept in `cases` and
    // called later, when the temporary string passed in here is gone.
    const auto cancelledUnder = [](const QString& p) { return [p](Venda& h) { changes::cancelled(h, p, 135, {}); }; };
    const auto voidedUnder = [](const QString& p) { return [p](Venda& h) { changes::voided(h, p, 102, {}); }; };
    // `again` repeats the protocol on record and must pass without effect; `other` brings a
    // different one and must be refused. Two of the repeated protocols have a space at one end:
    // they must still count as the same, and must not replace the recorded text, since the whole
    // header is compared.
    const struct {
        const char* from;
        std::function<void(Venda&)> again, other;
    } cases[] = {
        {"first attempt, cancelled by substitution", cancelledUnder(u"135270000000003 "_s), cancelledUnder(protocol)},
        {"in doubt, and a query found it cancelled", cancelledUnder(u"135270000000003"_s), cancelledUnder(protocol)},
        {"cancelled by the device, its cash owed", cancelledUnder(u"135270000000003"_s), cancelledUnder(protocol)},
        {"first attempt, voided", voidedUnder(u" 135270000000002"_s), voidedUnder(protocol)},
    };
    for (const auto& c : cases) {
        const Venda before = writtenRow(c.from).columns.header();
        Venda header = before;
        EXPECT_NO_THROW(c.again(header)) << c.from;
        EXPECT_EQ(header, before) << c.from;
        EXPECT_THROW(c.other(header), StateRefusal) << c.from;
        EXPECT_EQ(header, before) << c.from;
    }
}

class StoredChange : public Checkout {
protected:
    // Inserts a written row under fixed identifying values and returns the header as inserted.
    // That header does not follow later changes of the stored row; the tests use it as an old
    // listing and to find the row again.
    Venda storedRow(const char* what)
    {
        Venda row = writtenRow(what)
                        .columns.header()
                        .set(VEN_CODIGO_EMPRESA, 1)
                        .set(VEN_CODIGO_ESTAB, u"01"_s)
                        .set(VEN_NUMERO, u"000123"_s)
                        .set(VEN_DT_EMISSAO, day)
                        .set(VEN_IDENTIFICADOR, u"{A1}"_s);
        dm->write([&](Transaction& t) { t.insert(row); });
        return row;
    }
    Venda stored(const Venda& row) { return *dm->read().find(row.sameKey()); }
};

TEST_F(StoredChange, ChangesTheRowAsItStandsAndNothingWhenItsTransactionFails)
{
    const Venda listed = storedRow("authorised");
    // Another writer asked the cancellation since the row was listed: the change sees it.
    changeStored(*dm, listed, changes::cancellationAsked);
    EXPECT_EQ(documentState(stored(listed)), CancellationAsked);
    EXPECT_EQ(changeStored(*dm, listed, changes::askWithdrawn).value()[VEN_DEVOLUCAO], QString());

    // Here the change joins a transaction that is already open. It succeeds, and then the error
    // leaves the lambda: `write` must pass the error on and undo the update. Had the update
    // stayed, the read below would give `Cancelled` instead of `Authorised`.
    EXPECT_THROW(dm->write([&](Transaction& t) {
        changeStored(t, listed, [](Venda& row) { changes::cancelled(row, protocol, 135, {}); });
        throw platform::Error(u"falhou"_s);
    }),
                 platform::Error);
    EXPECT_EQ(documentState(stored(listed)), Authorised);

    changeStored(*dm, listed, [](Venda& row) { changes::cancelled(row, protocol, 135, {}); });
    // By `listed` alone this would be allowed, since an authorised note can be reopened. The
    // refusal shows that the state is taken from the stored row, which the call above has
    // cancelled.
    EXPECT_THROW(changeStored(*dm, listed, changes::reopened), StateRefusal);
    EXPECT_THROW(changeStored(*dm, listed, [](Venda& row) { changes::voided(row, protocol, 102, {}); }), StateRefusal);
    EXPECT_EQ(documentState(stored(listed)), Cancelled);
    // The state alone might not tell whether the refused voiding had left its protocol behind, so
    // the column is read as well.
    EXPECT_EQ(stored(listed)[VEN_NR_PROTOCOLO_INUTILIZACAO], QString());
}
