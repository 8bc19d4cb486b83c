#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "history/new_xml.h"
#include "issuing/contingency/thread.h"

#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

using authority::Fault;
using authority::Service;
using data::Venda;

/// 000124, the off-line copy of 000123, rejected by the contingency pass with 778.
class NewXml : public testing::Test, public shop::Shop {
protected:
    explicit NewXml(shop::Options options = {}) : Shop(options) {}
    void SetUp() override
    {
        g.config.SenhaCancelamentoVenda = false;
        sellOffline(*this, 123);
        authority.misbehave(Service::Authorisation, {Fault::Refuse, 778, u"Rejeição: NCM inexistente"_s});
        runPass();
        ASSERT_EQ(data::documentState(row()), data::DocumentState::Rejected);
        takePrinted();
        stock = stockOf();
        cash = g.DMXML.moveCash();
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

    Currency stock, cash;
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
    EXPECT_EQ(g.DMXML.moveCash(), cash);
}

TEST_F(NewXml, ACopyUnderANewNumberBooksNothingAgain)
{
    // Had 000124 gone out as a normal note, its new XML, unanswered, would be issued off line as 000125.
    g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000124"_s, {VEN_TPEMIS.to(1)}); });
    g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, 124);
    const Venda first = row();
    ASSERT_EQ(data::documentState(first), data::DocumentState::Rejected);
    authority.misbehave(Service::Authorisation, authority::Fault{.kind = Fault::HttpError});
    expectAsked();
    prompts.expectPlainMessage(u"XML Gerado com Sucesso."_s);
    ASSERT_TRUE(history::GerarNovoXML(g, first));

    const Venda copy = g.DM.read().find(VEN_NUMERO == u"000125"_s).value();
    EXPECT_EQ(data::documentState(copy), data::DocumentState::OfflineUnsent);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::Replaced);
    EXPECT_TRUE(g.DMXML.vendaAtual.localHeaders().empty());
    EXPECT_EQ(stockOf(), stock);
    EXPECT_EQ(g.DMXML.moveCash(), cash);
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

TEST(NewXmlOfAReplacedAttempt, IsRefused)
{
    shop::Shop shop;
    sellOffline(shop, 123);
    const Venda first = shop.g.DM.read().find(VEN_NUMERO == u"000123"_s).value();
    ASSERT_EQ(data::documentState(first), data::DocumentState::Replaced);
    shop.prompts.expectPlainMessage(
        u"A NFC-e 000123-001 foi substituída pela NFC-e 000124, emitida em contingência."_s);
    EXPECT_THROW(history::GerarNovoXML(shop.g, first), Abort);
    EXPECT_EQ(shop.g.DM.read().find(first.sameKey()).value(), first);
}

TEST_F(NewXml, IsRefusedWhileASaleIsInProgress)
{
    sell(demo::produto::feijao);
    const Venda before = row();
    prompts.expectPlainMessage(u"Existe uma venda em andamento neste caixa."_s);
    EXPECT_THROW(history::GerarNovoXML(g, row()), Abort);
    EXPECT_EQ(row(), before);
}

/// An operator at whose wait window showing a given text the process dies.
class KilledAtWait : public shop::ScriptedPrompts {
public:
    explicit KilledAtWait(QString text) : text_(std::move(text)) {}
    void showWait(const QString& text) override
    {
        if (!text_.isEmpty() && text.contains(text_))
            ::raise(SIGKILL);
        ScriptedPrompts::showWait(text);
    }

private:
    QString text_;
};

/// The station's process is killed while the rejected 000124, a normal note here, is issued again: the station that
/// starts next has no sale in progress, and the row is as it was or as the new document left it, booked once.
class NewXmlKilled : public NewXml {
protected:
    NewXmlKilled() : NewXml({.onServer = true}) {}
    void SetUp() override
    {
        NewXml::SetUp();
        g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000124"_s, {VEN_TPEMIS.to(1)}); });
        g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, 124);
        before = row();
    }

    /// Runs the new XML in a child process, which `kill` ends with SIGKILL, or which ends itself so when the wait
    /// window shows `killAtWait`.
    void killMidway(const std::function<void(pid_t)>& kill, const QString& killAtWait = {})
    {
        const pid_t child = fork();
        if (child == 0) {
            // A station of its own: the parent's connections are not for two processes.
            restart();
            g.config.SenhaCancelamentoVenda = false;
            KilledAtWait operatorPrompts(killAtWait);
            operatorPrompts.allowMessage({});
            if (!killAtWait.isEmpty())
                prompts.forwardTo(&operatorPrompts);
            shop::ScriptedPrompts& asked = killAtWait.isEmpty() ? prompts : operatorPrompts;
            asked.expectQuestion(u"Confirma a Geração de um Novo XML para NFC-e número: 000124-001 ?"_s,
                                 station::Answer::Yes);
            asked.expectManager({demo::usuario::gerente.password});
            prompts.allowMessage({});
            try {
                history::GerarNovoXML(g, before);
            } catch (...) {
            }
            _exit(0);
        }
        kill(child);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        restart();
    }

    void expectWholeAndBookedOnce()
    {
        EXPECT_FALSE(g.DMXML.vendaAtual.isOpen());
        // A finished document waits for its delivery, as any other sale's.
        if (!g.DMXML.vendaAtual.localHeaders().empty()) {
            EXPECT_EQ(g.DMXML.Atualiza_Retaguarda(), data::Delivery::Stored);
        }
        EXPECT_TRUE(g.DMXML.vendaAtual.localHeaders().empty());
        const Venda now = row();
        const data::DocumentState state = data::documentState(now);
        if (state == data::DocumentState::Rejected) {
            for (const auto column : {VEN_NR_PROTOCOLO, VEN_CAMINHO_XML_GERADO, VEN_CAMINHO_XML_RECEBIDO})
                EXPECT_EQ(now[column], before[column]);
            EXPECT_EQ(now[VEN_XML_GERADO], before[VEN_XML_GERADO]);
            EXPECT_EQ(now[VEN_XML_RECEBIDO], before[VEN_XML_RECEBIDO]);
        } else {
            // What the new document left: sent and waiting for a query, issued, or issued off line as 000125.
            EXPECT_THAT(state, testing::AnyOf(data::DocumentState::InDoubt, data::DocumentState::Authorised,
                                              data::DocumentState::Replaced))
                << int(state);
            EXPECT_NE(now[VEN_XML_GERADO], before[VEN_XML_GERADO]);
        }
        EXPECT_EQ(stockOf(), stock);
        EXPECT_EQ(g.DMXML.moveCash(), cash);
    }

    Venda before;
};

TEST_F(NewXmlKilled, WhileTheAuthorityHoldsItsAnswer)
{
    authority.misbehave(Service::Authorisation, authority::Fault{.kind = Fault::HoldAnswer});
    killMidway([&](pid_t child) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (authority.stateOf(1, 124) != authority::NumberState::Authorised &&
               std::chrono::steady_clock::now() < deadline)
            QThread::msleep(20);
        ::kill(child, SIGKILL);
    });
    EXPECT_EQ(data::documentState(row()), data::DocumentState::InDoubt);
    expectWholeAndBookedOnce();
}

TEST_F(NewXmlKilled, BeforeTheOfflineCopyOfAnUnansweredSendIsClosed)
{
    authority.misbehave(Service::Authorisation, authority::Fault{.kind = Fault::DropAnswer});
    // The copy, 000125, is saved open in the local files and the database when its wait shows.
    killMidway([](pid_t) {}, u"Gerando Contingência: 000125"_s);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::InDoubt);
    EXPECT_FALSE(g.DM.read().find(VEN_NUMERO == u"000125"_s)) << "the copy had no document of its own";
    expectWholeAndBookedOnce();
}

class NewXmlKilledAt : public NewXmlKilled, public testing::WithParamInterface<int> {};

TEST_P(NewXmlKilledAt, AnyMoment)
{
    authority.behave();
    killMidway([&](pid_t child) {
        QThread::msleep(GetParam());
        ::kill(child, SIGKILL);
    });
    expectWholeAndBookedOnce();
}

// From before the sale is resumed to after it is delivered, on a loaded machine too.
INSTANTIATE_TEST_SUITE_P(Milliseconds, NewXmlKilledAt, testing::Values(300, 600, 900, 1200, 1600, 2400));

} // namespace
