/*
 * Cancels open sales and coupons at a test till and realigns the number generator, checking the
 * rows, the cash and the next number afterwards. A cancelled NFC-e sale is kept in the database
 * under a series of its own, which frees its number for the next sale. The tests go through the
 * cases where cancelling is refused: a card receipt, a document already made, a database out of
 * reach. The fixtures derive from the till, so its helpers are called directly, while the tests
 * that need another set-up build their own.
 */
#include "issuing/cancellation.h"
#include "issuing/numbering.h"
#include "servers/firebird_server.h"
#include "station/log.h"
#include "support/support.h"
#include "till.h"

namespace {

struct Cancellation : testing::Test, Till {};
struct Numbering : testing::Test, Till {};

} // namespace

TEST_F(Cancellation, MovesTheSaleAsideAndGivesItsNumberBack)
{
    ringUp();
    const Currency cash = g.DMXML.moveCash();
    data::ParcelaVenda otherSalesCheque;
    // An instalment of sale 000099 at the same till. It shares the series with the sale to be
    // cancelled, so a cancellation that picked its rows by series alone would move this one as
    // well.
    otherSalesCheque.set(PAR_CODIGO_EMPRESA, demo::empresa).set(PAR_CODIGO_ESTAB, demo::estabelecimento);
    otherSalesCheque.set(PAR_NUMERO_VENDA, u"000099"_s).set(PAR_SERIE_VENDA, demo::caixa).set(PAR_NUMERO_CH, 123);
    otherSalesCheque.set(PAR_DT_VENDA, clock.today()).set(PAR_DT_PARCELA, clock.today());
    g.DM.write([&](data::Transaction& database) { database.insert(otherSalesCheque); });

    // Both rounds use number 000123: the first sale moves to series P1, which frees the number,
    // and the second one then has to go to P2 because P1 is taken.
    for (const QString& series : {u"P1"_s, u"P2"_s}) {
        sell(demo::produto::cafe);
        // The log line is written while the sale is open, under the till's series, and must follow
        // the sale to its new one.
        station::GravaLog(g, u"022 - AVISO: "_s + series);
        prompts.expectMessage(u"Pré NFC-e Cancelada com sucesso."_s);
        ASSERT_TRUE(issuing::CancelaPreNFCe(g));

        const data::RegistroVenda row = stored(u"000123"_s, series);
        EXPECT_EQ(std::tuple(row.header[VEN_VENDA_CANCELADA], row.header[VEN_NATUREZA_OP]),
                  std::tuple(u"S"_s, u"04"_s));
        EXPECT_FALSE(row.items.empty());
        EXPECT_EQ(g.DM.read().find(LOG_OPERACAO_REALIZADA.containing(u"AVISO: "_s + series)).value()[LOG_SERIE],
                  series);
        EXPECT_FALSE(sale().exists());
    }
    EXPECT_EQ(g.DM.read().find<data::ParcelaVenda>().value()[PAR_SERIE_VENDA], demo::caixa);
    EXPECT_EQ(g.DMXML.moveCash(), cash);

    // With no sale open there is nothing to move. The call still reports success, with a message,
    // and uses up no number.
    prompts.expectMessage(u"A Pré NFC-e 000123 ainda não foi registrado"_s);
    EXPECT_TRUE(issuing::CancelaPreNFCe(g));
    EXPECT_EQ(sale().nextNumber(), u"000123"_s);
}

TEST_F(Cancellation, ARejectedSaleMayGoButNotOneWithACardReceiptOrADocument)
{
    ringUp();
    // A refusal leaves the sale open without a valid document, which is why it may still be
    // cancelled.
    nextSendGets({authority::Fault::Refuse, 778});
    prompts.expectPlainMessage(u"NCM"_s);
    ASSERT_FALSE(close());
    EXPECT_TRUE(issuing::CancelaPreNFCe(g, false));

    ringUp();
    // The flag says that a card receipt was printed for this sale. Cancelling the sale alone would
    // leave that card payment standing.
    issuing::editHeader(g, [](data::Venda& row) { row.set(VEN_TEF, u"S"_s); });
    prompts.expectMessage(u"foi emitido o comprovante do TEF"_s);
    EXPECT_FALSE(issuing::CancelaPreNFCe(g));

    issuing::editHeader(g, [](data::Venda& row) { row.set(VEN_TEF, u"N"_s); });
    authority.stop();
    // Closing succeeds although the authority is stopped, and from then on the sale has a document
    // that this cancellation must not remove.
    ASSERT_TRUE(close());
    prompts.expectMessage(u"deve ser realizado na tela de Consulta Cupom Fiscal."_s);
    EXPECT_FALSE(issuing::CancelaPreNFCe(g));
}

TEST(CancellationOffLine, ChangesNothingOfAPreNFCe)
{
    Till till({.onServer = true});
    till.ringUp();
    const data::RegistroVenda before = till.sale().sale();
    till.server->stop();
    till.prompts.expectMessage(u"Não foi possível cancelar a venda."_s);

    EXPECT_FALSE(issuing::CancelaPreNFCe(till.g));
    // The local copy must be untouched, or the sale could neither go on nor be cancelled once the
    // server is back, as the last step does.
    EXPECT_TRUE(till.sale().sale() == before);
    till.server->start();
    EXPECT_TRUE(issuing::CancelaPreNFCe(till.g, false));
}

TEST(CouponCancellation, KeepsTheSeriesAndMovesNoCash)
{
    Till till(shop::satMode);
    till.prompts.expectMessage(u"deve ser realizado na tela de Consulta Cupom Fiscal."_s);
    EXPECT_FALSE(issuing::CancelaCupom(till.g));

    till.ringUp();
    till.prompts.expectMessage(u"Cupom Cancelado com sucesso."_s);
    EXPECT_TRUE(issuing::CancelaCupom(till.g, true, false));
    till.prompts.expectMessage(u"O Cupom selecionado já foi cancelado."_s);
    EXPECT_FALSE(issuing::CancelaCupom(till.g));

    // Delivers what the till still holds before the stored row is read.
    till.g.DMXML.Atualiza_Retaguarda();
    EXPECT_EQ(till.stored(u"123"_s).header[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(till.g.DMXML.moveCash(), 0_brl);
}

TEST_F(Numbering, RealignsTheGeneratorAcrossASmallGapOnly)
{
    nextSaleIs(500);
    // No sale is stored yet, so there is no last number to compare with and 500 stands.
    EXPECT_EQ(issuing::SincronizaNumeracaoNFCe(g), u"000500"_s);
    nextSaleIs(120);
    sell(demo::produto::arroz);
    // As a finished sale is, or the database would not know its number yet.
    sale().requireStored();

    // The last sale is 120, so the next must be 121. The generator is tried at the right number,
    // five behind and ten ahead, and each time it ends at 121.
    for (const qint64 next : {121, 116, 131}) {
        nextSaleIs(next);
        issuing::SincronizaNumeracaoNFCe(g);
        EXPECT_EQ(sale().nextNumber(), u"000121"_s) << next;
    }

    // 141 is twenty ahead of 121, past the limit of ten. The call aborts and leaves the generator
    // where it was, for someone to decide.
    nextSaleIs(141);
    prompts.expectMessage(u"Banco de Dados. \r\nNFC-e Atual:    000120\r\nPróxima NFC-e: 000141"_s);
    prompts.expectMessage(u"não pode ser maior que 10."_s);
    EXPECT_THROW(issuing::SincronizaNumeracaoNFCe(g, true), Abort);
    EXPECT_EQ(sale().nextNumber(), u"000141"_s);
}
