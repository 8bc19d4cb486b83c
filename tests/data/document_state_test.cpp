/*
 * Checks how `documentState` reads a sale's header and what the functions on the resulting state
 * answer. `former` takes the same decisions straight from the columns and serves as the measure,
 * first for the rows of `written`, then for 32768 combinations of fifteen columns. Further tests
 * hold the database queries against the states, classify sales for the cash summary and show that
 * the columns of `stateColumns` suffice alone. Blank columns filled with spaces must not alter an
 * answer; `former` would read them as set, so such rows are left out where it is the measure.
 */
#include "checkout.h"
#include "data/sale/document_state.h"
#include "data/sale/sale_look.h"
#include "written_headers.h"

#include <bitset>
#include <set>

using namespace data;
using namespace written_headers;
using enum DocumentState;

namespace {

// What the program decided from these columns before they had a state, each as it was written.
namespace former {

bool wasFinished(const Venda& h)
{
    return h[VEN_VENDA_ENCERRADA] == u"S" || h[VEN_VENDA_CANCELADA] == u"S";
}
bool isBookable(const Venda& h)
{
    return h[VEN_VENDA_ENCERRADA] == u"S" && h[VEN_VENDA_CANCELADA] != u"S" && h[VEN_NR_CCF].isEmpty();
}
bool isOutcomeUnknown(const Venda& h)
{
    return h[VEN_ENVIO_INCERTO] == u"S";
}
bool awaitsQuery(const Venda& h)
{
    // The mark of an uncertain sending is not enough: without a transmission date the outcome is
    // unknown, yet no query is awaited.
    return isOutcomeUnknown(h) && !h[VEN_DT_TRANSMISSAO].isZero();
}
bool isDenied(const Venda& h)
{
    // `toInt` gives 0 for an empty or non-numeric column, and 0 is not in the list, so a row
    // without a status is not denied.
    return QList{110, 301, 302, 303}.contains(h[VEN_STATUS_NFCE].toInt());
}
bool isOfflineCopy(const Venda& h)
{
    return h[VEN_TPEMIS] == emissaoOffLine && !wasFinished(h);
}
bool hasPendingSession(const Venda& h)
{
    return h[VEN_SAT_NR_SESSAO] != 0 && !wasFinished(h);
}
/// `Tender::isFrozen` without the tender's own end.
bool isFrozen(const Venda& h)
{
    // A sale cancelled but never closed is not frozen by this unless it awaits a query, because a
    // pending session and an open copy both require an unfinished sale. `isCancelledWhileOpen`
    // takes such rows out of the comparisons with `mayChange`.
    return h[VEN_VENDA_ENCERRADA] == u"S" || hasPendingSession(h) || awaitsQuery(h) || isOfflineCopy(h);
}
/// The contingency pass's query and its stage's test.
std::optional<PendingWork> pendingWork(const Venda& h)
{
    // The note must be closed, not rejected, outside the series that begin with P, and without a
    // cancellation's or a voiding's protocol. Its own protocol settles it too, except when
    // `VEN_NR_CCF` is filled: a replaced note that turns out authorised still has to be cancelled.
    const bool unsettled = h[VEN_A06_CHCANC].isEmpty() && h[VEN_NR_PROTOCOLO_INUTILIZACAO].isEmpty() &&
                           (h[VEN_NR_PROTOCOLO].isEmpty() || !h[VEN_NR_CCF].isEmpty()) &&
                           h[VEN_VENDA_ENCERRADA] == u"S" && h[VEN_NOTA_REJEITADA] != u"S" &&
                           !h[VEN_SERIE].startsWith(u'P');
    // A closed note of normal emission with `VEN_NR_CCF` filled gives `Void` without a protocol
    // and `CancelBySubstitution` with one. An off-line note with both columns empty gives `Send`.
    // An off-line note with `VEN_NR_CCF` filled, or a normal one without it, matches neither and
    // ends with no work.
    const bool replaced = h[VEN_TPEMIS] == emissaoNormal && !h[VEN_NR_CCF].isEmpty();
    if (!unsettled)
        return std::nullopt;
    if (h[VEN_TPEMIS] == emissaoOffLine && h[VEN_NR_PROTOCOLO].isEmpty() && h[VEN_NR_CCF].isEmpty())
        return PendingWork::Send;
    if (replaced)
        return h[VEN_NR_PROTOCOLO].isEmpty() ? PendingWork::Void : PendingWork::CancelBySubstitution;
    return std::nullopt;
}
/// `keepFiscalOutcome`: what the database holds settles what the local files hold.
bool isSettledSince(const Venda& header, const Venda& stored)
{
    // Only a column blank in the local header and filled in the stored one is news; two different
    // protocols are not. The rejection mark below is not compared in this way: it counts even if
    // the local header already has it.
    const auto isNews = [&](auto column) { return header[column].isEmpty() && !stored[column].isEmpty(); };
    const bool isSettled = isNews(VEN_NR_PROTOCOLO) || isNews(VEN_NR_PROTOCOLO_INUTILIZACAO) ||
                           isNews(VEN_A06_CHCANC) || stored[VEN_NOTA_REJEITADA] == u"S";
    // Both sides must be finished. A sale still open locally is not settled by what the database
    // holds.
    return wasFinished(header) && wasFinished(stored) && isSettled;
}

} // namespace former

/// The one difference from those checks: a sale cancelled while still open, as the query of its open note or the
/// history's cancellation of a row never closed leaves it, changes no more, and is released at once.
bool isCancelledWhileOpen(const Venda& h)
{
    return h[VEN_VENDA_CANCELADA] == u"S" && h[VEN_VENDA_ENCERRADA] != u"S";
}

} // namespace

TEST(DocumentState, NamesEachCombinationThatTheProgramWrites)
{
    for (const Written& row : written) {
        EXPECT_EQ(documentState(row.columns.header()), row.state) << row.what;
        EXPECT_TRUE(isLeftByAWriter(row.columns.header())) << row.what;
    }
}

TEST(DocumentState, AnswersAsTheChecksThatItReplaced)
{
    for (const Written& row : written) {
        // The checks that it replaced read a column of spaces as set.
        if (row.columns.spaces)
            continue;
        const Venda header = row.columns.header();
        const DocumentState state = documentState(header);
        SCOPED_TRACE(row.what);
        EXPECT_EQ(isFinished(state), former::wasFinished(header));
        EXPECT_EQ(isCancelled(state), header[VEN_VENDA_CANCELADA] == u"S");
        EXPECT_EQ(hasPendingSession(state), former::hasPendingSession(header));
        EXPECT_EQ(isOfflineCopy(state), former::isOfflineCopy(header));
        EXPECT_EQ(isBookable(state), former::isBookable(header));
        EXPECT_EQ(pendingWork(state), former::pendingWork(header));
        // Cancelled rows make both sides false, so nothing is claimed about a protocol on them.
        // For the others, holding a protocol and being authorised must be the same thing.
        EXPECT_EQ(isAuthorised(state) && !isCancelled(state),
                  !header[VEN_NR_PROTOCOLO].isEmpty() && !isCancelled(state));
        if (!isCancelledWhileOpen(header)) {
            EXPECT_EQ(!mayChange(state), former::isFrozen(header));
        }
        // What is asked only of the sale in progress.
        if (!former::wasFinished(header)) {
            // A closed row can keep its mark of an uncertain sending, as the replaced first
            // attempt in the cash summary's cases does. The bare column and the state are
            // therefore compared only while the sale is unfinished.
            EXPECT_EQ(awaitsQuery(state), former::awaitsQuery(header));
            EXPECT_EQ(isOutcomeUnknown(state), former::isOutcomeUnknown(header));
            EXPECT_EQ(keepsNumber(state), former::isOutcomeUnknown(header) || former::isDenied(header));
            EXPECT_EQ(isDenied(state), former::isDenied(header));
            EXPECT_EQ(wasTransmitted(state), !header[VEN_DT_TRANSMISSAO].isZero());
        }
    }
}

/// The pass changes a released note only by adding to it: a protocol, a voiding, a cancellation, its mark.
bool mayFollow(const Columns& local, const Columns& stored)
{
    // A fact once recorded must still be there, so the only failing pair is true before and false
    // now. Kind, emission type and link must be equal instead, since the pass does not alter them.
    const auto keeps = [](bool before, bool now) { return !before || now; };
    return local.tipo == stored.tipo && local.tpEmis == stored.tpEmis && keeps(local.encerrada, stored.encerrada) &&
           keeps(local.cancelada, stored.cancelada) && keeps(local.protocolo, stored.protocolo) &&
           keeps(local.inutilizacao, stored.inutilizacao) && keeps(local.chCanc, stored.chCanc) &&
           local.link == stored.link && keeps(local.rejeitada, stored.rejeitada);
}

// Each row is built plain and again with `spaces` set, and both must answer alike. `hasKey`,
// `hasLink` and the others that take the header do not go through the state, so each has to treat
// spaces as blank itself.
TEST(DocumentState, ReadsAKeyALinkOrAProtocolOfSpacesAsBlank)
{
    for (const Written& row : written) {
        Columns spaced = row.columns;
        spaced.spaces = true;
        const Venda header = row.columns.header(), withSpaces = spaced.header();
        SCOPED_TRACE(row.what);
        EXPECT_EQ(documentState(withSpaces), row.state);
        EXPECT_EQ(hasKey(withSpaces), hasKey(header));
        EXPECT_EQ(hasLink(withSpaces), hasLink(header));
        EXPECT_EQ(wasReplacedByCopy(withSpaces), wasReplacedByCopy(header));
        EXPECT_EQ(isUntransmitted(withSpaces), isUntransmitted(header));
        EXPECT_EQ(isWithdrawn(withSpaces), isWithdrawn(header));
        for (const CashSummaryRule rule : {CashSummaryRule::Nfce, CashSummaryRule::Sat}) {
            const CashSummaryClass spacedClass = cashSummaryClass(withSpaces, rule),
                                   plain = cashSummaryClass(header, rule);
            EXPECT_EQ(spacedClass.kind, plain.kind) << int(rule);
            EXPECT_EQ(spacedClass.isOffline, plain.isOffline) << int(rule);
            EXPECT_EQ(spacedClass.isTransmitted, plain.isTransmitted) << int(rule);
        }
    }
}

// Cards are kept, neither undone nor confirmed, while a sending is unanswered, a device session is
// pending or an off-line copy is still open.
TEST(DocumentState, SaysWhatBecomesOfTheCardsOfAnInterruptedClosing)
{
    const std::pair<DocumentState, CardFate> cases[] = {
        {NoDocument, CardFate::Undo},     {Refused, CardFate::Undo},          {Denied, CardFate::Undo},
        {SaleCancelled, CardFate::Undo},  {InDoubt, CardFate::Keep},          {Unresolved, CardFate::Keep},
        {SessionPending, CardFate::Keep}, {OfflineCopy, CardFate::Keep},      {Authorised, CardFate::Confirm},
        {IssuedBySat, CardFate::Confirm}, {OfflineUnsent, CardFate::Confirm}, {Replaced, CardFate::Confirm},
        {Voided, CardFate::Confirm},
    };
    for (const auto& [state, fate] : cases)
        EXPECT_EQ(cardFate(state), fate) << int(state);
}

TEST(DocumentState, KeepsWhatThePassSettledWhileTheSaleWasLocal)
{
    // Every ordered pair of rows is tried, the first as the local file and the second as the
    // database. `mayFollow` drops pairs in which the database would have lost or altered
    // something.
    for (const Written& local : written) {
        for (const Written& stored : written) {
            if (local.columns.spaces || stored.columns.spaces || !mayFollow(local.columns, stored.columns))
                continue;
            const Venda before = local.columns.header(), now = stored.columns.header();
            EXPECT_EQ(isSettledSince(documentState(before), documentState(now)), former::isSettledSince(before, now))
                << local.what << " / " << stored.what;
        }
    }
}

// The width of the bitset and the number of combinations both follow from this: 15 bits give 32768
// headers, and one more column doubles the run. A column added here also needs its bit in
// `combination`, or each header is merely tested twice.
constexpr int decidingColumns = 15;
using Combination = std::bitset<decidingColumns>;

/// Each combination of the deciding columns, one bit each.
Columns combination(const Combination& on)
{
    // Designated initialisers must follow the order in which `Columns` declares its members, so
    // the bit numbers run out of sequence; only the pairing of bit and column matters. The value
    // 10, bits 1 and 3, gives an NFC-e closed with the off-line type and nothing else. A failure
    // prints it as 000000000001010, bit 0 on the right.
    return {.tipo = on[0] ? u"SAT"_s : u"NFCE"_s,
            .encerrada = on[1],
            .cancelada = on[2],
            .tpEmis = on[3] ? emissaoOffLine : emissaoNormal,
            .incerto = on[4],
            .transmitida = on[5],
            .status = on[6] ? u"110"_s : QString(),
            .rejeitada = on[7],
            .protocolo = on[8],
            .inutilizacao = on[11],
            .chCanc = on[12],
            .link = on[9],
            .sessao = on[10] ? 7 : 0,
            .serie = on[13] ? u"P"_s : u"001"_s,
            .devolucao = on[14] ? QString(devolucao::pedida) : QString()};
}

constexpr unsigned long combinations = 1UL << decidingColumns;

TEST(DocumentState, EveryCombinationHasOneWhoseEndIsTheColumns)
{
    // Whatever wrote the row, a state comes out, and whether the sale is over follows the two closing columns.
    for (unsigned long bits = 0; bits < combinations; ++bits) {
        const Combination on(bits);
        const Columns columns = combination(on);
        const Venda header = columns.header();
        const DocumentState state = documentState(header);
        EXPECT_EQ(isFinished(state), former::wasFinished(header)) << on;
        EXPECT_EQ(isCancelled(state), columns.cancelada) << on;
        EXPECT_EQ(hasPendingSession(state), former::hasPendingSession(header)) << on;
    }
}

TEST(DocumentState, EveryCombinationThatAWriterLeavesAnswersAsBefore)
{
    int checked = 0;
    for (unsigned long bits = 0; bits < combinations; ++bits) {
        const Combination on(bits);
        const Columns columns = combination(on);
        const Venda header = columns.header();
        // Combinations that no writer leaves are held only to the looser test above, which asks
        // whether the sale is finished, cancelled or in a pending session.
        if (!isLeftByAWriter(header))
            continue;
        ++checked;
        const DocumentState state = documentState(header);
        SCOPED_TRACE(on.to_string());
        EXPECT_EQ(isOfflineCopy(state), former::isOfflineCopy(header));
        EXPECT_EQ(isBookable(state), former::isBookable(header));
        if (!isCancelledWhileOpen(header)) {
            EXPECT_EQ(!mayChange(state), former::isFrozen(header));
        }
        // The pass lists no row cancelled or holding a cancellation's or a voiding's protocol (`mayHavePendingWork`),
        // whatever else it says; the state gives such a row no work at all.
        if (!columns.cancelada && !columns.inutilizacao && !columns.chCanc) {
            EXPECT_EQ(pendingWork(state), former::pendingWork(header));
        }
        if (!former::wasFinished(header)) {
            EXPECT_EQ(awaitsQuery(state), former::awaitsQuery(header));
            EXPECT_EQ(isOutcomeUnknown(state), former::isOutcomeUnknown(header));
            // A copy that the pass found denied, taken back to be issued again, is closed as it is.
            if (!isOfflineCopy(state)) {
                EXPECT_EQ(isDenied(state), former::isDenied(header));
            }
        }
    }
    // Guards against an empty run: if `isLeftByAWriter` turned down nearly everything, the loop
    // would skip its checks and still pass.
    EXPECT_GT(checked, 500);
}

class PassQuery : public Checkout {};

TEST_F(PassQuery, FindsEveryNoteThatHasWorkForThePass)
{
    // The query may list more, which the state then passes over; a note that it missed would never be settled.
    Transaction transaction = dm->begin();
    int number = 0;
    for (const Written& row : written) {
        transaction.insert(row.columns.header()
                               .set(VEN_CODIGO_EMPRESA, 1)
                               .set(VEN_CODIGO_ESTAB, u"01"_s)
                               .set(VEN_NUMERO, QString::number(++number))
                               .set(VEN_DT_EMISSAO, DateTime(2027, 3, 5)));
    }
    for (const PendingWork work : {PendingWork::Send, PendingWork::Void, PendingWork::CancelBySubstitution}) {
        const std::vector<Venda> found = transaction.select(mayHavePendingWork(work));
        for (const Written& row : written) {
            // A row counts as listed when some found note has its state and that state has this
            // work; the number is not compared. For a row without such work both sides are false,
            // so surplus rows in the result do no harm.
            const bool isListed = std::ranges::any_of(found, [&](const Venda& note) {
                return documentState(note) == row.state && pendingWork(row.state) == work;
            });
            EXPECT_EQ(isListed, pendingWork(row.state) == work) << row.what;
        }
    }
}

TEST_F(PassQuery, TheQueriesOfAStateListWhatTheStateSays)
{
    // The rows are inserted and queried in one open transaction, so the queries see them without a
    // commit. The expected sets come from the functions on state and header, the found ones from
    // the conditions of the same names without arguments.
    Transaction transaction = dm->begin();
    std::set<QString> cancelled, sat, givenUpAuthorised;
    int number = 0;
    for (const Written& row : written) {
        const QString key = QString::number(++number);
        const Venda header = row.columns.header();
        transaction.insert(
            Venda(header).set(VEN_CODIGO_EMPRESA, 1).set(VEN_CODIGO_ESTAB, u"01"_s).set(VEN_NUMERO, key));
        if (isCancelled(documentState(header)))
            cancelled.insert(key);
        if (isSatDocument(header))
            sat.insert(key);
        if (documentState(header) == GivenUpAuthorised)
            givenUpAuthorised.insert(key);
    }
    const auto numbers = [&](const Where<Venda>& where) {
        std::set<QString> found;
        for (const Venda& note : transaction.select(where))
            found.insert(note[VEN_NUMERO]);
        return found;
    };
    EXPECT_EQ(numbers(isCancelled()), cancelled);
    EXPECT_EQ(numbers(isSatDocument()), sat);
    // This query may list too much but must not miss a note, so a superset is enough. `includes`
    // needs sorted ranges, which `std::set` gives, and holds for an empty expected set, hence the
    // check that follows.
    EXPECT_TRUE(std::ranges::includes(numbers(mayBeGivenUpAuthorised()), givenUpAuthorised));
    EXPECT_FALSE(givenUpAuthorised.empty());
    // A row of neither kind, or of both, would put this sum off the number of written rows.
    EXPECT_EQ(numbers(isNfceDocument()).size() + sat.size(), std::size(written));
}

TEST(DocumentState, SaysHowTheCashSummaryCountsASale)
{
    using enum CashSummaryClass::Kind;
    // The cases also fix which fact wins. Series P01 makes a closed row a pre-sale despite its
    // `chCanc`. Of the two cancelled rows with a voiding's protocol, the one that has `chCanc` as
    // well is `Cancelled` and the other `Voided`. Where the last two values are left out, the sale
    // must be neither off line nor transmitted.
    const struct {
        const char* what;
        Columns columns;
        bool sat;
        CashSummaryClass::Kind kind;
        bool offline = false, transmitted = false;
    } cases[] = {
        {"authorised", {.encerrada = true, .protocolo = true}, false, Counted, false, true},
        {"off line, authorised late",
         {.encerrada = true, .tpEmis = emissaoOffLine, .protocolo = true},
         false,
         Counted,
         true,
         true},
        {"off line, not sent", {.encerrada = true, .tpEmis = emissaoOffLine}, false, Counted, true, false},
        {"pre-sale holding a cancellation key", {.encerrada = true, .chCanc = true, .serie = u"P01"_s}, false, PreSale},
        {"cancelled and voided", {.cancelada = true, .inutilizacao = true, .chCanc = true}, false, Cancelled},
        {"voided", {.encerrada = true, .cancelada = true, .inutilizacao = true, .link = true}, false, Voided},
        {"cancelled in doubt, keeping its number",
         {.encerrada = true, .cancelada = true, .incerto = true, .transmitida = true},
         false,
         Cancelled},
        {"cancelled after its denial", {.encerrada = true, .cancelada = true, .status = u"110"_s}, false, Cancelled},
        {"replaced first attempt", {.encerrada = true, .incerto = true, .link = true}, false, Uncounted},
        {"CF-e issued", {.tipo = u"SAT"_s, .encerrada = true}, true, Counted},
        {"CF-e cancelled", {.tipo = u"SAT"_s, .encerrada = true, .cancelada = true}, true, Cancelled},
    };
    for (const auto& c : cases) {
        Venda header = c.columns.header();
        // Under the Sat rule a CF-e without a key comes out as a pre-sale, so these cases need one
        // to reach the kind they expect.
        if (c.sat)
            header.set(VEN_A05_ID, u"CFe35270000000000000000000000000000000000001"_s);
        const CashSummaryClass counted = cashSummaryClass(header, c.sat ? CashSummaryRule::Sat : CashSummaryRule::Nfce);
        EXPECT_EQ(counted.kind, c.kind) << c.what;
        EXPECT_EQ(counted.isOffline, c.offline) << c.what;
        EXPECT_EQ(counted.isTransmitted, c.transmitted) << c.what;
    }
    // The same columns as the last case above, which with a key is `Cancelled`: the lack of a key
    // outweighs the cancellation.
    Venda withoutKey = Columns{.tipo = u"SAT"_s, .encerrada = true, .cancelada = true}.header();
    EXPECT_EQ(cashSummaryClass(withoutKey, CashSummaryRule::Sat).kind, PreSale)
        << "a CF-e sale without a key, even cancelled";
}

TEST(DocumentState, AListThatReadsTheStateColumnsAloneAsksAsTheWholeHeaderDoes)
{
    const auto stateAlone = [](const Venda& whole) {
        Venda read;
        // Copies the listed columns by position and leaves the others at their defaults, as a
        // query that picks only these would. If `documentState`, `cashSummaryClass` or `saleLook`
        // comes to read a column that `stateColumns` lacks, the comparison fails once a written
        // row fills it and the answer depends on it.
        for (const Picked<Venda>& column : stateColumns())
            read.setValue(column.position, whole.values()[column.position]);
        return read;
    };
    for (const Written& row : written) {
        for (const bool spaces : {false, true}) {
            Columns columns = row.columns;
            columns.spaces = spaces;
            const Venda whole = columns.header(), alone = stateAlone(whole);
            EXPECT_EQ(documentState(alone), documentState(whole)) << row.what;
            for (const CashSummaryRule rule : {CashSummaryRule::Nfce, CashSummaryRule::Sat}) {
                const CashSummaryClass a = cashSummaryClass(alone, rule), w = cashSummaryClass(whole, rule);
                EXPECT_TRUE(a.kind == w.kind && a.isOffline == w.isOffline && a.isTransmitted == w.isTransmitted)
                    << row.what;
            }
            for (const SaleList list :
                 {SaleList::NfceHistory, SaleList::SatHistory, SaleList::NfceSummary, SaleList::SatSummary})
                EXPECT_EQ(int(saleLook(alone, list)), int(saleLook(whole, list))) << row.what;
        }
    }
}
