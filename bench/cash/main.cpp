// The cash summary must cost in proportion to its period: a month of one register against one of its days, in a
// database of 20 registers that each sold 100 sales a day for 30 days. Through its window, a day must cost about what
// summing the same rows costs.
#include "cash/summary.h"
#include "cash/summary_screen.h"
#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "dialogs/window_prompts.h"
#include "driver/driver.h"
#include "figures/figures.h"
#include "issuing/fiscal_modes.h"
#include "platform/text.h"
#include "shell/screens.h"
#include "station/access.h"
#include "station/start.h"
#include "station/tg.h"
#include "widgets/application.h"

#include <QTemporaryDir>

namespace {

using namespace data;

// Together these give 60,000 sales, with 120,000 item rows and 24,000 card rows. One register
// sells 100 times on a day and 3,000 times in the month, so cost in proportion to the period means
// a ratio of at most about 30.
constexpr int registers = 20, days = 30, salesADay = 100;

// A logged-in station with the windows' prompts. The constructor's body runs once both members
// exist, and it throws when the start or the login fails, so a finished object is ready for
// reading and writing.
struct StartedStation {
    StartedStation()
    {
        const demo::User& user = demo::usuario::gerente;
        issuing::installFiscalModes(g);
        // The login is attempted only after IniciaEstacao has succeeded, because the first failure
        // ends the condition.
        if (!station::IniciaEstacao(g) ||
            !station::Login(g, {QString::number(demo::empresa), demo::estabelecimento, user.code}, user.password))
            throw platform::Error(u"The station did not start."_s);
    }

    // Members are built in the order of their declaration: prompts is given g before g is
    // constructed, and g then receives the finished prompts. Swapping the two lines would hand g
    // prompts that do not exist yet.
    dialogs::WindowPrompts prompts{g};
    station::TG g{prompts};
};

// Stores the whole month through the station's own database, from today back to 29 days ago. The
// amounts are fixed, so the checks further down can compare with known totals: a register sells
// 100 times 20,00 on each day.
void fill(station::TG& g)
{
    const DateTime today = g.clock.today();
    for (int day = 0; day < days; ++day) {
        const DateTime date = today - std::chrono::days(day);
        // Each day is one transaction of 6,840 rows: 20 registers with 100 sales, 200 items, 40
        // card rows and 2 movements each.
        g.DM.write([&](Transaction& database) {
            for (int r = 1; r <= registers; ++r) {
                // Register 1 becomes series 001 and CAIXA001. Sale numbers start again at 000001
                // for each register and day, so a sale is told apart by number, series and date
                // together, and its item and card rows must repeat all three.
                const QString series = platform::IntToStrZero(r, 3);
                for (int n = 1; n <= salesADay; ++n) {
                    const QString number = platform::IntToStrZero(n, 6);
                    // Numbers 5, 10 and so on up to 100 are paid by card: 20 sales a day against
                    // 80 in cash. The header of such a sale names no card kind, which leaves the
                    // split between credit and debit to its card rows.
                    const bool unkindedCard = n % 5 == 0;
                    Venda sale;
                    // The time stays within a valid day for any number: hours run from 8 to 19 and
                    // minutes from 0 to 59. Sale 100 gets 12:40.
                    sale.set(VEN_CODIGO_EMPRESA, demo::empresa)
                        .set(VEN_CODIGO_ESTAB, demo::estabelecimento)
                        .set(VEN_NUMERO, number)
                        .set(VEN_SERIE, series)
                        .set(VEN_DT_EMISSAO, date)
                        .set(VEN_HR_EMISSAO, DateTime(QTime(8 + n % 12, n % 60)))
                        .set(VEN_NR_IF, u"CAIXA"_s + series)
                        .set(VEN_TIPO, u"NFCE"_s)
                        .set(VEN_VENDA_ENCERRADA, u"S"_s)
                        .set(VEN_VENDA_CANCELADA, u"N"_s)
                        .set(VEN_TPEMIS, emissaoNormal)
                        .set(VEN_NR_PROTOCOLO, u"1352700"_s + series + number)
                        .set(VEN_CODIGO_CLIENTE, u"099000"_s)
                        .set(VEN_VLR_ITENS, 20_brl)
                        .set(VEN_VLR_TOTAL, 20_brl)
                        .set(VEN_VLR_DINHEIRO, unkindedCard ? Currency() : 20_brl)
                        .set(VEN_VLR_CARTAO, unkindedCard ? 20_brl : Currency())
                        .set(VEN_EXPORTOU_BD_CENTRALIZADO, u"S"_s);
                    database.insert(sale);
                    // Two items of 10,00 make up the 20,00 of the header.
                    for (int item = 1; item <= 2; ++item) {
                        ItemVenda row;
                        row.set(ITV_CODIGO_EMPRESA, demo::empresa)
                            .set(ITV_CODIGO_ESTAB, demo::estabelecimento)
                            .set(ITV_NUMERO_CUPOM, number)
                            .set(ITV_SERIE_CUPOM, series)
                            .set(ITV_DT_HR_CUPOM, date)
                            .set(ITV_CODIGO_IMP, platform::IntToStrZero(item, 4))
                            .set(ITV_VLR_TOTAL, 10_brl)
                            .set(ITV_EXPORTOU_BD_CENTRALIZADO, u"S"_s);
                        database.insert(row);
                    }
                    if (!unkindedCard)
                        continue;
                    // The first row is MASTER on debit and the second VISA on credit, 10,00 each,
                    // which together equal the header's card amount.
                    for (int card = 0; card < 2; ++card) {
                        MultiploCartao row;
                        row.set(MCA_CODIGO_EMPRESA, demo::empresa)
                            .set(MCA_CODIGO_ESTAB, demo::estabelecimento)
                            .set(MCA_NUMERO_VENDA, number)
                            .set(MCA_SERIE_VENDA, series)
                            .set(MCA_DT_VENDA, date)
                            .set(MCA_TIPO_CARTAO, card ? u"VISA"_s : u"MASTER"_s)
                            .set(MCA_VALOR, 10_brl)
                            .set(MCA_DEBITO_CREDITO, card ? u"CR"_s : u"DV"_s)
                            .set(MCA_EXPORTOU_BD_CENTRALIZADO, u"S"_s);
                        database.insert(row);
                    }
                }
                // One supply (SUP) at 12:00 and one withdrawal (SAN) at 12:01, both of 50,00, with
                // the counters 1 and 2.
                for (int m = 0; m < 2; ++m) {
                    SangriaSuprimento movement;
                    movement.set(SAN_CODIGO_EMPRESA, demo::empresa)
                        .set(SAN_CODIGO_ESTAB, demo::estabelecimento)
                        .set(SAN_NUMERO_COO, platform::IntToStrZero(m, 6))
                        .set(SAN_NUMERO_IF, u"CAIXA"_s + series)
                        .set(SAN_NUMERO_SERIE_IF, series)
                        .set(SAN_DT_EMISSAO, date)
                        .set(SAN_HR_EMISSAO, DateTime(QTime(12, m)))
                        .set(SAN_CONTADOR, m + 1)
                        .set(SAN_TIPO, m ? u"SAN"_s : u"SUP"_s)
                        .set(SAN_VALOR, 50_brl)
                        .set(SAN_MOTIVO, u"BENCH"_s)
                        .set(SAN_CODIGO_OPERADOR, u"01"_s)
                        .set(SAN_NOME_OPERADOR, u"JOAO"_s)
                        .set(SAN_CODIGO_GERENTE, u"G"_s)
                        .set(SAN_NOME_GERENTE, u"MARIA"_s);
                    database.insert(movement);
                }
            }
        });
    }
}

/// The same day's figures in one query: the sales by means of payment, the cards split by their kind or by their rows,
/// the count, and the movements by kind.
void sumInOneQuery(station::TG& g, const cash::FiltroResumo& filtro)
{
    // The %1 is the card kind, filled in when the whole query is put together. A sale without rows
    // of that kind yields NULL, which the outer query turns into 0.
    const QString cards =
        u"(SELECT SUM(MCA_VALOR) FROM PDV_MULTIPLOSCARTOES WHERE MCA_CODIGO_EMPRESA = "
        "VEN_CODIGO_EMPRESA AND MCA_CODIGO_ESTAB = VEN_CODIGO_ESTAB AND MCA_NUMERO_VENDA = VEN_NUMERO "
        "AND MCA_SERIE_VENDA = VEN_SERIE AND MCA_DT_VENDA = VEN_DT_EMISSAO AND "
        "MCA_DEBITO_CREDITO = '%1')"_s;
    const QString movements = u"(SELECT SUM(SAN_VALOR) FROM PDV_SANGRIASUPRIMENTO WHERE SAN_CODIGO_EMPRESA = ? AND "
                              "SAN_CODIGO_ESTAB = ? AND SAN_DT_EMISSAO BETWEEN ? AND ? AND SAN_TIPO = '%1')"_s;
    // A card kind on the header sends the sale's whole card amount to that side; otherwise the
    // sums of its card rows count. On a day from fill this gives 1.600,00 in cash, 200,00 on
    // credit and 200,00 on debit.
    const QString sql =
        u"SELECT SUM(VEN_VLR_DINHEIRO), SUM(VEN_VLR_TROCO), SUM(VEN_VLR_CH_VISTA), SUM(VEN_VLR_CH_PRE), "
        "SUM(VEN_VLR_TICKET), SUM(VEN_VLR_CONTA_CORRENTE), SUM(VEN_VLR_ITENS), SUM(VEN_VLR_TOTAL), COUNT(*), "
        "SUM(IIF(VEN_OPERACAO_CARTAO = 'CR', CARTAO, COALESCE(CREDITO, 0))), "
        "SUM(IIF(VEN_OPERACAO_CARTAO IN ('DV', 'DP'), CARTAO, COALESCE(DEBITO, 0))), %1, %2 FROM (SELECT "
        "VEN_VLR_DINHEIRO, VEN_VLR_TROCO, VEN_VLR_CH_VISTA, VEN_VLR_CH_PRE, VEN_VLR_TICKET, VEN_VLR_CONTA_CORRENTE, "
        "VEN_VLR_ITENS, VEN_VLR_TOTAL, VEN_OPERACAO_CARTAO, VEN_VLR_CARTAO + VEN_VLR_CARTAO_POS AS CARTAO, "
        "%3 AS CREDITO, %4 AS DEBITO FROM PDV_VENDA WHERE VEN_CODIGO_EMPRESA = ? AND VEN_CODIGO_ESTAB = ? AND "
        "VEN_SERIE = ? AND VEN_DT_EMISSAO BETWEEN ? AND ?)"_s.arg(movements.arg(u"SAN"), movements.arg(u"SUP"),
                                                                  cards.arg(u"CR"), cards.arg(u"DV"));
    const Value company = g.sessao.Empresa, establishment = g.sessao.Estabelecimento;
    // The values follow the question marks in the order of the text: four for each movement sum,
    // which stand in the select list, and then five for the inner query over the sales. Moving a
    // part of the query means moving its values too.
    const Values values =
        g.DM.read()
            .query(sql, {company, establishment, filtro.de, filtro.ate, company, establishment, filtro.de, filtro.ate,
                         company, establishment, filtro.caixa, filtro.de, filtro.ate})
            .at(0);
    // Index 8 is COUNT(*), the ninth column. An aggregate without grouping returns a row even when
    // nothing matches, so an empty day arrives here as 0 and stops the program.
    if (platform::firebird::asInteger(values.at(8)) != salesADay)
        qFatal("The sum found another day.");
}

/// F5 in the summary's window over the same day, against the sum of its rows in one query.
void measureWindow(station::TG& g, const cash::FiltroResumo& day)
{
    // Any problem that the driver reports ends the program, so no figure comes from a window that
    // failed to respond.
    driver::Driver keys([](const QString& problem) { qFatal("%s", qPrintable(problem)); });
    keys.start([&] { shell::AbreResumoCaixa(g); });
    keys.expectWindow<cash::Tfrm_ConResumoCaixa>();
    keys.fill(u"msk_Caixa"_s, day.caixa);
    keys.fill(u"msk_De"_s, day.de.dateText());
    keys.fill(u"msk_Ate"_s, day.ate.dateText());
    // The expected total is 100 sales of 20,00. Reading the label belongs to the timed work, and
    // the check is made at every repetition.
    const auto search = [&] {
        keys.press(Qt::Key_F5);
        if (keys.text(u"lbl_Total_Vr_Liquido"_s) != u"2.000,00"_s)
            qFatal("The window shows %s.", qPrintable(keys.text(u"lbl_Total_Vr_Liquido"_s)));
    };
    // The results keep the order of the pieces: the window first, the plain query second.
    const std::vector<double> times = figures::medianMilliseconds({search, [&] { sumInOneQuery(g, day); }});
    figures::print("resumo_day_window_ms", times[0]);
    figures::print("resumo_day_sql_sum_ms", times[1]);
    figures::print("resumo_day_over_sql_sum", times[0] / times[1]);
    keys.press(Qt::Key_F8);
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first and therefore destroyed last, so the directory is still there while the
    // station and the application shut down.
    const QTemporaryDir root;
    // The root must be set before the engine is prepared and the shop created.
    qputenv("ZOZ_ROOT", QFile::encodeName(root.path()));
    platform::firebird::prepareEngine();
    const widgets::Application application(argc, argv);
    demo::createShop();
    StartedStation station;
    station::TG& g = station.g;
    fill(g);

    const DateTime today = g.clock.today();
    // Both ends count, so going back 29 days covers exactly the 30 days that fill stored.
    const cash::FiltroResumo month{.caixa = u"001"_s, .de = today - std::chrono::days(days - 1), .ate = today};
    // Fifteen days ago, in the middle of the month, with stored days on both sides of it.
    const cash::FiltroResumo day{
        .caixa = u"001"_s, .de = today - std::chrono::days(days / 2), .ate = today - std::chrono::days(days / 2)};
    // An empty result would be quick to produce, so it ends the program instead of passing for a
    // good time.
    const auto localizar = [&](const cash::FiltroResumo& filtro) {
        const std::optional<cash::Resumo> resumo = cash::Localizar(g, filtro);
        if (!resumo || resumo->cupons.empty())
            qFatal("The summary found nothing.");
    };
    const std::vector<double> times = figures::medianMilliseconds({[&] { localizar(day); }, [&] { localizar(month); }});
    figures::print("resumo_day_ms", times[0]);
    figures::print("resumo_month_ms", times[1]);
    figures::print("resumo_month_over_day", times[1] / times[0]);
    measureWindow(g, day);
}
