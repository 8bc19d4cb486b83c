/*
 * Wraps the platform's Firebird connection and transactions, and puts a Portuguese explanation
 * ahead of the engine's errors. `Database::begin` reuses the open connection or replaces it, then
 * hands out either a new transaction or the shared one for reading. Typed calls from `Store`
 * arrive through `fetch` and `change`, which adapt their patterns before the statement runs. The
 * connection, the kept read and the failure flag change together, and `isOnline` answers from
 * them.
 */
#include "data/database.h"

#include "platform/text.h"

namespace data {

using platform::firebird::Failure;

namespace {

QString explanationOf(Failure failure)
{
    switch (failure) {
    case Failure::Unreachable:
        return u"O servidor do banco de dados não responde."_s;
    case Failure::Login:
        return u"O usuário ou a senha do banco de dados não foram aceitos."_s;
    case Failure::Permission:
        return u"Sem permissão de acesso ao banco de dados."_s;
    case Failure::Missing:
        return u"O arquivo do banco de dados não foi encontrado. Se uma restauração foi interrompida, abra o Custodio."_s;
    case Failure::Damaged:
        return u"O banco de dados está danificado. Execute a manutenção com o Custodio."_s;
    case Failure::Storage:
        return u"Não foi possível ler ou gravar o banco de dados. Verifique o espaço em disco."_s;
    case Failure::Conflict:
        return u"O registro está sendo alterado por outro usuário. Tente novamente."_s;
    case Failure::Duplicate:
        return u"Já existe um registro com esta chave."_s;
    case Failure::ForeignKey:
        return u"O registro depende de outro, ou outro depende dele."_s;
    case Failure::Constraint:
        return u"Um campo obrigatório não foi informado ou tem um valor não permitido."_s;
    case Failure::BadValue:
        return u"Um valor não cabe no seu campo ou não é do tipo esperado."_s;
    case Failure::Statement:
        return u"O banco de dados não tem a estrutura esperada. Verifique se ele está atualizado."_s;
    case Failure::Other:
        break;
    }
    return u"Erro no banco de dados."_s;
}

/// Firebird gives a pattern the width of its column, which the wildcards may exceed. SQLite must not get the cast, or
/// it would use no index.
QString withWidePatterns(QString sql)
{
    // Replaces each exact "LIKE ?", so the number and order of the parameters stay the same. SQL
    // given directly to `execute` or `query` does not pass here and must bring its own cast.
    return sql.replace(u"LIKE ?"_s, u"LIKE CAST(? AS VARCHAR(1000))"_s);
}

// Runs the call and rewords a `DatabaseError` only; other exceptions pass through unchanged.
auto translating(const auto& call)
{
    try {
        return call();
    } catch (const DatabaseError& error) {
        throw translated(error);
    }
}

} // namespace

DatabaseError translated(const DatabaseError& error)
{
    const QString explanation = explanationOf(error.failure());
    // An error may pass through here twice, for instance when a `fetch` visitor runs a query that
    // fails. The second pass finds the explanation already in front and adds nothing.
    if (error.message().startsWith(explanation))
        return error;
    return {error.failure(), explanation + u" ("_s + error.message() + u')'};
}

Transaction::Transaction(platform::firebird::Transaction transaction)
    : Store(Dialect::Firebird), transaction_(std::make_shared<platform::firebird::Transaction>(std::move(transaction)))
{
}

// Shares ownership with the `Database`, so destroying this object does not end the read while the
// `Database` still holds it.
Transaction::Transaction(std::shared_ptr<platform::firebird::Transaction> kept)
    : Store(Dialect::Firebird), transaction_(std::move(kept)), isKept_(true)
{
}

void Transaction::commit()
{
    // Committing a kept read would end the transaction that other readers share.
    if (!isKept_)
        translating([&] { transaction_->commit(); });
}

qint64 Transaction::execute(const QString& sql, const Values& parameters)
{
    return translating([&] { return transaction_->execute(sql, parameters); });
}

std::vector<Values> Transaction::query(const QString& sql, const Values& parameters)
{
    return translating([&] { return transaction_->query(sql, parameters); });
}

Value Transaction::queryValue(const QString& sql, const Values& parameters)
{
    return translating([&] { return transaction_->queryValue(sql, parameters); });
}

qint64 Transaction::generator(const QString& name, qint64 increment)
{
    return translating([&] { return transaction_->generator(name, increment); });
}

void Transaction::fetch(const Clause& statement, std::span<const ColumnInfo>, const std::function<void(Values&)>& visit)
{
    translating([&] { transaction_->forEach(withWidePatterns(statement.sql), statement.values, visit); });
}

qint64 Transaction::change(const Table&, const Clause& statement)
{
    return execute(withWidePatterns(statement.sql), statement.values);
}

// Tries the open connection first and connects anew only when that is absent, lost, unreachable or
// for another setting. `login` and `silentServers` are used only when connecting, so a change in
// them alone does not replace a working connection.
Transaction Database::begin(const QString& setting, const platform::firebird::Login& login,
                            platform::firebird::Access access,
                            const std::shared_ptr<platform::firebird::SilentServers>& silentServers)
{
    if (connection_ && setting == setting_ && !connection_->isLost()) {
        try {
            return beginOnConnection(access);
        } catch (const DatabaseError& error) {
            // The server may have been restarted since the last use, and then a new connection works.
            if (error.failure() != Failure::Unreachable)
                throw translated(error);
        }
    }

    // The kept transaction belongs to the connection and is released before it. The flag is raised
    // before anything can throw, so a blank setting or a failed connection leaves `isOnline`
    // false.
    reading_.reset();
    connection_.reset();
    hasFailed_ = true;
    if (platform::isBlank(setting))
        throw DatabaseError(Failure::Missing, u"O caminho do banco de dados não foi informado."_s);
    return translating([&] {
        connection_.emplace(platform::firebird::Address::parse(setting), login, platform::firebird::Timeouts{},
                            silentServers);
        // Reached only once connected. After a failed attempt the old setting remains, but without
        // a connection it is not used for a match.
        setting_ = setting;
        hasFailed_ = false;
        return beginOnConnection(access);
    });
}

Transaction Database::beginOnConnection(platform::firebird::Access access)
{
    if (access != platform::firebird::Access::ReadOnly)
        return Transaction(connection_->begin(access));
    // An unusable kept read is replaced on the same connection; if the server is gone, `begin`
    // throws and the caller may reconnect.
    if (!reading_ || !reading_->isUsable())
        reading_ = std::make_shared<platform::firebird::Transaction>(connection_->begin(access));
    return Transaction(reading_);
}

bool Database::isOnline() const
{
    // Before the first `begin` there is neither connection nor failure, and the answer is true.
    return connection_ ? !connection_->isLost() : !hasFailed_;
}

int Database::otherAttachments()
{
    // Needs an earlier successful `begin`: without a connection, `value()` throws
    // `std::bad_optional_access`, which is not translated.
    return translating([&] { return connection_.value().otherAttachments(); });
}

void Database::disconnect()
{
    // Taken before the connection is dropped, because `isOnline` reads it. Closing a working
    // connection thus still counts as online, while a lost one stays offline until the next
    // successful `begin`.
    hasFailed_ = !isOnline();
    reading_.reset();
    connection_.reset();
}

} // namespace data
