#include "data/schema/changes.h"

#include "data/schema/records.h"
#include "data/schema/tables.h"

namespace data {

using platform::firebird::asDateTime;
using platform::firebird::asInteger;
using platform::firebird::asText;

void watchChanges(Transaction& transaction, const Table& table)
{
    // One row a transaction, and always a new one, so that writers never wait for each other here.
    transaction.execute(uR"(
        CREATE OR ALTER TRIGGER %1_ALT FOR %1 AFTER INSERT OR UPDATE OR DELETE AS
        BEGIN
            IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%1') IS DISTINCT FROM CURRENT_TRANSACTION) THEN
            BEGIN
                INSERT INTO PDV_ALTERACAO (ALT_TABELA, ALT_QUANTIDADE, ALT_MOMENTO) VALUES ('%1', 1, 'NOW');
                RDB$SET_CONTEXT('USER_TRANSACTION', '%1', CURRENT_TRANSACTION);
            END
        END)"_s.arg(table.name));
}

QHash<const Table*, QString> changeStamps(Transaction& transaction)
{
    // The moment tells a restored or replaced database from one that happens to have the same count.
    QHash<QString, QString> byName;
    for (const Values& row : transaction.query(
             u"SELECT ALT_TABELA, SUM(ALT_QUANTIDADE), MAX(ALT_MOMENTO) FROM PDV_ALTERACAO GROUP BY ALT_TABELA"_s))
        byName[asText(row[0])] = u"%1/%2"_s.arg(asInteger(row[1])).arg(asDateTime(row[2]).raw());

    QHash<const Table*, QString> stamps;
    for (const Table* table : masterTables())
        stamps[table] = byName.value(table->name, u"0"_s);
    return stamps;
}

void hideChanges(Transaction& transaction, const Table& table)
{
    transaction.queryValue(
        u"SELECT RDB$SET_CONTEXT('USER_TRANSACTION', '%1', CURRENT_TRANSACTION) FROM RDB$DATABASE"_s.arg(table.name));
}

void foldChanges(Transaction& transaction, const Table& table)
{
    const std::vector<Alteracao> records = transaction.select(ALT_TABELA == table.name, {ALT_MOMENTO});
    if (records.size() < 2)
        return;
    qint64 count = 0;
    for (const Alteracao& record : records)
        count += record[ALT_QUANTIDADE];
    transaction.remove(ALT_TABELA == table.name);
    transaction.insert(Alteracao(records.back()).set(ALT_QUANTIDADE, count));
}

} // namespace data
