// Usage: presale_station SERVER PASSWORD CENTRAL BACK_OFFICE ME OTHER MEETING ROUNDS
// A station in a root of its own, with its databases on SERVER, whose company names the shared CENTRAL and BACK_OFFICE
// databases, and that calls itself ME. In each round n it reserves pre-sale 1000 + n and imports comanda "R<n>" as
// soon as OTHER is at that round too (they meet through files in the MEETING folder), and prints what became of each:
// "PV n OK", "PV n <refusal>", "COMANDA n OK", "COMANDA n <refusal>".
#include "data/presale.h"
#include "data/schema/shop.h"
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

} // namespace

int main(int argc, char** argv)
{
    const widgets::Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 8) {
        std::cerr << "usage: presale_station SERVER PASSWORD CENTRAL BACK_OFFICE ME OTHER MEETING ROUNDS\n";
        return 2;
    }
    try {
        shop::Shop station({.shop = {.server = arguments[0], .login = {u"SYSDBA"_s, arguments[1]}}});
        station::TG& g = station.g;
        g.sessao.Identificador = arguments[4];
        g.DM.write([&](data::Transaction& database) {
            database.update<data::Empresa>(
                {}, {EMP_CAMINHO_BD_PDV_CENTRALIZADO.to(arguments[2]), EMP_CAMINHO_BD_RETAGUARDA.to(arguments[3])});
        });
        g.DM.Seleciona_Caminho_Retaguarda();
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
