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

TEST_F(NewXml, ANoteWhoseItemsAreAllCancelledIsNotIssuedAgain)
{
    g.DM.write([](data::Transaction& t) { t.update(ITV_NUMERO_CUPOM == u"000124"_s, {ITV_CANCELADO.to(u"S"_s)}); });
    const data::RegistroVenda before = sale();
    const std::size_t sent = authority.requests(Service::Authorisation).size();
    expectAsked();
    prompts.expectPlainMessage(u"NFC-e sem Itens da Venda"_s);
    prompts.expectPlainMessage(u"difere da soma dos Itens"_s);
    prompts.expectMessage(u"A NFC-e não foi Finalizada Corretamente."_s);
    EXPECT_THROW(history::GerarNovoXML(g, row()), Abort);
    EXPECT_EQ(sale().header, before.header);
    EXPECT_EQ(authority.requests(Service::Authorisation).size(), sent);
    EXPECT_THAT(logText(), Has(u"012 - ERRO no CF-e: Erro ao Gerar Itens da Venda para o CF-e: 000124/001/"_s));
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

/// An operator at whose `count`th wait window or question that holds `part` the process dies.
class KilledAt : public shop::ScriptedPrompts {
public:
    KilledAt(QString part, int count) : part_(std::move(part)), count_(count) {}
    void showWait(const QString& text) override
    {
        strike(text);
        ScriptedPrompts::showWait(text);
    }
    bool confirm(const QString& question, const QString& title, station::Answer preselected) override
    {
        strike(question);
        return ScriptedPrompts::confirm(question, title, preselected);
    }

private:
    void strike(const QString& text)
    {
        if (!part_.isEmpty() && text.contains(part_) && --count_ == 0)
            ::raise(SIGKILL);
    }

    QString part_;
    int count_;
};

/// Where the shop's state and the customer's differ, each document asks whether to go on without the address.
const QString otherState = u"A UF do Estabelecimento"_s;

/// The station's process is killed while the rejected 000124, a normal note here, is issued again: the station that
/// starts next has no sale in progress, and the row is as it was or as the new document left it, booked once.
class NewXmlKilled : public NewXml {
protected:
    NewXmlKilled() : NewXml({.onServer = true}) {}
    void SetUp() override
    {
        if (!support::forkedChildUnwatched.empty())
            GTEST_SKIP() << support::forkedChildUnwatched;
        NewXml::SetUp();
        if (!isIssuedOffline) {
            g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000124"_s, {VEN_TPEMIS.to(1)}); });
            g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, 124);
        }
        before = row();
    }

    /// A customer of another state, for whom each document asks its question.
    void sellToAnotherState()
    {
        g.DM.write([](data::Transaction& t) {
            t.update(VEN_NUMERO == u"000124"_s,
                     {VEN_CNPJ_CIC.to(u"52998224725"_s), VEN_NOME_CLIENTE.to(u"CLIENTE DE FORA"_s),
                      VEN_ENDERECO_UF.to(u"RJ"_s)});
        });
        before = row();
    }

    /// Runs the new XML in a child process, which `kill` ends with SIGKILL, or which ends itself so at the `count`th
    /// wait window or question that holds `killAt`. The customer of another state is told to go on `count` - 1 times.
    void killMidway(const std::function<void(pid_t)>& kill, const QString& killAt = {}, int count = 1)
    {
        const pid_t child = fork();
        if (child == 0) {
            // A station of its own: the parent's connections are not for two processes.
            restart();
            g.config.SenhaCancelamentoVenda = false;
            KilledAt operatorPrompts(killAt, count);
            operatorPrompts.allowMessage({});
            if (!killAt.isEmpty())
                prompts.forwardTo(&operatorPrompts);
            shop::ScriptedPrompts& asked = killAt.isEmpty() ? prompts : operatorPrompts;
            asked.expectQuestion(u"Confirma a Geração de um Novo XML para NFC-e número: 000124-001 ?"_s,
                                 station::Answer::Yes);
            asked.expectManager({demo::usuario::gerente.password});
            for (int question = 1; question < count && killAt == otherState; ++question)
                asked.expectQuestion(otherState, station::Answer::Yes);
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
            // What the new document left: sent and waiting for a query, issued, or issued off line as 000125; or,
            // for a note issued off line, its new document, which the contingency pass sends.
            using enum data::DocumentState;
            const std::vector<data::DocumentState> left =
                isIssuedOffline ? std::vector{OfflineUnsent} : std::vector{InDoubt, Authorised, Replaced};
            EXPECT_THAT(left, testing::Contains(state)) << int(state);
            EXPECT_NE(now[VEN_XML_GERADO], before[VEN_XML_GERADO]);
        }
        EXPECT_EQ(stockOf(), stock);
        EXPECT_EQ(g.DMXML.moveCash(), cash);
    }

    Venda before;
    /// 000124 stays the off-line copy that it was, whose new XML is issued off line under its own number.
    bool isIssuedOffline = false;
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

TEST_F(NewXmlKilled, BeforeTheOfflineCopyOfAnUnansweredSendIsClosedButAfterItsFirstAttemptWasDelivered)
{
    authority.misbehave(Service::Authorisation, authority::Fault{.kind = Fault::DropAnswer});
    sellToAnotherState();
    // The first attempt's document asks first; the copy's asks once the first attempt was delivered to the database,
    // which stores it and leaves it in the local files while the copy is open.
    killMidway([](pid_t) {}, otherState, 2);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::InDoubt);
    EXPECT_FALSE(g.DM.read().find(VEN_NUMERO == u"000125"_s)) << "the copy had no document of its own";
    expectWholeAndBookedOnce();
}

TEST_F(NewXmlKilled, NorDoesAnOfflineCopyThatFailsToCloseForgetWhatTheAuthorityMayHold)
{
    authority.misbehave(Service::Authorisation, authority::Fault{.kind = Fault::DropAnswer});
    sellToAnotherState();
    expectAsked();
    prompts.expectQuestion(otherState, station::Answer::Yes);
    prompts.expectQuestion(otherState, station::Answer::No);
    prompts.allowMessage({});
    EXPECT_THROW(history::GerarNovoXML(g, before), Abort);
    EXPECT_EQ(data::documentState(row()), data::DocumentState::InDoubt);
    EXPECT_FALSE(g.DM.read().find(VEN_NUMERO == u"000125"_s));
    expectWholeAndBookedOnce();
}

/// 000124 was issued off line: its new XML is an off-line copy under its own number, which the authority never saw.
class NewXmlOfAnOfflineNoteKilled : public NewXmlKilled {
protected:
    NewXmlOfAnOfflineNoteKilled() { isIssuedOffline = true; }
};

TEST_F(NewXmlOfAnOfflineNoteKilled, BeforeItsNewDocumentIsClosed)
{
    sellToAnotherState();
    const Venda firstAttempt = g.DM.read().find(VEN_NUMERO == u"000123"_s).value();
    killMidway([](pid_t) {}, otherState);
    EXPECT_EQ(row(), before) << "nothing of the new document was made";
    EXPECT_EQ(g.DM.read().find(VEN_NUMERO == u"000123"_s).value(), firstAttempt) << "the attempt that it replaced";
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

class NewXmlOfAnOfflineNoteKilledAt : public NewXmlOfAnOfflineNoteKilled, public testing::WithParamInterface<int> {};

TEST_P(NewXmlOfAnOfflineNoteKilledAt, AnyMoment)
{
    killMidway([&](pid_t child) {
        QThread::msleep(GetParam());
        ::kill(child, SIGKILL);
    });
    expectWholeAndBookedOnce();
}

INSTANTIATE_TEST_SUITE_P(Milliseconds, NewXmlOfAnOfflineNoteKilledAt, testing::Values(300, 700, 1100, 1600, 2400));

} // namespace
