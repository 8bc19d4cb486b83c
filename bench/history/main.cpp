// The history's search must not grow with the sales stored before its window: the day's 200 sales are found, counted
// and the first one's panes filled as fast among 100,000 stored sales as among 1,000. The SAT history's search also
// releases the sales that it lists, and those alone.
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "figures/figures.h"
#include "history/sat/sat_search.h"
#include "history/search.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace data;

const DateTime today{2027, 3, 5};
constexpr int itemsPerSale = 5;
constexpr int salesOfTheDay = 200;

/// Stores sales numbered from `first`, the last `salesOfTheDay` of all of them dated today and the others before.
void storeSales(TDM& dm, int first, int count, int total, const QString& tipo = u"NFCE"_s)
{
    constexpr int perTransaction = 2000;
    for (int start = first; start < first + count; start += perTransaction) {
        dm.write([&](Transaction& t) {
            for (int number = start; number < std::min(first + count, start + perTransaction); ++number) {
                const bool isOfTheDay = number >= total - salesOfTheDay;
                RegistroVenda sale;
                sale.header.set(VEN_CODIGO_EMPRESA, demo::empresa)
                    .set(VEN_CODIGO_ESTAB, demo::estabelecimento)
                    .set(VEN_NUMERO, platform::IntToStrZero(number + 1, 6))
                    .set(VEN_SERIE, u"001"_s)
                    .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, u"CAIXA1"_s)
                    .set(VEN_DT_EMISSAO, isOfTheDay ? today : today - std::chrono::days(1 + (total - number) / 500))
                    .set(VEN_TIPO, tipo)
                    .set(VEN_A05_ID, platform::IntToStrZero(number + 1, 44))
                    .set(VEN_TPEMIS, emissaoNormal)
                    .set(VEN_VENDA_ENCERRADA, u"S"_s)
                    .set(VEN_VLR_TOTAL, 50_brl)
                    .set(VEN_IDENTIFICADOR, newIdentifier());
                for (int item = 1; item <= itemsPerSale; ++item) {
                    sale.items.push_back(ItemVenda()
                                             .set(ITV_CODIGO_EMPRESA, demo::empresa)
                                             .set(ITV_CODIGO_ESTAB, demo::estabelecimento)
                                             .set(ITV_NUMERO_CUPOM, sale.header[VEN_NUMERO])
                                             .set(ITV_SERIE_CUPOM, u"001"_s)
                                             .set(ITV_DT_HR_CUPOM, sale.header[VEN_DT_EMISSAO])
                                             .set(ITV_CODIGO_IMP, platform::IntToStrZero(item, 4))
                                             .set(ITV_CODIGO, demo::produto::arroz.code)
                                             .set(ITV_QTD, 1_brl)
                                             .set(ITV_VLR_TOTAL, 10_brl));
                }
                t.insert(sale.header);
                for (const ItemVenda& item : sale.items)
                    t.insert(item);
            }
        });
    }
}

/// Localizar without the window: the condition, the rows of the day, their totals, and the first row's panes.
double searchOnce(TDM& dm)
{
    history::Filtro filtro;
    filtro.de = filtro.ate = filtro.calendarioDe = filtro.calendarioAte = today;
    history::Caixas caixas(filtro, false, 30, [] { return today; });
    const history::Estacao estacao{demo::empresa, demo::estabelecimento, u"CAIXA1"_s, u"001"_s};
    return figures::millisecondsOf([&] {
        Transaction reading = dm.read();
        const std::vector<Venda> rows =
            reading.select(history::condition(filtro, caixas, estacao, false), history::searchOrder());
        const history::Totais totais = history::totalize(rows, true);
        if (rows.size() != salesOfTheDay || totais.cupons != salesOfTheDay)
            qFatal("the search found %d sales", int(rows.size()));
        const RegistroVenda first = Seleciona_Venda(reading, rows.front());
        reading.select(LOG_CODIGO_EMPRESA == first.header[VEN_CODIGO_EMPRESA] &&
                           LOG_CODIGO_ESTAB == first.header[VEN_CODIGO_ESTAB] &&
                           LOG_NUMERO_CUPOM == first.header[VEN_NUMERO] && LOG_SERIE == first.header[VEN_SERIE],
                       {LOG_DATA, LOG_HORA});
        if (first.items.size() != itemsPerSale)
            qFatal("the panes found %d items", int(first.items.size()));
    });
}

/// Localizar of the SAT history without the window: the condition, the rows of the day, their totals, the release
/// of the listed sales, and the first row's panes.
double searchSatOnce(TDM& dm, TDMXML& local)
{
    history::FiltroSAT filtro;
    filtro.de = filtro.ate = today;
    const history::Estacao estacao{demo::empresa, demo::estabelecimento, u"CAIXA1"_s, u"001"_s};
    return figures::millisecondsOf([&] {
        const Where<Venda> where = history::conditionSAT(filtro, estacao);
        std::vector<Venda> rows = dm.read().select(where, history::searchOrderSAT());
        const history::Totais totais = history::totalize(rows, false);
        if (rows.size() != salesOfTheDay || totais.cupons != salesOfTheDay)
            qFatal("the SAT search found %d sales", int(rows.size()));
        if (!local.repairSummarySales(rows))
            qFatal("the release failed");
        Transaction reading = dm.read();
        rows = reading.select(where, history::searchOrderSAT());
        const RegistroVenda first = Seleciona_Venda(reading, rows.front());
        if (first.items.size() != itemsPerSale)
            qFatal("the panes found %d items", int(first.items.size()));
    });
}

double median(const std::function<double()>& once)
{
    std::vector<double> times;
    for (int round = 0; round < 15; ++round)
        times.push_back(once());
    return figures::median(times);
}

double medianSearch(TDM& dm)
{
    return median([&] { return searchOnce(dm); });
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QTemporaryDir root;
    qputenv("ZOZ_ROOT", root.path().toUtf8());
    demo::createShop();
    const StationValues station{.database = demo::bancoLocal,
                                .login = demo::ShopOptions().login,
                                .company = demo::empresa,
                                .establishment = demo::estabelecimento,
                                .registerNumber = u"001"_s,
                                .identifier = u"CAIXA1"_s};
    TDM dm({.station = [&] { return station; },
            .show = [](const QString& text, const QString& details) { qFatal("%s", qPrintable(text + details)); }});

    constexpr int few = 1000, many = 100'000;
    // The day's sales are the last ones; the older ones are put in front of them.
    storeSales(dm, many - few, few, many);
    const double amongFew = medianSearch(dm);
    storeSales(dm, 0, many - few, many);
    const double amongMany = medianSearch(dm);
    figures::print("history_search_1k_ms", amongFew);
    figures::print("history_search_100k_over_1k", amongMany / amongFew);

    // The same of SAT sales, in a database of their own.
    dm.write([](Transaction& t) {
        t.remove(Where<ItemVenda>{});
        t.remove(Where<Venda>{});
    });
    TDMXML local(dm);
    storeSales(dm, many - few, few, many, u"SAT"_s);
    const double satAmongFew = median([&] { return searchSatOnce(dm, local); });
    storeSales(dm, 0, many - few, many, u"SAT"_s);
    const double satAmongMany = median([&] { return searchSatOnce(dm, local); });
    figures::print("history_sat_search_1k_ms", satAmongFew);
    figures::print("history_sat_search_100k_over_1k", satAmongMany / satAmongFew);
}
