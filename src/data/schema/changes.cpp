#include "data/schema/changes.h"

#include "data/tdm.h"
#include "platform/text.h"

#include <QSet>

namespace data {

namespace {

/// Beyond this many keys, copying the whole of a long table is as quick.
constexpr int mostKeys = 10'000;
/// A station that is further behind rebuilds its copy.
constexpr qint64 keptBatches = 2'000;
/// The ALT_LOTE of a change that is in no batch yet: later than any.
constexpr qint64 openBatch = 1'000'000'000'000;
constexpr char16_t keySeparator = 31;

QString keyExpression(const Table& table, const QString& version)
{
    QStringList parts;
    for (const int position : table.key)
        parts += version + u'.' + table.columns[position].sqlName();
    return parts.join(u" || ASCII_CHAR(%1) || "_s.arg(int(keySeparator)));
}

QString sameValuesExpression(const Table& table)
{
    QStringList terms;
    for (const ColumnInfo& column : table.columns)
        terms += u"OLD.%1 IS NOT DISTINCT FROM NEW.%1"_s.arg(column.sqlName());
    return terms.join(u" AND ");
}

/// Nothing for a key that is not made of texts and integers.
std::optional<Record> rowWithKey(const Table& table, const QString& key)
{
    QStringList parts = key.split(keySeparator);
    if (parts.size() != std::ssize(table.key))
        return std::nullopt;
    Record row(table);
    for (const int position : table.key) {
        const QString part = parts.takeFirst();
        if (table.columns[position].kind == ColumnKind::Text)
            row.setValue(position, part);
        else if (const std::optional<qint64> number = platform::parseInteger(part))
            row.setValue(position, *number);
        else
            return std::nullopt;
    }
    return row;
}

QString stampOf(const LoteAlteracao& batch)
{
    return QString::number(batch[LOT_NUMERO]) + u'/' + batch[LOT_IDENTIFICADOR];
}

std::optional<LoteAlteracao> lastBatch(Transaction& transaction, const Table& table)
{
    return transaction.find(LOT_TABELA == table.name, {LOT_TABELA.descending(), LOT_NUMERO.descending()});
}

} // namespace

void watchChanges(Transaction& transaction, const Table& table)
{
    // It only inserts, so that writers never wait for each other here. The count outlives a retaining commit, hence
    // the number of its transaction; it also outlives a failed statement, hence the search for the closing row.
    transaction.execute(uR"(
        CREATE OR ALTER TRIGGER %1_ALT FOR %1 AFTER INSERT OR UPDATE OR DELETE AS
        DECLARE LISTED INTEGER = 0;
        BEGIN
            IF (UPDATING AND %2) THEN
                EXIT;
            IF (RDB$GET_CONTEXT('USER_TRANSACTION', '%1') = CURRENT_TRANSACTION) THEN
                LISTED = RDB$GET_CONTEXT('USER_TRANSACTION', '%1 LISTED');
            IF (LISTED < %5) THEN
            BEGIN
                RDB$SET_CONTEXT('USER_TRANSACTION', '%1', CURRENT_TRANSACTION);
                RDB$SET_CONTEXT('USER_TRANSACTION', '%1 LISTED', LISTED + 1);
                IF (NOT INSERTING) THEN
                    INSERT INTO PDV_ALTERACAO (ALT_TABELA, ALT_LOTE, ALT_CHAVE) VALUES ('%1', %6, %3);
                IF (INSERTING OR (UPDATING AND %3 <> %4)) THEN
                    INSERT INTO PDV_ALTERACAO (ALT_TABELA, ALT_LOTE, ALT_CHAVE) VALUES ('%1', %6, %4);
            END
            ELSE IF (NOT EXISTS (SELECT 1 FROM PDV_ALTERACAO WHERE ALT_TRANSACAO = CURRENT_TRANSACTION
                                 AND ALT_TABELA = '%1' AND ALT_LOTE = %6
                                 PLAN (PDV_ALTERACAO INDEX (IND_ALT_TRANSACAO)))) THEN
                INSERT INTO PDV_ALTERACAO (ALT_TABELA, ALT_LOTE, ALT_TRANSACAO) VALUES ('%1', %6, CURRENT_TRANSACTION);
        END)"_s.arg(table.name, sameValuesExpression(table), keyExpression(table, u"OLD"_s),
                    keyExpression(table, u"NEW"_s), QString::number(mostKeys), QString::number(openBatch)));
}

QString closeBatch(TDM& dm, const Table& table)
{
    const Where<Alteracao> ofTable = ALT_TABELA == table.name;
    Transaction transaction = dm.begin();
    const std::optional<LoteAlteracao> last = lastBatch(transaction, table);
    if (last && !transaction.find(ofTable && ALT_LOTE == openBatch))
        return stampOf(*last);

    const qint64 number = last ? (*last)[LOT_NUMERO] + 1 : 1;
    const LoteAlteracao batch =
        LoteAlteracao().set(LOT_TABELA, table.name).set(LOT_NUMERO, number).set(LOT_IDENTIFICADOR, newIdentifier());
    try {
        transaction.insert(batch);
    } catch (const DatabaseError& error) {
        if (error.failure() != platform::firebird::Failure::Duplicate)
            throw;
        // Another station was quicker. What its batch left out is still open, and so is found later.
        return stampOf(lastBatch(transaction, table).value_or(LoteAlteracao()));
    }
    transaction.update(ofTable && ALT_LOTE == openBatch, {ALT_LOTE.to(number)});
    transaction.remove(LOT_TABELA == table.name && LOT_NUMERO < number - keptBatches);
    transaction.remove(ofTable && ALT_LOTE <= std::max<qint64>(number - keptBatches, 1));
    transaction.commit();
    return stampOf(batch);
}

std::optional<std::vector<Record>> keysChangedSince(Transaction& transaction, const Table& table, const QString& stamp)
{
    const qint64 number = platform::parseInteger(stamp.section(u'/', 0, 0)).value_or(0);
    const std::vector<Alteracao> changes =
        transaction.select(ALT_TABELA == table.name && ALT_LOTE > number, {}, mostKeys + 1);
    // Checked afterwards, because a batch that is still there shows that none of the later changes was cleared away.
    const std::optional<LoteAlteracao> batch = transaction.find(LOT_TABELA == table.name && LOT_NUMERO == number);
    if (!batch || stampOf(*batch) != stamp || changes.size() > mostKeys)
        return std::nullopt;

    QSet<QString> seen;
    std::vector<Record> rows;
    for (const Alteracao& change : changes) {
        std::optional<Record> row = rowWithKey(table, change[ALT_CHAVE]);
        if (!row || change.isNull(ALT_CHAVE))
            return std::nullopt;
        if (!seen.contains(change[ALT_CHAVE]))
            rows.push_back(std::move(*row));
        seen.insert(change[ALT_CHAVE]);
    }
    return rows;
}

} // namespace data
