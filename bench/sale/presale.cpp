/*
 * Stores one pre-sale of 200 items straight in the database, then has the cashier copy it into a
 * new sale five times and times only the key that copies. Each copy is checked for its number of
 * items and cancelled, so that the next round starts without an open sale. The median is also
 * given in units of one scan, which the caller measured earlier.
 */
#include "presale.h"

#include "counter.h"
#include "data/presale.h"
#include "data/tdmxml.h"
#include "dialogs/pre_sale_lookup.h"
#include "figures/figures.h"

namespace bench {
namespace {

// Stored in the header and in each item, which ties them together, and typed by the cashier to
// find the pre-sale.
constexpr qint64 number = 900;
constexpr int items = 200;

/// Of generated products, unprinted, so that the copy leaves the operator on item entry.
void insertPreSale(station::TG& g)
{
    const DateTime today = g.clock.now().dateOnly();
    // Items and header go in through one write. The header comes last because its totals are the
    // sum gathered while the items are inserted.
    g.DM.write([&](data::Transaction& central) {
        Currency sum;
        for (int order = 1; order <= items; ++order) {
            // Orders run from 1 to 200 and, as in the scans, the step of 7919 scatters them over
            // the generated products instead of taking neighbours.
            const demo::Product product = demo::produto::generated(order * 7919 % demo::largeShop.generatedProducts);
            // Each item has quantity 1, so its price is also its total and the plain sum of prices
            // agrees with the header.
            sum += product.price;
            data::ItemPreVenda item;
            central.insert(item.set(ITP_CODIGO_EMPRESA, demo::empresa)
                               .set(ITP_CODIGO_ESTAB, demo::estabelecimento)
                               .set(ITP_NR_PREVENDA, number)
                               .set(ITP_PREVENDA_DAV, number)
                               .set(ITP_DT_EMISSAO, today)
                               .set(ITP_CODIGO_ITEM, product.code)
                               .set(ITP_NR_ORDEM, order)
                               .set(ITP_QTD, 1_brl)
                               .set(ITP_VLR_UNITARIO, product.price)
                               .set(ITP_VLR_TOTAL, product.price)
                               .set(ITP_ENTREGUE, u"S"_s)
                               .set(ITP_CANCELADO, u"N"_s));
        }
        data::PreVenda header;
        central.insert(header.set(PRE_CODIGO_EMPRESA, demo::empresa)
                           .set(PRE_CODIGO_ESTAB, demo::estabelecimento)
                           .set(PRE_NUMERO, number)
                           .set(PRE_NUMERO_PREVENDA_DAV, number)
                           .set(PRE_DT_EMISSAO, today)
                           .set(PRE_CODIGO_CLIENTE, u"099000"_s)
                           .set(PRE_VLR_ITENS, sum)
                           .set(PRE_VLR_TOTAL, sum)
                           .set(PRE_TIPO_REGISTRO, u"PRV"_s)
                           .set(PRE_IMPRIMIU, u"N"_s)
                           .set(PRE_CONFIRMOU_IMPRESSAO, u"N"_s)
                           .set(PRE_CORTESIA, u"N"_s)
                           .set(PRE_TICKET, u"N"_s));
    });
}

} // namespace

void measurePreSales(Counter& counter, double scanMilliseconds)
{
    // Inserted once for all five rounds, so the cancelling at the end of each must leave it free
    // to be copied again.
    insertPreSale(counter.g);
    std::vector<double> copies;
    for (int round = 0; round < 5; ++round) {
        counter.startSale();
        counter.cashier.press(Qt::Key_F6);
        counter.cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
        // Finding the window and typing the number stay outside the timing.
        counter.cashier.type(QString::number(number));
        // The copy is saved at once before the key's handler returns, and the press waits for the screen to paint.
        copies.push_back(figures::millisecondsOf([&] { counter.cashier.press(Qt::Key_F3); }));
        counter.cashier.expectWindow<sale::Tfrm_Venda>();
        // Without this check, a copy that brought only some of the items would pass for a fast
        // one.
        if (counter.g.DMXML.vendaAtual.sale().liveItems().size() != items)
            qFatal("The pre-sale did not become the sale.");
        counter.cancelSale();
    }
    figures::print("presale200_ms", figures::median(copies));
    // With a copy of 100 ms and a scan of 10 ms this prints 10, while scanning the same items one
    // by one would come to 200.
    figures::print("presale200_over_scan", figures::median(copies) / scanMilliseconds);
}

} // namespace bench
