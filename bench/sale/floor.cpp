/*
 * Times the smallest durable writes to a SQLite file, a plain file and a Firebird database, all
 * under the station's root. Both measures end with the same Firebird commit and differ only in
 * what goes before it: a SQLite insert or a one-byte write with its sync.
 */
#include "floor.h"

#include "data/schema/upgrade.h"
#include "figures/figures.h"
#include "platform/paths.h"

#include <sqlite3.h>
#include <unistd.h>

namespace bench {
namespace {

const platform::firebird::Login login{u"SYSDBA"_s, {}};

sqlite3* openSQLite(const QString& path)
{
    sqlite3* file = nullptr;
    if (sqlite3_open(qUtf8Printable(path), &file) != SQLITE_OK)
        throw platform::Error(QString::fromUtf8(sqlite3_errmsg(file)));
    // The caller owns the handle; `sqlite_` closes it with `sqlite3_close`.
    return file;
}

} // namespace

Floor::Floor()
    : sqlite_(openSQLite(platform::stationRoot() + u"/floor.sqlite"_s), sqlite3_close),
      database_(platform::stationRoot() + u"/floor.fdb"_s), small_(platform::stationRoot() + u"/floor.small"_s)
{
    if (!small_.open(QIODevice::ReadWrite))
        throw platform::Error(small_.errorString());
    // FULL makes SQLite sync at each commit. The table is created without a condition, so a root
    // that already holds it makes the constructor throw.
    inSQLite("PRAGMA synchronous = FULL; CREATE TABLE FLOOR (N INTEGER)");
    // The station's own kind of database, for its page size and its forced writes.
    data::createDatabase(platform::firebird::Address::parse(database_), login);
}

double Floor::milliseconds()
{
    return figures::millisecondsOf([&] {
        // Outside an explicit transaction, SQLite commits this single statement by itself, so each
        // call pays for one whole commit.
        inSQLite("INSERT INTO FLOOR VALUES (1)");
        commitRow();
    });
}

double Floor::syncMilliseconds()
{
    return figures::millisecondsOf([&] {
        // The low byte of the row count, which `commitRow` then raises, so consecutive calls write
        // different bytes: 255 is followed by 0.
        const char byte = static_cast<char>(rows_);
        // Written at offset 0 each time, so the file stays one byte long.
        if (pwrite(small_.handle(), &byte, 1, 0) != 1 || fdatasync(small_.handle()) != 0)
            throw platform::Error(u"The small file could not be synced."_s);
        commitRow();
    });
}

void Floor::commitRow()
{
    data::Transaction transaction = firebird_.begin(database_, login, platform::firebird::Access::ReadWrite);
    // The counter goes up for each row, whichever method asked for it, so no two rows are alike.
    transaction.execute(u"INSERT INTO PDV_CNPJ_AUTORIZADO_XML (PDV_CODIGO_EMPRESA, PDV_CODIGO_ESTAB, PDV_CPF_CNPJ) "
                        "VALUES (?, '01', '0')"_s,
                        {++rows_});
    transaction.commit();
}

void Floor::inSQLite(const char* sql)
{
    if (sqlite3_exec(sqlite_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw platform::Error(QString::fromUtf8(sqlite3_errmsg(sqlite_.get())));
}

} // namespace bench
