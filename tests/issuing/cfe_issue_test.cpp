/*
 * Closes sales through a simulated SAT device and checks that each ends with exactly one coupon,
 * whatever fails on the way. `SatTill` opens sale 45 and pays it, and closing renumbers it to the
 * coupon number that the device gives. The main danger is an unanswered send: the device may have
 * issued the coupon or not, so the sale is held as pending until the device's session can be
 * queried. The tests break the device, the database, the printer and the disk at chosen moments,
 * then close, cancel or recover the till. The result is read both from the simulated device and
 * from the database, since the two must agree.
 */
#include "data/sale/document_state.h"
#include "issuing/cancellation.h"
#include "issuing/sat/issue.h"
#include "issuing/status.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sat/pdv_sat.h"
#include "servers/firebird_server.h"
#include "till.h"

namespace {

using namespace demo::produto;
using issuing::PendingSession;
using sat_device::Fault;
using testing::Not;
using testing::SizeIs;

// This message names the sale by its till number, 45, as no coupon number is known yet. The next
// one names it by the coupon number, 000123.
const QString unconfirmed = u"Não foi possível confirmar se o SAT emitiu o CF-e da venda 45"_s;
const QString alreadyIssued = u"O SAT já havia emitido o CF-e 000123"_s;

/// Sale 45 is open with one `arroz`, paid in cash, and the device's next coupon is 123.
class SatTill : public Till {
public:
    explicit SatTill(shop::Options options = shop::satMode) : Till(std::move(options))
    {
        // The coupon number differs from the sale's 45, so that a row which was not renumbered
        // stands out.
        device.change([](auto& switches) { switches.firstNumber = 123; });
        EXPECT_TRUE(issuing::StatusSAT(g));
        nextSaleIs(45);
        sell(arroz);
        payCash();
    }

    bool closeSale() { return issuing::GerarXMLVenda_SAT(g); }

    /// The closing fails, because the device answers neither the sale nor the query that follows it.
    void closeWithoutAnswer(Fault fault)
    {
        device.misbehave(fault);
        // A reply that can't be read makes the query as useless as the silence of the sale itself.
        g.SAT.OnConsultarNumeroSessao = [](const QString&) { return u"?"_s; };
        prompts.expectMessage(unconfirmed);
        EXPECT_FALSE(closeSale());
        EXPECT_EQ(data::documentState(header()), data::DocumentState::SessionPending);
        // The query is handed back to the device, so that the next attempt can learn what
        // happened. Leaving the override in place would keep the sale pending for the rest of the
        // test.
        g.SAT.OnConsultarNumeroSessao = {};
    }

    // Counts the sales sent to the device, for the tests where sending twice would mean a second
    // coupon.
    qint64 sales() { return std::ranges::count(device.calls(), u"EnviarDadosVenda"_s, &sat_device::Call::function); }

    void expectOneStoredCoupon()
    {
        // The coupon has to reach the database before its row can be compared.
        EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
        // Asserted rather than expected, because the lines below read the first coupon.
        ASSERT_THAT(device.coupons(), SizeIs(1));
        EXPECT_EQ(g.DM.read().count<data::Venda>(), 1);
        EXPECT_EQ(stored(u"000123"_s).header[VEN_A05_ID], device.coupons()[0].key);
        EXPECT_EQ(stored(u"000123"_s).header[VEN_XML_RECEBIDO], device.coupons()[0].xml);
        EXPECT_EQ(data::documentState(stored(u"000123"_s).header), data::DocumentState::IssuedBySat);
    }
};

struct CFeIssue : SatTill, testing::Test {};

TEST_F(CFeIssue, RenumbersTheSaleWithAllItsRowsAndPrintsTheFileOfItsFormerNumber)
{
    sell(feijao);
    sell(cafe);
    // Gives the sale at least one row of each kind, since the renumbering has to reach all the
    // tables. The second item is cancelled, and both instalments carry number 45.
    sale().edit([&](data::RegistroVenda& rows) {
        rows.items[1].set(ITV_CANCELADO, u"S"_s);
        rows.grid.emplace_back().set(GIV_CODIGO_IMP, u"0003"_s).set(GIV_CODIGO, cafe.code);
        rows.cards.emplace_back().set(MCA_TIPO_CARTAO, u"01"_s).set(MCA_VALOR, 5_brl);
        rows.tef.emplace_back();
        for (const QString& kind : {u"07"_s, u"03"_s})
            rows.instalments.emplace_back().set(PAR_TIPO, kind).set(PAR_NUMERO_CH, 45).set(PAR_DT_PARCELA, clock.now());
        rows.header.set(VEN_VLR_CARTAO, 5_brl).set(VEN_VLR_PROMISSORIA, 15_brl).set(VEN_VLR_DINHEIRO, 10_brl);
    });
    ASSERT_TRUE(closeSale());
    EXPECT_EQ(g.venda.NumeroCupom, u"000123"_s);
    EXPECT_EQ(g.venda.NumeroUltimoDocumento, u"000123"_s);
    EXPECT_TRUE(closeSale()) << "a second closing finds it issued";
    expectOneStoredCoupon();

    const data::RegistroVenda rows = stored(u"000123"_s);
    // One header, three items, one grid row, one card, one TEF row and two instalments make nine,
    // so none was lost under the new number.
    EXPECT_EQ(data::allRows(rows).size(), 9);
    EXPECT_EQ(g.DM.read().count(ITV_NUMERO_CUPOM == u"45"_s), 0);
    EXPECT_EQ(rows.header[VEN_VLR_TOTAL_IF], 28.90_brl);
    // 5.00 + 15.00 + 10.00 were paid for a total of 28.90, which leaves 1.10 in change.
    EXPECT_EQ(rows.header[VEN_WA06_VTROCO], 1.10_brl);
    EXPECT_EQ(rows.header[VEN_B07_DEMI] + rows.header[VEN_B08_HEMI], u"050320271000"_s);
    EXPECT_EQ(rows.header[VEN_B10_TPAMB], 1);
    EXPECT_EQ(rows.header[VEN_C14_CREGTRIB], 0);
    EXPECT_EQ(platform::readFile(rows.header[VEN_CAMINHO_XML_RECEBIDO]), device.coupons()[0].xml);
    // The cancelled `feijao` takes no place on the coupon, so `cafe` moves from the third place to
    // the second. Its grid row has to follow, from 0003 to 0002, or it would point to another
    // item.
    EXPECT_EQ(rows.items[1][ITV_I14_VITEM], cafe.price);
    EXPECT_EQ(rows.grid[0][GIV_CODIGO_IMP], u"0002"_s);
    EXPECT_EQ(rows.instalments[0][PAR_NUMERO_CH], 45) << "a cheque keeps its own number";
    // The other kind of instalment holds the number of the sale rather than that of a cheque, so
    // it changes with the sale.
    EXPECT_EQ(rows.instalments[1][PAR_NUMERO_CH], 123);

    const QString paper = takePrinted();
    EXPECT_THAT(paper, Has(u"TRIB.APROX."_s));
    EXPECT_THAT(paper, Not(Has(u"FEIJ"_s)));
    EXPECT_GT(paper.indexOf(u"PARCELAMENTO"_s), paper.indexOf(u"000123"_s));
    // The print file was named while the sale still had number 45, and keeps that name.
    EXPECT_TRUE(QFile::exists(platform::besideProgram(u"BD/RG_45.TXT"_s)));
}

TEST_F(CFeIssue, TheCouponIsWorthWhatTheCustomerPays)
{
    // 10.5 x 5.799 is 60.89 to the cent, and less 0.89 gives 60.00. 7 x 1.334 is 9.34, and plus
    // 0.66 gives 10.00. Cutting off the fractions instead would make the coupon differ from what
    // was paid.
    sale().saveItem(sell(banana, 10.5_brl).set(ITV_VLR_UNITARIO, 5.799_brl).set(ITV_VLR_DESCONTO, 0.89_brl));
    sale().saveItem(sell(queijo, 7_brl).set(ITV_VLR_UNITARIO, 1.334_brl).set(ITV_VLR_ACRESCIMO, 0.66_brl));
    sell(montagem);
    issuing::editHeader(g, [](auto& row) { row.set(VEN_VLR_DESCONTO, 7_brl).set(VEN_VLR_ACRESCIMO, 2_brl); });
    payCash();
    ASSERT_EQ(header()[VEN_VLR_TOTAL], 90_brl);
    ASSERT_TRUE(closeSale());
    EXPECT_EQ(device.coupons().at(0).vCFe, u"90.00"_s);
    // The discount of 7.00 and the surcharge of 2.00 reach the items as one net discount of 5.00.
    EXPECT_EQ(sale().sale().sum(ITV_I15_VRATDESC), 5_brl);
    EXPECT_TRUE(header()[VEN_W14_VISS].isPositive());
}

TEST_F(CFeIssue, APastedDescriptionIsSentInPlainCharacters)
{
    // The text holds a long dash and a curly apostrophe, as word processors write them. Both must
    // arrive as their plain counterparts.
    sale().saveItem(sell(banana).set(ITV_DESCRICAO, u"BANANA – D’AGUA"_s));
    payCash();
    ASSERT_TRUE(closeSale());
    // Index 1, because the `arroz` sold by the fixture comes first.
    EXPECT_EQ(g.SAT.CFe.det[1].prod.xProd, u"BANANA - D'AGUA"_s);
}

TEST_F(CFeIssue, TicketsFollowTheCoupon)
{
    g.config.ImprimeTicketProduto = true;
    sell(cafe, 2.5_brl);
    payCash();
    ASSERT_TRUE(closeSale());
    // The quantity of 2.5 gives two tickets: the half does not make a third.
    EXPECT_EQ(takePrinted().count(u"TORRADO"_s), 3) << "the coupon's line and two tickets";
}

TEST_F(CFeIssue, APrinterThatIsOffLeavesEveryAdmissionOfTheSaleToTheReprint)
{
    sellAdmissionsWithThePrinterOff([&] { return closeSale(); }, u"000123"_s);
}

TEST_F(CFeIssue, ARefusedSaleStaysOpenAndCanBeSentAgain)
{
    device.change([](auto& switches) { switches.block = sat_device::Block::Sefaz; });
    prompts.expectMessage(u"SAT BLOQUEIO_SEFAZ"_s);
    EXPECT_FALSE(closeSale());
    EXPECT_THAT(logText(), Has(u"SAT Desligado ao Finaliza CF-e: BLOQUEIO_SEFAZ 45/001/900000001"_s));
    device.change([](auto& switches) { switches.block = sat_device::Block::None; });

    issuing::editHeader(g, [](auto& row) { row.set(VEN_VLR_CARTAO, 10_brl); });
    prompts.expectPlainMessage(u"o Código do Cartão SAT deve ser informado"_s);
    EXPECT_FALSE(closeSale());
    // Neither the blocked device nor the missing card code let the sale get as far as being sent.
    EXPECT_EQ(sales(), 0);

    // 9.00 in cash for a sale of 10.00, which the till passes on and the device itself rejects.
    issuing::editHeader(g, [](auto& row) { row.clear(VEN_VLR_CARTAO).set(VEN_VLR_DINHEIRO, 9_brl); });
    prompts.expectMessage(u"012 - ERRO no CF-e:  SAT: 1408-Rejeição"_s);
    EXPECT_FALSE(closeSale());
    // A rejection is a definite answer. The sale must not be left as pending, or it could not be
    // corrected and sent again.
    EXPECT_FALSE(data::hasPendingSession(data::documentState(header())));
    EXPECT_EQ(takePrinted(), QString());

    payCash();
    EXPECT_TRUE(closeSale());
    expectOneStoredCoupon();
}

TEST(CFeSession, AMissingOrForeignAnswerIsAskedForAgain)
{
    // In both cases the coupon exists but the answer is lost or belongs to another session. The
    // closing asks the device again by itself, so the operator sees no message.
    for (const Fault fault : {Fault::SilentAfterIssuing, Fault::ForeignSession}) {
        SatTill till;
        till.device.misbehave(fault);
        EXPECT_TRUE(till.closeSale());
        EXPECT_THAT(till.takePrinted(), Has(u"000123"_s));
        till.expectOneStoredCoupon();
    }
}

TEST_F(CFeIssue, ASaleThatNeverArrivedIsSentAgain)
{
    device.misbehave(Fault::SilentBeforeIssuing);
    prompts.expectMessage(u"O SAT não recebeu a venda"_s);
    // Here the query works and tells that the sale did not arrive, so the sale simply stays open.
    EXPECT_FALSE(closeSale());

    closeWithoutAnswer(Fault::SilentBeforeIssuing);
    // The sale was pending after the failed query. This closing asks first, learns that nothing
    // was issued, and may then send it again without the risk of a second coupon.
    EXPECT_TRUE(closeSale());
    expectOneStoredCoupon();
}

TEST_F(CFeIssue, AnUnknownOutcomeOutlivesARestartAndHoldsTheSale)
{
    // Paid by voucher, because that payment prints a receipt of its own, which must not be lost
    // when the coupon is recovered.
    issuing::editHeader(g, [](auto& row) { row.clear(VEN_VLR_DINHEIRO).set(VEN_VLR_TICKET, 10_brl); });
    closeWithoutAnswer(Fault::SilentAfterIssuing);
    recover();

    device.change([](auto& switches) { switches.unplugged = true; });
    prompts.expectMessage(unconfirmed);
    // While the outcome is unknown the sale can be neither cancelled nor closed: cancelling could
    // drop a sale that has a coupon, and closing could issue another.
    EXPECT_FALSE(issuing::CancelaCupom(g));
    prompts.expectMessage(unconfirmed);
    EXPECT_FALSE(closeSale());

    device.change([](auto& switches) { switches.unplugged = false; });
    prompts.expectMessage(alreadyIssued);
    // The cancellation first settles the pending session. It finds the coupon, completes the sale
    // and then refuses, so the stored row is not marked as cancelled.
    EXPECT_FALSE(issuing::CancelaCupom(g));
    EXPECT_THAT(takePrinted(), Has(u"TIPO....:"_s)) << "the voucher's receipt follows the coupon";
    expectOneStoredCoupon();
    EXPECT_EQ(stored(u"000123"_s).header[VEN_VENDA_CANCELADA], u"N"_s);
    EXPECT_EQ(sales(), 1);
}

TEST(CFeSession, ARecoveredSaleIsStoredWithItsSharesAndItsScaledTaxes)
{
    const struct {
        // The item is worth 10.00 with 1.80 of ICMS, and both scale with what is really paid. In
        // the last case 10.00 - 3.00 + 1.00 = 8.00, and 1.80 x 8 / 10 = 1.44.
        Currency discount, surcharge, base, icms;
    } cases[] = {{1_brl, {}, 9_brl, 1.62_brl}, {{}, 1_brl, 11_brl, 1.98_brl}, {3_brl, 1_brl, 8_brl, 1.44_brl}};
    for (const auto& c : cases) {
        SatTill till;
        till.sale().edit([&](data::RegistroVenda& rows) {
            rows.header.set(VEN_VLR_DESCONTO, c.discount).set(VEN_VLR_ACRESCIMO, c.surcharge);
            rows.items[0].set(ITV_VLR_BASE_ICMS, 10_brl).set(ITV_VLR_ICMS, 1.80_brl);
        });
        till.payCash();
        till.closeWithoutAnswer(Fault::SilentAfterIssuing);
        till.recover();
        till.prompts.expectMessage(alreadyIssued);
        ASSERT_EQ(issuing::ConsultaSessaoPendente(till.g), PendingSession::Issued);
        till.recover();

        const data::RegistroVenda rows = till.stored(u"000123"_s);
        // The discount and the surcharge are each stored in full, 3.00 and 1.00 in the last case,
        // and not as a net 2.00.
        EXPECT_EQ(rows.sum(ITV_VLR_DESCONTO_RATEIO), c.discount);
        EXPECT_EQ(rows.sum(ITV_VLR_ACRESCIMO_RATEIO), c.surcharge);
        EXPECT_EQ(rows.header[VEN_VLR_BASE_ICMS], c.base);
        EXPECT_EQ(rows.header[VEN_VLR_TOTAL_ICMS], c.icms);
    }
}

TEST_F(CFeIssue, ADeviceThatReplacedTheOneWithTheSessionLeavesItUnknown)
{
    closeWithoutAnswer(Fault::SilentAfterIssuing);
    // Another device, which never saw the session, takes its place.
    const QDir memory(device.folder());
    for (const QString& name : memory.entryList({u"*.answer"_s}))
        ASSERT_TRUE(QFile::remove(memory.filePath(name)));
    // The serial number is what tells the till that this is not the device to which the sale was
    // sent.
    device.change([](auto& switches) { switches.serial = u"900000002"_s; });
    recover();

    prompts.expectMessage(unconfirmed);
    // That this device doesn't know the session proves nothing about the other one. The outcome
    // has to stay unknown: `None` would let the sale be sent again.
    EXPECT_EQ(issuing::ConsultaSessaoPendente(g), PendingSession::Unknown);
    prompts.expectMessage(unconfirmed);
    EXPECT_FALSE(closeSale());
    EXPECT_EQ(sales(), 1) << "the sale went to the device once";
}

TEST_F(CFeIssue, AnEarlierSalesCouponUnderTheSameSessionIsNotAdopted)
{
    ASSERT_TRUE(closeSale());
    expectOneStoredCoupon();
    sell(feijao);
    payCash();
    // Gives the new sale the session number of the finished one, as if the number had come up
    // twice.
    issuing::editHeader(g, [&](auto& row) { row.set(VEN_SAT_NR_SESSAO, device.coupons()[0].session); });

    // The device does hold a coupon under that session, but it belongs to the earlier sale.
    // Adopting it would leave this sale without a coupon of its own.
    EXPECT_EQ(issuing::ConsultaSessaoPendente(g), PendingSession::None);
    EXPECT_TRUE(closeSale());
    EXPECT_EQ(header()[VEN_A05_ID], device.coupons().at(1).key);
}

TEST(CFeSession, ADatabaseThatFailsDuringTheSaleGetsTheCouponLater)
{
    SatTill till({.shop = {.sat = true}, .onServer = true});
    // Stops the database at the moment of sending, when the coupon can no longer be taken back.
    till.g.SAT.OnEnviarDadosVenda = [&](const QString&) {
        till.server->stop();
        return QString();
    };
    EXPECT_TRUE(till.closeSale());
    EXPECT_THAT(till.takePrinted(), Has(u"000123"_s));
    // The coupon is kept at the till while the server is down, and delivered after the recovery
    // below.
    EXPECT_EQ(till.g.DMXML.Atualiza_Retaguarda(), data::Delivery::Kept);

    till.server->start();
    till.recover();
    till.expectOneStoredCoupon();
    EXPECT_THAT(till.stored(u"000123"_s).items, SizeIs(1));
}

TEST_F(CFeIssue, ANumberThatAnotherSaleHasDoesNotKeepTheSaleOutOfTheDatabase)
{
    g.DM.write([&](data::Transaction& database) {
        // The row takes number 000123 in the database under another identifier, so that sale 45
        // can't be renumbered to it.
        database.insert(data::Venda(header()).set(VEN_NUMERO, u"000123"_s).set(VEN_IDENTIFICADOR, u"other"_s));
    });
    ASSERT_TRUE(closeSale());
    EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
    // The sale is stored under its former number, and the coupon's number is still found in its
    // own column.
    EXPECT_EQ(stored(u"45"_s).header[VEN_B06_NCFE], u"123"_s);
}

TEST_F(CFeIssue, NeitherTheDisplayFileNorThePrinterUndoesIt)
{
    // A folder with the name of the display file makes the writing of that file fail.
    platform::makeFolder(platform::besideProgram(u"mRecebido-temp.xml"_s));
    g.config.PosPrinterPorta = u"TCP:127.0.0.1:1"_s;
    prompts.allowMessage(u"mpress"_s);
    // The coupon is already issued by then, so a failure to show or print it must not turn the
    // closing into a failure.
    EXPECT_TRUE(closeSale());
    EXPECT_THAT(logText(), Has(u"Erro ao Imprimir CF-e 000123"_s));
    expectOneStoredCoupon();
}

TEST_F(CFeIssue, TheAuthoritysOperationsOnAStoredDocumentAreNotTheDevicesAndReachNothing)
{
    ASSERT_TRUE(closeSale());
    const data::Venda row = stored(u"000123"_s).header;
    const size_t calls = device.calls().size();
    const station::FiscalMode& mode = g.fiscalMode();
    // The operations run while this list is built, after the device's calls were counted, so the
    // count below would show any that got through to it.
    const std::pair<const char*, issuing::Answer> answers[] = {
        {"voiding", mode.voidStored(g, row, u"NUMERO NAO UTILIZADO"_s)},
        {"resend", mode.sendStored(g, row[VEN_NUMERO])},
        {"substitution", mode.substituteStored(g, row, {.number = u"000124"_s, .key = row[VEN_A05_ID]})},
        {"query", mode.queryStored(g, row).answer},
    };
    for (const auto& [operation, answer] : answers) {
        EXPECT_EQ(answer.outcome, issuing::Outcome::NotSent) << operation;
        EXPECT_EQ(answer.errorText, u"Opção disponível somente para NFC-e."_s) << operation;
        EXPECT_TRUE(answer.protocol.isEmpty()) << operation;
    }
    EXPECT_EQ(device.calls().size(), calls);
    EXPECT_EQ(data::documentState(stored(u"000123"_s).header), data::DocumentState::IssuedBySat);
}

} // namespace
