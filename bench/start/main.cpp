// The largest shop must start about as fast as the demo shop, and a day's sales must fit in a small computer without
// the memory growing with them.
#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "figures/figures.h"
#include "shift.h"
#include "widgets/application.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

constexpr int starts = 15;
constexpr int salesInDay = 200;
/// A busy shop's longest day, without the program being started again.
constexpr int salesInLongDay = 2'000;

// What one run of the station reports. Both times count from just before its process is started,
// so the second includes the first.
struct Shift {
    double readyMilliseconds, scannedMilliseconds, peakMegabytes;
};

class Shop {
public:
    explicit Shop(const demo::ShopOptions& options)
    {
        // Set before the environment is copied below. The copy keeps this shop's folder even after
        // a second `Shop` has overwritten the variable in this process.
        qputenv("ZOZ_ROOT", QFile::encodeName(root_.path()));
        demo::createShop(options);
        world_.emplace();
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.remove(u"FIREBIRD"_s);
        environment_.insert(u"XDG_RUNTIME_DIR"_s, root_.path());
        environment_.insert(u"QT_QPA_PLATFORM"_s, QStringLiteral("offscreen:configfile=" ZOZ_BENCH_SCREEN));
    }

    /// Runs this program again, as the station.
    Shift work(int sales)
    {
        // The documents add up over the runs of a shop, so a run is checked by the difference: 2
        // before and 200 sales must give 202.
        const size_t notesBefore = world_->authority.liveDocuments().size();
        QProcess station;
        station.setProcessEnvironment(environment_);
        QElapsedTimer timer;
        timer.start();
        station.start(QCoreApplication::applicationFilePath(), {QString::number(sales)});
        // Waits without a time limit. The wait fails when the station ends early, and its error
        // output then goes into the fatal message.
        const auto nextLine = [&] {
            while (!station.canReadLine()) {
                if (!station.waitForReadyRead(-1))
                    qFatal("The station stopped: %s", station.readAllStandardError().constData());
            }
            return station.readLine().trimmed();
        };
        const auto timeOfNextLine = [&] {
            nextLine();
            return static_cast<double>(timer.nsecsElapsed()) / 1e6;
        };
        // Braces evaluate their values from left to right, so these three reads match the order in
        // which the station prints. Parentheses would not promise that.
        const Shift shift{timeOfNextLine(), timeOfNextLine(), nextLine().toDouble()};
        station.waitForFinished();
        if (world_->authority.liveDocuments().size() != notesBefore + sales)
            qFatal("Not every sale was authorised.");
        return shift;
    }

private:
    QTemporaryDir root_;
    std::optional<demo::StandIns> world_;
    QProcessEnvironment environment_;
};

// Prints the large shop's median and its ratio to the small shop's; `time` picks which of the two
// times is compared. Medians of 1100 and 1000 ms give 1.1.
void compare(const std::string& name, const std::vector<Shift>& small, const std::vector<Shift>& large,
             double Shift::*time)
{
    const auto medianOf = [time](const std::vector<Shift>& shifts) {
        std::vector<double> times;
        for (const Shift& shift : shifts)
            times.push_back(shift.*time);
        return figures::median(times);
    };
    figures::print(name + "_large_ms", medianOf(large));
    figures::print(name + "_large_over_small", medianOf(large) / medianOf(small));
}

void measure()
{
    Shop small({}), large(demo::largeShop);
    // A shop's very first start also sets the database engine up, and waits for the fresh copy to reach the disk.
    small.work(1);
    large.work(1);

    std::vector<Shift> inSmall, inLarge;
    // The shops take turns, so that a machine growing slower or faster meanwhile affects both
    // series alike.
    for (int start = 0; start < starts; ++start) {
        inSmall.push_back(small.work(1));
        inLarge.push_back(large.work(1));
    }
    compare("start", inSmall, inLarge, &Shift::readyMilliseconds);
    compare("first_item", inSmall, inLarge, &Shift::scannedMilliseconds);
    figures::print("rss_first_sale_mb", inLarge.back().peakMegabytes);
    const double day = large.work(salesInDay).peakMegabytes;
    figures::print("rss_mb", day);
    const double longDay = large.work(salesInLongDay).peakMegabytes;
    figures::print("rss_2000_mb", longDay);
    // Ten times the sales, so a ratio near 1 means that memory does not grow with them, and one
    // near 10 that it does.
    figures::print("rss_2000_over_200", longDay / day);
}

} // namespace

int main(int argc, char** argv)
{
    // The same executable plays both parts: with a number of sales it is the station, without one
    // it measures and starts itself again.
    const widgets::Application application(argc, argv);
    if (argc > 1)
        bench::workShift(QApplication::arguments().last().toInt());
    else
        measure();
}
