/*
 * Runs SQL in transactions over an `Attachment` that a connection and its transactions own
 * together, so a transaction may outlive the `Connection` that began it. The methods that execute
 * or query all end in `Transaction::run`, and differ in the visitor they give it, which takes each
 * row and says whether to go on. A statement leaves the attachment's cache for the length of its
 * run and goes back only if it succeeds. A handle of zero marks a transaction that has ended or
 * been moved from.
 */
#include "platform/firebird/connection.h"

#include "platform/firebird/statement.h"

#include <QRegularExpression>

namespace platform::firebird {
namespace {

QByteArray parameterBlock(Access access)
{
    constexpr char lockWaitSeconds = 5;
    QByteArray block(1, isc_tpb_version3);
    block += access == Access::ReadOnly ? isc_tpb_read : isc_tpb_write;
    // Snapshot keeps one view for the whole transaction. The others see what is committed
    // meanwhile, and with `rec_version` read the last committed version of a row that another
    // transaction is changing.
    if (access == Access::Snapshot)
        block += isc_tpb_concurrency;
    else
        block.append(isc_tpb_read_committed).append(isc_tpb_rec_version);
    // A lock conflict waits up to five seconds and then fails; the 1 is the length in bytes of
    // that number.
    return block.append(isc_tpb_wait).append(isc_tpb_lock_timeout).append(char(1)).append(lockWaitSeconds);
}

} // namespace

Transaction::Transaction(std::shared_ptr<Attachment> attachment, Access access) : attachment_(std::move(attachment))
{
    const QByteArray block = parameterBlock(access);
    // The library's function takes a variable list of arguments, so nothing converts the size: it
    // must be cast to the `int` expected there. The 1 is the count of databases.
    attachment_->call(isc_start_transaction, &handle_, 1, attachment_->handle(), static_cast<int>(block.size()),
                      block.data());
}

Transaction::Transaction(Transaction&& other) noexcept
    : attachment_(std::move(other.attachment_)), handle_(std::exchange(other.handle_, 0))
{
}

Transaction::~Transaction()
{
    // The library zeroes the handle on a successful commit, so this rolls back only what is still
    // open, including after a commit that failed.
    if (handle_)
        attachment_->tryCall(isc_rollback_transaction, &handle_);
}

qint64 Transaction::execute(const QString& sql, const Values& parameters)
{
    // Goes through any rows without keeping them.
    return run(sql, parameters, [](Values&) { return true; });
}

std::vector<Values> Transaction::query(const QString& sql, const Values& parameters)
{
    std::vector<Values> rows;
    forEach(sql, parameters, [&](Values& row) { rows.push_back(std::move(row)); });
    return rows;
}

// Returning false ends the run at the first row, so the rest are not fetched into memory.
std::optional<Values> Transaction::queryRow(const QString& sql, const Values& parameters)
{
    std::optional<Values> first;
    run(sql, parameters, [&](Values& row) {
        first = std::move(row);
        return false;
    });
    return first;
}

Value Transaction::queryValue(const QString& sql, const Values& parameters)
{
    const auto row = queryRow(sql, parameters);
    // No row and a NULL in the first column look the same to the caller; `queryRow` tells them
    // apart.
    return row ? row->front() : Value();
}

void Transaction::forEach(const QString& sql, const Values& parameters, const std::function<void(Values&)>& visit)
{
    run(sql, parameters, [&](Values& row) {
        visit(row);
        return true;
    });
}

qint64 Transaction::generator(const QString& name, qint64 increment)
{
    // The name is upper-cased before it is quoted, as the engine stores unquoted names: `pedido`
    // finds "PEDIDO". The increment is a parameter, so one prepared statement serves every step,
    // and the cast gives it a type.
    const QString sql =
        u"SELECT GEN_ID(%1, CAST(? AS BIGINT)) FROM RDB$DATABASE"_s.arg(quotedIdentifier(name.toUpper()));
    return asInteger(queryValue(sql, {increment}));
}

void Transaction::commit()
{
    attachment_->call(isc_commit_transaction, &handle_);
}

bool Transaction::isUsable()
{
    if (!handle_)
        return false;
    const char items[] = {isc_info_tra_id, isc_info_end};
    // The answer is not read; that the call succeeds is enough.
    char answer[16];
    try {
        attachment_->call(isc_transaction_info, &handle_, short(sizeof items), items, short(sizeof answer), answer);
        return true;
    } catch (const DatabaseError&) {
        return false;
    }
}

qint64 Transaction::run(const QString& sql, const Values& parameters, const std::function<bool(Values&)>& visit)
{
    // Also keeps a moved-from transaction from reaching its null `attachment_`.
    if (!handle_)
        throw DatabaseError(Failure::Statement, u"A transação já foi encerrada."_s);
    auto statement = attachment_->takeStatement(sql, &handle_);
    // The cached statements must go before the change runs. This one is already out of the cache,
    // so it survives the clearing.
    if (statement->changesSchema())
        attachment_->dropStatements();
    const qint64 changed = statement->run(&handle_, parameters, visit);
    // If the run throws, this is skipped and the statement is destroyed instead of being kept.
    if (!statement->changesSchema())
        attachment_->keepStatement(sql, std::move(statement));
    return changed;
}

Connection::Connection(std::shared_ptr<Attachment> attachment) : attachment_(std::move(attachment)) {}

Connection::Connection(const Address& address, const Login& login, Timeouts timeouts,
                       std::shared_ptr<SilentServers> silentServers)
    : Connection(
          std::make_shared<Attachment>(address, login, timeouts, Attachment::Mode::Open, std::move(silentServers)))
{
}

Connection Connection::create(const Address& address, const Login& login, Timeouts timeouts)
{
    return Connection(std::make_shared<Attachment>(address, login, timeouts, Attachment::Mode::Create));
}

Transaction Connection::begin(Access access)
{
    return {attachment_, access};
}

bool Connection::isLost() const
{
    return attachment_->isLost();
}

int Connection::otherAttachments()
{
    // The count is a subquery so that the outer condition decides whether there is a row: 0 means
    // nobody else, no row means not allowed to know. A new transaction for each call matters,
    // because the monitoring tables stay as first read within one.
    const auto row = begin(Access::ReadOnly)
                         .queryRow(u"SELECT (SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0"
                                   " AND MON$ATTACHMENT_ID <> CURRENT_CONNECTION)"
                                   " FROM MON$DATABASE WHERE CURRENT_USER IN ('SYSDBA', MON$OWNER)"_s);
    // Any other user is shown only their own connections, which would pass for "nobody else".
    if (!row)
        throw DatabaseError(Failure::Permission,
                            u"Só o SYSDBA ou o dono do banco de dados pode ver quem está conectado."_s);
    return static_cast<int>(asInteger(row->front()));
}

bool isPlainIdentifier(QStringView name)
{
    // `\z` and not `$`, which would also accept a line break at the end. "ITEM_1" passes; "1ITEM"
    // and an empty name do not.
    static const QRegularExpression plain(uR"(\A[A-Za-z][A-Za-z0-9_$]*\z)"_s);
    return plain.match(name.toString()).hasMatch();
}

QString quotedIdentifier(const QString& name)
{
    // A quote inside is doubled, so a"b becomes "a""b". Quoted names keep their case, so the
    // caller must give it as stored.
    return u'"' + QString(name).replace(u'"', u"\"\""_s) + u'"';
}

} // namespace platform::firebird
