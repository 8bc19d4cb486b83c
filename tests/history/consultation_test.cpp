#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "history/consultation.h"
#include "issuing/nfce/setup.h"
#include "issuing/nfce/withdrawal.h"
#include "sefaz/component.h"

namespace {

using data::DocumentState;
using data::Venda;

/// Sale 000123, authorised; the tests make its row and the authority disagree.
class Consulting : public testing::Test, public shop::Shop {
protected:
    history::Historico historico{.lote = true};

    void SetUp() override
    {
        sellAuthorised(*this, 123);
        authorisation = row()[VEN_NR_PROTOCOLO];
        stock = stockOfArroz();
    }

    Venda row() { return g.DM.read().find(VEN_NUMERO == u"000123"_s).value(); }
    Currency stockOfArroz() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }
    void change(const data::Changes<Venda>& changes)
    {
        g.DM.write([&](data::Transaction& t) { t.update(VEN_NUMERO == u"000123"_s, changes); });
    }
    /// As another program would, without telling the station.
    void cancelAtAuthority()
    {
        issuing::ConfiguraNFCe(g);
        const issuing::Answer answer =
            issuing::cancelDocument(g.NFe, row(), g.emitente.CNPJ, u"cancelada por outro programa"_s, g.clock.now());
        ASSERT_EQ(answer.cStat, 135);
    }

    QString authorisation;
    Currency stock;
};

TEST_F(Consulting, RecordsAnAuthorisationWhoseAnswerWasLost)
{
    change({VEN_NR_PROTOCOLO.cleared(), VEN_STATUS_NFCE.cleared()});
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(row()[VEN_NR_PROTOCOLO], authorisation);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"100"_s);
    EXPECT_EQ(data::documentState(row()), DocumentState::Authorised);
}

TEST_F(Consulting, RecordsACancellationByEventAndKeepsTheAuthorisation)
{
    cancelAtAuthority();
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_EQ(row()[VEN_STATUS_NFCE], u"101"_s);
    EXPECT_EQ(row()[VEN_NR_PROTOCOLO], authorisation);
    EXPECT_FALSE(row()[VEN_A06_CHCANC].isEmpty());
    EXPECT_TRUE(row()[VEN_XML_CANCELADO].contains("procEventoNFe"));
    EXPECT_EQ(stockOfArroz(), stock) << "nobody here asked for it";
}

TEST_F(Consulting, ACancellationThatThisStationAskedGivesBackWhatTheSaleBooked)
{
    change({VEN_DEVOLUCAO.to(u"P"_s)});
    ASSERT_EQ(data::documentState(row()), DocumentState::CancellationAsked);
    cancelAtAuthority();
    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(data::documentState(row()), DocumentState::Cancelled);
    EXPECT_EQ(stockOfArroz(), stock + 1_brl);
    EXPECT_TRUE(row()[VEN_DEVOLUCAO].isEmpty());

    history::ConsultarNFCe(g, historico, row());
    EXPECT_EQ(stockOfArroz(), stock + 1_brl) << "once";
}

TEST_F(Consulting, APreSaleIsNotAsked)
{
    prompts.expectPlainMessage(u"Não existe consulta disponível para documento com Série igual a: P"_s);
    EXPECT_THROW(history::ConsultarNFCe(g, historico, Venda(row()).set(VEN_SERIE, u"P001"_s)), Abort);
}

} // namespace
