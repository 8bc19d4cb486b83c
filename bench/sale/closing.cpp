/*
 * Repeats cash sales and follows each from the closing key through the receipt, the return of the
 * sale window, the next F5 and three more items. Each round therefore ends with the next sale
 * already begun, and the following round only fills it up. The printer's handler leaves the time
 * of its latest bytes in a shared variable, from which the closing time is taken. Sync counts read
 * at the same borders split the disk work between closing, opening, items and release. The slow
 * rounds come last and are kept apart from the others.
 */
#include "closing.h"

#include "counter.h"
#include "data/tdmxml.h"
#include "figures/figures.h"
#include "floor.h"
#include "sale/payment/payment_screen.h"
#include "syncs/syncs.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

/// What one way from the closing key to the next sale's third item took.
struct Ways {
    std::vector<double> closings, untilIdle, ready, ready3;
    std::vector<double> syncsPerSale, syncsPerRelease;
    /// Of `syncsPerSale`: until the sale window is back, in the next sale's F5, and in its three items.
    std::vector<double> syncsOfClosing, syncsOfOpening, syncsOfItems;
};

constexpr std::chrono::milliseconds slowSync{8};

} // namespace

double measureClosings(Counter& counter, Floor& floor)
{
    // The last few on a disk whose every sync takes `slowSync` longer.
    constexpr int sales = 21, slowSales = 5, items = 20, nextItems = 3;

    // The handler overwrites this at every delivery, so what stays is the time of the last one. It
    // is atomic so that the handler may run on another thread than the loop that reads it.
    std::atomic<Clock::time_point> lastByte;
    servers::Device printer(servers::Device::Link::Tcp, [&](const QByteArray&) {
        lastByte = Clock::now();
        return QByteArray();
    });
    counter.g.config.PosPrinterPorta = printer.portName();
    const authority::Authority& authority = counter.standIns.authority;
    // From here on, syncs of the release's thread are counted under `apart` and the rest under
    // `others`, so this must come before the first count.
    syncs::countApart(data::releaseThreadName);

    Ways ways, slowWays;
    std::vector<double> floors, syncFloors;
    counter.startSale();
    for (int round = 0; round < sales + slowSales; ++round) {
        // Rounds 0 to 20 are the normal ones, 21 to 25 the slow ones.
        const bool isSlow = round >= sales;
        Ways& way = isSlow ? slowWays : ways;
        if (isSlow)
            syncs::setDelay(slowSync);
        // The next sale's first items came in with the previous closing.
        for (int item = round == 0 ? 0 : nextItems; item < items; ++item) {
            // Round 0 enters products 0 to 19 and ends by entering 20 to 22; round 1 goes on with
            // 23 to 39. The same formula in both loops keeps the sales at 20 items each, without
            // repeating a product number.
            counter.cashier.enter(demo::produto::generated(round * items + item).barcode);
            if (!isSlow)
                floors.push_back(floor.milliseconds());
        }
        // Or the drawer would soon be too full for another sale.
        counter.g.DMXML.moveCash({}, counter.g.DMXML.moveCash());
        counter.cashier.press(Qt::Key_F12);
        counter.cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        // The amount paid is the total shown, without its thousands dots: "1.234,56" is typed as
        // "1234,56".
        counter.cashier.type(counter.cashier.text(u"dbedt_TotalVenda"_s).remove(u'.'));

        const syncs::Count before = syncs::counted();
        const auto handledBefore = authority.handlingTime();
        const auto pressed = Clock::now();
        counter.cashier.press(Qt::Key_F12);
        counter.cashier.expectWindow<sale::Tfrm_Venda>();
        // The authority's time is taken off by moving the start later. If it worked for 30 ms and
        // the last byte came 100 ms after the key, the closing counts as 70 ms.
        const auto start = pressed + (authority.handlingTime() - handledBefore);
        way.untilIdle.push_back(Milliseconds(Clock::now() - start).count());
        // One live document is expected for each round so far, so none may exist before the first
        // round.
        if (printer.take().isEmpty() || std::ssize(authority.liveDocuments()) != round + 1)
            qFatal("A sale was not authorised and printed.");
        way.closings.push_back(Milliseconds(lastByte.load() - start).count());

        const syncs::Count closed = syncs::counted();
        counter.startSale();
        const syncs::Count opened = syncs::counted();
        for (int item = 0; item < nextItems; ++item) {
            counter.cashier.type(demo::produto::generated((round + 1) * items + item).barcode);
            // The key's own time is not used; the call is made because it returns only after the
            // item is handled and painted, when the clock is read.
            counter.millisecondsOfKey(Qt::Key_Return);
            if (item == 0)
                way.ready.push_back(Milliseconds(Clock::now() - start).count());
        }
        way.ready3.push_back(Milliseconds(Clock::now() - start).count());
        const syncs::Count ready = syncs::counted();
        // The release must be over before its syncs are read, or some could be missed. It is
        // awaited only after `ready3` and the `ready` count are taken, so the wait is in neither.
        counter.g.DMXML.finishRelease();
        way.syncsPerSale.push_back(static_cast<double>((ready - before).others));
        way.syncsOfClosing.push_back(static_cast<double>((closed - before).others));
        way.syncsOfOpening.push_back(static_cast<double>((opened - closed).others));
        way.syncsOfItems.push_back(static_cast<double>((ready - opened).others));
        way.syncsPerRelease.push_back(static_cast<double>((syncs::counted() - before).apart));
        if (!isSlow)
            syncFloors.push_back(floor.syncMilliseconds());
    }
    // The last round left a sale open with three items. It is cancelled, and the delay removed, so
    // that the next measurement can begin with its own F5 on a normal disk.
    syncs::setDelay({});
    counter.cancelSale();
    if (figures::median(ways.syncsPerSale) == 0)
        qFatal("No sync was counted: the counting library does not stand before the C library.");

    const double floorMs = figures::median(floors), syncFloor = figures::median(syncFloors);
    const double closing = figures::median(ways.closings);
    figures::print("close_ms", closing);
    figures::print("close_until_idle_ms", figures::median(ways.untilIdle));
    figures::print("close_over_floor", closing / floorMs);
    figures::print("ready_ms", figures::median(ways.ready));
    figures::print("ready_over_floor", figures::median(ways.ready) / floorMs);
    figures::print("sync_floor_ms", syncFloor);
    figures::print("ready3_ms", figures::median(ways.ready3));
    figures::print("ready3_over_sync_floor", figures::median(ways.ready3) / syncFloor);
    figures::print("syncs_per_sale", figures::median(ways.syncsPerSale));
    figures::print("syncs_per_release", figures::median(ways.syncsPerRelease));
    figures::print("syncs_of_closing", figures::median(ways.syncsOfClosing));
    figures::print("syncs_of_opening", figures::median(ways.syncsOfOpening));
    figures::print("syncs_of_three_items", figures::median(ways.syncsOfItems));
    figures::print("close_slow_disk_ms", figures::median(slowWays.closings));
    figures::print("ready3_slow_disk_ms", figures::median(slowWays.ready3));
    // Tells how many slow syncs the wait is worth: 40 ms over 8 ms gives 5.
    figures::print("ready3_slow_disk_over_sync", figures::median(slowWays.ready3) / Milliseconds(slowSync).count());
    return closing;
}

} // namespace bench
