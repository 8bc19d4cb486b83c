// Random days written straight into the database: each figure of the summary must equal a sum of the stored rows that
// the test works out in its own SQL.
#include "cash/summary.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "till.h"

#include <random>

namespace {

using namespace cash_tests;
using namespace data;
using platform::firebird::asCurrency;
using platform::firebird::asInteger;

/// Whole cents, so that halves add up exactly.
Currency half(Currency value)
{
    // A cent is 100 raw units, and the integer division drops an odd one: 1,01 is raw 10100, 10100
    // / 200 = 50, times 100 gives 0,50. The callers store `card - half(card)`, here 0,51, as the
    // other part, so nothing is lost.
    return Currency::fromRaw(value.raw() / 200 * 100);
}

// Stores random sales and movements, then compares cash::Localizar with SQL sums over the same
// rows. storeDays() must run before checkFilters(), which only reads.
struct Day : Till {
    explicit Day(const shop::Options& options = {}) : Till(options)
    {
        // The rules alone, without windows: the pending notes' warnings may come at any time.
        prompts.forwardTo(nullptr);
        prompts.allowMessage(u"Existe(m)"_s);
    }

    // The fixed seed repeats the same days on each run, so a failure can be reproduced. Values
    // come in the order of the calls: one draw more or less changes all that follow it.
    std::mt19937 random{20270305};

    // The distribution includes both bounds, hence `count - 1`: pick(4) gives 0 to 3. `count` must
    // be at least 1.
    int pick(int count) { return std::uniform_int_distribution(0, count - 1)(random); }
    // From 0,00 to 200,00 in whole cents. Zero can come up, which is why storeDays() looks at the
    // card value before it stores card rows.
    Currency amount() { return Currency::fromRaw(std::uniform_int_distribution(0, 20000)(random) * 100); }

    /// Sales of every kind over three days, with card rows and movements of two operators and two stations.
    void storeDays(int sales)
    {
        const DateTime days[] = {clock.today() - std::chrono::days(2), clock.today() - std::chrono::days(1),
                                 clock.today()};
        for (int n = 1; n <= sales; ++n) {
            // Sale 37 takes the number 000000, which the summary must ignore and the SQL here
            // leaves out by name. Fewer than 37 sales would not try that case.
            const QString number = n == 37 ? u"000000"_s : platform::IntToStrZero(n, 6);
            const Currency cash = amount(), card = amount(), account = amount(), cheque = amount();
            // States 1 to 6 each bend the sale in one way below; 0 and 7 leave it as it is, and so
            // does 6 outside SAT mode.
            const int state = pick(8);
            const QString kind = QStringList{QString(), u"CR"_s, u"DV"_s, u"DP"_s}[pick(4)];
            const DateTime day = days[pick(3)];
            // The total is the sum of the four means of payment. The change set below is drawn on
            // its own and not taken off the total.
            storeSale(number, cash + card + account + cheque, [&](Venda& sale) {
                sale.set(VEN_DT_EMISSAO, day)
                    .set(VEN_HR_EMISSAO, DateTime(QTime(7 + pick(14), pick(60), pick(60))))
                    .set(VEN_SERIE, pick(10) == 0 ? u"P01"_s : g.sessao.Caixa)
                    .set(VEN_CODIGO_OPERADOR, pick(2) ? u"01"_s : u"03"_s)
                    .set(VEN_TURNO, pick(2) ? u"01"_s : u"02"_s)
                    .set(VEN_VLR_DINHEIRO, cash)
                    .set(VEN_VLR_CARTAO, half(card))
                    .set(VEN_VLR_CARTAO_POS, card - half(card))
                    .set(VEN_VLR_CH_VISTA, cheque)
                    .set(VEN_VLR_CONTA_CORRENTE, account)
                    .set(VEN_VLR_TROCO, half(amount()))
                    .set(VEN_CORTESIA, pick(4) == 0 ? u"S"_s : u"N"_s)
                    .set(VEN_OPERACAO_CARTAO, kind);
                // States 1, 2 and 5 all carry the cancelled flag, which drops them under either
                // rule of counted(); they differ in what else they hold: a cancellation key, a
                // voiding protocol, or a doubtful sending without protocol.
                if (state == 1)
                    sale.set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"1352700000"_s + number);
                if (state == 2)
                    sale.set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"99"_s + number);
                // The nine in front keeps six digits: sale 000012 gets 900012. Outside SAT mode a
                // filled VEN_NR_CCF takes the sale out of the sums.
                if (state == 3)
                    sale.set(VEN_NR_CCF, u"9"_s + number.right(5)).set(VEN_NR_PROTOCOLO, {});
                // An offline sale counts with or without its protocol, since counted() looks at
                // neither column.
                if (state == 4)
                    sale.set(VEN_TPEMIS, emissaoOffLine).set(VEN_NR_PROTOCOLO, pick(2) ? QString() : u"1352"_s);
                if (state == 5)
                    sale.set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_NR_PROTOCOLO, {}).set(VEN_ENVIO_INCERTO, u"S"_s);
                if (state == 6 && g.sessao.SAT)
                    sale.set(VEN_A05_ID, {});
            });
            // Card rows matter only to a sale without a kind of its own; where VEN_OPERACAO_CARTAO
            // is CR, DV or DP the sale's own columns decide. One such sale in three gets rows
            // without a mark.
            if (kind.isEmpty() && !card.isZero())
                storeCards(number, day, card, pick(3) == 0);
        }
        const QString operators[] = {u"01"_s, u"03"_s};
        // Odd turns are withdrawals and even ones supplies, six of each.
        for (int n = 0; n < 12; ++n) {
            SangriaSuprimento movement;
            movement.set(SAN_TIPO, n % 2 ? u"SAN"_s : u"SUP"_s)
                .set(SAN_VALOR, amount())
                .set(SAN_MOTIVO, u"TESTE"_s)
                .set(SAN_CODIGO_OPERADOR, operators[pick(2)]);
            g.DMXML.recordMovement(movement, [this] { return qint64(pick(100000)); });
        }
        g.DMXML.Atualiza_Retaguarda();
    }

    /// Two card rows of the sale, blank-marked when `unmarked`.
    void storeCards(const QString& number, DateTime day, Currency card, bool unmarked)
    {
        g.DM.write([&](Transaction& database) {
            for (int row = 0; row < 2; ++row) {
                MultiploCartao cards;
                cards.set(MCA_CODIGO_EMPRESA, g.sessao.Empresa)
                    .set(MCA_CODIGO_ESTAB, g.sessao.Estabelecimento)
                    .set(MCA_NUMERO_VENDA, number)
                    .set(MCA_SERIE_VENDA, g.sessao.Caixa)
                    .set(MCA_DT_VENDA, day)
                    .set(MCA_TIPO_CARTAO, row == 0 ? u"VISA"_s : u"MASTER"_s)
                    .set(MCA_CONTADOR, row + 1)
                    .set(MCA_VALOR, row == 0 ? half(card) : card - half(card))
                    .set(MCA_DEBITO_CREDITO, unmarked ? QString() : (row == 0 ? u"CR"_s : u"DV"_s));
                database.insert(cards);
            }
        });
    }

    /// The condition under which a stored sale counts, written here as the rule reads.
    QString counted() const
    {
        // In SAT mode only the document id and the cancelled flag decide, so a P series or a
        // filled VEN_NR_CCF does not drop a sale there. A null flag would drop it, as null <> 'S'
        // is not true in SQL.
        if (g.sessao.SAT)
            return u"COALESCE(VEN_A05_ID, '') <> '' AND VEN_VENDA_CANCELADA <> 'S'"_s;
        return u"VEN_SERIE NOT STARTING WITH 'P' AND COALESCE(VEN_A06_CHCANC, '') = '' AND "
               "COALESCE(VEN_NR_PROTOCOLO_INUTILIZACAO, '') = '' AND VEN_VENDA_CANCELADA <> 'S' AND "
               "COALESCE(VEN_NR_CCF, '') = ''"_s;
    }

    Currency sum(const QString& expression, const QString& where, const Values& parameters)
    {
        // SUM over no rows is null, which COALESCE turns into 0. Both texts are pasted into the
        // statement and only `parameters` are bound, so these must match the question marks of
        // `where` in number and order.
        return asCurrency(g.DM.read().queryValue(
            u"SELECT COALESCE(SUM(%1), 0) FROM PDV_VENDA WHERE VEN_NUMERO <> '000000' AND %2"_s.arg(expression, where),
            parameters));
    }

    // `where` and `parameters` must say in SQL what `filtro` says to the search; the function
    // cannot tell if they differ. `what` names the case in a failure. The ASSERT leaves this
    // function alone, so the remaining cases still run.
    void expectSums(const cash::FiltroResumo& filtro, const QString& where, const Values& parameters,
                    const std::string& what)
    {
        const std::optional<cash::Resumo> resumo = cash::Localizar(g, filtro);
        ASSERT_TRUE(resumo) << what;
        // counted() has no question marks, so adding it after `where` leaves the parameters in
        // their places.
        const QString c = where + u" AND "_s + counted();
        const auto sumOf = [&](const QString& expression) { return sum(expression, c, parameters); };
        EXPECT_EQ(resumo->dinheiro, sumOf(u"VEN_VLR_DINHEIRO"_s)) << what;
        EXPECT_EQ(resumo->cartao, sumOf(u"VEN_VLR_CARTAO + VEN_VLR_CARTAO_POS"_s)) << what;
        EXPECT_EQ(resumo->chVista, sumOf(u"VEN_VLR_CH_VISTA"_s)) << what;
        EXPECT_EQ(resumo->troco, sumOf(u"VEN_VLR_TROCO"_s)) << what;
        EXPECT_EQ(resumo->liquido, sumOf(u"VEN_VLR_TOTAL"_s)) << what;
        // VEN_VLR_CONTA_CORRENTE is split by the courtesy flag: a sale with S adds its account
        // value to `cortesia`, another one to `contaCorrente`, and none to both.
        EXPECT_EQ(resumo->cortesia, sum(u"VEN_VLR_CONTA_CORRENTE"_s, c + u" AND VEN_CORTESIA = 'S'"_s, parameters))
            << what;
        EXPECT_EQ(resumo->contaCorrente,
                  sum(u"VEN_VLR_CONTA_CORRENTE"_s, c + u" AND VEN_CORTESIA <> 'S'"_s, parameters))
            << what;
        // A subselect run for each sale, tied to it by number, series and date; %1 takes the mark
        // to sum.
        const QString cards = u"(SELECT COALESCE(SUM(MCA_VALOR), 0) FROM PDV_MULTIPLOSCARTOES WHERE "
                              "MCA_NUMERO_VENDA = VEN_NUMERO AND MCA_SERIE_VENDA = VEN_SERIE AND "
                              "MCA_DT_VENDA = VEN_DT_EMISSAO AND MCA_DEBITO_CREDITO = '%1')"_s;
        // Keeps the card rows to sales without a known kind, otherwise a sale marked CR could be
        // counted by its columns and again by its rows.
        const QString unkinded = u" AND COALESCE(VEN_OPERACAO_CARTAO, '') NOT IN ('CR', 'DV', 'DP')"_s;
        // A sale of kind CR with 10,01 on cards adds all of it to credit. One without a kind, with
        // marked rows, adds 5,00 to credit and 5,01 to debit.
        EXPECT_EQ(resumo->credito,
                  sum(u"VEN_VLR_CARTAO + VEN_VLR_CARTAO_POS"_s, c + u" AND VEN_OPERACAO_CARTAO = 'CR'"_s, parameters) +
                      sum(cards.arg(u"CR"), c + unkinded, parameters))
            << what;
        EXPECT_EQ(resumo->debito, sum(u"VEN_VLR_CARTAO + VEN_VLR_CARTAO_POS"_s,
                                      c + u" AND VEN_OPERACAO_CARTAO IN ('DV', 'DP')"_s, parameters) +
                                      sum(cards.arg(u"DV"), c + unkinded, parameters))
            << what;
        EXPECT_EQ(qint64(resumo->cupons.size()),
                  asInteger(g.DM.read().queryValue(
                      u"SELECT COUNT(*) FROM PDV_VENDA WHERE VEN_NUMERO <> '000000' AND "_s + c, parameters)))
            << what;

        // Movements are narrowed by operator and dates alone. A search by shift, register or hour
        // still expects every withdrawal and supply of the company that those two let through.
        QString movements = u"SAN_CODIGO_EMPRESA = ? AND SAN_CODIGO_ESTAB = ?"_s;
        Values movementParameters{g.sessao.Empresa, g.sessao.Estabelecimento};
        if (!filtro.operador.isEmpty()) {
            movements += u" AND SAN_CODIGO_OPERADOR = ?"_s;
            movementParameters.push_back(filtro.operador);
        }
        if (!filtro.de.isZero()) {
            movements += u" AND SAN_DT_EMISSAO BETWEEN ? AND ?"_s;
            movementParameters.push_back(filtro.de);
            movementParameters.push_back(filtro.ate);
        }
        const auto movementSum = [&](const QString& kind) {
            // A copy, because the lambda runs once for each kind. The kind goes last, as its
            // question mark closes the statement.
            Values all = movementParameters;
            all.push_back(kind);
            return asCurrency(g.DM.read().queryValue(
                u"SELECT COALESCE(SUM(SAN_VALOR), 0) FROM PDV_SANGRIASUPRIMENTO WHERE %1 AND SAN_TIPO = ?"_s.arg(
                    movements),
                all));
        };
        EXPECT_EQ(resumo->sangrias, movementSum(u"SAN"_s)) << what;
        EXPECT_EQ(resumo->suprimentos, movementSum(u"SUP"_s)) << what;
        Currency net = resumo->liquido;
        if (g.config.SangriaDiminuiResumo)
            net -= resumo->sangrias;
        if (g.config.SuprimentoSomaResumo)
            net += resumo->suprimentos;
        // Without a single sale the total must be zero, even if movements would have changed it.
        EXPECT_EQ(resumo->total, resumo->cupons.empty() ? Currency() : net) << what;

        const QString paper = cash::linhasImpressao(g, *resumo, filtro, {}, {}, clock.now()).join(u'\n');
        EXPECT_THAT(paper, Has(platform::formatDecimal(resumo->total))) << what;
        const QString mail = cash::linhasEmail(g, *resumo, filtro, {}, {}, clock.now()).join(u'\n');
        // The label is padded to 30 characters and the figure set right in 18, so the line is 48
        // wide and 60,00 has 13 spaces before it. A change of either width fails here.
        EXPECT_THAT(mail,
                    Has(u"Total :"_s.leftJustified(30) + platform::formatDecimal(resumo->total).rightJustified(18)))
            << what;
    }

    void checkFilters()
    {
        const Values company{g.sessao.Empresa, g.sessao.Estabelecimento};
        const QString base = u"VEN_CODIGO_EMPRESA = ? AND VEN_CODIGO_ESTAB = ?"_s;
        // Puts the extra values after company and establishment, the order in which `base` and the
        // conditions added to it name them.
        const auto with = [&](Values extra) {
            Values all = company;
            all.insert(all.end(), extra.begin(), extra.end());
            return all;
        };
        const DateTime today = clock.today(), first = today - std::chrono::days(2);
        // Each round turns on one of the two settings and turns off the other. The cases after the
        // loop run with what the last round left: withdrawals taken off, supplies not added.
        for (const bool withdrawals : {false, true}) {
            g.config.SangriaDiminuiResumo = withdrawals;
            g.config.SuprimentoSomaResumo = !withdrawals;
            expectSums({.de = first, .ate = today}, base + u" AND VEN_DT_EMISSAO BETWEEN ? AND ?"_s,
                       with({first, today}), "three days");
        }
        expectSums({.de = today, .ate = today}, base + u" AND VEN_DT_EMISSAO = ?"_s, with({today}), "today");
        expectSums({.operador = u"03"_s, .de = first, .ate = today},
                   base + u" AND VEN_CODIGO_OPERADOR = '03' AND VEN_DT_EMISSAO BETWEEN ? AND ?"_s, with({first, today}),
                   "one operator");
        expectSums({.turno = u"02"_s, .de = first, .ate = today},
                   base + u" AND VEN_TURNO = '02' AND VEN_DT_EMISSAO BETWEEN ? AND ?"_s, with({first, today}),
                   "one shift");
        // Without dates the sales of all three days count, and the movements are not limited by
        // date either.
        expectSums({.caixa = g.sessao.Caixa}, base + u" AND VEN_SERIE = ?"_s, with({g.sessao.Caixa}),
                   "the register, any day");
        // Both ends belong to the window. The stored hours run from 7 to 20, so sales fall before,
        // inside and after it.
        expectSums({.de = today, .ate = today, .deHora = u"10:00:00"_s, .ateHora = u"15:00:00"_s},
                   base + u" AND VEN_DT_EMISSAO = ? AND CAST(VEN_HR_EMISSAO AS TIME) BETWEEN '10:00:00' AND "
                          "'15:00:00'"_s,
                   with({today}), "hours of one day");
    }
};

// Runs the same days by the SAT rule, where state 6 clears the document id and counted() takes its
// first branch.
struct SatDay : Day {
    SatDay() : Day(shop::satMode) {}
};

TEST_F(Day, EveryFigureIsASumOfTheStoredRows)
{
    storeDays(150);
    checkFilters();
}

TEST_F(SatDay, EveryFigureIsASumOfTheStoredRows)
{
    storeDays(150);
    checkFilters();
}

} // namespace

namespace {

/// The rows of PDV_VENDA that this connection has read so far.
qint64 salesRead(station::TG& g)
{
    // The monitoring tables keep their first look for the whole of a transaction, which the reads' own outlives.
    return platform::firebird::asInteger(g.DM.begin().queryValue(
        u"SELECT COALESCE(SUM(r.MON$RECORD_SEQ_READS + r.MON$RECORD_IDX_READS), 0) FROM MON$TABLE_STATS t "
        "JOIN MON$RECORD_STATS r ON r.MON$STAT_ID = t.MON$RECORD_STAT_ID "
        "JOIN MON$ATTACHMENTS a ON a.MON$STAT_ID = t.MON$STAT_ID "
        "WHERE a.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND t.MON$TABLE_NAME = 'PDV_VENDA'"_s));
}

TEST_F(Day, ADaysSearchReadsThatDayOfTheSalesAlone)
{
    const DateTime searched = clock.today() - std::chrono::days(20), other = clock.today() - std::chrono::days(25);
    for (int n = 1; n <= 330; ++n) {
        // Sales 1 to 30 fall on the searched day and 31 to 330 on the other one, 300 in all.
        storeSale(platform::IntToStrZero(n, 6), 1_brl,
                  [&](Venda& sale) { sale.set(VEN_DT_EMISSAO, n <= 30 ? searched : other); });
    }
    g.config.DiasPesquisaContingencia = 0;
    // Taken after the sales are stored, so that reads made while storing them are not in the
    // difference.
    const qint64 before = salesRead(g);
    const std::optional<cash::Resumo> resumo = cash::Localizar(g, {.de = searched, .ate = searched});
    const qint64 read = salesRead(g) - before;
    ASSERT_TRUE(resumo);
    EXPECT_EQ(resumo->cupons.size(), 30U);
    // Two passes and the repair's own reads of those 30, and nothing of the other day's 300.
    EXPECT_GE(read, 60);
    // Fewer than five reads for each of the 30 sales. Going over the other day even once would add
    // 300 and break the bound.
    EXPECT_LT(read, 150);
}

} // namespace

namespace {

TEST_F(Day, ACardWithoutItsKindSplitsByItsTransactionsLeavingOutTheUndoneOne)
{
    // All 30,00 move from cash to card and no kind is set here, so the split has to come from the
    // transactions.
    RegistroVenda sale{storeSale(u"000201"_s, 30_brl,
                                 [](Venda& header) { header.set(VEN_VLR_DINHEIRO, {}).set(VEN_VLR_CARTAO, 30_brl); })};
    // The undone 5,00 brings the rows to 35,00, more than the sale's 30,00. If it were counted,
    // credit would be 15,00 and not 10,00.
    for (const auto& [kind, status, value] :
         {std::tuple{u"CR"_s, u"000"_s, 10_brl}, std::tuple{u"DV"_s, u"000"_s, 20_brl},
          std::tuple{u"CR"_s, undoneCardStatus, 5_brl}})
        sale.tef.push_back(
            TransacaoTEF().set(TEF_DEBITO_CREDITO, kind).set(TEF_009_STATUS, status).set(TEF_003_VLR_TOTAL, value));
    // Comes once all the rows are in the sale and before they are inserted; a row pushed later
    // would not pass through it.
    stampKeys(sale);
    g.DM.write([&](Transaction& database) {
        for (const TransacaoTEF& row : sale.tef)
            database.insert(row);
    });
    const std::optional<cash::Resumo> resumo = cash::Localizar(g, {.de = clock.today(), .ate = clock.today()});
    ASSERT_TRUE(resumo);
    EXPECT_EQ(resumo->cartao, 30_brl);
    EXPECT_EQ(resumo->credito, 10_brl);
    EXPECT_EQ(resumo->debito, 20_brl);
}

} // namespace
