// A save must not grow with the sale, nor a refresh of the local products with the size of the catalogue.
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "demo/shop.h"
#include "figures/figures.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

using namespace data;
using demo::produto::generated;

void measureRefresh(TDM& dm, TDMXML& local)
{
    const auto refresh = [&] { return figures::millisecondsOf([&] { local.VerificaConexao(Refresh::WhenDue); }); };
    local.CDS_ITENS.file.setStamp(Produto::table(), {});
    figures::print("catalogue_rebuild_ms", refresh());

    for (const int changed : {0, 1, 1000}) {
        std::vector<double> times;
        for (int round = 0; round < 5; ++round) {
            dm.write([&](Transaction& transaction) {
                transaction.update(ITR_CODIGO_EMPRESA == demo::empresa && ITR_CODIGO_ESTAB == demo::estabelecimento &&
                                       ITR_CODIGO >= generated(0).code && ITR_CODIGO < generated(changed).code,
                                   {ITR_VLR_VENDA.plus(0.01_brl)});
            });
            times.push_back(refresh());
        }
        figures::print("catalogue_refresh_" + std::to_string(changed) + "_changed_ms", figures::median(times));
    }
}

void measureSale(TDMXML& local)
{
    VendaAtual& sale = local.vendaAtual;
    const Produto product = local.product(generated(0).code).value();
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
    demo::createShop(demo::largeShop);
    const StationValues station{.database = demo::bancoLocal,
                                .login = demo::ShopOptions().login,
                                .company = demo::empresa,
                                .establishment = demo::estabelecimento,
                                .registerNumber = u"001"_s,
                                .identifier = u"CAIXA1"_s};
    TDM dm({.station = [&] { return station; },
            .show = [](const QString& text, const QString& details) { qFatal("%s", qPrintable(text + details)); }});
    TDMXML local(dm);
    measureRefresh(dm, local);
    measureSale(local);
}
