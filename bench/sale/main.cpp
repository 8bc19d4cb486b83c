// In the largest shop, a scan must cost little more than its two commits, and no more at the end of a long sale.
#include "card_closing.h"
#include "closing.h"
#include "counter.h"
#include "data/tdmxml.h"
#include "figures/figures.h"
#include "floor.h"
#include "presale.h"
#include "syncs/syncs.h"
#include "widgets/application.h"

#include <QTemporaryDir>

#include <numeric>

namespace {

using figures::median;

/// Returns the median scan.
double measureScans(bench::Counter& counter, bench::Floor& floor)
{
    // Scans per sale; over five rounds that makes 2,500 scans, each followed by one floor
    // measurement.
    constexpr int mostItems = 500;
    std::vector<double> scans, floors, early, late, syncsPerScan;
    for (int round = 0; round < 5; ++round) {
        counter.startSale();
        const syncs::Count before = syncs::counted();
        syncs::Count ofFloors;
        for (int item = 1; item <= mostItems; ++item) {
            // Stepping by 7919 and wrapping round spreads neighbouring scans over the catalogue.
            // The largest value before the remainder is 2,500 * 7919 = 19,797,500, which fits an
            // int.
            const int product = (round * mostItems + item) * 7919 % demo::largeShop.generatedProducts;
            counter.cashier.type(demo::produto::generated(product).barcode);
            // The barcode is typed beforehand, so only the work of Return is timed.
            scans.push_back(counter.millisecondsOfKey(Qt::Key_Return));
            const syncs::Count beforeFloor = syncs::counted();
            floors.push_back(floor.milliseconds());
            // The floor's own syncs fall within the round's count, so they are summed here and
            // taken off at the end.
            ofFloors = ofFloors + (syncs::counted() - beforeFloor);
            // Items 3 to 7, five values a round, to match the five of items 496 to 500 below.
            if (std::abs(item - 5) <= 2)
                early.push_back(scans.back());
            if (item > mostItems - 5)
                late.push_back(scans.back());
        }
        if (counter.g.DMXML.vendaAtual.sale().items.size() != mostItems)
            qFatal("Not every scan became an item.");
        counter.cancelSale();
        // The syncs are counted only after the release has ended. Those of opening and cancelling
        // the sale are in the count too, spread over its 500 scans.
        counter.g.DMXML.finishRelease();
        syncsPerScan.push_back(static_cast<double>((syncs::counted() - before - ofFloors).all()) / mostItems);
    }
    figures::print("floor_ms", median(floors));
    figures::print("scan_ms", median(scans));
    figures::print("scan_over_floor", median(scans) / median(floors));
    figures::print("scan500_over_scan5", median(late) / median(early));
    figures::print("syncs_per_scan", std::accumulate(syncsPerScan.begin(), syncsPerScan.end(), 0.0) / 5);
    return median(scans);
}

} // namespace

int main(int argc, char** argv)
{
    const QTemporaryDir root;
    // Set before the engine, the shop and the station are made, since they work in this root. The
    // directory is declared first and so is removed last, after the counter and the floor are
    // destroyed.
    qputenv("ZOZ_ROOT", root.path().toUtf8());
    platform::firebird::prepareEngine();
    const widgets::Application application(argc, argv);
    demo::createShop(demo::largeShop);
    bench::Floor floor;
    bench::Counter counter;
    // The order matters: the later measurements need the scan and cash medians, and the cash
    // closings expect no live document at their start, so the card sales follow them.
    const double scan = measureScans(counter, floor);
    bench::measurePreSales(counter, scan);
    const double cashClosing = bench::measureClosings(counter, floor);
    bench::measureCardClosings(counter, cashClosing);
}
