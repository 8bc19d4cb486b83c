// The closing without its windows: interruptions, and random sales.
#include "issuing/nfce/setup.h"
#include "issuing/sat/setup.h"
#include "lane/silent_view.h"
#include "platform/number_format.h"
#include "sale/checkout.h"
#include "sale/items/cancellation.h"
#include "sale/items/entry.h"
#include "sale/payment/closing.h"
#include "sale/payment/instalments.h"
#include "sale/payment/tender.h"
#include "shop/shop.h"
#include "station/start.h"

#include <random>

using namespace sale;
using enum PaymentField;

namespace {

/// Takes the first operator for whatever is asked, and shows nothing.
class Counter : public shop::Shop, public TenderView {
public:
    explicit Counter(const demo::ShopOptions& options) : Shop({.shop = options})
    {
        // Allowed rather than expected, so that a test need not say at which sale the warning
        // comes.
        prompts.allowMessage(u"HOMOLOGAÇÃO"_s);
        configure();
    }

    void configure()
    {
        // With several cards switched off, a card payment asks for one operator, which askOperator
        // answers; askCards has nothing to give.
        g.config.PermiteMultiplosCartoes = false;
        if (g.sessao.SAT)
            EXPECT_TRUE(issuing::InicializaSAT(g));
        else
            issuing::ConfiguraNFCe(g);
    }

    /// The total of each document that stands.
    QStringList issuedTotals()
    {
        // Asks the simulated authority and device instead of the database, so a document issued
        // twice shows as a second total even if only one sale is stored.
        QStringList totals;
        for (const auto& document : authority.liveDocuments())
            totals << document.vNF;
        for (const auto& coupon : device.liveCoupons())
            totals << coupon.vCFe;
        return totals;
    }

    // Hooks by the log step at which they run, which lets a test break into closeSale at an exact
    // point.
    std::map<QString, std::function<void()>> onceAtStep;

    void RegistraLogVenda(const QString& step) override
    {
        // The hook leaves the map before it runs. It therefore fires once even if it calls
        // closeSale again and the same step is logged, and it may throw or add another hook.
        if (const auto hook = onceAtStep.extract(step))
            hook.mapped()();
    }
    void showTender() override {}
    bool focusFirstOf(const PaymentFields&) override { return false; }
    void PosicionaFoco() override {}
    void askDelivery() override {}
    std::optional<CartaoSelecionado> askOperator(OperatorKind, const CardOperators& operators) override
    {
        return selectOperator(operators.front(), u"1"_s, 1);
    }
    std::optional<CartaoSelecionado> askCards(const CardOperators&) override { return {}; }
    bool askCashCheque() override { return false; }
    void runCard(SessaoTEF&, Currency) override { ADD_FAILURE() << "no card screen was expected"; }
    void runDialUp(SessaoArquivosTEF&, Currency) override { ADD_FAILURE() << "no card screen was expected"; }
};

// Brings each test to the payment of one sale, in both fiscal modes. The fixture is the shop and
// also the view of its tender.
class InterruptedClosing : public testing::TestWithParam<bool>, public Counter {
protected:
    InterruptedClosing() : Counter({.sat = GetParam()})
    {
        // Three units at 10,00 less 1,00 of discount leave 29,00 to pay, so 50,00 in cash gives
        // 21,00 of change.
        sell(demo::produto::arroz, 3_brl);
        tender.emplace(g, *this).start();
        tender->enter(VlrDesconto, 1_brl);
        tender->enter(Dinheiro, 50_brl);
    }

    // Looks at the issued documents, the cash booked, the released sale and the discount shared
    // over the items. A closing done twice would show as two totals or as 100,00 in cash.
    void expectClosedOnce()
    {
        g.DMXML.finishRelease();
        EXPECT_EQ(issuedTotals(), QStringList{u"29.00"_s});
        EXPECT_EQ(g.DMXML.moveCash(), 50_brl);
        EXPECT_EQ(g.DM.read().count(VEN_LIBERADA == u"S"_s && VEN_VLR_TROCO == 21_brl), 1);
        EXPECT_EQ(g.DM.read().sum(ITV_VLR_DESCONTO_RATEIO), 1_brl);
    }

    std::optional<Tender> tender;
};

INSTANTIATE_TEST_SUITE_P(Mode, InterruptedClosing, testing::Bool(),
                         [](const auto& mode) { return mode.param ? "Sat" : "NFCe"; });

// The hook calls closeSale from inside closeSale, as a second F12 would, and that inner call gets
// the waiting message. The last call comes when the sale is already closed and must add nothing.
TEST_P(InterruptedClosing, ByASecondKeyIssuesOnce)
{
    onceAtStep[u"Finaliza o Cupom"_s] = [&] { closeSale(*tender); };
    prompts.expectMessage(u"Aguarde o processamento...."_s);
    closeSale(*tender);
    closeSale(*tender);
    expectClosedOnce();
}

// The document is already issued when the error comes, so the payment is frozen: it takes no more
// cash and cannot be cancelled. The next closeSale carries on from there without issuing again.
TEST_P(InterruptedClosing, ByAnErrorAfterTheIssueRefusesCancellationAndResumes)
{
    onceAtStep[u"Aciona a Gaveta"_s] = [] { throw platform::Error(u"disco cheio"_s); };
    prompts.expectMessage(u"disco cheio"_s);
    prompts.expectMessage(u"Tecle F12 para concluir a venda."_s);
    closeSale(*tender);
    EXPECT_FALSE(tender->isOver);
    EXPECT_FALSE(tender->accepts(Dinheiro));

    prompts.expectMessage(u"não pode ser cancelado"_s);
    EXPECT_THROW(cancelFromPayment(*tender), Abort);
    closeSale(*tender);
    EXPECT_TRUE(tender->isOver);
    expectClosedOnce();
}

TEST_P(InterruptedClosing, ByACrashAfterTheIssueIsCompletedAtTheNextStart)
{
    // Derives from no exception class, so a handler for platform::Error or std::exception does not
    // stop it, and it leaves closeSale as a power cut would.
    struct PowerCut {};
    // Armed only once the coupon is being finished, so the same step logged earlier would not set
    // it off. The step's text differs in case between the modes, and the map's keys are compared
    // exactly.
    const auto cutOnceIssued = [&] {
        onceAtStep[GetParam() ? u"Regrava a Venda"_s : u"Regrava a venda"_s] = [] { throw PowerCut(); };
    };
    onceAtStep[u"Finaliza o Cupom"_s] = cutOnceIssued;
    EXPECT_THROW(closeSale(*tender), PowerCut);
    restart();
    ASSERT_TRUE(station::RecuperaVenda(g));
    expectClosedOnce();
}

TEST(SilentSatDevice, FreezesThePaymentUntilItSaysWhatItIssued)
{
    Counter counter({.sat = true});
    counter.sell(demo::produto::arroz);
    Tender first(counter.g, counter);
    first.start();
    first.enter(Dinheiro, 20_brl);
    // The device issues the coupon and then gives no answer, so the first closing cannot know the
    // result.
    counter.device.misbehave(sat_device::Fault::SilentAfterIssuing);
    counter.prompts.allowMessage({});
    closeSale(first);

    // Nothing is typed into the second tender, so its 20,00 must come from the payment kept from
    // the first. A single coupon of 10,00 shows that the sale was not issued again.
    Tender second(counter.g, counter);
    second.start();
    closeSale(second);
    EXPECT_EQ(counter.issuedTotals(), QStringList{u"10.00"_s});
    EXPECT_EQ(counter.g.DMXML.moveCash(), 20_brl);
}

// Gives no weight, so weighed goods need their quantity in the entry itself, as the banana has
// below.
class ViewWithoutScale : public lane::SilentView {
    std::optional<Currency> weigh() override { return {}; }
};

struct RandomShop {
    const char* name;
    demo::ShopOptions options;
    bool deductsExemptedIcms = false;
};

class RandomSales : public testing::TestWithParam<RandomShop>, public Counter {
protected:
    RandomSales() : Counter(GetParam().options)
    {
        // The discount limit is cleared here and the cash maximum below, because the random
        // amounts must not be refused by a limit of the shop.
        changeEstablishment({ESR_LIMITE_DESCONTO_VAREJO.to({}),
                             ESR_DEDUZ_ICMSDESON_TOTALNF.to(data::yesNo(GetParam().deductsExemptedIcms)),
                             ESR_NT_VALIDA_DESONERACAO.to(u"N"_s)});
        if (GetParam().options.taxRegime == 3) {
            change<data::Produto>({}, {ITR_DESONERACAO_ICMS_MOTIVO.to(u"9"_s)});
            changeProduct(demo::produto::cafe, {ITR_N07_CST.to(u"20"_s), ITR_ICMS_PERC_REDUCAOBASE.to(0.3333_brl),
                                                ITR_DESONERACAO_ICMS_MOTIVO.to(u"9"_s)});
        }
        change<data::TipoDoc>({}, {TIP_VLR_MAXIMO_DINHEIRO.to({})});
    }

    // Gives 0 to limit - 1. The limit must be above zero, as it is the divisor.
    int below(int limit) { return static_cast<int>(random_() % limit); }
    // Currency keeps four decimals, so 100 raw units are one cent. For 20,00 the draw is from 0 to
    // 2000 cents, both ends included.
    Currency upTo(Currency most) { return Currency::fromRaw(100 * below(static_cast<int>(most.raw() / 100) + 1)); }

    void sellSomething()
    {
        using namespace demo::produto;
        const demo::Product whole[] = {arroz, feijao, cafe, leite, refrigerante, biscoito};
        const demo::Product promoted[] = {sabonete, sabonete, pizza, suco};
        for (int items = 1 + below(8); items > 0; --items) {
            // A quarter of the entries are bananas, from 0.005 to 3.004 in steps of 0.001, so that
            // the item totals need rounding.
            if (below(4) == 0)
                enterItem(checkout_, {banana.code, Currency::fromRaw(10 * (5 + below(3000)))});
            else
                enterItem(checkout_, {whole[below(std::size(whole))].code, Currency(1 + below(4))});
        }
        // The product is zero in more than half of the sales, and otherwise gives one to six
        // promoted items.
        for (int items = below(2) * below(7); items > 0; --items)
            enterItem(checkout_, {promoted[below(std::size(promoted))].code});
        if (below(5) == 0)
            enterItem(checkout_, {montagem.code});
        const auto live = g.DMXML.vendaAtual.sale().liveItems();
        // At least one item has been entered by now, so the draw has something to choose from.
        // Striking needs more than one live item, or the sale could be left empty.
        if (const auto& item = live[below(std::ssize(live))]; live.size() > 1 && below(3) == 0)
            strikeItem(checkout_, item[ITV_CODIGO_IMP]);
    }

    void adjust(Tender& tender)
    {
        // Relies on the order of PaymentField: the first two values are the discounts and the next
        // two the surcharges. Outside SAT, a sale whose items already have a discount draws only
        // from the surcharges.
        const bool mayDiscount = g.sessao.SAT || !data::Verifica_Desconto_Itens(tender.stored());
        const auto field = static_cast<PaymentField>(mayDiscount ? below(4) : 2 + below(2));
        const bool isPercentage = field == PercDesconto || field == PercAcrescimo;
        ASSERT_TRUE(tender.enter(field, upTo((isPercentage ? 100_brl : tender.header[VEN_VLR_ITENS]).percent(80_brl))));
    }

    void pay(Tender& tender)
    {
        // The balance is read again for each means, so none goes above what is still due. Cash
        // then covers the rest, with up to 20,00 more for change if no card or cheque takes part.
        for (const PaymentField field : {CartaoPOS, Ticket, ChVista}) {
            if (below(3) == 0) {
                ASSERT_TRUE(tender.enter(field, upTo(balanceOf(tender.header).due)));
            }
        }
        const bool mayGetChange = !hasCard(tender.header) && !hasCheque(tender.header);
        ASSERT_TRUE(tender.enter(Dinheiro, balanceOf(tender.header).due + (mayGetChange ? upTo(20_brl) : Currency())));
    }

    ViewWithoutScale screen_;
    Checkout checkout_{g, screen_};

private:
    // The fixed seed makes each shop draw the same sales in each run, so a failure can be
    // repeated.
    std::mt19937 random_{20270305};
};

INSTANTIATE_TEST_SUITE_P(Shops, RandomSales,
                         testing::Values(RandomShop{"Simples", {}}, RandomShop{"Normal", {.taxRegime = 3}},
                                         RandomShop{"NormalLessExemption", {.taxRegime = 3}, true},
                                         RandomShop{"SatSimples", {.sat = true}},
                                         RandomShop{"SatNormal", {.sat = true, .taxRegime = 3}}),
                         [](const auto& shop) { return shop.param.name; });

TEST_P(RandomSales, AreAllAcceptedToTheCent)
{
    QStringList totals;
    Currency cash;
    // A failed ASSERT in a helper only leaves that helper, so HasFailure is what ends the loop.
    for (int count = 0; count < 30 && !HasFailure(); ++count) {
        SCOPED_TRACE(count);
        sellSomething();
        Tender tender(g, *this);
        tender.start();
        if (below(4) != 0)
            adjust(tender);
        pay(tender);
        // Noted from the tender before the closing and compared at the end with what was issued,
        // in the same order and to the cent.
        totals << platform::formatPlain(tender.header[VEN_VLR_TOTAL], 2);
        cash += data::cashOf(tender.header);

        closeSale(tender);
        ASSERT_TRUE(tender.isOver);
        LimpaTelaVenda(checkout_);
    }
    EXPECT_EQ(issuedTotals(), totals);
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

} // namespace
