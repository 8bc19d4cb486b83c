// Usage: presale_station SERVER PASSWORD CENTRAL BACK_OFFICE ME OTHER MEETING ROUNDS [keys]
// A station in a root of its own, with its databases on SERVER, whose company names the shared CENTRAL and BACK_OFFICE
// databases, and that calls itself ME. In each round n it reserves pre-sale 1000 + n and imports comanda "R<n>" as
// soon as OTHER is at that round too (they meet through files in the MEETING folder), and prints what became of each:
// "PV n OK", "PV n <refusal>", "COMANDA n OK", "COMANDA n <refusal>". With "keys", a cashier does it on the sale
// screen instead: F6, the PV's number in the lookup and F3, or F6 and the comanda; "OK" is then a sale closed with
// F12 and F12.
#include "data/presale.h"
#include "data/schema/shop.h"
#include "dialogs/pre_sale_lookup.h"
#include "lane/lane.h"
#include "sale/payment/payment_screen.h"
#include "shop/shop.h"
#include "widgets/application.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <iostream>

namespace {

void meet(const QDir& meeting, const QString& me, const QString& other, int round)
{
    QFile mine(meeting.filePath(u"%1.%2"_s.arg(me).arg(round)));
    if (!mine.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write into the meeting folder");
    while (!meeting.exists(u"%1.%2"_s.arg(other).arg(round)))
        QThread::usleep(200);
}

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

QString outcome(const std::optional<data::PreSaleRefusal>& refusal)
{
    return refusal ? refusal->message : u"OK"_s;
}

/// Names the shared databases in the station's company row.
void shareDatabases(station::TG& g, const QStringList& arguments)
{
    g.sessao.Identificador = arguments[4];
    g.DM.write([&](data::Transaction& database) {
        database.update<data::Empresa>(
            {}, {EMP_CAMINHO_BD_PDV_CENTRALIZADO.to(arguments[2]), EMP_CAMINHO_BD_RETAGUARDA.to(arguments[3])});
        // The register is this machine's.
        database.update<data::ImpFiscal>({}, {IMP_CODIGO.to(arguments[4])});
    });
    g.DM.Seleciona_Caminho_Retaguarda();
}

/// What became of a copy: a sale closed, or the message that refused it.
QString closeOrTell(lane::Lane& lane)
{
    driver::Driver& cashier = lane.cashier;
    if (const auto message = cashier.message()) {
        const QString told = cashier.expectMessage({});
        if (dynamic_cast<dialogs::Tfrm_ConPreVenda*>(cashier.front()))
            cashier.press(Qt::Key_F8);
        return told;
    }
    cashier.expectWindow<sale::Tfrm_FormaPagamento>();
    cashier.type(u"1000"_s);
    cashier.press(Qt::Key_F12);
    cashier.expectWindow<sale::Tfrm_Venda>();
    return lane.isSelling() ? u"still selling"_s : u"OK"_s;
}

/// A cashier races for each pre-sale and comanda through the sale screen's keys, and closes what the copy brings.
void raceByKeys(const QStringList& arguments)
{
    lane::Lane lane({.shop = {.server = arguments[0], .login = {u"SYSDBA"_s, arguments[1]}}});
    shareDatabases(lane.g, arguments);
    const QDir meeting(arguments[6]);
    lane.openScreen();
    for (int round = 1; round <= arguments[7].toInt(); ++round) {
        lane.g.config.Comanda = false;
        lane.cashier.press(Qt::Key_F6);
        lane.cashier.expectWindow<dialogs::Tfrm_ConPreVenda>();
        lane.cashier.type(QString::number(1000 + round));
        meet(meeting, arguments[4] + u"-pv"_s, arguments[5] + u"-pv"_s, round);
        lane.cashier.press(Qt::Key_F3);
        // Opening the sale warns of the homologation.
        if (lane.cashier.message().value_or(QString()).contains(u"HOMOLOGAÇÃO"_s))
            lane.cashier.expectMessage(u"HOMOLOGAÇÃO"_s);
        say(u"PV %1 "_s.arg(round) + closeOrTell(lane));

        lane.g.config.Comanda = true;
        lane.cashier.press(Qt::Key_F6);
        meet(meeting, arguments[4] + u"-comanda"_s, arguments[5] + u"-comanda"_s, round);
        lane.cashier.expectInput(u"Informe o Número da Comanda:"_s, u"R%1"_s.arg(round));
        if (lane.cashier.message().value_or(QString()).contains(u"HOMOLOGAÇÃO"_s)) {
            lane.cashier.expectMessage(u"HOMOLOGAÇÃO"_s);
            lane.cashier.press(Qt::Key_F12);
        }
        say(u"COMANDA %1 "_s.arg(round) + closeOrTell(lane));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 8 && !(arguments.size() == 9 && arguments[8] == u"keys")) {
        std::cerr << "usage: presale_station SERVER PASSWORD CENTRAL BACK_OFFICE ME OTHER MEETING ROUNDS [keys]\n";
        return 2;
    }
    try {
        if (arguments.size() == 9) {
            raceByKeys(arguments);
            return 0;
        }
        shop::Shop station({.shop = {.server = arguments[0], .login = {u"SYSDBA"_s, arguments[1]}}});
        station::TG& g = station.g;
        shareDatabases(g, arguments);
        data::PreSaleStore store(g.DM);
        const QDir meeting(arguments[6]);
        for (int round = 1; round <= arguments[7].toInt(); ++round) {
            meet(meeting, arguments[4], arguments[5], round);
            const auto listed = store.find(1000 + round, u"PRV"_s);
            if (!listed)
                throw std::runtime_error("a pre-sale of the race is missing");
            say(u"PV %1 "_s.arg(round) + outcome(store.reserve(*listed, g.DMXML.vendaAtual.localHeaders())));
            try {
                const auto imported = store.importComanda(u"R%1"_s.arg(round), {});
                say(u"COMANDA %1 "_s.arg(round) + (imported ? u"OK"_s : u"LIBERADA"_s));
            } catch (const data::PreSaleRefused& refused) {
                say(u"COMANDA %1 "_s.arg(round) + refused.refusal.message);
            }
            store.clearPendingGroup();
        }
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << std::endl;
        return 1;
    }
}
