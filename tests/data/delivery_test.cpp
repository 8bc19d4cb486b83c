/*
 * Checks that finished sales travel from the station's local files to the database whole and once,
 * whatever interrupts them. A test opens and closes sales through the fixture, sends them with
 * Atualiza_Retaguarda, or with releaseAside while work goes on, and then compares the stored rows,
 * the stock, the customer's balance and the day's cash. Called without arguments, moveCash just
 * tells that cash. The Sending tests run on the fixture's own database, and the Outage tests on a
 * server that they stop and start.
 */
#include "checkout.h"
#include "data/local/archive.h"
#include "data/sale/delivery.h"
#include "platform/files.h"
#include "platform/firebird/connection.h"
#include "platform/paths.h"
#include "servers/firebird_server.h"

#include <QDir>

#include <future>
#include <thread>

using namespace data;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Sending = Checkout;

Log logLine(const QString& text)
{
    return Log().set(LOG_CODIGO_EMPRESA, 1).set(LOG_CODIGO_ESTAB, u"01"_s).set(LOG_OPERACAO_REALIZADA, text);
}

void copyFolder(const QString& from, const QString& to)
{
    // With the logs, which hold the last commits, and not their indexes, which the next connection makes anew.
    for (const QString& name : QDir(from).entryList({u"*.cds"_s, u"*.bac"_s, u"*-wal"_s})) {
        // The index in the target belongs to the log that is about to be replaced, such as
        // Item.cds-shm beside Item.cds. Where there is none, remove returns false, which does not
        // matter here.
        QFile::remove(to + u'/' + name + u"-shm"_s);
        // The cash record stays as it is, so that a sale sent again from the old files meets a
        // record that already holds its cash.
        if (!name.startsWith(u"ControlaValores"))
            platform::copyFile(from + u'/' + name, to + u'/' + name);
    }
}

TEST_F(Sending, AsideBooksTheCashAtOnceAndStoresTheSaleWhileTheNextOneIsSold)
{
    openFullSale();
    closeSale(20_brl);
    std::vector<Delivery> delivered;
    local->releaseAside([&](Delivery delivery) { delivered.push_back(delivery); });
    EXPECT_EQ(local->moveCash(), 20_brl);

    // The next sale goes on in the same files while the first is sent from them.
    openSale();
    for (int item = 0; item < 5; ++item)
        sell(shirt);
    EXPECT_TRUE(local->isReleasing());
    // This call also ends the release under way: after it, the callback has run once and nothing
    // is being released.
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_FALSE(local->isReleasing());
    EXPECT_THAT(delivered, ElementsAre(Delivery::Stored));

    EXPECT_EQ(dm->read().count(VEN_LIBERADA == u"S"_s), 1);
    // What remains is the open sale with its five shirts, which the release of the first must
    // leave alone.
    ASSERT_EQ(current().localHeaders().size(), 1);
    EXPECT_EQ(current().sale().items.size(), 5U);
    EXPECT_EQ(stockOf(rice), 98_brl);
    EXPECT_EQ(local->product(rice).value()[ITR_SALDO], 98_brl);
    EXPECT_EQ(local->moveCash(), 20_brl);
    EXPECT_THAT(shown, IsEmpty());
    // With no release running, this must not report a second delivery.
    local->finishRelease();
    EXPECT_EQ(delivered.size(), 1U);
}

TEST_F(Sending, StoresAndBooksASaleOnceHoweverOftenItIsSent)
{
    openFullSale();
    closeSale(20_brl);
    local->CDS_SANGRIASUPRIMENTO.insert(SangriaSuprimento().set(SAN_NUMERO_COO, u"000001"_s).set(SAN_VALOR, 5_brl));
    // Taken before the sale is sent, so that the same files can be put back and sent again below.
    copyFolder(localPath({}), root.path(u"before"_s));

    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_FALSE(current().exists());
    EXPECT_TRUE(QFile::exists(archiveFolder(Archive::Finished, clock.now()) + u"/000001_05032027_ItensV.cds"_s));
    // Marks the stored sale as an exporter would. The rows read next carry the mark, so the later
    // comparison fails if a second delivery overwrites it.
    dm->write([](Transaction& exporter) { exporter.update(Where<Venda>(), {VEN_EXPORTOU_RETAGUARDA.to(u"S"_s)}); });
    const std::vector<RegistroVenda> stored = storedSales();
    ASSERT_EQ(allRows(stored.at(0)).size(), 8);
    EXPECT_EQ(stored[0].items[0][ITV_EXPORTOU_BD_CENTRALIZADO], u"S"_s);

    // As if the power had failed between the database's commit and the clearing of the files.
    restart();
    // The files are put back once restart has destroyed the modules that used them, and before the
    // new ones are asked for anything.
    copyFolder(root.path(u"before"_s), localPath({}));
    ASSERT_EQ(current().localHeaders().size(), 1);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);

    EXPECT_EQ(storedSales(), stored);
    EXPECT_THAT(current().localHeaders(), IsEmpty());
    EXPECT_EQ(dm->read().count<SangriaSuprimento>(), 1);
    EXPECT_EQ(stockOf(rice), 98_brl);
    EXPECT_EQ(local->product(rice).value()[ITR_SALDO], 98_brl);
    // The sale's promissory note of 30,00, added once. Booking it again would make 60,00.
    EXPECT_EQ(dm->read().sum(CLR_VLR_SALDO), 30_brl);
    EXPECT_EQ(local->CDS_CLIENTERESUMIDO.find().value()[CLR_VLR_SALDO], 30_brl);
    EXPECT_EQ(local->moveCash(), 20_brl);

    waits.clear();
    local->VerificaConexao();
    EXPECT_THAT(waits, IsEmpty()) << "booking a sale must not cost a rebuild of the product table";
}

TEST_F(Sending, ACancellationGivesBackWhatTheReleaseBookedOnce)
{
    openFullSale();
    closeSale(20_brl);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    RegistroVenda sale = storedSales().at(0);
    ASSERT_TRUE(hasBooked(sale.header));

    dm->write([&](Transaction& t) { giveBackBooking(t, sale, true); });
    EXPECT_EQ(stockOf(rice), 100_brl);
    EXPECT_EQ(dm->read().sum(CLR_VLR_SALDO), 0_brl);
    EXPECT_TRUE(local->giveBackCash(sale.header));
    // The cash stands at 20 - 20 = 0 after the first call. The second must succeed too, yet not
    // take it to -20.
    EXPECT_TRUE(local->giveBackCash(sale.header)) << "a retry gives back nothing more";
    EXPECT_EQ(local->moveCash(), 0_brl);

    openSale();
    sell(shirt);
    closeSale(50_brl);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(local->moveCash(), 50_brl) << "the next sale's cash is booked as ever";

    // Starts from a header that counts as booked: closed, released and with a protocol. Each case
    // below then changes one field, so a false result comes from that field alone.
    const auto booked = [](auto change) {
        Venda header;
        header.set(VEN_VENDA_ENCERRADA, u"S"_s).set(VEN_LIBERADA, u"S"_s).set(VEN_NR_PROTOCOLO, u"1"_s);
        change(header);
        return hasBooked(header);
    };
    EXPECT_TRUE(booked([](Venda&) {}));
    EXPECT_FALSE(booked([](Venda& h) { h.set(VEN_LIBERADA, u"N"_s); }));
    EXPECT_FALSE(booked([](Venda& h) { h.set(VEN_NR_CCF, u"124"_s); })) << "a replaced first attempt";
    EXPECT_FALSE(booked([](Venda& h) { h.set(VEN_VENDA_CANCELADA, u"S"_s); })) << "a sale cancelled before";
}

TEST_F(Sending, ASaleOnAccountAddsToBothBalancesAndStockFollowsItsSetting)
{
    // The station's callback returns this member as it is when asked, so the change counts without
    // a restart.
    station.updatesStock = false;
    openSale();
    sell(shirt);
    // The customer together with VEN_NATUREZA_OP 03 puts the whole 50,00 on both balances, and no
    // cash is given at the close.
    current().saveHeader(Venda(current().header()).set(VEN_CODIGO_CLIENTE, u"000007"_s).set(VEN_NATUREZA_OP, u"03"_s));
    closeSale({});
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);

    EXPECT_EQ(dm->read().sum(CLR_VLR_SALDO), 50_brl);
    EXPECT_EQ(dm->read().sum(CLR_VLR_SALDO_CC), 50_brl);
    EXPECT_EQ(stockOf(shirt), 100_brl);
}

TEST_F(Sending, ASaleArrivesWholeOrNotAtAllAndHoldsBackNoOther)
{
    // The full sale has two TEF rows, and the constraint refuses the second. The sale therefore
    // fails late, after other rows of it could have been written.
    dm->write(
        [](Transaction& t) { t.execute(u"ALTER TABLE PDV_TEF ADD CONSTRAINT REFUSE CHECK (TEF_CONTADOR < 2)"_s); });
    // Points the station at a database that does not exist, so that both sales are kept locally
    // under provisional numbers. The true name is put back before they are sent.
    const QString database = std::exchange(station.database, root.path(u"absent.fdb"_s));
    sellBySat();
    openFullSale();
    closeSale(20_brl);
    openSale();
    sell(shirt);
    closeSale(50_brl);

    station.database = database;
    // One refused sale makes the whole result Failed, although the other sale is stored.
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Failed);
    EXPECT_THAT(shown, ElementsAre(Has(u"Erro Durante a Atualização da Retaguarda"_s)));
    EXPECT_EQ(storedSales().size(), 1);
    // The one item is the second sale's shirt, so no item of the refused sale was left behind.
    EXPECT_EQ(dm->read().count<ItemVenda>(), 1);
    EXPECT_EQ(stockOf(rice), 100_brl);

    restart();
    dm->write([](Transaction& t) { t.execute(u"ALTER TABLE PDV_TEF DROP CONSTRAINT REFUSE"_s); });
    clock.advance(std::chrono::days(1));
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(allRows(storedSales().at(0)).size(), 8);
    // Sums the whole file, 20 + 50 = 70, because moveCash would tell the cash of the new day
    // alone.
    EXPECT_EQ(local->CDS_CONTROLAVALORESCAIXA.file.sum(CVA_VLR_MAXIMO), 70_brl);
    EXPECT_EQ(current().nextNumber(), u"1"_s) << "a provisional number does not move the counter";
}

TEST_F(Sending, KeepsWhatTheContingencyThreadRecordedMeanwhile)
{
    openFullSale();
    closeSale(20_brl);
    // The header is already in the database before the release. These two values are written there
    // and not in the local files, so a release that copied the local header over the row would
    // lose them.
    dm->write([](Transaction& thread) {
        thread.update(Where<Venda>(),
                      {VEN_NR_PROTOCOLO.to(u"135270000000001"_s), VEN_XML_RECEBIDO.to("<nfeProc/>"_ba)});
    });
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(storedSales().at(0).header[VEN_NR_PROTOCOLO], u"135270000000001"_s);
    EXPECT_EQ(storedSales().at(0).header[VEN_XML_RECEBIDO], "<nfeProc/>"_ba);
}

TEST_F(Sending, AWithdrawalRecordedWhileTheLastSaleIsReleasedAsideKeepsTheNumbersOfItsReceipts)
{
    openFullSale();
    closeSale(20_brl);
    // Another writer holds the sale's header for a moment, so that the release waits for it, as a slow server does.
    std::promise<void> held;
    std::thread writer([&] {
        platform::firebird::Connection connection(platform::firebird::Address::parse(station.database), station.login);
        platform::firebird::Transaction holding = connection.begin();
        // Setting the column to itself changes no value, but it locks the row for other writers
        // until this transaction ends.
        holding.execute(u"UPDATE PDV_VENDA SET VEN_TURNO = VEN_TURNO"_s);
        held.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    // Without this wait the release could pass before the lock is taken, and the withdrawal would
    // not overlap it.
    held.get_future().wait();
    local->releaseAside({});

    // The operator goes straight to the withdrawal that the sale made due, and its cash part's receipt prints.
    SangriaSuprimento movement;
    movement.set(SAN_TIPO, u"SAN"_s).set(SAN_VALOR, 10_brl).set(SAN_VLR_DINHEIRO, 10_brl).set(SAN_MOTIVO, u"COFRE"_s);
    movement.set(SAN_CODIGO_OPERADOR, u"07"_s).set(SAN_NOME_OPERADOR, u"ANA"_s);
    movement.set(SAN_CODIGO_GERENTE, u"01"_s).set(SAN_NOME_GERENTE, u"BETO"_s);
    const SangriaSuprimento recorded = local->recordMovement(movement, [] { return qint64(7); });
    writer.join();
    // The release goes on meanwhile, and may reach the movements.
    const auto uploaded = [&] { return dm->read().count(Where<SangriaSuprimento>()) > 0; };
    // Waits at most 500 × 20 ms, or 10 seconds, until the movement is in the database or the
    // release has ended. The receipt's number is thus given, where possible, to a movement that
    // has already been sent, and must still reach its row.
    for (int wait = 0; wait < 500 && local->isReleasing() && !uploaded(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    local->numberMovement(recorded, SAN_NUMERO_COO_DINHEIRO, u"000123"_s);
    ASSERT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);

    const std::vector<SangriaSuprimento> stored = dm->read().select(Where<SangriaSuprimento>());
    // One row shows that the number was added to the movement that was sent, and not stored as a
    // second one.
    ASSERT_EQ(stored.size(), 1U);
    EXPECT_EQ(stored.front()[SAN_NUMERO_COO], recorded[SAN_NUMERO_COO]);
    EXPECT_EQ(stored.front()[SAN_NUMERO_COO_DINHEIRO], u"000123"_s);
    // The sale's 20,00 less the withdrawal of 10,00.
    EXPECT_EQ(local->moveCash(), 10_brl);
    EXPECT_EQ(dm->read().count(VEN_LIBERADA == u"S"_s), 1);
}

TEST_F(Sending, TheDaysCashAddsSalesAndFloatsAndTakesWithdrawals)
{
    // The arguments are the sales, the withdrawals and the float: 180 + 50 = 230.
    EXPECT_EQ(local->moveCash(180_brl, {}, 50_brl), 230_brl);
    restart();
    // The record outlives the restart: 230 - 120 = 110.
    EXPECT_EQ(local->moveCash({}, 120_brl), 110_brl);
    clock.advance(std::chrono::days(1));
    // A new day begins at zero, and its cash may fall below that.
    EXPECT_EQ(local->moveCash(-30_brl), -30_brl);
}

TEST_F(Sending, TheCashRecordLeavesOneFirstCopyInTheBackFolder)
{
    const QString back = platform::mapPath(u"C:\\Kelm\\Pdv\\Back"_s);
    local->moveCash(10_brl);
    // Without the folder no copy is made, and the folder is not created either.
    EXPECT_FALSE(QFileInfo::exists(back));

    ASSERT_TRUE(QDir().mkpath(back));
    local->moveCash(180_brl);
    const QString copy = back + u"/ControlaValores.cds"_s;
    const QByteArray first = platform::readFile(copy);
    EXPECT_FALSE(first.isEmpty());
    // A later change of the cash must leave the first copy as it was, byte for byte.
    local->moveCash(20_brl);
    EXPECT_EQ(platform::readFile(copy), first);
}

class Outage : public Checkout {
protected:
    void SetUp() override
    {
        // The database has to be named before Checkout::SetUp, which would otherwise choose a file
        // of its own.
        station.database = server.setting(root.path(u"pdv.fdb"_s));
        station.login = server.login();
        Checkout::SetUp();
    }

    // As a member of the derived class it is destroyed before the fixture's modules, which must
    // therefore bear the loss of their server at the end of a test.
    servers::FirebirdServer server;
};

TEST_F(Outage, NothingIsLostAndEverythingArrivesOnce)
{
    sellBySat();
    openFullSale();
    local->saveLog(logLine(u"antes"_s));
    server.stop();

    sell(rice);
    local->saveLog(logLine(u"durante"_s));
    // The item sold without the server is kept locally, but the sale is not yet in the database,
    // and requireStored has to say so.
    EXPECT_THROW(current().requireStored(), DatabaseError);
    current().saveHeader(Venda(current().header()).set(VEN_NUMERO, u"000123"_s));
    closeSale(30_brl);
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Kept);
    EXPECT_THAT(logged, Contains(u"022 - AVISO: ZOZ OFF LINE: Cupom Fiscal 000123"_s));
    EXPECT_EQ(local->moveCash(), 30_brl);

    restart();
    EXPECT_EQ(local->VerificaConexao(), Connectivity::Offline);
    // Asking twice while offline must show the operator the message once.
    EXPECT_EQ(local->VerificaConexao(), Connectivity::Offline);
    EXPECT_THAT(shown, ElementsAre(Has(u"está Off-Line"_s)));
    openSale();
    sell(shirt);

    server.start();
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    // The delivery stores the finished sale and leaves the open one open, so that selling goes on
    // in it.
    ASSERT_TRUE(current().isOpen());
    sell(shirt);
    current().requireStored();

    const std::vector<RegistroVenda> stored = storedSales();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].header[VEN_NUMERO], u"000123"_s);
    // The eight rows of the full sale and the rice sold during the outage.
    EXPECT_EQ(allRows(stored[0]).size(), 9);
    EXPECT_TRUE(stored[1] == current().sale());
    // Three items of the first sale and two of the second.
    EXPECT_EQ(dm->read().count<ItemVenda>(), 5) << "none is left under the provisional number";
    EXPECT_EQ(dm->read().count<Log>(), 2);
    EXPECT_EQ(local->CDS_LOG.count(), 0);
    // 2 + 1 of rice were sold, so 97 of 100 remain.
    EXPECT_EQ(stockOf(rice), 97_brl);
    EXPECT_EQ(local->moveCash(), 30_brl);
}

TEST_F(Outage, AnNFCeGetsNoNumberAndAServerThatCameBackUnseenIsUsedAtOnce)
{
    server.stop();
    EXPECT_THAT(support::thrownMessage<DatabaseError>([&] { current().nextNumber(); }), Has(u"não responde"_s));
    // An empty result, not a zero: without the server the number of pending documents is unknown.
    EXPECT_EQ(dm->Verifica_NFCe_Pendentes(true), std::nullopt);

    server.start();
    openSale();
    // Nothing is called between the stop and the start, so the station still holds its old
    // connection when the next item is sold. The sale must arrive without a call to
    // Atualiza_Retaguarda.
    server.stop();
    server.start();
    sell(rice);
    closeSale(10_brl);
    EXPECT_THAT(storedSales(), ElementsAre(current().sale()));
}

TEST_F(Outage, AReadAfterTheServerRestartedOrDroppedTheConnectionConnectsAgain)
{
    const auto dropOthers = [this] {
        platform::firebird::Connection admin(server.address(root.path(u"pdv.fdb"_s)), server.login());
        auto t = admin.begin();
        // Deleting a row of MON$ATTACHMENTS makes Firebird end that connection. The condition
        // spares the one that runs the statement.
        t.execute(u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION"_s);
        t.commit();
    };
    const std::pair<const char*, std::function<void()>> mishaps[] = {
        {"restarted",
         [this] {
             server.stop();
             server.start();
         }},
        {"dropped", dropOthers},
    };
    const qint64 companies = dm->read().count<Empresa>();
    for (const auto& [mishap, happen] : mishaps) {
        happen();
        EXPECT_EQ(dm->read().count<Empresa>(), companies) << mishap;
        EXPECT_TRUE(dm->isOnline()) << mishap;
    }
}

TEST_F(Outage, AWrongPasswordIsExplainedAndWithoutMasterFilesTheStationCannotWork)
{
    station.login.password = u"errada"_s;
    restart();
    // With its master files a station that cannot reach the database is Offline, as in the outage
    // above. Without these two it is Unusable, and a single message must name both the password
    // and the missing file.
    ASSERT_TRUE(QFile::remove(localPath(u"Item.cds"_s)) && QFile::remove(localPath(u"Item.bac"_s)));
    EXPECT_EQ(local->VerificaConexao(), Connectivity::Unusable);
    EXPECT_THAT(shown, ElementsAre(testing::AllOf(Has(u"senha do banco"_s), Has(u"Item.cds"_s))));
}

} // namespace
