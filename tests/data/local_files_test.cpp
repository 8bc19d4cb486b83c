/*
 * Damages, kills and races the local table files, then checks that reading them again still gives
 * the committed rows. Tests on LocalStore go through the whole checkout fixture, where the usual
 * pattern is to change something, restart, harm a file and read; those on LocalFiles open small
 * table files in a temporary folder of their own. A table lives in a .cds file with a .bac copy
 * beside it, and a .cds found damaged is kept under a "danificado" name. Deaths are played by a
 * forked child that ends with _exit or by a signal, so no destructor or rollback runs, and the
 * parent then opens what was left on disk.
 */
#include "checkout.h"
#include "data/local/archive.h"
#include "data/local/sqlite_store.h"
#include "data/rights.h"
#include "platform/files.h"

#include <QDir>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

using namespace data;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using LocalStore = Checkout;

// The size stays the same, so only the content can give the damage away. `from` must lie between 0
// and the file's size: 0 spoils the header too, while 4096 keeps the first 4096 bytes sound. The
// file is written anew rather than in place, so a test that needs the same inode has to write
// through QFile itself.
void garble(const QString& path, qsizetype from)
{
    QByteArray bytes = platform::readFile(path);
    std::fill(bytes.begin() + from, bytes.end(), 'x');
    platform::writeFile(path, bytes);
}

/// What this process has read so far, from any file.
qint64 bytesRead()
{
    QFile counters(u"/proc/self/io"_s);
    counters.open(QFile::ReadOnly);
    // The first line reads like "rchar: 12345" and a newline, hence the last field, trimmed. It
    // counts what read calls returned, whether from the disk or from the system's page cache, so a
    // warm cache does not hide a costly lookup.
    return counters.readLine().split(' ').last().trimmed().toLongLong();
}

// In each round the item just sold has to come back from the copy, so the copy must already hold
// the latest commit. The restart comes before the mishap, so that the damage is met on opening and
// not by a connection that is already there.
TEST_F(LocalStore, ADamagedFileIsSetAsideAndReplacedByItsCurrentCopy)
{
    const std::function<void(const QString&)> mishaps[] = {
        [](const QString& path) { QFile::resize(path, 0); },
        [](const QString& path) { QFile::resize(path, QFileInfo(path).size() - 4096); },
        [](const QString& path) { garble(path, 0); },
        [](const QString& path) { garble(path, QFileInfo(path).size() - 4096); },
        [](const QString& path) { QFile::remove(path); },
    };
    openSale();
    for (const auto& mishap : mishaps) {
        sell(rice);
        const RegistroVenda sale = current().sale();
        restart();
        mishap(localPath(u"ItensV.cds"_s));
        ASSERT_TRUE(current().XML_Venda_Ler());
        EXPECT_TRUE(current().sale() == sale) << "mishap " << &mishap - mishaps;
    }
    // Five mishaps but four files set aside: the last one removes the file, which leaves nothing
    // to rename and nothing to log.
    EXPECT_EQ(QDir(localPath({})).entryList({u"ItensV.cds.danificado*"_s}).size(), 4);
    EXPECT_THAT(logged, testing::AllOf(testing::SizeIs(4), testing::Each(Has(u"Foi utilizado o arquivo"_s))));
    EXPECT_THAT(shown, IsEmpty());
}

// Unlike the test above, there is no restart between the sale and the mishap. The check therefore
// has to happen on reading, against a file that this process already has open and whose pages it
// may still hold in memory.
TEST_F(LocalStore, AFileDamagedWhileThisProcessHoldsItOpenIsNoticedAtTheNextReading)
{
    // In place, keeping its size and inode; shorter; replaced; and its copy, which the next commit would trust.
    const std::function<void(const QString&)> mishaps[] = {
        [](const QString& path) {
            QFile file(path);
            ASSERT_TRUE(file.open(QFile::ReadWrite));
            file.seek(file.size() - 4096);
            // Overwrites the last 4096 bytes through the existing file, so neither its size nor
            // its inode changes; a check that compared just those two would miss it.
            file.write(QByteArray(4096, 'x'));
        },
        [](const QString& path) { QFile::resize(path, QFileInfo(path).size() - 4096); },
        [](const QString& path) { garble(path, 0); },
        [](const QString& path) { garble(path + u".bac"_s, 0); },
    };
    openSale();
    for (const auto& mishap : mishaps) {
        sell(rice);
        const RegistroVenda sale = current().sale();
        // The last mishap adds ".bac" itself and so gets the bare name; the others get the .cds
        // file. The comparison is by address, so it depends on `mishap` being a reference into the
        // array.
        mishap(localPath(u"ItensV"_s) + (&mishap == &mishaps[3] ? u""_s : u".cds"_s));
        ASSERT_TRUE(current().XML_Venda_Ler());
        EXPECT_TRUE(current().sale() == sale) << "mishap " << &mishap - mishaps;
    }
    // One more commit after the copy was spoilt: it has to notice the bad copy rather than build
    // on it. With the four sales of the loop this makes the five items expected below.
    sell(rice);
    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    EXPECT_EQ(current().sale().items.size(), 5);
    // Three, since the fourth mishap hit the copy and left the .cds file itself sound.
    EXPECT_EQ(QDir(localPath({})).entryList({u"ItensV.cds.danificado*"_s}).size(), 3);
    EXPECT_THAT(shown, IsEmpty());
}

// Puts back a copy from when the cash was 10, though the file already stands at 15, and then
// commits 1 more. Applying just that last commit to the copy would leave it at 11. The file is
// then spoilt, so the 16 expected at the end can come from nowhere but a copy that was renewed as
// a whole.
TEST_F(LocalStore, ACopyThatFellBehindIsRenewedBeforeItIsNeeded)
{
    local->moveCash(10_brl);
    const QByteArray old = platform::readFile(localPath(u"ControlaValores.bac"_s));
    local->moveCash(5_brl);
    restart();
    platform::writeFile(localPath(u"ControlaValores.bac"_s), old);
    local->moveCash(1_brl);

    restart();
    garble(localPath(u"ControlaValores.cds"_s), 0);
    EXPECT_EQ(local->moveCash(), 16_brl);
}

/// Puts the file back in the form that builds before the write-ahead log gave it: a journal kept beside it.
void keepJournal(const QString& path)
{
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(qUtf8Printable(path), &file), SQLITE_OK);
    // Leaving write-ahead mode writes the log back into the file and deletes it, which SQLite does
    // only while no other connection has the file open. That is why callers restart first, and why
    // a log that is still there fails the helper.
    EXPECT_EQ(sqlite3_exec(file, "PRAGMA journal_mode = PERSIST", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(file);
    ASSERT_FALSE(QFile::exists(path + u"-wal"_s));
    QFile::remove(path + u"-shm"_s);
}

/// Dies as its commit of `sql` writes the file's second page, its journal synced: the journal stays hot.
void dieCommitting(const QString& path, const char* sql)
{
    const pid_t writer = fork();
    if (writer == 0) {
        // Static, because the replacement for pwrite64 is a plain function pointer and cannot
        // capture. The hook is set after the fork, so it exists in the child alone and the
        // parent's SQLite goes on writing normally.
        static std::string killed;
        killed = path.toStdString();
        static int pages = 0;
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        system->xSetSystemCall(
            system, "pwrite64",
            reinterpret_cast<sqlite3_syscall_ptr>(+[](int file, const void* bytes, size_t size, off64_t at) -> ssize_t {
                // The name is compared first, so writes to the journal, whose name is longer, are
                // not counted. _exit runs no destructors and no exit handlers: the connection is
                // not closed and nothing rolls the half-written change back.
                if (support::fileNameOf(file) == killed && ++pages == 2)
                    _exit(0);
                return pwrite64(file, bytes, size, at);
            }));
        sqlite3* connection = nullptr;
        sqlite3_open(killed.c_str(), &connection);
        // With a cache of one page SQLite cannot hold the changed pages back for long; it has to
        // sync the journal and write them out to the file.
        sqlite3_exec(connection, "PRAGMA journal_mode = PERSIST; PRAGMA cache_size = 1", nullptr, nullptr, nullptr);
        sqlite3_exec(connection, sql, nullptr, nullptr, nullptr);
        // Reached only if the statements wrote fewer than two pages, in which case nothing was
        // interrupted; the parent tells this from the expected death by the exit code.
        _exit(1);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    // An ASSERT in a helper returns from the helper only, and the test that called it goes on. The
    // caller therefore checks for itself that a journal was left behind.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit ended before its second page";
}

// Takes files with one closed sale and one open sale back to the journal form, and leaves the open
// sale's items in the middle of a deletion. Opening must roll that back from the journal before
// the file is turned to a log, or the items would be lost or mixed. The final check reads byte 18
// of the SQLite header, the write version: 1 with a rollback journal, 2 with a write-ahead log.
TEST_F(LocalStore, TheFilesOfTheBuildBeforeOpenWithTheirSalesAndTheirHotJournal)
{
    local->moveCash(10_brl);
    openFullSale();
    closeSale(70_brl);
    openSale();
    for (int item = 0; item < 40; ++item)
        sell(shirt);
    const RegistroVenda open = current().sale();
    restart();
    // Both the files and their copies are converted, after the restart, so that no connection of
    // this process stands in the way of the change of mode.
    for (const QString& name : QDir(localPath({})).entryList({u"*.cds"_s, u"*.bac"_s}))
        keepJournal(localPath(name));
    dieCommitting(localPath(u"ItensV.cds"_s), "DELETE FROM PDV_ITENSVENDA; UPDATE STAMP SET NOTE = 'x'");
    ASSERT_GT(QFileInfo(localPath(u"ItensV.cds-journal"_s)).size(), 0);

    restart();
    ASSERT_TRUE(current().XML_Venda_Ler());
    EXPECT_TRUE(current().sale() == open);
    // The first call books the closed sale and the second must find nothing more to book, so the
    // count stays at 1. The stock is 100 less the 2 sold, and the cash is the 10 put in plus the
    // 70 of the sale.
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(local->Atualiza_Retaguarda(), Delivery::Stored);
    EXPECT_EQ(dm->read().count(VEN_LIBERADA == u"S"_s), 1);
    EXPECT_EQ(stockOf(rice), 98_brl);
    EXPECT_EQ(local->moveCash(), 80_brl);
    // The recovered sale must also take new items: the 40 that were rolled back into place and
    // this one make 41.
    sell(shirt);
    EXPECT_EQ(current().sale().items.size(), 41U);
    EXPECT_THAT(QDir(localPath({})).entryList({u"*danificado*"_s}), IsEmpty());
    EXPECT_THAT(shown, IsEmpty());
    // And they now keep a log.
    EXPECT_EQ(platform::readFile(localPath(u"ItensV.cds"_s)).at(18), 2);
}

// Since the file still opens, the damage shows only when the query reaches a later page. The copy
// is no help, so the lookup has to refill the table from the database and then answer as if
// nothing had happened, without a message to the user.
TEST_F(LocalStore, AMasterTableDamagedWithItsCopyIsRebuiltInTheMiddleOfALookup)
{
    restart();
    // The first page, with the table's description, stays sound: the file opens.
    garble(localPath(u"Cliente.cds"_s), 4096);
    garble(localPath(u"Cliente.bac"_s), 4096);
    EXPECT_EQ(local->CDS_CLIENTERESUMIDO.find(CLR_CODIGO == u"000007"_s).value()[CLR_NOME], u"MARIA"_s);
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(LocalStore, AMasterTableDamagedWithItsCopyOffLineIsSaidToComeBackFromTheDatabaseAndDoes)
{
    restart();
    garble(localPath(u"Cliente.cds"_s), 4096);
    garble(localPath(u"Cliente.bac"_s), 4096);
    // Moving the database file away plays the lost connection. The check that follows lets the
    // program notice it before the lookup; with file and copy both spoilt, the lookup then finds
    // nothing and the user is told where the data will come from.
    ASSERT_TRUE(QFile::rename(root.path(u"pdv.fdb"_s), root.path(u"longe.fdb"_s)));
    local->VerificaConexao();
    EXPECT_FALSE(local->CDS_CLIENTERESUMIDO.find(CLR_CODIGO == u"000007"_s));
    ASSERT_THAT(shown, testing::Not(IsEmpty()));
    EXPECT_THAT(shown.front(), Has(u"Cliente.cds está corrompido, como a sua cópia. Os dados serão recuperados do "
                                   "Banco de Dados quando ele responder."_s));

    ASSERT_TRUE(QFile::rename(root.path(u"longe.fdb"_s), root.path(u"pdv.fdb"_s)));
    local->VerificaConexao();
    EXPECT_EQ(local->CDS_CLIENTERESUMIDO.find(CLR_CODIGO == u"000007"_s).value()[CLR_NOME], u"MARIA"_s);
}

// `slow` changes the price first and commits last, with another commit and a refresh in between. A
// refresh that asked only for changes newer than the last one seen could skip that price for good.
// The empty `waits` shows that the rows came one by one, since a rebuild would have announced
// itself.
TEST_F(LocalStore, ChangedRowsArriveWithoutARebuildInWhateverOrderTheyAreCommitted)
{
    const auto localProducts = [&] { return local->CDS_ITENS.select({}, {ITR_CODIGO}); };
    restart();
    waits.clear();
    TDM synchroniser({.station = [this] { return station; }});
    Transaction slow = synchroniser.begin();
    slow.update(ITR_CODIGO == rice, {ITR_VLR_VENDA.to(12_brl)});
    dm->write([&](Transaction& t) { t.insert(product(u"a1"_s, 1_brl)); });
    local->VerificaConexao(Refresh::WhenDue);
    EXPECT_THAT(localProducts(), ElementsAre(product(rice, 10_brl), product(shirt, 50_brl), product(u"a1"_s, 1_brl)));

    // The new code differs from the old one only in case, and it is part of what identifies the
    // row: the local file must end with A1 alone, not with both a1 and A1.
    slow.update(ITR_CODIGO == u"a1"_s, {ITR_CODIGO.to(u"A1"_s)});
    slow.remove(ITR_CODIGO == shirt);
    slow.commit();
    local->VerificaConexao(Refresh::WhenDue);
    EXPECT_THAT(localProducts(), ElementsAre(product(rice, 12_brl), product(u"A1"_s, 1_brl)));
    EXPECT_THAT(waits, IsEmpty());
}

// The two sales are booked by `local`, and `other` learns of them only through the database. Each
// takes 2 from the stock of 100 and adds 30 to the customer's balance, hence 96 and 60, and they
// must arrive without a rebuild.
TEST_F(LocalStore, AStationSeesWhatAnotherBookedInTheDatabaseThatTheyShare)
{
    const support::TemporaryRoot otherRoot;
    TDMXML other(*dm);
    other.VerificaConexao();
    for (int sale = 0; sale < 2; ++sale) {
        openFullSale();
        closeSale(20_brl);
        local->Atualiza_Retaguarda();
    }
    waits.clear();
    other.VerificaConexao(Refresh::WhenDue);
    EXPECT_EQ(other.product(rice).value()[ITR_SALDO], 96_brl);
    EXPECT_EQ(other.CDS_CLIENTERESUMIDO.find().value()[CLR_VLR_SALDO], 60_brl);
    EXPECT_THAT(waits, IsEmpty());
}

TEST_F(LocalStore, ATableIsRebuiltWhenItsChangesCannotBeListed)
{
    // Commits the change, empties the list of progress messages and refreshes. Any message after
    // that means that the table was rebuilt, as changes taken over row by row announce nothing.
    const auto rebuildsAfter = [&](const std::function<void(Transaction&)>& change) {
        dm->write(change);
        waits.clear();
        local->VerificaConexao();
        return !waits.isEmpty();
    };
    // Inserts the plates 0 to 10049 inside the database in one statement. The %1 after the loop
    // takes either nothing or a statement that makes the whole block fail once its rows are in.
    const QString manyPlates = u"EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < 10050) DO BEGIN "
                               "INSERT INTO PDV_PLACA VALUES ('1', :N); N = N + 1; END %1 END"_s;
    EXPECT_TRUE(rebuildsAfter([&](Transaction& t) {
        // The division by zero undoes all 10,050 inserts, but the transaction goes on and commits
        // a single plate. A rebuild is expected even so.
        EXPECT_THROW(t.execute(manyPlates.arg(u"N = N / 0;")), DatabaseError);
        t.insert(Placa().set(PLA_PLACA, u"ABC1D23"_s));
    }));
    EXPECT_TRUE(rebuildsAfter([&](Transaction& t) { t.execute(manyPlates.arg(u"")); }));
    // The 10,050 plates and the one from the step before. The ten progress messages fit one for
    // each full thousand rows.
    EXPECT_EQ(local->CDS_PLACA.count(), 10'051);
    EXPECT_EQ(waits.filter(u" registros"_s).size(), 10);
    EXPECT_EQ(waits.at(waits.size() - 2), u"Aguarde, atualizando dados... Placa\nOrganizando os índices"_s);
    // Touches every row but gives each the value it had, which must not bring on another rebuild.
    EXPECT_FALSE(rebuildsAfter([](Transaction& t) { t.execute(u"UPDATE PDV_PLACA SET PLA_PLACA = PLA_PLACA"_s); }));

    EXPECT_TRUE(rebuildsAfter([&](Transaction& t) { t.insert(Feriado().set(FER_DATA, clock.today())); }));
    EXPECT_EQ(local->CDS_FERIADO.count(), 1);

    // As in a database that was restored, and has reached the same batch number by other changes.
    EXPECT_TRUE(rebuildsAfter(
        [](Transaction& t) { t.update(LOT_TABELA == Cliente::table().name, {LOT_IDENTIFICADOR.to(u"OTHER"_s)}); }));
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(LocalStore, AFailedRebuildLeavesTheOldFile)
{
    const auto fail = [](Store& file) {
        file.insert(product(u"9"_s, 1_brl));
        throw platform::Error(u"interrompido"_s);
    };
    // A temporary file under another number than this rebuild would use. It must be gone at the
    // end too, even though the rebuild itself fails.
    platform::writeFile(localPath(u"Item.cds.99999999.tmp"_s), "left by a process that died");
    // The callback inserts a row before it throws. The error has to reach the caller, the
    // half-filled file must not take the place of the old one, and the two products of the old
    // file must still be there.
    EXPECT_THROW(local->CDS_ITENS.file.rebuild(Produto::table(), u"new"_s, fail), platform::Error);
    EXPECT_EQ(local->CDS_ITENS.count(), 2);
    EXPECT_THAT(QDir(localPath({})).entryList({u"*.tmp*"_s}), IsEmpty());
}

TEST_F(LocalStore, ALookupAmong200000ProductsReadsAFewPages)
{
    constexpr int count = 200'000;
    const auto fill = [&](Store& file, const QString& table, const QString& columns, const QString& values) {
        // One recursive statement makes the numbers 1 to 200,000 within SQLite, much faster than
        // inserting row by row. The cast relies on rebuild handing its callback a SqliteStore.
        static_cast<SqliteStore&>(file).change(
            Produto::table(), {u"WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < ?) "
                               "INSERT INTO %1 (%2) SELECT 1, '01', %3 FROM N"_s.arg(table, columns, values),
                               {qint64(count)}});
    };
    local->CDS_ITENS.file.rebuild(Produto::table(), u"test"_s, [&](Store& file) {
        fill(file, Produto::table().name,
             u"ITR_CODIGO_EMPRESA, ITR_CODIGO_ESTAB, ITR_CODIGO, ITR_REFERENCIA, ITR_DESCRICAO"_s,
             u"'P' || I, 'R' || I, 'PRODUTO ' || I"_s);
    });
    local->CDS_CODIGOBARRAS.file.rebuild(CodigoBarras::table(), u"test"_s, [&](Store& file) {
        fill(file, CodigoBarras::table().name,
             u"COB_CODIGO_EMPRESA, COB_CODIGO_ESTAB, COB_CODIGO_EAN, COB_CODIGO_ITEM"_s,
             u"7890000000000 + I, 'P' || I"_s);
    });
    // Restarts before the count begins, so that pages kept in memory from the filling do not make
    // the lookups look cheaper than they are.
    restart();

    const qint64 before = bytesRead();
    const Where<Produto> ours = ITR_CODIGO_EMPRESA == 1 && ITR_CODIGO_ESTAB == u"01"_s;
    EXPECT_EQ(local->barcode(u"7890000199999"_s).value()[COB_CODIGO_ITEM], u"P199999"_s);
    // Asked for in lower case while the row holds P199999: the match ignores case and must still
    // find its row without reading through the table.
    EXPECT_TRUE(local->product(u"p199999"_s));
    EXPECT_FALSE(local->product(u"P200001"_s));
    EXPECT_EQ(local->CDS_ITENS.select(ours && ITR_REFERENCIA == u"R150000"_s).size(), 1);
    // Eleven descriptions begin this way: PRODUTO 19999 itself and PRODUTO 199990 to 199999.
    EXPECT_EQ(local->CDS_ITENS.select(ours && ITR_DESCRICAO.startingWith(u"produto 19999"_s), {ITR_DESCRICAO}).size(),
              11);
    // All the lookups together may read less than a fiftieth of the product file. A single one
    // that scanned the table would go far beyond that.
    EXPECT_LT(bytesRead() - before, QFileInfo(localPath(u"Item.cds"_s)).size() / 50);
}

TEST_F(LocalStore, KeepsNoSecretAndStillChecksPasswordsAndRights)
{
    const auto user = [](const QString& code, const QString& type) {
        return Usuario()
            .set(USR_CODIGO_EMPRESA, 1)
            .set(USR_CODIGO_ESTAB, u"01"_s)
            .set(USR_CODIGO, code)
            .set(USR_TIPO, type);
    };
    dm->write([&](Transaction& t) {
        t.insert(user(u"01"_s, u"G"_s).set(USR_SENHA, u"Segredo1"_s));
        t.insert(user(u"02"_s, u"O"_s));
        t.insert(Dependente().set(DEP_NOME, u"JOÃO"_s).set(DEP_SENHA, u"Segredo2"_s).set(DEP_SOLICITAR_SENHA, u"S"_s));
        t.insert(Dependente().set(DEP_NOME, u"RUI"_s).set(DEP_SENHA, u"Segredo3"_s));
        t.update(Where<Estabelecimento>(),
                 {ESR_NR_CSS.to(u"Segredo4"_s), ESR_SENHA_CERTIFICADO_DIGITAL.to(u"Segredo5"_s)});
        t.insert(Direito()
                     .set(MAP_CODIGO_EMPRESA, 1)
                     .set(MAP_CODIGO_ESTAB, u"01"_s)
                     .set(MAP_CODIGO_USUARIO, u"02"_s)
                     .set(MAP_MODULO, u"ZOZ"_s)
                     .set(MAP_CODIGO_PROGRAMA, u"CON05"_s)
                     .set(MAP_CONSULTAR, u"S"_s));
    });
    local->VerificaConexao();
    // All the secrets above start with the same word, so one search per file covers them, in
    // whatever case they were stored. It runs over every file in the folder, copies and logs
    // included.
    for (const QFileInfo& file : QDir(localPath({})).entryInfoList(QDir::Files))
        EXPECT_FALSE(platform::readFile(file.filePath()).toLower().contains("segredo")) << file.fileName();

    const std::vector<Usuario> users = local->CDS_USUARIO.select({}, {USR_CODIGO});
    const Dependente dependant = local->CDS_DEPENDENTE.find({}, {DEP_NOME}).value();
    // A user's password matches whatever its case, a dependant's only as it was written. A user
    // without a password is not let in by an empty one.
    EXPECT_TRUE(passwordMatches(users[0], u"sEGREDO1"_s));
    EXPECT_FALSE(passwordMatches(users[0], u"Segredo2"_s));
    EXPECT_FALSE(passwordMatches(users[1], {}));
    EXPECT_TRUE(passwordMatches(dependant, u"Segredo2"_s));
    EXPECT_FALSE(passwordMatches(dependant, u"SEGREDO2"_s));

    // The first user may do this without any row of rights, by type alone; the second has the same
    // question refused, as no row grants it. What the second may do comes from the row for CON05,
    // which is found by the code in front of the dash.
    EXPECT_TRUE(rightsOf(*local, users[0], u"UTI52-Abir Gaveta"_s).excluir);
    EXPECT_FALSE(rightsOf(*local, users[1], u"UTI52-Abir Gaveta"_s).consultar);
    const DireitosUsuario rights = rightsOf(*local, users[1], u"CON05-Consulta Cupons Fiscais"_s);
    EXPECT_TRUE(rights.consultar && !rights.excluir);
}

TEST(LocalFiles, ACommitThatReachedOneOfItsFilesReachesTheOtherAndItsCopyAtTheNextOpening)
{
    const support::TemporaryRoot root;
    const Environment environment;
    const auto files = [&] {
        return LocalFiles(environment, root.path(), {{&Cliente::table(), u"A"_s}, {&Placa::table(), u"B"_s}},
                          LocalFiles::Size::Small);
    };
    // Creates both files and closes them again at the end of the statement, so that no SQLite
    // connection is carried over the fork.
    files().count<Cliente>();
    const pid_t writer = fork();
    if (writer == 0) {
        // Dies as the second file's log is written, the first's commit synced.
        sqlite3_vfs* system = sqlite3_vfs_find(nullptr);
        system->xSetSystemCall(
            system, "pwrite64",
            reinterpret_cast<sqlite3_syscall_ptr>(+[](int file, const void* bytes, size_t size, off64_t at) -> ssize_t {
                if (support::fileNameOf(file).ends_with("/B.cds-wal"))
                    _exit(0);
                return pwrite64(file, bytes, size, at);
            }));
        LocalFiles dying = files();
        dying.transaction([&] {
            dying.insert(Cliente().set(CLR_CODIGO, u"1"_s).set(CLR_NOME, u"JOSÉ"_s).set(CLR_VLR_SALDO, 12.34_brl));
            dying.insert(Placa().set(PLA_PLACA, u"ABC1D23"_s));
        });
        _exit(1);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the commit reached both files";

    LocalFiles reopened = files();
    const std::optional<Cliente> customer = reopened.find<Cliente>();
    ASSERT_TRUE(customer);
    EXPECT_EQ((*customer)[CLR_NOME], u"JOSÉ"_s);
    EXPECT_EQ((*customer)[CLR_VLR_SALDO], 12.34_brl);
    EXPECT_EQ(reopened.count<Placa>(), 1);
    // Closed first, so that the file removed next is no longer in use. With B.cds gone, the plate
    // can be counted only if the recovery brought it to B.bac as well.
    reopened.close();
    // The second file's copy has it too.
    ASSERT_TRUE(QFile::remove(root.path(u"B.cds"_s)));
    EXPECT_EQ(files().count<Placa>(), 1);
}

/// The customers alone, in the file "A" of that folder.
LocalFiles customersIn(const Environment& environment, const QString& folder)
{
    return LocalFiles(environment, folder, {{&Cliente::table(), u"A"_s}}, LocalFiles::Size::Small);
}

TEST(LocalFiles, AnArchiveCopyHoldsWhatOnlyTheLogHeldAndLeavesTheLogInPlace)
{
    const support::TemporaryRoot root;
    const Environment environment;
    const auto files = [&] { return customersIn(environment, root.path()); };
    files().count<Cliente>();
    const pid_t writer = fork();
    if (writer == 0) {
        // Dies with the commit in the log alone, before anything writes it back into the file.
        LocalFiles dying = files();
        dying.insert(Cliente().set(CLR_CODIGO, u"1"_s).set(CLR_NOME, u"JOSÉ"_s));
        // Skips the destructor of `dying`. Closing the last connection would write the log back
        // into A.cds and delete it, and there would be nothing left to test.
        _exit(0);
    }
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(QFileInfo(root.path(u"A.cds-wal"_s)).size(), 0);

    // The copy's connection is the file's only one, and the last to let go of it.
    copyForArchive(root.path(u"A.cds"_s), root.path(u"archive/A.cds"_s));
    // SQLite normally removes the log when the last connection closes, and here that is the
    // copy's. The log has to outlive it, and the original must still show its row afterwards.
    EXPECT_TRUE(QFile::exists(root.path(u"A.cds-wal"_s)));
    LocalFiles archived = customersIn(environment, root.path(u"archive"_s));
    const std::optional<Cliente> customer = archived.find<Cliente>();
    ASSERT_TRUE(customer);
    EXPECT_EQ((*customer)[CLR_NOME], u"JOSÉ"_s);
    EXPECT_EQ(files().count<Cliente>(), 1);
}

TEST(LocalFiles, CommitsOnTwoThreadsLeaveTheCopyWithEveryRowAtItsFilesRevision)
{
    const support::TemporaryRoot root;
    const Environment environment;
    LocalFiles files = customersIn(environment, root.path());
    const auto insert = [](LocalFiles& into, const QString& code) { into.insert(Cliente().set(CLR_CODIGO, code)); };
    // The second object works on the same folder and takes what it shares from `files`, so `files`
    // has to outlive the thread: join comes before close.
    std::thread beside([&] {
        LocalFiles other(environment, root.path(), {{&Cliente::table(), u"A"_s}}, LocalFiles::Size::Small,
                         files.shared());
        for (int row = 0; row < 30; ++row)
            insert(other, u"b%1"_s.arg(row));
    });
    for (int row = 0; row < 30; ++row) {
        insert(files, u"a%1"_s.arg(row));
        // Read at once, while the copy of that commit may still be on its way.
        EXPECT_TRUE(files.find<Cliente>(CLR_CODIGO == u"a%1"_s.arg(row)));
    }
    beside.join();
    files.close();
    // Examined after close, when no commit is under way any more. The file is then removed, so the
    // 60 rows, 30 from each thread, are counted from the copy alone.
    EXPECT_EQ(SqliteStore::examine(root.path(u"A.bac"_s), Cliente::table(), true),
              SqliteStore::examine(root.path(u"A.cds"_s), Cliente::table(), true));
    ASSERT_TRUE(QFile::remove(root.path(u"A.cds"_s)));
    EXPECT_EQ(customersIn(environment, root.path()).count<Cliente>(), 60);
}

// The pipe sets the order: the parent goes on only once the child has inserted its row and is
// still inside its transaction, which it then holds for 300 ms. The parent uses the count it sees
// as its code. Having waited, it counts 1 and writes "1"; had it read too early, it would write
// "0".
TEST(LocalFiles, TwoProcessesCommitToOneFileTheSecondWaitingForTheFirst)
{
    const support::TemporaryRoot root;
    const Environment environment;
    const auto file = [&] { return customersIn(environment, root.path()); };
    file().count<Cliente>();
    int inside[2];
    ASSERT_EQ(pipe(inside), 0);
    const pid_t first = fork();
    if (first == 0) {
        LocalFiles files = file();
        files.transaction([&] {
            files.insert(Cliente().set(CLR_CODIGO, u"first"_s));
            [[maybe_unused]] const auto told = write(inside[1], "x", 1);
            usleep(300'000);
        });
        _exit(0);
    }
    char told = 0;
    ASSERT_EQ(read(inside[0], &told, 1), 1);
    // Counted after the first one's commit, which it waits for.
    LocalFiles files = file();
    files.transaction([&] { files.insert(Cliente().set(CLR_CODIGO, QString::number(files.count<Cliente>()))); });
    int status = 0;
    waitpid(first, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<QString> codes;
    for (const Cliente& customer : files.select<Cliente>({}, {CLR_CODIGO}))
        codes.push_back(customer[CLR_CODIGO]);
    EXPECT_THAT(codes, ElementsAre(u"1"_s, u"first"_s));
    close(inside[0]);
    close(inside[1]);
}

// The child commits to both files in an endless loop until the alarm kills it. The delay grows
// from 3 ms to about 35 ms over the rounds, so the death falls at different points, and the alarm
// is set before the files are opened so that it can strike there too. After each death both tables
// must have the same number of rows.
TEST(LocalFiles, AKilledProcessLeavesAllItsFilesAtTheSameCommit)
{
    const support::TemporaryRoot root;
    const Environment environment;
    LocalFiles files(environment, root.path(), {{&Cliente::table(), u"A"_s}, {&Placa::table(), u"B"_s}},
                     LocalFiles::Size::Small);
    for (int round = 0; round < 20; ++round) {
        // Closes before each fork, since an open SQLite connection must not be used on both sides
        // of it. Parent and child each open the files again when they next count.
        files.close();
        const pid_t writer = fork();
        if (writer == 0) {
            ualarm(3'000 + 1'700 * round, 0);
            for (qint64 next = files.count<Cliente>();; ++next) {
                files.transaction([&] {
                    files.insert(Cliente().set(CLR_CODIGO, QString::number(next)));
                    files.insert(Placa().set(PLA_PLACA, QString::number(next)));
                });
            }
        }
        int status = 0;
        waitpid(writer, &status, 0);
        ASSERT_EQ(WTERMSIG(status), SIGALRM);
        ASSERT_EQ(files.count<Cliente>(), files.count<Placa>());
    }
    EXPECT_THAT(QDir(root.path()).entryList({u"*danificado*"_s}), IsEmpty());
}

} // namespace
