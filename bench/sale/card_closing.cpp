#include "card_closing.h"

#include "card_library/network.h"
#include "counter.h"
#include "data/tdmxml.h"
#include "figures/figures.h"
#include "sale/payment/payment_screen.h"
#include "sale/tef/tef_screen.h"
#include "syncs/syncs.h"

#include <ctime>

namespace bench {
namespace {

/// About twenty commands, none of them waiting for the cashier or for a timed message; with the approval's fields.
card_library::Turn quickCard()
{
    card_library::Turn card;
    card.dialogue = {
        {1, 0, u"Conectando..."_s, 0, 0},
        {2, 0, u"Insira ou passe o cartão"_s, 0, 0},
        {11, 0, {}, 0, 0},
        {12, 0, {}, 0, 0},
        {1, 0, u"Processando@Aguarde"_s, 0, 0},
        {2, 0, u"Digite a senha"_s, 0, 0},
        {13, 0, {}, 0, 0},
        {1, 0, u"Transação aprovada"_s, 0, 0},
        {13, 0, {}, 0, 0},
    };
    // One copy of the voucher, so no tear-off pause.
    card.customerReceipt.clear();
    return card;
}

/// The calling thread's processor time, which leaves out its waits for the disk, the painting threads and the other
/// processes of a loaded machine that the closing's whole time holds.
double processorMilliseconds()
{
    timespec time{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_nsec) / 1e6;
}

} // namespace

void measureCardClosings(Counter& counter, double cashClosing)
{
    using Clock = std::chrono::steady_clock;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    constexpr int sales = 11, items = 20;

    std::atomic<Clock::time_point> lastByte;
    servers::Device printer(servers::Device::Link::Tcp, [&](const QByteArray&) {
        lastByte = Clock::now();
        return QByteArray();
    });
    counter.g.config.PosPrinterPorta = printer.portName();
    counter.g.config.TefDLL = true;
    counter.g.config.TefNumeroVias = 1;
    counter.standIns.network.set({.payments = {quickCard()}});
    const authority::Authority& authority = counter.standIns.authority;

    std::vector<double> closings, syncsOfClosing, processor;
    for (int round = 0; round < sales; ++round) {
        counter.startSale();
        for (int item = 0; item < items; ++item)
            counter.cashier.enter(demo::produto::generated((100 + round) * items + item).barcode);
        counter.cashier.press(Qt::Key_F12);
        counter.cashier.expectWindow<sale::Tfrm_FormaPagamento>();

        const auto handledBefore = authority.handlingTime();
        const auto libraryBefore = card_library::ownTimeInProcess();
        const syncs::Count before = syncs::counted();
        const double processorBefore = processorMilliseconds();
        const auto pressed = Clock::now();
        counter.cashier.press(Qt::Key_F1);
        counter.cashier.expectWindow<sale::Tfrm_TEF>();
        counter.cashier.press(Qt::Key_F6);
        counter.cashier.expectWindow<sale::Tfrm_Venda>();
        processor.push_back(processorMilliseconds() - processorBefore);
        syncsOfClosing.push_back(static_cast<double>((syncs::counted() - before).others));
        const auto start =
            pressed + (authority.handlingTime() - handledBefore) + (card_library::ownTimeInProcess() - libraryBefore);
        // The release goes on on a thread of its own once the sale window is back.
        counter.g.DMXML.finishRelease();
        if (!printer.take().contains("COMPROVANTE TEF") || counter.g.DMXML.vendaAtual.exists())
            qFatal("A card sale was not closed with its voucher.");
        closings.push_back(Milliseconds(lastByte.load() - start).count());
    }
    figures::print("card_close_ms", figures::median(closings));
    figures::print("card_close_over_close", figures::median(closings) / cashClosing);
    figures::print("syncs_of_card_closing", figures::median(syncsOfClosing));
    figures::print("card_close_processor_ms", figures::median(processor));
}

} // namespace bench
