// What the sweep and the station that it watches agree on: the sale to make, and what the cashier says on the line.
#pragma once

#include "demo/names.h"
#include "platform/clock.h"
#include "platform/error.h"

#include <QElapsedTimer>

#include <atomic>
#include <optional>

namespace sweep {

/// It has a row in every table that the windows fill, and moves stock, the customer's balance and the cash.
namespace purchase {
inline const demo::Customer& customer = demo::cliente::ana;
inline const std::vector<demo::Product> items{demo::produto::arroz, demo::produto::camiseta};
} // namespace purchase

/// One way of making that sale; each scenario names one. The customer pays what cash, cheque and card leave in one
/// promissory note.
struct Purchase {
    QString name;
    /// Scanned in this order.
    std::vector<demo::Product> items = purchase::items;
    /// Sold after the items and cancelled before the payment: the document has none of it.
    std::optional<demo::Product> cancelledItem = {};
    /// Of the whole sale, typed on the payment screen.
    Currency discount = {}, surcharge = {};
    Currency cash = 20.00_brl;
    Currency chequeAtSight = {};
    /// Of the card, the part that a first card pays; a second pays the rest.
    Currency firstCard = {};
    /// Paid by a card in the shop's own card machine, typed on the payment screen of a sale in cash: the cashier
    /// names its operator, and the card library has no part in it.
    Currency posCard = {};
    /// The sale is this comanda of the back office, which F6 brings: a courtesy, which closes as it comes, on an
    /// account that does not take it. The comanda's items are the sale's, and it names no customer.
    QString courtesyComanda = {};
    /// Taken out of the drawer in cash, through the menu's withdrawal, before the sale.
    Currency withdrawal = {};
    /// Sold in a sale before this one, which the cashier cancels whole: it leaves no document and books nothing.
    std::optional<demo::Product> inCancelledSale = {};
    /// That sale went to the payment screen and back before it was cancelled.
    bool isCancelledAfterPayment = false;
    /// The station's clock at its first start.
    QTime opensAt = QTime(10, 0);
    /// Midnight passes just before the closing key. An NFC-e of the day before is refused then, and the cashier
    /// cancels the sale: no document, nothing booked. A CF-e is issued.
    bool closesAfterMidnight = false;
    /// The number that the cashier types in the PV/DAV lookup (F6), whose pre-sale holds the items and names the
    /// customer; the sweep's stage leaves it in the central database.
    std::optional<qint64> preSale = {};
    /// Or the comanda that the cashier types at F6, with "Comanda" on; its open order in the back office holds the
    /// items and names the customer.
    std::optional<QString> comanda = {};
    /// The purchase that the next customer makes once the restart and its passes are over, by the same road: another
    /// card sale, another comanda or PV (after asking for this one again, which must be refused), or another sale that
    /// the manager then cancels in the history too. None of its steps is a point.
    QString next = {};

    bool isFromPreSale() const { return preSale || comanda; }
    /// Its `next`, when it names one.
    const Purchase* nextSale() const;

    Currency total() const
    {
        Currency sum = surcharge - discount;
        for (const demo::Product& product : items)
            sum += product.price;
        return sum;
    }
    /// What the promissory note pays, and the customer's balance takes.
    Currency credit() const { return isCourtesy() ? Currency() : total() - cash - chequeAtSight - posCard; }
    bool isCourtesy() const { return !courtesyComanda.isEmpty(); }
    /// What the cashier sells and cancels, whose stock must not move.
    std::optional<demo::Product> unsold() const { return cancelledItem ? cancelledItem : inCancelledSale; }
};

inline const std::vector<Purchase>& purchases()
{
    static const std::vector<Purchase> all{
        {.name = u"plain"_s},
        {.name = u"cancelled-item"_s, .cancelledItem = demo::produto::feijao},
        // The payment screen takes one or the other.
        {.name = u"discount"_s, .discount = 2.40_brl},
        {.name = u"surcharge"_s, .surcharge = 0.50_brl},
        {.name = u"cheque"_s, .cash = {}, .chequeAtSight = 20.00_brl},
        {.name = u"withdrawal"_s, .withdrawal = 80.00_brl},
        {.name = u"cancelled-sale"_s, .inCancelledSale = demo::produto::feijao},
        {.name = u"sale-cancelled-at-payment"_s,
         .inCancelledSale = demo::produto::feijao,
         .isCancelledAfterPayment = true},
        {.name = u"across-midnight"_s, .opensAt = QTime(23, 45), .closesAfterMidnight = true},
        {.name = u"pos-card"_s, .posCard = 29.90_brl},
        // The back office's comanda 40 holds one juice.
        {.name = u"courtesy"_s, .items = {demo::produto::suco}, .cash = {}, .courtesyComanda = u"40"_s},
        {.name = u"presale"_s, .preSale = 310, .next = u"presale-again"_s},
        {.name = u"comanda"_s, .comanda = u"80"_s, .next = u"comanda-again"_s},
        // A ticket is printed for it and recorded in the back office's database.
        {.name = u"admission"_s,
         .items = {demo::produto::arroz, demo::produto::camiseta, demo::produto::ingresso},
         .next = u"cancelled-again"_s},
        // The plain sale, paid by card, after which the next customer pays by card too.
        {.name = u"card"_s, .next = u"card-again"_s},
        // The same, paid by two cards.
        {.name = u"two-cards"_s, .firstCard = 10.00_brl, .next = u"card-again"_s},
        // The plain sale, cancelled in the history, after which the next customer's sale is cancelled too.
        {.name = u"history"_s, .next = u"cancelled-again"_s},
        // The next customers'. Their item is none of the first sale's, by which the judge tells the sales apart.
        {.name = u"card-again"_s, .items = {demo::produto::feijao}, .cash = 2.00_brl},
        {.name = u"comanda-again"_s, .items = {demo::produto::feijao}, .cash = 2.00_brl, .comanda = u"81"_s},
        {.name = u"presale-again"_s, .items = {demo::produto::feijao}, .cash = 2.00_brl, .preSale = 311},
        {.name = u"cancelled-again"_s, .items = {demo::produto::feijao}, .cash = 2.00_brl},
    };
    return all;
}

inline const Purchase* Purchase::nextSale() const
{
    if (next.isEmpty())
        return nullptr;
    const auto found = std::ranges::find(purchases(), next, &Purchase::name);
    return found == purchases().end() ? nullptr : &*found;
}

/// The station's is in $ZOZ_SWEEP_PURCHASE, which the sweep sets; "plain" when it is not set.
inline const Purchase& purchaseNamed(const QString& name)
{
    const auto found = std::ranges::find(purchases(), name.isEmpty() ? u"plain"_s : name, &Purchase::name);
    if (found == purchases().end())
        throw platform::Error(u"There is no purchase "_s + name);
    return *found;
}
inline constexpr const char* purchaseVariable = "ZOZ_SWEEP_PURCHASE";

/// The pre-sale's own number, by which the central database keeps it.
inline constexpr qint64 preSaleKey = 10;
/// The back office's key of the comanda's open order.
inline constexpr qint64 comandaOrder = 80;
/// Those of the next customer's PV and comanda, staged beside the first.
inline constexpr qint64 nextPreSaleKey = 11;
inline constexpr qint64 nextComandaOrder = 90;

/// Set for the station when the manager cancels the sale in the history.
inline constexpr char cancelsVariable[] = "ZOZ_SWEEP_CANCELS";
/// Set when the authority's query service stays down, so that a second F9 can only leave the cancellation asked.
inline constexpr char queryDownVariable[] = "ZOZ_SWEEP_QUERY_DOWN";
/// What the manager does in the NFC-e history with the first attempt that an off-line copy replaced, when the sweep
/// says so: "voiding" it, or the "automatic" processing as the screen closes.
inline constexpr char settlesVariable[] = "ZOZ_SWEEP_SETTLES";

/// What the cashier says on the line before the next customer's sale, which the judge finds in the transcript.
inline const QString nextCustomerLine = u"*** the next customer"_s;

/// How far the cashier had got, which a person remembers when the screen goes dark.
struct Recollection {
    int itemsEntered = 0;
    bool hasPressedClose = false;
    bool hasConfirmedWithdrawal = false;
};

namespace remark {
/// The withdrawal comes next: the sale screen is not up yet.
inline constexpr std::string_view withdrawing = "withdrawing";
/// The withdrawal's Ok key comes next.
inline constexpr std::string_view confirming = "confirming";
/// The sale screen is up, and idle.
inline constexpr std::string_view ready = "ready";
/// The screen lists one more item.
inline constexpr std::string_view entered = "entered";
/// The closing key comes next.
inline constexpr std::string_view closing = "closing";
/// Something did not work: whatever is broken is to be repaired.
inline constexpr std::string_view stuck = "stuck";
/// The customer has left, and the contingency pass comes next.
inline constexpr std::string_view sold = "sold";
/// The manager is about to cancel the document, or to settle the first attempt, in the history.
inline constexpr std::string_view cancelling = "cancelling";
/// That pass has ended.
inline constexpr std::string_view passed = "passed";
} // namespace remark

/// Runs from ten in the morning, so that no sale straddles midnight, unless it is told to.
/// The station's and the stand-ins' one timeline: the day of the purchase from its opening on, as the watch runs, with
/// the leaps that the sweep makes.
class MorningClock : public platform::Clock {
public:
    explicit MorningClock(std::chrono::milliseconds later = {}, QTime opening = QTime(10, 0))
        : start_(DateTime(QDate(2027, 3, 5), opening)), skipped_(later.count())
    {
        watch_.start();
    }

    DateTime now() const override { return start_ + sinceOpening(); }
    std::chrono::minutes utcOffset() const override { return std::chrono::hours(-3); }
    std::chrono::milliseconds sinceOpening() const
    {
        return std::chrono::milliseconds(watch_.elapsed() + skipped_.load());
    }

    void leap(std::chrono::milliseconds span) { skipped_ += span.count(); }
    /// Moves on to just after the next midnight, unless that has passed.
    void passMidnight()
    {
        const DateTime midnight = DateTime(start_.date().addDays(1), QTime(0, 0, 30));
        if (now() < midnight)
            leap(std::chrono::duration_cast<std::chrono::milliseconds>(midnight - now()));
    }

private:
    DateTime start_;
    QElapsedTimer watch_;
    std::atomic<qint64> skipped_;
};

/// Where on the timeline, after the opening, the station's clock starts.
inline constexpr const char* clockVariable = "ZOZ_SWEEP_CLOCK";
/// Each start of the station comes a minute after the sweep's last word with the one before: a restart moves the
/// clock, but by less than the authority's windows of time.
inline constexpr std::chrono::minutes restartLeap(1);

} // namespace sweep
