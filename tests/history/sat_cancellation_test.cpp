/*
 * Runs the cancellation of SAT coupons directly, without its screen, against a test device and
 * shop. Each fixture test starts from one issued cash sale whose header, stock and cash are kept
 * as the baseline. Prompts are scripted before the call that raises them, and the row, stock, cash
 * and the device's coupons are compared afterwards. A cancellation ends in one of three ways: a
 * row, an empty result when the device refuses, or an Abort when it is stopped earlier or its
 * outcome stays unknown. The last test needs no shop and checks the minute count and the list's
 * looks.
 */
#include "data/sale/document_state.h"
#include "data/sale/sale_look.h"
#include "data/tdmxml.h"
#include "history/sat/sat_cancellation.h"
#include "history/sat/sat_search.h"
#include "issuing/status.h"
#include "sat/pdv_sat.h"
#include "sat_sale.h"

namespace {

using data::DocumentState;
using data::Venda;
using sat_device::Fault;

class SatCancelling : public testing::Test, public SatShop {
protected:
    // The baselines are taken after the sale, so they already lack the unit sold and hold its
    // cash. Undoing the sale must therefore give stock + 1 and cash less what was paid.
    void SetUp() override
    {
        sold = sellSat();
        cash = g.DMXML.moveCash();
        stock = stockOfArroz();
    }

    std::optional<Venda> cancel(const Venda& row) { return history::CancelarCFe(g, row); }
    std::optional<Venda> cancel() { return cancel(row(u"000123"_s)); }
    void expectConfirmation(const QString& number = u"000123"_s)
    {
        prompts.expectQuestion(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg(number), station::Answer::Yes);
    }
    void expectSuccess()
    {
        prompts.expectPlainMessage(u"Cancelamento realizado com Sucesso Chave:  "_s);
        prompts.expectMessage(u"CF-e Cancelado com sucesso."_s);
    }
    qint64 cancellations()
    {
        // Counts calls rather than cancelled coupons, so a repeated request shows even when the
        // coupons look the same.
        return std::ranges::count(device.calls(), u"CancelarUltimaVenda"_s, &sat_device::Call::function);
    }
    void expectUnchanged()
    {
        EXPECT_EQ(row(u"000123"_s), sold);
        EXPECT_EQ(stockOfArroz(), stock);
        EXPECT_EQ(g.DMXML.moveCash(), cash);
        // A cancelled coupon leaves liveCoupons() but stays in coupons(), so equal sizes mean that
        // the device cancelled none.
        EXPECT_EQ(device.liveCoupons().size(), device.coupons().size());
    }
    void expectCancelledOnce()
    {
        const Venda cancelled = row(u"000123"_s);
        EXPECT_EQ(data::documentState(cancelled), DocumentState::Cancelled);
        // Fatal because the next line indexes the first coupon. ASSERT returns from this helper
        // only, not from the test that called it.
        ASSERT_EQ(device.coupons().size(), 1U);
        EXPECT_EQ(cancelled[VEN_A06_CHCANC], device.coupons()[0].cancellationKey);
        EXPECT_TRUE(cancelled[VEN_XML_CANCELADO].contains("CFeCanc"));
        EXPECT_TRUE(device.liveCoupons().empty());
        // The session number and the mark in VEN_DEVOLUCAO belong to a request under way; a
        // finished cancellation leaves neither.
        EXPECT_EQ(cancelled[VEN_SAT_NR_SESSAO], 0);
        EXPECT_TRUE(cancelled[VEN_DEVOLUCAO].isEmpty());
        EXPECT_EQ(stockOfArroz(), stock + 1_brl);
        EXPECT_EQ(g.DMXML.moveCash(), cash - sold[VEN_VLR_DINHEIRO]);
    }

    Venda sold;
    Currency cash, stock;
};

TEST_F(SatCancelling, CancelsTheLastCouponAndGivesBackItsStockAndCashOnce)
{
    advance(std::chrono::minutes(30));
    expectConfirmation();
    expectSuccess();
    ASSERT_TRUE(cancel());
    expectCancelledOnce();
    EXPECT_THAT(takePrinted(), Has(u"CANCELAMENTO"_s));
    EXPECT_THAT(logText(), Has(u"039 - Cancelou o Cupom Fiscal nº 000123"_s));

    // The second try ends before the confirmation, and the repeated check shows that stock and
    // cash are not given back twice.
    prompts.expectMessage(u"O CF-e já foi cancelado."_s);
    EXPECT_THROW(cancel(), Abort);
    expectCancelledOnce();
    EXPECT_EQ(cancellations(), 1);
}

TEST_F(SatCancelling, RefusesACouponOutOfTimeOrNotTheLast)
{
    // The screen counts whole minutes, the device seconds.
    advance(std::chrono::minutes(31));
    prompts.expectPlainMessage(u"Prazo máximo para cancelamento do CF-e 30 minutos após a emissão. Hora da emissão do "
                               "CF-e 10:00"_s);
    EXPECT_THROW(cancel(), Abort);
    // 31:00 less 31 seconds is 30:29. That is 30 whole minutes, so the confirmation is reached,
    // but it is over the device's limit, whose refusal gives an empty result instead of an Abort.
    advance(std::chrono::seconds(-31));
    expectConfirmation();
    prompts.expectMessage(u"Intervalo de tempo entre a emissão e o cancelamento maior que 30 minutos"_s);
    EXPECT_FALSE(cancel());
    expectUnchanged();

    // Both the date and the 30 minutes are now exceeded, and the date's message is the one shown.
    advance(std::chrono::hours(24));
    prompts.expectPlainMessage(u"Data de emissão não pode ser diferente de: 06/03/2027"_s);
    EXPECT_THROW(cancel(), Abort);
    EXPECT_EQ(row(u"000123"_s), sold);
}

TEST_F(SatCancelling, ACouponThatIsNotTheLastIsRefusedByTheDevice)
{
    // This sale becomes the device's last coupon in place of 000123. The cash is measured again
    // because the fixture's `cash` was taken before it.
    sellSat();
    const Currency before = g.DMXML.moveCash();
    expectConfirmation();
    prompts.expectMessage(u"Falha ao tentar cancelar o CF-e: 000123 .Erro: "_s);
    EXPECT_FALSE(cancel());
    EXPECT_EQ(row(u"000123"_s), sold);
    EXPECT_EQ(g.DMXML.moveCash(), before);
    EXPECT_EQ(device.liveCoupons().size(), 2U);
}

TEST_F(SatCancelling, ALostAnswerIsRecordedFromTheDevicesSession)
{
    // The device cancels but its answer is lost. The session query still works, so the same call
    // learns the outcome and ends as a plain success.
    device.misbehave(Fault::SilentAfterIssuing);
    expectConfirmation();
    expectSuccess();
    ASSERT_TRUE(cancel());
    expectCancelledOnce();
}

TEST_F(SatCancelling, ACancellationWhoseAnswerAndQueryWereLostIsRecordedLaterOnce)
{
    advance(std::chrono::minutes(20));
    device.misbehave(Fault::SilentAfterIssuing);
    // An answer that settles nothing, so the query made after the silence leaves the outcome open.
    g.SAT.OnConsultarNumeroSessao = [](const QString&) { return u"?"_s; };
    expectConfirmation();
    prompts.expectMessage(u"Não foi possível confirmar se o SAT cancelou o CF-e 000123"_s);
    EXPECT_THROW(cancel(), Abort);
    // The open request is kept in the row, and the stock is not given back until the outcome is
    // known.
    EXPECT_EQ(data::documentState(row(u"000123"_s)), DocumentState::SatCancellationAsked);
    EXPECT_EQ(stockOfArroz(), stock);

    // After the device's time limit, and after a restart: the saved session settles it.
    advance(std::chrono::minutes(25));
    restart();
    EXPECT_TRUE(issuing::StatusSAT(g));
    g.config.SenhaCancelamentoVenda = false;
    // No confirmation is scripted, because the pending request is settled and not asked again. At
    // 45 minutes after the sale a new request would come too late.
    expectSuccess();
    ASSERT_TRUE(cancel());
    expectCancelledOnce();
    EXPECT_EQ(cancellations(), 1);
}

TEST_F(SatCancelling, AKeylessRowIsMarkedWithoutTheDevice)
{
    // A copy of the sale under its own number and identifier, with no key and not released. `sold`
    // stays as it was.
    g.DM.write([&](data::Transaction& t) {
        Venda keyless = sold;
        t.insert(keyless.set(VEN_NUMERO, u"000200"_s)
                     .set(VEN_A05_ID, {})
                     .set(VEN_LIBERADA, u"N"_s)
                     .set(VEN_IDENTIFICADOR, data::newIdentifier()));
    });
    expectConfirmation(u"000200"_s);
    ASSERT_TRUE(cancel(row(u"000200"_s)));
    EXPECT_EQ(row(u"000200"_s)[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(row(u"000200"_s)[VEN_NATUREZA_OP], u"04"_s);
    EXPECT_EQ(cancellations(), 0);
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

TEST(SatHistoryRules, CountsWholeMinutesAndDrawsACentsDifference)
{
    Venda row;
    row.set(VEN_HR_EMISSAO, DateTime(2027, 3, 5, 10, 0, 0));
    // Seconds are dropped, not rounded: 10:30:59 still counts 30.
    EXPECT_EQ(history::minutosDesdeEmissao(row, DateTime(2027, 3, 5, 10, 30, 59)), 30);
    EXPECT_EQ(history::minutosDesdeEmissao(row, DateTime(2027, 3, 5, 10, 31, 0)), 31);

    row.set(VEN_A05_ID, u"35270312345678000190590000001231234567890123"_s);
    constexpr data::SaleList satHistory = data::SaleList::SatHistory;
    // The raw value counts ten-thousandths, so 200'001 is 20.0001. That equals 20 to the cent and
    // stays Normal, while 20.01 is a cent away and is highlighted.
    const struct {
        Currency total, fiscal;
        data::SaleLook look;
    } cases[] = {
        {20_brl, 20_brl, data::SaleLook::Normal},
        {Currency::fromRaw(200'001), 20_brl, data::SaleLook::Normal},
        {20.01_brl, 20_brl, data::SaleLook::Highlighted},
    };
    for (const auto& c : cases)
        EXPECT_EQ(data::saleLook(row.set(VEN_VLR_TOTAL, c.total).set(VEN_VLR_TOTAL_IF, c.fiscal), satHistory), c.look)
            << c.total;
    // set() changes `row` itself, so the cent's difference is still there and the cancellation
    // outranks it. The row is still cancelled in the next check, where the missing key outranks
    // both.
    EXPECT_EQ(data::saleLook(row.set(VEN_VENDA_CANCELADA, u"S"_s), satHistory), data::SaleLook::Cancelled);
    EXPECT_EQ(data::saleLook(row.set(VEN_A05_ID, {}), satHistory), data::SaleLook::PreDocument);
}

} // namespace
