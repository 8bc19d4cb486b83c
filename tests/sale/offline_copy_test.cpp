/*
 * Pays and issues a contingency copy while the sale is still open, crashes the lane 22 hours
 * later, and checks that the sale taken over keeps its goods and payment.
 */
#include "issuing/nfce/issue.h"
#include "lane/lane.h"
#include "sale/payment/payment_screen.h"
#include "support/support.h"

using namespace std::chrono_literals;

TEST(OfflineCopy, LeftOpenByACrashCanOnlyBeClosedAsItWasPaidEvenOnTheNextDay)
{
    lane::Lane lane;
    lane.startSale();
    lane.scan(demo::produto::arroz);
    lane.cashier.start([&] {
        issuing::editHeader(lane.g, [](data::Venda& row) {
            row.set(VEN_NATUREZA_OP, u"01"_s).set(VEN_VLR_DINHEIRO, 50_brl).set(VEN_VLR_TROCO, 40_brl);
        });
        ASSERT_TRUE(issuing::GeraContingencia(lane.g));
    });
    // Read before the crash, so that the stored copy can be found by its number once the sale is
    // closed.
    const QString number = lane.header()[VEN_NUMERO];
    lane.advance(22h);
    lane.crashAndReopen();
    lane.takeOverSale();

    // The café is turned away, so the total stays at 10.00, which is the 50.00 paid less the 40.00
    // of change.
    lane.scan(demo::produto::cafe);
    lane.cashier.expectMessage(u"Tecle F12 para Finalizar a Venda."_s);
    lane.cashier.press(Qt::Key_F12);
    lane.cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    lane.cashier.press(Qt::Key_F12);

    EXPECT_FALSE(lane.isSelling());
    const data::Venda copy = lane.g.DM.read().find(VEN_NUMERO == number).value();
    EXPECT_THAT(copy[VEN_XML_GERADO], Has("<vNF>10.00</vNF>"_ba));
    EXPECT_THAT(copy[VEN_XML_GERADO], Has("<vPag>50.00</vPag></detPag><vTroco>40.00"_ba));
}
