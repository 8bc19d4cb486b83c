// Two stations, each a process with its own root and name, on one database server, race a hundred times for one
// pre-sale and for one comanda.
#include "data/presale.h"
#include "demo/names.h"
#include "demo/rows.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"
#include "shop/shop.h"
#include "support/locations.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int rounds = 100;

/// Pre-sales 1001 on, and comandas "R1" on, each with one item.
void prepareRace(shop::Shop& hub)
{
    const DateTime today = hub.clock.today();
    hub.g.DM.write([&](data::Transaction& central) {
        demo::insertPreSales(central, today);
        const data::PreVenda model = central.find(PRE_NUMERO == 1).value();
        const auto items = central.select(ITP_NR_PREVENDA == 1);
        for (int round = 1; round <= rounds; ++round) {
            data::PreVenda header = model;
            central.insert(header.set(PRE_NUMERO, 1000 + round).set(PRE_NUMERO_PREVENDA_DAV, 1000 + round));
            for (data::ItemPreVenda item : items)
                central.insert(item.set(ITP_NR_PREVENDA, 1000 + round).set(ITP_PREVENDA_DAV, 1000 + round));
        }
    });
    data::Transaction backOffice = hub.g.DM.beginBackOffice();
    const data::PedidoRetaguarda order = backOffice.find(PVE_PK_PREVENDA == 12).value();
    const data::ItemPedidoRetaguarda line = backOffice.find(IPV_CODIGO_PREVENDA == 12).value();
    for (int round = 1; round <= rounds; ++round) {
        data::PedidoRetaguarda header = order;
        backOffice.insert(header.set(PVE_PK_PREVENDA, 1000 + round)
                              .set(PVE_NUMERO, 9000 + round)
                              .set(PVE_COMANDA, u"R%1"_s.arg(round)));
        data::ItemPedidoRetaguarda item = line;
        backOffice.insert(item.set(IPV_PK_ITEMPREVENDA, 1000 + round).set(IPV_CODIGO_PREVENDA, 1000 + round));
    }
    backOffice.commit();
}

/// What each round gave a station: "PV n" or "COMANDA n" to the rest of its line.
std::map<QString, QString> outcomes(const QString& output)
{
    std::map<QString, QString> rounds;
    static const QRegularExpression line(u"^((?:PV|COMANDA) \\d+) (.*)$"_s);
    for (const QString& text : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (const auto match = line.match(text); match.hasMatch())
            rounds[match.captured(1)] = match.captured(2);
    }
    return rounds;
}

TEST(PreSaleRace, EachPreSaleAndEachComandaGoesToOneStationAndTheOtherIsToldWhich)
{
    shop::Shop hub({.onServer = true});
    prepareRace(hub);
    const QString central = hub.server->setting(platform::mapPath(demo::bancoLocal));
    const QString backOffice = hub.server->setting(platform::mapPath(demo::bancoRetaguarda));
    QTemporaryDir meeting;
    const QStringList names{u"CAIXA-A"_s, u"CAIXA-B"_s};
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int at = 0; at < 2; ++at) {
        auto& station = stations.emplace_back(std::make_unique<QProcess>());
        station->start(support::builtPath(u"presale_station"_s),
                       {hub.server->address({}).server, hub.server->login().password, central, backOffice, names[at],
                        names[1 - at], meeting.path(), QString::number(rounds)});
    }
    std::vector<std::map<QString, QString>> results;
    for (const auto& station : stations) {
        ASSERT_TRUE(station->waitForFinished(280'000));
        const QString errors = QString::fromUtf8(station->readAllStandardError());
        EXPECT_EQ(station->exitCode(), 0) << errors.toStdString();
        results.push_back(outcomes(QString::fromUtf8(station->readAllStandardOutput())));
    }

    data::Transaction shared = hub.g.DM.beginCentral();
    for (int round = 1; round <= rounds; ++round) {
        for (const QString& what : {u"PV %1"_s.arg(round), u"COMANDA %1"_s.arg(round)}) {
            const QString& first = results[0][what];
            const QString& second = results[1][what];
            ASSERT_TRUE((first == u"OK") != (second == u"OK")) << what << ": " << first << " / " << second;
            const QString winner = names[first == u"OK" ? 0 : 1];
            EXPECT_EQ(first == u"OK" ? second : first,
                      u"Já ocorreu uma tentativa de faturamento dessa PV/DAV na máquina: "_s + winner)
                << what;
            if (what.startsWith(u"PV")) {
                EXPECT_EQ(shared.find(PRE_NUMERO == 1000 + round).value()[PRE_NR_IF], winner) << what;
            }
        }
        const auto imported = shared.select(PRE_PK_PREVENDA_VARESSO == 1000 + round);
        ASSERT_EQ(imported.size(), 1) << round;
        EXPECT_EQ(imported.front()[PRE_NR_COMANDA], u"R%1"_s.arg(round));
    }
    // Never one number twice.
    std::set<qint64> numbers;
    for (const data::PreVenda& row : shared.select(PRE_NR_COMANDA != QString()))
        EXPECT_TRUE(numbers.insert(row[PRE_NUMERO]).second) << row[PRE_NUMERO];
}

} // namespace
