/*
 * Runs the history's repair tools on stored sales and reads the database back to see what each run
 * changed or left alone. A test first puts the sale into the state a tool is meant for, then
 * queues the password, inputs, questions and messages in the order the tool will ask for them, and
 * only then runs the tool, found by the start of its caption. A tool ends in one of three ways:
 * true when the work is done, false when it stops without a word, and `Abort` after a message of
 * refusal or failure. The last tests kill a tool halfway through its transaction and expect the
 * sale as it was.
 */
#include "authorised_sale.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "history/repairs.h"
#include "sat_sale.h"

#include <QThread>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

using data::RegistroVenda;
using data::Venda;
using history::Historia;

/// Sale 000005, closed without a protocol and with one row in each child table.
class Repairs : public testing::Test, public shop::Shop {
protected:
    // The options are passed on so that `RepairsKilled` can ask for a server.
    explicit Repairs(shop::Options options = {}) : Shop(options) {}
    void SetUp() override
    {
        sellAuthorised(*this, 5);
        takePrinted();
        // The sale just made is read whole, removed and stored again in one transaction. The
        // header read first is kept unchanged, because the removal needs the sale as it is stored.
        g.DM.write([](data::Transaction& t) {
            const Venda header = t.find(VEN_NUMERO == u"000005"_s).value();
            RegistroVenda sale = data::Seleciona_Venda(t, header);
            data::Excluir_Venda(t, header);
            sale.header.set(VEN_NR_PROTOCOLO, {}).set(VEN_A05_ID, {}).set(VEN_STATUS_NFCE, {});
            sale.instalments.emplace_back().set(PAR_TIPO, u"03"_s).set(PAR_VLR_PARCELA, 10_brl);
            sale.cards.emplace_back().set(MCA_TIPO_CARTAO, u"01"_s).set(MCA_VALOR, 10_brl);
            sale.tef.emplace_back().set(TEF_012_NSU, u"777"_s);
            sale.grid.emplace_back().set(GIV_CODIGO_IMP, u"0001"_s);
            // The rows added above carry no sale number of their own, so the keys are stamped
            // after the last of them and before the sale is stored.
            data::stampKeys(sale);
            data::Incluir_Venda(t, sale);
        });
    }

    // The series is part of the search because a sale here can also stand under P01, outside the
    // station's own series.
    RegistroVenda stored(const QString& number, const QString& series = demo::caixa)
    {
        data::Transaction t = g.DM.read();
        return data::Seleciona_Venda(t, t.find(VEN_NUMERO == number && VEN_SERIE == series).value());
    }
    Venda row() { return stored(u"000005"_s).header; }
    // The caption need only be the start of the tool's text, and the first match wins. It must be
    // long enough to tell the tools apart: "Corrige Valor" alone would fit both value tools.
    history::Reparo tool(const QString& caption, Historia historia = Historia::NFCe)
    {
        for (const history::Reparo& reparo : history::reparos(historia, g.sessao.Caixa))
            if (reparo.texto.startsWith(caption))
                return reparo;
        ADD_FAILURE() << caption;
        return {};
    }
    // The one sale is given twice, as the selected row and as the whole list of rows.
    bool run(const QString& caption, const Venda& selected, Historia historia = Historia::NFCe)
    {
        return tool(caption, historia).run(g, historia, selected, {selected});
    }
    // Queues one entry of the manager's password, so it is called again before each run that asks
    // for it.
    void expectPassword() { prompts.expectManager({demo::usuario::gerente.password}); }
    // Changes the header alone; the child rows stay as `SetUp` stored them.
    void damage(const data::Changes<Venda>& changes)
    {
        g.DM.write([&](data::Transaction& t) { t.update(VEN_NUMERO == u"000005"_s, changes); });
    }
    /// The sale becomes the pre-sale 000040-P01, cancelled, with a log line.
    void toPreSaleSeries()
    {
        g.DM.write([](data::Transaction& t) {
            const Venda header = t.find(VEN_NUMERO == u"000005"_s).value();
            RegistroVenda sale = data::Seleciona_Venda(t, header);
            data::Excluir_Venda(t, header);
            sale.header.set(VEN_NUMERO, u"000040"_s).set(VEN_SERIE, u"P01"_s).set(VEN_VENDA_CANCELADA, u"S"_s);
            data::stampKeys(sale);
            data::Incluir_Venda(t, sale);
            // The log is the seventh table of the series change, beside the header, items,
            // instalments, cards, TEF and grid. Without this line the test could not tell whether
            // the log had moved.
            data::Log line;
            line.set(LOG_CODIGO_EMPRESA, header[VEN_CODIGO_EMPRESA])
                .set(LOG_CODIGO_ESTAB, header[VEN_CODIGO_ESTAB])
                .set(LOG_NUMERO_CUPOM, u"000040"_s)
                .set(LOG_SERIE, u"P01"_s)
                .set(LOG_NUMERO_IMPRESSORA_FISCAL, header[VEN_NR_SERIE_IMPRESSORA_FISCAL])
                .set(LOG_IDENTIFICADOR, data::newIdentifier());
            t.insert(line);
        });
    }
    // Expects the one row that `SetUp` left in each child table under this key. A table that was
    // not moved along would show 0 here, so the same check serves after a move and after a
    // refusal.
    void expectWholeSaleUnder(const QString& number, const QString& series = demo::caixa)
    {
        const RegistroVenda sale = stored(number, series);
        EXPECT_EQ(sale.items.size(), 1U);
        EXPECT_EQ(sale.instalments.size(), 1U);
        EXPECT_EQ(sale.cards.size(), 1U);
        EXPECT_EQ(sale.tef.size(), 1U);
        EXPECT_EQ(sale.grid.size(), 1U);
    }
};

TEST_F(Repairs, TheValueToolsPutTheTotalsRightToTheCent)
{
    // The one item is worth 10,00, so with the discount of 0,37 both totals must become 9,63. The
    // 3,00 put into the third field differs from the other wrong values, to show that it is worked
    // out afresh.
    damage({VEN_VLR_ITENS.to(0.01_brl), VEN_VLR_TOTAL.to(0.01_brl), VEN_VLR_TOTAL_IF.to(3_brl),
            VEN_VLR_DESCONTO.to(0.37_brl)});
    expectPassword();
    prompts.expectQuestion(u"Confirma o valor total dos itens: 10,00 ?"_s, station::Answer::Yes);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(run(u"Corrige Valor da NFC-e"_s, row()));
    EXPECT_EQ(row()[VEN_VLR_ITENS], 10_brl);
    EXPECT_EQ(row()[VEN_VLR_TOTAL], 9.63_brl);
    EXPECT_EQ(row()[VEN_VLR_TOTAL_IF], 9.63_brl) << "from the new sum, not the old total";

    // Three units at 10,00 make 30,00 in place of the wrong 1,00, and the header follows in the
    // same run: 30,00 - 0,37 = 29,63.
    g.DM.write([](data::Transaction& t) {
        t.update(ITV_NUMERO_CUPOM == u"000005"_s, {ITV_VLR_TOTAL.to(1_brl), ITV_QTD.to(3_brl)});
    });
    expectPassword();
    prompts.expectQuestion(u"Confirma a Atualização do Vlr. Total dos Itens"_s, station::Answer::Yes);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(run(u"Corrige Valor Total dos Itens"_s, row()));
    EXPECT_EQ(stored(u"000005"_s).items[0][ITV_VLR_TOTAL], 30_brl);
    EXPECT_EQ(row()[VEN_VLR_TOTAL], 29.63_brl);

    // With its only item cancelled the sale has nothing to add up. The tool must refuse and leave
    // the header as it was, not write a total of zero.
    g.DM.write([](data::Transaction& t) { t.update(ITV_NUMERO_CUPOM == u"000005"_s, {ITV_CANCELADO.to(u"S"_s)}); });
    const Venda before = row();
    expectPassword();
    prompts.expectMessage(u"Valor total dos itens não encontrado"_s);
    EXPECT_THROW(run(u"Corrige Valor da NFC-e"_s, row()), Abort);
    EXPECT_EQ(row(), before);
}

TEST_F(Repairs, TheNumberCorrectionMovesTheWholeSaleOrNothing)
{
    const struct {
        // A number that is too long is refused with a message, while one with a letter and an
        // input given up both end the tool silently. A null `typed` stands for the input given up.
        QString typed;
        std::optional<QString> message;
    } refused[] = {{u"1234567"_s, u"O Número da NFC-e deve conter 6 dígitos."_s}, {u"12a"_s, {}}, {{}, {}}};
    for (const auto& c : refused) {
        expectPassword();
        prompts.expectInput(u"Informe o Número Correto do CF-e:"_s,
                            c.typed.isNull() ? std::nullopt : std::optional(c.typed));
        if (c.message) {
            prompts.expectMessage(*c.message);
            EXPECT_THROW(run(u"Corrige Número da NFC-e"_s, row()), Abort);
        } else {
            EXPECT_FALSE(run(u"Corrige Número da NFC-e"_s, row()));
        }
    }
    expectWholeSaleUnder(u"000005"_s);

    // A stray item under the new number makes the move fail: nothing of it stays.
    g.DM.write([](data::Transaction& t) {
        // The copy keeps the item's other columns, so it stands just where the sale's own item
        // would arrive.
        data::ItemVenda stray = t.find(ITV_NUMERO_CUPOM == u"000005"_s).value();
        t.insert(stray.set(ITV_NUMERO_CUPOM, u"000007"_s));
    });
    expectPassword();
    // A short number is filled with zeros to six digits: 7 becomes 000007.
    prompts.expectInput(u"Informe o Número Correto do CF-e:"_s, u"7"_s);
    prompts.expectQuestion(u"Confirma a alteração do Número De: 000005 Para o Número: 000007 ?"_s,
                           station::Answer::Yes);
    prompts.expectMessage(u"Erro ao processar os dados, contate o suporte !"_s);
    EXPECT_THROW(run(u"Corrige Número da NFC-e"_s, row()), Abort);
    // All five child tables are still under the old number, whichever of them had moved before the
    // failure.
    expectWholeSaleUnder(u"000005"_s);

    g.DM.write([](data::Transaction& t) { t.remove(ITV_NUMERO_CUPOM == u"000007"_s); });
    expectPassword();
    prompts.expectInput(u"Informe o Número Correto do CF-e:"_s, u"7"_s);
    // Part of the question's text is enough to match it; the full wording was checked in the
    // failed run above.
    prompts.expectQuestion(u"Para o Número: 000007 ?"_s, station::Answer::Yes);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(run(u"Corrige Número da NFC-e"_s, row()));
    expectWholeSaleUnder(u"000007"_s);
    EXPECT_EQ(g.DM.read().count(VEN_NUMERO == u"000005"_s), 0);
    EXPECT_THAT(logText(), Has(u"022 - AVISO: Alterou o número do CF-e de: 000005 para: 000007"_s));
}

TEST_F(Repairs, AnAuthorisedNoteKeepsItsNumber)
{
    // This sale keeps its protocol, unlike the 000005 of `SetUp`, and that is what makes the tool
    // refuse. The refusal comes after the password.
    sellAuthorised(*this, 9);
    const Venda authorised = stored(u"000009"_s).header;
    expectPassword();
    prompts.expectMessage(u"não pode ser alterado"_s);
    EXPECT_THROW(run(u"Corrige Número da NFC-e"_s, authorised), Abort);
    EXPECT_EQ(stored(u"000009"_s).header, authorised);
}

TEST_F(Repairs, TheCounterMoveCarriesTheItemsOnlyWhenAsked)
{
    // The counter supplies the new number, so the tool asks for no input: 8 becomes 000008.
    damage({VEN_CONTADOR.to(8)});
    expectPassword();
    prompts.expectQuestion(u"Confirma a alteração do Número De: 000005 Para o Número: 000008 ?"_s,
                           station::Answer::Yes);
    prompts.expectQuestion(u"Deseja alterar os Itens ?"_s, station::Answer::No);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(run(u"Mover Número do Contador"_s, row()));
    EXPECT_EQ(g.DM.read().count(VEN_NUMERO == u"000008"_s), 1);
    EXPECT_EQ(g.DM.read().count(ITV_NUMERO_CUPOM == u"000005"_s), 1) << "the header alone moved";

    // Puts the header back by hand over the items left under 000005, so that the second run starts
    // from a whole sale.
    g.DM.write([](data::Transaction& t) {
        t.update(VEN_NUMERO == u"000008"_s, {VEN_NUMERO.to(u"000005"_s), VEN_CONTADOR.to(6)});
    });
    expectPassword();
    prompts.expectQuestion(u"Para o Número: 000006 ?"_s, station::Answer::Yes);
    prompts.expectQuestion(u"Deseja alterar os Itens ?"_s, station::Answer::Yes);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(run(u"Mover Número do Contador"_s, row()));
    expectWholeSaleUnder(u"000006"_s);

    // The counter is now the sale's own number.
    expectPassword();
    prompts.expectMessage(u"Já existe outro CF-e com o número informado"_s);
    EXPECT_THROW(run(u"Mover Número do Contador"_s, stored(u"000006"_s).header), Abort);
    g.DM.write([](data::Transaction& t) { t.update(VEN_NUMERO == u"000006"_s, {VEN_CONTADOR.cleared()}); });
    expectPassword();
    EXPECT_FALSE(run(u"Mover Número do Contador"_s, stored(u"000006"_s).header)) << "no counter: silently";
}

TEST_F(Repairs, TheSeriesChangeMovesSevenTablesAndTheGenerator)
{
    // The sale is still in the station's own series here, and the tool takes only a series that
    // begins with P.
    expectPassword();
    prompts.expectMessage(u"Opção não disponível para Documento com Série diferente de: P"_s);
    EXPECT_THROW(run(u"Alterar Série da NFC-e para"_s, row()), Abort);

    toPreSaleSeries();
    expectPassword();
    prompts.expectQuestion(u"Confirma a Alteração da Série da NFC-e: 000040-P01 Para NFC-e: 000040-001 ?"_s,
                           station::Answer::Yes);
    prompts.expectMessage(u"Alteração da Série realizada com sucesso"_s);
    EXPECT_TRUE(run(u"Alterar Série da NFC-e para"_s, stored(u"000040"_s, u"P01"_s).header));
    expectWholeSaleUnder(u"000040"_s);
    // The sale went in cancelled, so the move must also have lifted the cancellation.
    EXPECT_EQ(stored(u"000040"_s).header[VEN_VENDA_CANCELADA], u"N"_s);
    EXPECT_EQ(stored(u"000040"_s).header[VEN_NR_MD5_TXT], u"05032027"_s);
    EXPECT_EQ(g.DM.read().count(LOG_SERIE == u"P01"_s), 0);
    // The generator ends one past the number moved: 40 + 1 = 41.
    EXPECT_EQ(g.DM.Valor_Gerador(u"GEN_VEN_CONTADOR"_s, data::GeneratorUse::Peek), 41);
}

TEST_F(Repairs, TheCpfOfAnOffLineNoteIsStoredAtOnceAsTyped)
{
    // The note must be an off-line one for this test. No password is queued, as the tool asks for
    // none.
    damage({VEN_TPEMIS.to(data::emissaoOffLine)});
    prompts.expectInput(u"Informe o CNPJ/CPF para NFC-e"_s, u"1"_s);
    prompts.expectMessage(u"CNPJ/CPF inválido"_s);
    EXPECT_THROW(run(u"Informar CNPJ/CFP para NFC-e"_s, row()), Abort);
    prompts.expectInput(u"Informe o CNPJ/CPF para NFC-e"_s, u"529.982.247-25"_s);
    EXPECT_TRUE(run(u"Informar CNPJ/CFP para NFC-e"_s, row()));
    // The dots and the dash are kept, not reduced to digits.
    EXPECT_EQ(row()[VEN_CNPJ_CIC], u"529.982.247-25"_s);
}

// The shop with a SAT takes the place of `Repairs`, so the sale comes from `sellSat` and has no
// added child rows.
struct SatRepairs : testing::Test, SatShop {};

TEST_F(SatRepairs, ACouponWithAGoodNumberIsNotRenumberedAndAZeroedTwinIsCancelled)
{
    const Venda sold = sellSat();
    // No password is queued: a coupon with a good number is turned away before it is asked for.
    prompts.expectMessage(u"O Número do CF-e não está incorreto."_s);
    const history::Reparo number = history::reparos(Historia::SAT)[0];
    EXPECT_THROW(number.run(g, Historia::SAT, sold, {sold}), Abort);

    // The twin is a copy of the sold coupon with the number zeroed, not released, and with an
    // identifier of its own.
    g.DM.write([&](data::Transaction& t) {
        Venda twin = sold;
        t.insert(
            twin.set(VEN_NUMERO, u"000000"_s).set(VEN_LIBERADA, u"N"_s).set(VEN_IDENTIFICADOR, data::newIdentifier()));
    });
    const Venda twin = row(u"000000"_s);
    prompts.expectManager({demo::usuario::gerente.password});
    // 123 is the number of the coupon already sold, so the twin cannot take it and the tool offers
    // to cancel the twin instead. The sold coupon must come out unchanged.
    prompts.expectInput(u"Informe o Número Correto do CF-e:"_s, u"123"_s);
    prompts.expectQuestion(u"Deseja cancelar esse CF-e ?"_s, station::Answer::Yes);
    prompts.expectMessage(u"Processamento realizado com sucesso."_s);
    EXPECT_TRUE(number.run(g, Historia::SAT, twin, {twin}));
    EXPECT_EQ(row(u"000000"_s)[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(row(u"000123"_s), sold);
}

/// The tool runs in a child process, killed while its one transaction waits for a grid row that this process holds
/// locked: after the restart, nothing of the change stays.
class RepairsKilled : public Repairs {
protected:
    // Parent and child work on the same database at the same time, each with its own connection.
    RepairsKilled() : Repairs({.onServer = true}) {}

    void SetUp() override
    {
        // Where a forked child cannot be used, the text gives the reason, and the test is skipped
        // before any sale is made.
        if (!support::forkedChildUnwatched.empty())
            GTEST_SKIP() << support::forkedChildUnwatched;
        Repairs::SetUp();
    }

    // `number` and `series` must name the grid row that `runTool` will change, or the child never
    // meets the lock. Two pipes keep the order: over `ready` the child reports its own connections
    // open, and over `go` the parent lets it start once the row is locked.
    void killInsideTheTransaction(const QString& number, const QString& series, const std::function<void()>& runTool)
    {
        int ready[2], go[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(go), 0);
        const pid_t child = fork();
        char byte = 0;
        if (child == 0) {
            // A station of its own: the parent's connections are not for two processes.
            restart();
            EXPECT_EQ(write(ready[1], &byte, 1), 1);
            EXPECT_EQ(read(go[0], &byte, 1), 1);
            // The child must never return into the test body, which belongs to the parent. So
            // whatever the tool throws is swallowed, and `_exit` ends the process without running
            // destructors on what it inherited.
            try {
                runTool();
            } catch (...) {
            }
            _exit(0);
        }
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        restart();
        data::Transaction lock = g.DM.begin();
        // The row already holds 0001, so the update changes no data and serves only for its lock.
        // It is never committed, and the transaction lasts until this method returns, well after
        // the kill.
        lock.update(GIV_NUMERO_CUPOM == number && GIV_SERIE_CUPOM == series, {GIV_CODIGO_IMP.to(u"0001"_s)});
        ASSERT_EQ(write(go[1], &byte, 1), 1);
        // Looks every 10 ms for at most 20 seconds. If the child never waits, the expectation
        // fails, but the child is still killed and collected.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        bool isWaiting = false;
        while (!(isWaiting = isWaitingForTheGrid()) && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(10);
        EXPECT_TRUE(isWaiting);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Shows that the child was cut off in its work: one that had reached `_exit(0)` would give
        // 0 here.
        ASSERT_EQ(WTERMSIG(status), SIGKILL);
        for (const int descriptor : {ready[0], ready[1], go[0], go[1]})
            close(descriptor);
    }
    // Counts the running statements of other connections that name the grid table. The caller's
    // own connection must be left out, since this very query contains the table's name and would
    // always find itself.
    bool isWaitingForTheGrid()
    {
        // The monitoring tables keep their first look for the whole of a transaction, which the reads' own outlives.
        return platform::firebird::asInteger(g.DM.begin().queryValue(
                   u"SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> "
                   "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING 'PDV_GRADEITENSVENDA'"_s)) > 0;
    }
};

TEST_F(RepairsKilled, TheSeriesChangeMovesNothing)
{
    toPreSaleSeries();
    const RegistroVenda before = stored(u"000040"_s, u"P01"_s);
    // The lambda runs in the child, so the prompts it queues are the child's own. No message of
    // success is queued, as the kill comes before it.
    killInsideTheTransaction(u"000040"_s, u"P01"_s, [this] {
        expectPassword();
        prompts.expectQuestion(u"Confirma a Alteração da Série"_s, station::Answer::Yes);
        run(u"Alterar Série da NFC-e para"_s, stored(u"000040"_s, u"P01"_s).header);
    });
    EXPECT_EQ(stored(u"000040"_s, u"P01"_s), before);
    // The header and child rows are compared above; the log is not part of that sale and needs its
    // own count.
    EXPECT_EQ(g.DM.read().count(LOG_SERIE == u"P01"_s), 1);
    EXPECT_EQ(g.DM.read().count(VEN_SERIE == demo::caixa), 0);
}

TEST_F(RepairsKilled, TheRenumberingMovesNothing)
{
    // Taken before the fork, as the state to which the database must return once the killed
    // child's transaction is rolled back.
    const RegistroVenda before = stored(u"000005"_s);
    killInsideTheTransaction(u"000005"_s, demo::caixa, [this] {
        expectPassword();
        prompts.expectInput(u"Informe o Número Correto do CF-e:"_s, u"7"_s);
        prompts.expectQuestion(u"Para o Número: 000007 ?"_s, station::Answer::Yes);
        run(u"Corrige Número da NFC-e"_s, row());
    });
    EXPECT_EQ(stored(u"000005"_s), before);
    // The old sale being whole does not rule out copies, so the new number is searched too, in the
    // header and in the items.
    EXPECT_EQ(g.DM.read().count(VEN_NUMERO == u"000007"_s), 0);
    EXPECT_EQ(g.DM.read().count(ITV_NUMERO_CUPOM == u"000007"_s), 0);
}

} // namespace
