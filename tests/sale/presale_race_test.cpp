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
        // The demo's own pre-sales are of the day when the shop was made.
        const data::PreVenda model = central.find(PRE_NUMERO == 1 && PRE_DT_EMISSAO == today.dateOnly()).value();
        // Its first item alone, which has no grid.
        const data::ItemPreVenda item =
            central.find(ITP_NR_PREVENDA == 1 && ITP_NR_ORDEM == 1 && ITP_DT_EMISSAO == today.dateOnly()).value();
        // Round 1 becomes pre-sale 1001. Its own number and its PV/DAV number are the same, and
        // the item's two references must follow both.
        for (int round = 1; round <= rounds; ++round) {
            data::PreVenda header = model;
            // The model's totals cover all of its items and a discount. Only one item is copied,
            // so the totals are that item's and the discount goes.
            central.insert(header.set(PRE_NUMERO, 1000 + round)
                               .set(PRE_NUMERO_PREVENDA_DAV, 1000 + round)
                               .set(PRE_VLR_ITENS, item[ITP_VLR_TOTAL])
                               .set(PRE_VLR_TOTAL, item[ITP_VLR_TOTAL])
                               .set(PRE_VLR_DESCONTO, {}));
            data::ItemPreVenda line = item;
            central.insert(line.set(ITP_NR_PREVENDA, 1000 + round).set(ITP_PREVENDA_DAV, 1000 + round));
        }
    });
    // The comandas live in the back office, a second database with its own transaction. Nothing of
    // it reaches the stations' processes before the commit at the end.
    data::Transaction backOffice = hub.g.DM.beginBackOffice();
    const data::PedidoRetaguarda order = backOffice.find(PVE_PK_PREVENDA == 12).value();
    const data::ItemPedidoRetaguarda line = backOffice.find(IPV_CODIGO_PREVENDA == 12).value();
    for (int round = 1; round <= rounds; ++round) {
        data::PedidoRetaguarda header = order;
        // The key follows the same 1000 + round as the pre-sales, but the central database keeps
        // it in PRE_PK_PREVENDA_VARESSO, so the two kinds do not meet when the tests look them up.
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
    // "PV 3 OK" becomes the key "PV 3" with the value "OK". A line of another shape is skipped, so
    // a station may print other things too.
    static const QRegularExpression line(u"^((?:PV|COMANDA) \\d+) (.*)$"_s);
    for (const QString& text : output.split(u'\n', Qt::SkipEmptyParts)) {
        if (const auto match = line.match(text); match.hasMatch())
            rounds[match.captured(1)] = match.captured(2);
    }
    return rounds;
}

// The order counts: race starts the stations in it, and winnerOf uses a result's position to find
// the name.
const QStringList names{u"CAIXA-A"_s, u"CAIXA-B"_s};

/// Each station's outcome of each round.
std::vector<std::map<QString, QString>> race(shop::Shop& hub, int rounds, bool byKeys)
{
    const QString central = hub.server->setting(platform::mapPath(demo::bancoLocal));
    const QString backOffice = hub.server->setting(platform::mapPath(demo::bancoRetaguarda));
    // Both stations get this one directory. It is declared before the processes so that it is
    // removed after them.
    QTemporaryDir meeting;
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int at = 0; at < 2; ++at) {
        auto& station = stations.emplace_back(std::make_unique<QProcess>());
        // Each station is told its own name first and its rival's second, so the two argument
        // lists differ only there.
        QStringList arguments{hub.server->address({}).server,
                              hub.server->login().password,
                              central,
                              backOffice,
                              names[at],
                              names[1 - at],
                              meeting.path(),
                              QString::number(rounds)};
        if (byKeys)
            arguments << u"keys"_s;
        // start does not wait, so both processes are under way before the first is waited for;
        // waiting inside this loop would run them one after the other.
        station->start(support::builtPath(u"presale_station"_s), arguments);
    }
    std::vector<std::map<QString, QString>> results;
    for (const auto& station : stations) {
        EXPECT_TRUE(station->waitForFinished(280'000));
        // Read before the exit code is checked, so that a failed station's own words appear in the
        // test's report.
        const QString errors = QString::fromUtf8(station->readAllStandardError());
        EXPECT_EQ(station->exitCode(), 0) << errors.toStdString();
        results.push_back(outcomes(QString::fromUtf8(station->readAllStandardOutput())));
    }
    return results;
}

/// The station that got it; the other was refused naming that one, whether it had only reserved it or billed it too.
QString winnerOf(const std::vector<std::map<QString, QString>>& results, const QString& what)
{
    // at throws when a station printed nothing for the round, which ends the test instead of
    // passing for a refusal.
    const QString& first = results[0].at(what);
    const QString& second = results[1].at(what);
    // Exactly one may have it: two OKs are a double sale, and none means that the pre-sale was
    // lost to both.
    EXPECT_TRUE((first == u"OK") != (second == u"OK")) << what << ": " << first << " / " << second;
    const QString winner = names[first == u"OK" ? 0 : 1];
    const QString& refusal = first == u"OK" ? second : first;
    // Which of the two texts comes depends on how far the winner had got when the other asked.
    // With "OK" from the first station, both must name CAIXA-A.
    EXPECT_TRUE(refusal == u"Já ocorreu uma tentativa de faturamento dessa PV/DAV na máquina: "_s + winner ||
                refusal.startsWith(u"A PV/DAV selecionada já foi faturada na máquina: %1 NFC-e: "_s.arg(winner)))
        << what << ": " << refusal;
    return winner;
}

TEST(PreSaleRace, EachPreSaleAndEachComandaGoesToOneStationAndTheOtherIsToldWhich)
{
    shop::Shop hub({.onServer = true});
    prepareRace(hub);
    const auto results = race(hub, rounds, false);
    // Begun only after both stations have ended, so that it sees all that they committed.
    data::Transaction shared = hub.g.DM.beginCentral();
    for (int round = 1; round <= rounds; ++round) {
        const QString winner = winnerOf(results, u"PV %1"_s.arg(round));
        EXPECT_EQ(shared.find(PRE_NUMERO == 1000 + round).value()[PRE_NR_IF], winner) << round;
        winnerOf(results, u"COMANDA %1"_s.arg(round));
        // Exactly one row: the station that lost must not have left a second copy of the order.
        const auto imported = shared.select(PRE_PK_PREVENDA_VARESSO == 1000 + round);
        ASSERT_EQ(imported.size(), 1) << round;
        EXPECT_EQ(imported.front()[PRE_NR_COMANDA], u"R%1"_s.arg(round));
    }
    // Never one number twice.
    std::set<qint64> numbers;
    // The rows with a comanda were imported during the race, and each took a number then. insert
    // gives false for a number already seen.
    for (const data::PreVenda& row : shared.select(PRE_NR_COMANDA != QString()))
        EXPECT_TRUE(numbers.insert(row[PRE_NUMERO]).second) << row[PRE_NUMERO];
}

TEST(PreSaleRace, ThroughTheKeysAndTheClosingEachIsBilledByTheStationThatGotIt)
{
    // Going through the screens, a few rounds do; the rest of the hundred prepared stay untouched.
    constexpr int sales = 10;
    shop::Shop hub({.onServer = true});
    prepareRace(hub);
    const auto results = race(hub, sales, true);
    data::Transaction shared = hub.g.DM.beginCentral();
    data::Transaction backOffice = hub.g.DM.beginBackOffice();
    for (int round = 1; round <= sales; ++round) {
        const QString pvWinner = winnerOf(results, u"PV %1"_s.arg(round));
        const data::PreVenda pv = shared.find(PRE_NUMERO == 1000 + round).value();
        EXPECT_EQ(pv[PRE_NR_IF], pvWinner) << round;
        EXPECT_FALSE(pv[PRE_NR_CUPOM].isEmpty()) << round;

        const QString comandaWinner = winnerOf(results, u"COMANDA %1"_s.arg(round));
        const auto imported = shared.select(PRE_PK_PREVENDA_VARESSO == 1000 + round);
        ASSERT_EQ(imported.size(), 1) << round;
        EXPECT_EQ(imported.front()[PRE_NR_IF], comandaWinner) << round;
        EXPECT_FALSE(imported.front()[PRE_NR_CUPOM].isEmpty()) << round;
        // A comanda has an order in the back office besides its imported row, and the closing must
        // have reached both databases.
        EXPECT_FALSE(backOffice.find(PVE_PK_PREVENDA == 1000 + round).value()[PVE_NUMERO_CUPOM].isEmpty()) << round;
    }
}

} // namespace
