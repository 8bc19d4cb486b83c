#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "history/new_xml.h"
#include "issuing/contingency/thread.h"

namespace {

using authority::Fault;
using authority::Service;
using data::Venda;

/// 000124, the off-line copy of 000123, rejected by the contingency pass with 778.
class NewXml : public testing::Test, public shop::Shop {
protected:
    void SetUp() override
    {
        g.config.SenhaCancelamentoVenda = false;
        sellOffline(*this, 123);
        authority.misbehave(Service::Authorisation, {Fault::Refuse, 778, u"Rejeição: NCM inexistente"_s});
        runPass();
        ASSERT_EQ(data::documentState(row()), data::DocumentState::Rejected);
        takePrinted();
        stock = stockOf();
        prompts.allowMessage(u"AMBIENTE DE HOMOLOGAÇÃO"_s);
    }

    void runPass()
    {
        issuing::ThreadContingencias thread(g);
        ASSERT_TRUE(thread.start());
        thread.join();
    }
    Venda row() { return g.DM.read().find(VEN_NUMERO == u"000124"_s).value(); }
    data::RegistroVenda sale()
    {
        data::Transaction t = g.DM.read();
        return data::Seleciona_Venda(t, row());
    }
    Currency stockOf() { return g.DM.read().find(ITR_CODIGO == demo::produto::arroz.code).value()[ITR_SALDO]; }
    void expectAsked()
    {
        prompts.expectQuestion(u"Confirma a Geração de um Novo XML para NFC-e número: 000124-001 ?"_s,
                               station::Answer::Yes);
        prompts.expectManager({demo::usuario::gerente.password});
    }

    Currency stock;
};

TEST_F(NewXml, IssuesTheRejectedNoteAgainWithItsProductsNcm)
{
    changeProduct(demo::produto::arroz, {ITR_I05_NCM.to(u"10063021"_s)});
    expectAsked();
    prompts.expectPlainMessage(u"XML Gerado com Sucesso."_s);
    ASSERT_TRUE(history::GerarNovoXML(g, row()));
    // Issued off line again, as it was: the pass sends it.
    EXPECT_EQ(data::documentState(row()), data::DocumentState::OfflineUnsent);
    runPass();
    EXPECT_EQ(data::documentState(row()), data::DocumentState::AuthorisedLate);
    EXPECT_FALSE(row()[VEN_NR_PROTOCOLO].isEmpty());
    EXPECT_TRUE(row()[VEN_XML_RECEBIDO].contains("<protNFe"));
    EXPECT_EQ(sale().items[0][ITV_I05_NCM], u"10063021"_s);
    EXPECT_TRUE(g.DMXML.vendaAtual.localHeaders().empty());
    EXPECT_EQ(stockOf(), stock) << "the sale was booked once, at its first release";
}

TEST_F(NewXml, AFailurePutsTheRowBackAndLeavesNoSale)
{
    // The schema takes no such NCM: the document is never finished.
    const data::RegistroVenda before = sale();
    changeProduct(demo::produto::arroz, {ITR_I05_NCM.to(u"1"_s)});
    expectAsked();
    prompts.allowMessage(u"NCM"_s);
    prompts.expectMessage(u"A NFC-e não foi Finalizada Corretamente."_s);
    EXPECT_THROW(history::GerarNovoXML(g, row()), Abort);
    data::RegistroVenda after = sale();
    for (data::ItemVenda& item : after.items)
        item.set(ITV_I05_NCM, before.items[0][ITV_I05_NCM]);
    EXPECT_EQ(after.header, before.header);
    EXPECT_TRUE(g.DMXML.vendaAtual.localHeaders().empty());
    EXPECT_FALSE(g.DMXML.vendaAtual.exists());
}

TEST_F(NewXml, IsRefusedWhileASaleIsInProgress)
{
    sell(demo::produto::feijao);
    const Venda before = row();
    prompts.expectPlainMessage(u"Existe uma venda em andamento neste caixa."_s);
    EXPECT_THROW(history::GerarNovoXML(g, row()), Abort);
    EXPECT_EQ(row(), before);
}

} // namespace
