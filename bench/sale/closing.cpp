#include "closing.h"

#include "counter.h"
#include "data/tdmxml.h"
#include "figures/figures.h"
#include "floor.h"
#include "sale/payment/payment_screen.h"

namespace bench {

double measureClosings(Counter& counter, Floor& floor)
{
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    constexpr int sales = 21, items = 20;

    std::atomic<Clock::time_point> lastByte;
    servers::Device printer(servers::Device::Link::Tcp, [&](const QByteArray&) {
        lastByte = Clock::now();
        return QByteArray();
    });
    counter.g.config.PosPrinterPorta = printer.portName();
    const authority::Authority& authority = counter.standIns.authority;

    std::vector<double> closings, untilIdle, ready, floors;
    counter.startSale();
    for (int round = 0; round < sales; ++round) {
        // The next sale's first item came in with the previous closing.
        for (int item = round == 0 ? 0 : 1; item < items; ++item) {
            counter.cashier.enter(demo::produto::generated(round * items + item).barcode);
            floors.push_back(floor.milliseconds());
        }
        // Or the drawer would soon be too full for another sale.
        counter.g.DMXML.moveCash({}, counter.g.DMXML.moveCash());
        counter.cashier.press(Qt::Key_F12);
        counter.cashier.expectWindow<sale::Tfrm_FormaPagamento>();
        counter.cashier.type(counter.cashier.text(u"dbedt_TotalVenda"_s).remove(u'.'));

        const auto handledBefore = authority.handlingTime();
        const auto pressed = Clock::now();
        counter.cashier.press(Qt::Key_F12);
        counter.cashier.expectWindow<sale::Tfrm_Venda>();
        const auto start = pressed + (authority.handlingTime() - handledBefore);
        untilIdle.push_back(Milliseconds(Clock::now() - start).count());
        if (printer.take().isEmpty() || std::ssize(authority.liveDocuments()) != round + 1)
            qFatal("A sale was not authorised and printed.");
        closings.push_back(Milliseconds(lastByte.load() - start).count());

        counter.startSale();
        counter.cashier.type(demo::produto::generated((round + 1) * items).barcode);
        counter.millisecondsOfKey(Qt::Key_Return);
        ready.push_back(Milliseconds(Clock::now() - start).count());
    }
    counter.cancelSale();
    figures::print("close_ms", figures::median(closings));
    figures::print("close_until_idle_ms", figures::median(untilIdle));
    figures::print("close_over_floor", figures::median(closings) / figures::median(floors));
    figures::print("ready_ms", figures::median(ready));
    figures::print("ready_over_floor", figures::median(ready) / figures::median(floors));
    return figures::median(closings);
}

} // namespace bench
