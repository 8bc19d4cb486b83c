// The history's search must not grow with the sales stored before its window: the day's 200 sales are found, counted
// and the first one's panes filled as fast among 100,000 stored sales as among 1,000. The SAT history's search also
// releases the sales that it lists, and those alone. Through the real program, the login to the menu, the NFC-e
// history's opening and its search of the day, and the next sale's F5 must not grow with the notes stored either.
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/schema/upgrade.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "figures/figures.h"
#include "history/sat/sat_search.h"
#include "history/search.h"
#include "platform/firebird/address.h"
#include "platform/text.h"
#include "station.h"
#include "station/start.h"
#include "stores/stores.h"
#include "widgets/application.h"

#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace data;

const DateTime today{2027, 3, 5};
constexpr int itemsPerSale = 5;
constexpr int salesOfTheDay = 200;

/// How the notes stored for a figure look.
struct Shape {
    DateTime today;
    QString tipo = u"NFCE"_s;
    /// With a protocol each, as a real history holds them, issued by this station.
    bool authorised = false;
    QString station = {};
};

/// Stores sales numbered from `first`, the last `salesOfTheDay` of all of them dated today and the others 500 a day
/// before.
void storeSales(TDM& dm, int first, int count, int total, const Shape& shape)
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
                    .set(VEN_DT_EMISSAO,
                         isOfTheDay ? shape.today : shape.today - std::chrono::days(1 + (total - number) / 500))
                    .set(VEN_TIPO, shape.tipo)
                    .set(VEN_A05_ID, platform::IntToStrZero(number + 1, 44))
                    .set(VEN_TPEMIS, emissaoNormal)
                    .set(VEN_VENDA_ENCERRADA, u"S"_s)
                    .set(VEN_VLR_TOTAL, 50_brl)
                    .set(VEN_IDENTIFICADOR, newIdentifier());
                if (shape.authorised) {
                    sale.header.set(VEN_NR_IF, shape.station)
                        .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, shape.station)
                        .set(VEN_NR_PROTOCOLO, u"1352700"_s + platform::IntToStrZero(number + 1, 8))
                        .set(VEN_STATUS_NFCE, u"100"_s)
                        .set(VEN_VLR_ITENS, 50_brl)
                        .set(VEN_VLR_DINHEIRO, 50_brl)
                        .set(VEN_LIBERADA, u"S"_s)
                        .set(VEN_EXPORTOU_BD_CENTRALIZADO, u"S"_s);
                }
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

void storeSales(TDM& dm, int first, int count, int total, const QString& tipo = u"NFCE"_s)
{
    storeSales(dm, first, count, total, {.today = today, .tipo = tipo});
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

/// The few pending notes of each kind among the day's, and the old note that still owes its cash back.
void storePending(TDM& dm, const DateTime& day, int last)
{
    const auto number = [&](int n) { return VEN_NUMERO == platform::IntToStrZero(n, 6); };
    dm.write([&](Transaction& t) {
        t.update(number(last - 10), {VEN_NR_PROTOCOLO.cleared(), VEN_STATUS_NFCE.cleared()});
        t.update(number(last - 11), {VEN_NR_PROTOCOLO.cleared(), VEN_TPEMIS.to(emissaoOffLine)});
        t.update(number(last - 12), {VEN_NR_CCF.to(u"000001"_s)});
        t.update(number(last - 13), {VEN_VENDA_CANCELADA.to(u"S"_s), VEN_ENVIO_INCERTO.to(u"S"_s)});
        const Where<Venda> old = VEN_NUMERO == QString::fromUtf16(bench::oldOwedNote);
        t.update(old, {VEN_DT_EMISSAO.to(day - std::chrono::days(365)), VEN_VENDA_CANCELADA.to(u"S"_s),
                       VEN_A06_CHCANC.to(u"135270000000001"_s), VEN_DEVOLUCAO.to(u"C"_s)});
        t.update(ITV_NUMERO_CUPOM == QString::fromUtf16(bench::oldOwedNote),
                 {ITV_DT_HR_CUPOM.to(day - std::chrono::days(365))});
    });
}

/// What one start of the program took, in milliseconds, and what it found.
struct Visit {
    double login, opening, search, sale;
    int listed;
    QString pending;
};

/// A demo shop whose register holds `notes` notes, authorised, the last 200 of them today.
class HistoryShop {
public:
    explicit HistoryShop(int notes)
    {
        qputenv("ZOZ_ROOT", QFile::encodeName(root_.path()));
        demo::createShop();
        standIns_.emplace();
        TDM dm(stores::registerOne());
        constexpr int highest = 100'000;
        const DateTime day(QDate::currentDate());
        const Shape shape{.today = day, .authorised = true, .station = station::computerName()};
        storeSales(dm, highest - notes, notes, highest, shape);
        if (notes < highest)
            storeSales(dm, 0, 1, highest, shape);
        storePending(dm, day, highest);
        dm.setGenerator(GEN_VEN_CONTADOR, highest);
        dm.Desconecta_BD();

        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(u"ZOZ_ROOT"_s, root_.path());
        environment_.remove(u"FIREBIRD"_s);
        environment_.remove(u"FIREBIRD_LOCK"_s);
        environment_.insert(u"XDG_RUNTIME_DIR"_s, root_.path());
    }

    /// Runs this program again, as the station.
    Visit visit()
    {
        QProcess station;
        station.setProcessEnvironment(environment_);
        station.start(QCoreApplication::applicationFilePath(), {u"station"_s});
        const auto nextLine = [&] {
            while (!station.canReadLine()) {
                if (!station.waitForReadyRead(-1))
                    qFatal("The station stopped: %s", station.readAllStandardError().constData());
            }
            return QString::fromUtf8(station.readLine().trimmed());
        };
        Visit visit{};
        visit.login = nextLine().toDouble();
        visit.opening = nextLine().toDouble();
        visit.search = nextLine().toDouble();
        visit.sale = nextLine().toDouble();
        visit.listed = nextLine().toInt();
        visit.pending = nextLine();
        station.waitForFinished(-1);
        return visit;
    }

private:
    QTemporaryDir root_;
    std::optional<demo::StandIns> standIns_;
    QProcessEnvironment environment_;
};

void measureWindows()
{
    HistoryShop few(1000), many(100'000);
    // The first start of a shop also sets its database engine up.
    few.visit();
    many.visit();
    std::vector<Visit> amongFew, amongMany;
    for (int start = 0; start < 7; ++start) {
        amongFew.push_back(few.visit());
        amongMany.push_back(many.visit());
        const Visit &a = amongFew.back(), &b = amongMany.back();
        // Two notes of the day not sent, one of them off line, a first attempt awaiting its substitution and a sale
        // given up authorised, and the old note given back at the opening.
        if (a.pending != u"2 1 2 0" || b.pending != a.pending)
            qFatal("pending counts %s and %s", qPrintable(a.pending), qPrintable(b.pending));
        if (a.listed != b.listed || a.listed < salesOfTheDay)
            qFatal("the search listed %d and %d notes", a.listed, b.listed);
    }
    const auto ratio = [&](const std::string& name, double Visit::*step) {
        const auto medianOf = [&](const std::vector<Visit>& visits) {
            std::vector<double> times;
            for (const Visit& visit : visits)
                times.push_back(visit.*step);
            return figures::median(times);
        };
        figures::print(name + "_1k_ms", medianOf(amongFew));
        figures::print(name + "_100k_ms", medianOf(amongMany));
        figures::print(name + "_100k_over_1k", medianOf(amongMany) / medianOf(amongFew));
    };
    ratio("login_to_menu", &Visit::login);
    ratio("history_open", &Visit::opening);
    ratio("history_window_search", &Visit::search);
    ratio("open_sale", &Visit::sale);
}

void measureSearches()
{
    const QTemporaryDir root;
    qputenv("ZOZ_ROOT", root.path().toUtf8());
    demo::createShop();
    TDM dm(stores::registerOne());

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

} // namespace

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    if (argc > 1) {
        bench::workHistory();
        return 0;
    }
    // The engine's home outlives each shop's root.
    const QTemporaryDir home;
    qputenv("ZOZ_ROOT", QFile::encodeName(home.path()));
    platform::firebird::prepareEngine();
    measureSearches();
    measureWindows();
}
