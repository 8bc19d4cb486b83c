// A station whose clock is not Brasília's, against an authority that answers in Brasília's offset.
#include "data/sale/document_state.h"
#include "station/fiscal_mode.h"
#include "support/support.h"
#include "till.h"

namespace {

// The station's 13:00 at offset zero is the same instant as the authority's 10:00 at -03:00, so a
// wrong conversion shows up as three hours.
struct StationAtUtc : testing::Test, Till {
    StationAtUtc()
    {
        clock.setUtcOffset(std::chrono::minutes(0));
        clock.set({2027, 3, 5, 13, 0, 0});
    }
};

TEST_F(StationAtUtc, TheReceiptShowsOneClock)
{
    ringUp();
    ASSERT_TRUE(close());
    EXPECT_THAT(issuedXml(), Has(u"<dhEmi>2027-03-05T13:00:00+00:00</dhEmi>"_s));
    // The stored answer keeps the authority's own offset. The receipt converts it: 10:00 plus
    // three hours gives 13:00, matching the emission time printed above it.
    EXPECT_THAT(header()[VEN_XML_RECEBIDO], Has("<dhRecbto>2027-03-05T10:00:00-03:00</dhRecbto>"_ba));
    const QString receipt = takePrinted();
    EXPECT_THAT(receipt, Has(u"Série 001\n05/03/2027 13:00:00"_s));
    EXPECT_THAT(receipt, Has(u"Data de Autorização\n05/03/2027 13:00:00"_s));
}

TEST_F(StationAtUtc, ACancellationIsDatedByTheAuthoritysClockInTheStationsOffset)
{
    ringUp();
    ASSERT_TRUE(close());
    const data::Venda sold = stored(u"000123"_s).header;
    const station::StoredCancellation cancelled =
        g.fiscalMode().cancelStored(g, sold, u"Cliente desistiu da compra"_s, true);
    EXPECT_EQ(cancelled.result, station::StoredCancellation::Result::Registered) << cancelled.xMotivo;

    const auto events = authority.requests(authority::Service::Event);
    ASSERT_EQ(events.size(), 1U);
    // The request carries the station's offset, while the registration below stays as the
    // authority wrote it, so the two texts differ for one instant.
    EXPECT_THAT(QString::fromUtf8(events[0].body), Has(u"<dhEvento>2027-03-05T13:00:00+00:00</dhEvento>"_s));
    EXPECT_THAT(cancelled.xml, Has(u"<dhRegEvento>2027-03-05T10:00:00-03:00</dhRegEvento>"_s));
}

} // namespace
