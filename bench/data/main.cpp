// A save must not grow with the sale, nor a refresh of the local products with the size of the catalogue.
#include "data/sale/rules.h"
#include "data/schema/upgrade.h"
#include "data/tdmxml.h"
#include "figures/figures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace data;

constexpr qint64 catalogueSize = 200'000;

void fillCatalogue(Transaction& transaction)
{
    transaction.insert(Estabelecimento().set(ESR_CODIGO_EMPRESA, 1).set(ESR_CODIGO, u"01"_s));
    transaction.execute(uR"(
        EXECUTE BLOCK (N INTEGER = ?) AS BEGIN
            WHILE (N > 0) DO BEGIN
                INSERT INTO PDV_ITENSRESUMIDO (ITR_CODIGO_EMPRESA, ITR_CODIGO_ESTAB, ITR_CODIGO, ITR_DESCRICAO,
                    ITR_REFERENCIA, ITR_UNIDADE, ITR_ATIVO, ITR_VLR_VENDA, ITR_SALDO, ITR_CODIGO_CFOP, ITR_I05_NCM,
                    ITR_N06_ORIG, ITR_N07_CST, ITR_ALIQUOTA_ICMS, ITR_Q07_CST_PIS, ITR_S07_CST_COFINS)
                VALUES (1, '01', LPAD(:N, 10, '0'), 'PÃO DE AÇÚCAR ' || :N, 'R' || :N, 'UN', 'S', 4.95, 100, '5102',
                    '19059090', '0', '00', 18, '01', '01');
                N = N - 1;
            END
        END)"_s,
                        {catalogueSize});
}

void measureRefresh(TDM& dm, TDMXML& local)
{
    const auto refresh = [&] { return figures::millisecondsOf([&] { local.VerificaConexao(Refresh::WhenDue); }); };
    const double rebuild = refresh();
    figures::print("catalogue_rebuild_ms", rebuild);

    for (const auto& [name, last] : {std::pair("0", u"0"_s), {"1", u"0000000001"_s}, {"1000", u"0000001000"_s}}) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            dm.write([&, &last = last](Transaction& transaction) {
                transaction.update(ITR_CODIGO_EMPRESA == 1 && ITR_CODIGO_ESTAB == u"01"_s && ITR_CODIGO <= last,
                                   {ITR_VLR_VENDA.plus(0.01_brl)});
            });
            times.push_back(refresh());
        }
        figures::print(std::string("catalogue_refresh_") + name + "_changed_ms", figures::median(times));
    }
}

void measureSale(TDMXML& local)
{
    VendaAtual& sale = local.vendaAtual;
    const Produto product = local.product(u"0000000001"_s).value();
    std::vector<double> early, late, sending;
    for (int round = 0; round < 7; ++round) {
        sale.begin(local.newHeader(sale.nextNumber()));
        for (int item = 1; item <= 502; ++item) {
            const double time = figures::millisecondsOf([&] { sale.saveItem(newItem(sale.header(), product, 1_brl)); });
            if (std::abs(item - 5) <= 2)
                early.push_back(time);
            if (std::abs(item - 500) <= 2)
                late.push_back(time);
        }
        sale.saveHeader(Venda(sale.header()).set(VEN_VENDA_ENCERRADA, u"S"_s));
        sending.push_back(figures::millisecondsOf([&] { local.Atualiza_Retaguarda(); }));
    }
    figures::print("item_save_5th_ms", figures::median(early));
    figures::print("item_save_500th_over_5th", figures::median(late) / figures::median(early));
    figures::print("sending_500_items_ms", figures::median(sending));
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    const QTemporaryDir root;
    qputenv("ZOZ_ROOT", root.path().toUtf8());
    const StationValues station{.database = root.filePath(u"pdv.fdb"_s),
                                .login = {u"SYSDBA"_s, u"embedded"_s},
                                .company = 1,
                                .establishment = u"01"_s,
                                .registerNumber = u"001"_s,
                                .identifier = u"CAIXA1"_s};
    createDatabase(platform::firebird::Address::parse(station.database), station.login);
    TDM dm({.station = [&] { return station; },
            .show = [](const QString& text, const QString& details) { qFatal("%s", qPrintable(text + details)); }});
    TDMXML local(dm);
    figures::print("catalogue_load_ms", figures::millisecondsOf([&] { dm.write(fillCatalogue); }));
    measureRefresh(dm, local);
    measureSale(local);
}
