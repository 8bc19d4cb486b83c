/*
 * Compares the tables that the program declares with what Firebird's system tables report, and
 * runs statements only for what is absent, so one path serves a new file and a half-finished
 * upgrade. Both `createDatabase` and `upgradeDatabase` end in `applySchema`, which takes a
 * function that begins transactions and so works on a bare connection or through the TDM. It
 * commits structure, then triggers, then rows. An upgrade first asks the operator, then looks for
 * other attachments, and drops its own connections before the first change.
 */
#include "data/schema/upgrade.h"

#include "data/rights.h"
#include "data/schema/changes.h"
#include "data/schema/tables.h"
#include "data/tdm.h"

#include <QScopeGuard>
#include <QSet>

namespace data {

namespace firebird = platform::firebird;

namespace {

// The size is a length for Text and a precision for Decimal: a Decimal of size 15 and scale 2
// gives NUMERIC(15,2).
QString typeOf(const ColumnInfo& column)
{
    switch (column.kind) {
    case ColumnKind::Text:
        return u"VARCHAR(%1)"_s.arg(column.size);
    case ColumnKind::Integer:
        return u"INTEGER"_s;
    case ColumnKind::BigInteger:
        return u"BIGINT"_s;
    case ColumnKind::Decimal:
        return u"NUMERIC(%1,%2)"_s.arg(column.size).arg(column.scale);
    case ColumnKind::Timestamp:
        return u"TIMESTAMP"_s;
    case ColumnKind::Memo:
        return u"BLOB SUB_TYPE TEXT"_s;
    case ColumnKind::Bytes:
        return u"BLOB SUB_TYPE TEXT CHARACTER SET NONE"_s;
    }
    // A kind without a case above would come here, which is undefined behaviour, so a new kind
    // needs its case first.
    Q_UNREACHABLE();
}

// DEFAULT must precede NOT NULL in Firebird. A required Text of size 1 with the initial value N
// becomes `VARCHAR(1) DEFAULT 'N' NOT NULL` after its name.
QString definitionOf(const ColumnInfo& column)
{
    QString sql = column.sqlName() + u' ' + typeOf(column);
    if (column.initial)
        sql += u" DEFAULT '%1'"_s.arg(QLatin1StringView(column.initial));
    return column.isRequired ? sql + u" NOT NULL"_s : sql;
}

QSet<QString> namesFrom(Transaction& transaction, const QString& select)
{
    QSet<QString> names;
    // The system tables pad names with blanks, and without the trim no lookup would match.
    for (const Values& row : transaction.query(select))
        names.insert(firebird::asText(row.front()).trimmed());
    return names;
}

// Gives 0 where the version table does not exist. That is asked first, because a select on an
// absent table fails.
qint64 storedVersion(Transaction transaction)
{
    if (transaction.query(u"SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"_s, {Versao::table().name}).empty())
        return 0;
    return transaction.find<Versao>({}, {VER_NUMERO.descending()}).value_or(Versao())[VER_NUMERO];
}

/// The version is recorded last, and each step before it may be repeated.
void applySchema(const std::function<Transaction()>& begin, DateTime now)
{
    // Firebird completes changes of structure at the commit, so the triggers and rows below need
    // these tables committed first.
    Transaction structure = begin();
    addMissing(structure, pointOfSaleTables(), {GEN_VEN_CONTADOR, GEN_PRE_NUMERO});
    structure.commit();

    Transaction triggers = begin();
    for (const Table* table : masterTables())
        watchChanges(triggers, *table);
    triggers.commit();

    Transaction rows = begin();
    // `store` replaces a program that an earlier version entered, where an insert would fail on
    // its key.
    for (const Programa& program : DicionarioProgramas())
        rows.store(program);
    // Shares the programs' transaction: if either fails, the old number stands and the next
    // upgrade runs all three steps again.
    rows.store(Versao().set(VER_NUMERO, schemaVersion).set(VER_DT_ATUALIZACAO, now));
    rows.commit();
}

} // namespace

// Columns and indexes are compared by name alone, so a changed type, size or default does not
// reach a table that stands. The caller commits.
QStringList addMissing(Transaction& transaction, std::span<const Table* const> tables, const QStringList& generators)
{
    QStringList added;
    // The four sets show the database as it was before any change and are not refreshed, so
    // `tables` and `generators` must not name a thing twice.
    const auto relations = namesFrom(transaction, u"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS"_s);
    const auto fields =
        namesFrom(transaction, u"SELECT TRIM(RDB$RELATION_NAME) || '.' || RDB$FIELD_NAME FROM RDB$RELATION_FIELDS"_s);
    const auto indexes = namesFrom(transaction, u"SELECT RDB$INDEX_NAME FROM RDB$INDICES"_s);
    const auto sequences = namesFrom(transaction, u"SELECT RDB$GENERATOR_NAME FROM RDB$GENERATORS"_s);

    for (const Table* table : tables) {
        if (!relations.contains(table->name)) {
            transaction.execute(table->creation(definitionOf));
        } else {
            for (const ColumnInfo& column : table->columns) {
                const QString name = table->name + u'.' + column.sqlName();
                if (!fields.contains(name)) {
                    transaction.execute(u"ALTER TABLE %1 ADD %2"_s.arg(table->name, definitionOf(column)));
                    added += name;
                }
            }
        }
        // A table just created passes here too, since its indexes are not in the set either.
        for (const std::vector<Index>* kept : {&table->indexes, &table->databaseIndexes}) {
            for (const Index& index : *kept) {
                if (!indexes.contains(index.name))
                    transaction.execute(table->creation(index));
            }
        }
    }
    for (const QString& generator : generators) {
        if (!sequences.contains(generator))
            transaction.execute(u"CREATE SEQUENCE "_s + firebird::quotedIdentifier(generator));
    }
    return added;
}

void createDatabase(const firebird::Address& address, const firebird::Login& login)
{
    try {
        firebird::Connection connection = firebird::Connection::create(address, login);
        applySchema([&] { return Transaction(connection.begin()); }, platform::systemClock().now());
    } catch (const DatabaseError& error) {
        throw translated(error);
    }
}

bool isEmptyDatabase(TDM& dm)
{
    try {
        return dm.read().query(u"SELECT FIRST 1 1 FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0"_s).empty();
    } catch (const DatabaseError&) {
        // A database that cannot be read is not known to be empty.
        return false;
    }
}

Upgrade upgradeDatabase(TDM& dm)
{
    const Environment& environment = dm.environment();
    const qint64 version = storedVersion(dm.read());
    // A database newer than the program is left alone: 5 against 4 counts as current.
    if (version >= schemaVersion)
        return Upgrade::Current;

    const QString versions = u"da versão %1 para a versão %2"_s.arg(version).arg(schemaVersion);
    // With 4 as the current version and 3 as the required one, a database at 3 may wait, while one
    // at 2 or 0 may not.
    const bool mayWait = version >= requiredSchemaVersion;
    if (!environment.confirm(u"Confirmação"_s,
                             u"O Banco de Dados precisa ser atualizado %1. Confirma a atualização ?"_s.arg(versions)))
        return mayWait ? Upgrade::Deferred : Upgrade::Declined;
    if (const int others = dm.DB_PRINCIPAL.otherAttachments(); others > 0) {
        environment.show(u"O Banco de Dados não pode ser atualizado enquanto houver outros usuários conectados."_s,
                         u"Outras conexões: %1. Feche os programas que usam o banco e tente novamente."_s.arg(others));
        return mayWait ? Upgrade::Deferred : Upgrade::InUse;
    }

    environment.wait(u"Aguarde, atualizando o Banco de Dados..."_s);
    // Closes the notice also when a step below throws.
    const auto closeWait = qScopeGuard([&] { environment.wait({}); });
    // A prepared statement holds its tables against changes of structure.
    dm.Desconecta_BD();
    applySchema([&] { return dm.begin(); }, environment.clock->now());
    environment.log(u"064 - Atualizou Banco Dados "_s + versions);
    return Upgrade::Done;
}

} // namespace data
