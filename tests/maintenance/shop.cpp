/*
 * Sets up a station in a temporary root, with a real database, a fixed clock and a console that
 * records what it is told. Helpers run SQL on the live database and look at the files beside it.
 * On the server variant the job is pointed at a running server before a test creates its database.
 */
#include "shop.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <QDateTime>

#include <sys/stat.h>

namespace maintenance {

using namespace platform::firebird;

void RecordingConsole::log(const QString& line)
{
    page += line + u'\n';
    // Called after the line is on the page, so a test can act in the middle of an operation, at
    // the very line it waits for.
    if (onLine)
        onLine(line);
}

bool RecordingConsole::confirm(const QString& question)
{
    // Questions join the messages in `told`, so a test can check both in the order they came.
    told << question;
    return answer;
}

Shop::Shop()
{
    // Members are initialised before this body, so `configHome_` already holds the earlier value
    // for the destructor to put back.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path(u"config"_s)));
    job.settings.history = {u"HISTORICO"_s, u"CODIGO"_s, u"DIA"_s, u"HORA"_s, u"USUARIO"_s, u"TEXTO"_s, u"7"_s};
}

Shop::~Shop()
{
    qputenv("XDG_CONFIG_HOME", configHome_);
}

void Shop::createDatabase()
{
    platform::makeFolder(besideDatabase({}));
    Connection connection = Connection::create(job.settings.database(), job.settings.login());
    for (const QString& sql : {
             u"CREATE TABLE VENDA (NUMERO INTEGER CONSTRAINT PK_VENDA PRIMARY KEY, CAIXA INTEGER, TEXTO CHAR(36))"_s,
             u"CREATE INDEX IX_CAIXA ON VENDA (CAIXA, NUMERO)"_s,
             u"CREATE INDEX \"ix texto\" ON VENDA (TEXTO)"_s,
             u"CREATE TABLE HISTORICO (CODIGO INTEGER, DIA DATE, HORA TIME, MOMENTO TIMESTAMP, USUARIO INTEGER,"
             " TEXTO VARCHAR(30))"_s,
             u"EXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < %1) DO BEGIN N = N + 1;"
             " INSERT INTO VENDA VALUES (:N, 1, UUID_TO_CHAR(GEN_UUID())); END END"_s.arg(Rows),
         }) {
        // One transaction for each statement, since a table must be committed before the next
        // statement can index or fill it.
        Transaction transaction = connection.begin();
        transaction.execute(sql);
        transaction.commit();
    }
}

void Shop::execute(const QString& sql)
{
    // A connection kept open between calls would count as a user and make a restore refuse to run.
    Transaction transaction = Connection(job.settings.database(), job.settings.login()).begin();
    transaction.execute(sql);
    transaction.commit();
}

QString Shop::ask(const QString& sql, const QString& path)
{
    // Only the path is replaced, so another database is reached through the same server or engine.
    Address address = job.settings.database();
    if (!path.isEmpty())
        address.path = path;
    return asText(Connection(address, job.settings.login()).begin().queryValue(sql));
}

QString Shop::inBackups(const QString& name) const
{
    return QDir(platform::mapPath(job.settings.CaminhoBackups)).filePath(name);
}

QString Shop::besideDatabase(const QString& name) const
{
    return QFileInfo(job.settings.database().path).dir().filePath(name);
}

QStringList Shop::namesIn(const QString& folder, const QString& mask)
{
    // Sorted by name, so that tests can compare whole lists.
    return QDir(folder).entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name);
}

int Shop::modeOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0) << path;
    // Drops the file type: a regular file's 0100660 becomes 0660.
    return static_cast<int>(status.st_mode & 0777);
}

void Shop::plant(const QString& path, DateTime written)
{
    platform::writeFile(path, "antigo");
    QFile file(path);
    // The time can only be set on an open file, and Append opens it without emptying it. It is set
    // after the writing, which would change it.
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.setFileTime(QDateTime(written.date(), written.time()), QFileDevice::FileModificationTime));
}

ShopOnEitherEngine::ShopOnEitherEngine()
{
    if (GetParam()) {
        server.emplace();
        // The path is still the default local one here; the server turns it into the setting that
        // leads through itself.
        job.settings.CaminhoGDB = server->setting(job.settings.database().path);
        job.settings.Password = server->login().password;
    }
}

} // namespace maintenance
