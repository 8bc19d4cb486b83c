/*
 * Exercises the database layer against real Firebird engines: one embedded in the process, and a
 * server that the tests can freeze, stop and start again. The fixture gives each test a new root,
 * where create makes a database with the table T. Commit runs one statement in a transaction of
 * its own, and failureOf turns an exception into a value to compare. The lock folder tests need no
 * database and work on plain folders, links and owners.
 */
#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/firebird/connection.h"
#include "platform/process.h"
#include "servers/devices.h"
#include "servers/firebird_server.h"
#include "support/support.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

using namespace platform::firebird;
using namespace std::chrono_literals;

namespace {

/// Whether another program could take `port` on loopback now.
bool isFreeToBind(int port)
{
    // Sets no option for reusing addresses, so a port that is merely bound, with nobody listening,
    // already counts as taken.
    const platform::Descriptor socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    return ::bind(socket.number(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Gives nullopt when the action ends normally. Exceptions other than DatabaseError pass through
// and fail the test.
std::optional<Failure> failureOf(const std::function<void()>& action)
{
    try {
        action();
        return std::nullopt;
    } catch (const DatabaseError& error) {
        return error.failure();
    }
}

// When execute throws, commit is never reached and the transaction is dropped with its work
// undone.
void commit(Connection& connection, const QString& sql, const Values& parameters = {})
{
    Transaction transaction = connection.begin();
    transaction.execute(sql, parameters);
    transaction.commit();
}

// Order matters among the members: path is built from root, and embedded from path.
struct Firebird : testing::Test {
    support::TemporaryRoot root;
    const QString path = root.path(u"loja.fdb"_s);
    const Address embedded{{}, path};
    const Login owner{u"SYSDBA"_s, {}};

    static Connection create(const Address& address, const Login& login)
    {
        Connection connection = Connection::create(address, login);
        // The table is committed by itself, before any statement is prepared against it.
        commit(connection,
               u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, AMOUNT NUMERIC(18,4), CENTS NUMERIC(9,2), "
               "NAME VARCHAR(10), CODE CHAR(5), MEMO BLOB SUB_TYPE TEXT, BYTES BLOB, STAMP TIMESTAMP, "
               "DAYS DATE, HOURS TIME, RATE DOUBLE PRECISION)"_s);
        return connection;
    }

    static void expectValuesComeBackUnchanged(Connection connection)
    {
        const DateTime stamp(2027, 3, 5, 10, 11, 12, 345);
        // The second row keeps empty text apart from Null. In the first, both blobs take 80,000
        // bytes, more than the 65,535 that one Firebird blob segment can hold, and CODE must come
        // back without the blanks that CHAR(5) pads it with.
        const Values rows[] = {
            {1, 92233720368547.7501_brl, -0.01_brl, u"Ação €"_s, u"ab"_s, u"'ç' -- "_s.repeated(10'000),
             "\0\xff"_ba.repeated(40'000), stamp, stamp.dateOnly(), stamp.timeOnly(), 0.1},
            {2, Null(), Null(), u""_s, Null(), u""_s, Null(), stamp.timeOnly(), Null(), Null(), Null()},
        };
        for (const Values& row : rows) {
            commit(connection, u"INSERT INTO T VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s, row);
            // Reads in a new transaction, so the values come from what was committed and not from
            // the one that wrote them.
            EXPECT_EQ(connection.begin(Access::ReadOnly).queryRow(u"SELECT * FROM T WHERE ID = ?"_s, {row[0]}), row);
        }
    }
};

TEST_F(Firebird, ValuesComeBackUnchangedEmbeddedAndThroughAServer)
{
    expectValuesComeBackUnchanged(create(embedded, owner));
    const servers::FirebirdServer server;
    expectValuesComeBackUnchanged(create(server.address(root.path(u"remoto.fdb"_s)), server.login()));
}

TEST_F(Firebird, OnlyCommittedWorkStaysAndAnotherProcessSeesIt)
{
    Connection connection = create(embedded, owner);
    // The temporary transaction ends with this statement, uncommitted, so row 1 must vanish.
    connection.begin().execute(u"INSERT INTO T (ID) VALUES (1)"_s);
    commit(connection, u"INSERT INTO T (ID) VALUES (2)"_s);
    // Runs while this process still has the file open. Only row 2 may count: if row 1 had stayed,
    // the sum would be 3.
    const auto other = platform::runProcess(u"isql-fb"_s, {u"-q"_s, u"-user"_s, owner.user, path},
                                            "SELECT 'sum=' || SUM(ID) FROM T;\n");
    EXPECT_THAT(other.output, Has("sum=2")) << other.errors.toStdString();
}

TEST_F(Firebird, StatementsNestCountRowsAndLetTheirTablesChange)
{
    Connection connection = create(embedded, owner);
    commit(connection, u"CREATE SEQUENCE GEN_T"_s);
    Transaction transaction = connection.begin();
    for (const qint64 id : {1, 2, 3}) {
        EXPECT_EQ(transaction.queryValue(u"INSERT INTO T (ID) VALUES (?) RETURNING ID"_s,
                                         {transaction.generator(u"GEN_T"_s, 1)}),
                  Value(id));
    }
    const QString above = u"SELECT ID FROM T WHERE ID > ?"_s;
    size_t pairs = 0;
    // The inner query has the same text as the outer one, which is still being read, so the two
    // cannot share one open cursor. For the IDs 1, 2 and 3 it finds 2, 1 and 0 rows, 3 in all.
    transaction.forEach(above, {0}, [&](Values& row) { pairs += transaction.query(above, row).size(); });
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(transaction.execute(u"UPDATE T SET NAME = ? WHERE ID > ?"_s, {u"x"_s, 1}), 2);
    transaction.commit();
    // Firebird refuses to drop a table that is in use, so no statement from the work above may
    // still hold it.
    commit(connection, u"DROP TABLE T"_s);

    EXPECT_EQ(connection.otherAttachments(), 0);
    // Has to stay alive through the next check, which counts the attachments other than the
    // connection's own.
    const Connection second(embedded, owner);
    EXPECT_EQ(connection.otherAttachments(), 1);
}

TEST_F(Firebird, FailuresAreTyped)
{
    Connection connection = create(embedded, owner);
    commit(connection, u"INSERT INTO T (ID) VALUES (1)"_s);
    // Each case breaks one rule of T: a key used twice, a null key, a missing parameter, 13
    // characters for a VARCHAR(10), and an unknown column.
    const struct {
        QString sql;
        Values parameters;
        Failure failure;
    } cases[] = {
        {u"INSERT INTO T (ID) VALUES (?)"_s, {1}, Failure::Duplicate},
        {u"INSERT INTO T (ID) VALUES (?)"_s, {Null()}, Failure::Constraint},
        {u"INSERT INTO T (ID) VALUES (?)"_s, {}, Failure::Statement},
        {u"UPDATE T SET NAME = ?"_s, {u"more than ten"_s}, Failure::BadValue},
        {u"SELECT NOTHING FROM T"_s, {}, Failure::Statement},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureOf([&] { commit(connection, c.sql, c.parameters); }), c.failure) << c.sql;
    // A refused statement must not mark the connection as lost; it is used again at the end of the
    // test.
    EXPECT_FALSE(connection.isLost());

    platform::writeFile(root.path(u"lixo.fdb"_s), QByteArray(100'000, 'x'));
    EXPECT_EQ(failureOf([&] { Connection({{}, root.path(u"lixo.fdb"_s)}, owner); }), Failure::Damaged);
    EXPECT_EQ(failureOf([&] { Connection({{}, root.path(u"nada.fdb"_s)}, owner); }), Failure::Missing);
    EXPECT_NE(failureOf([&] { Connection::create(embedded, owner); }), std::nullopt);
    // Neither the refused statements nor the attempt to create the database over itself changed
    // the data.
    EXPECT_EQ(connection.begin().queryValue(u"SELECT COUNT(*) FROM T"_s), Value(1));
}

TEST_F(Firebird, AServerChecksTheLoginAndCannotFreezeItsClient)
{
    servers::FirebirdServer server;
    const Address address = server.address(path);
    // Has the default time-outs, so it stays unused while the server is frozen and is tried only
    // after the stop.
    Connection patient = create(address, server.login());
    EXPECT_EQ(failureOf([&] { Connection(address, {owner.user, u"errada"_s}); }), Failure::Login);
    EXPECT_EQ(failureOf([&] { Connection(server.address(path + u'x'), server.login()); }), Failure::Missing);

    const auto silentServers = std::make_shared<SilentServers>();
    // Both connections log in before the freeze, since a login needs the server's answer. They
    // share silentServers, through which the failure of hasty after 200 ms becomes known to idle,
    // whose own limit is 60 seconds.
    Connection hasty(address, server.login(), {.connect = 30s, .call = 200ms}, silentServers);
    Connection idle(address, server.login(), {.connect = 30s, .call = 60s}, silentServers);
    server.setFrozen(true);
    EXPECT_EQ(failureOf([&] { hasty.begin(); }), Failure::Unreachable);
    EXPECT_TRUE(hasty.isLost());
    // Another connection that shares the record of the server that fell silent does not wait out its own time-out.
    QElapsedTimer watch;
    watch.start();
    EXPECT_EQ(failureOf([&] { idle.begin(); }), Failure::Unreachable);
    EXPECT_LT(watch.elapsed(), 30'000);
    EXPECT_TRUE(idle.isLost());
    // Gets no shared record, so here the short connect time-out has to end the wait.
    EXPECT_EQ(failureOf([&] { Connection(address, server.login(), {.connect = 200ms}); }), Failure::Unreachable);

    server.stop();
    EXPECT_EQ(failureOf([&] { patient.begin(); }), Failure::Unreachable);
    EXPECT_EQ(failureOf([&] { Connection(address, server.login()); }), Failure::Unreachable);
    server.start();
    // The table is still there and empty: the server came back at the same address with the same
    // database.
    EXPECT_EQ(Connection(address, server.login()).begin().queryValue(u"SELECT COUNT(*) FROM T"_s), Value(0));
}

TEST_F(Firebird, AServerThatIsDownKeepsItsPortForItsReturn)
{
    servers::FirebirdServer server;
    // Nothing of the server runs after this, so the port found taken below must be held by the
    // test's own helper.
    server.stop();
    // No other program takes it meanwhile, so that the server comes back where its clients look for it.
    EXPECT_FALSE(isFreeToBind(server.port()));
    server.start();
    EXPECT_EQ(create(server.address(path), server.login()).begin().queryValue(u"SELECT COUNT(*) FROM T"_s), Value(0));
}

TEST_F(Firebird, AnAbandonedAttemptDoesNotKeepTheProcessAlive)
{
    // This style runs the test anew in a fresh process instead of only forking, which would copy a
    // process with threads in the middle of their work.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto giveUpAndExit = [&] {
        create(embedded, owner);
        // A device that never answers, so the attempt is given up after 200 ms with its work still
        // pending inside the client library.
        const servers::Device silent(servers::Device::Link::Tcp);
        const Address address{u"127.0.0.1/"_s + silent.portName().section(u':', 2), path};
        failureOf([&] { Connection(address, owner, {.connect = 200ms}); });
        // Kills a process that spins, however busy the machine is.
        const itimerval processorTime{.it_value = {.tv_usec = 500'000}};
        std::signal(SIGPROF, SIG_DFL);
        ::setitimer(ITIMER_PROF, &processorTime, nullptr);
        // Runs the exit handlers, where the abandoned attempt could hold the process up. Local
        // objects are not destroyed.
        std::exit(7);
    };
    // The child does not live to remove its folders.
    const QByteArray temporaries = QFile::encodeName(QDir::tempPath());
    // Set before the child starts, which inherits it. What the child leaves behind then lies in
    // this test's root and goes away with it.
    qputenv("TMPDIR", QFile::encodeName(root.path()));
    EXPECT_EXIT(giveUpAndExit(), testing::ExitedWithCode(7), "");
    qputenv("TMPDIR", temporaries);
}

struct Status {
    uid_t owner;
    mode_t rights;
};

Status statusOf(const QString& path)
{
    // With lstat a link is reported as itself and not as what it points to. If the call fails, the
    // test is marked as failed and the zeros are returned.
    struct stat status {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0) << path;
    return {status.st_uid, status.st_mode & 07777};
}

TEST(LockFolder, IsOneForEveryNameOfTheRootAndHasItsOwnerAndRights)
{
    const support::TemporaryRoot root;
    const QString memory = root.path(u"memory"_s), station = root.path(u"loja"_s);
    platform::makeFolder(memory);
    platform::makeFolder(station);
    ::chmod(QFile::encodeName(station).constData(), 0750);
    ASSERT_TRUE(QFile::link(station, root.path(u"atalho"_s)));

    const QString folder = memoryLockFolder(station, memory);
    EXPECT_TRUE(folder.startsWith(memory + u'/')) << folder;
    // A link and a path with .. and . name the same folder, so programs that reach the root by
    // different names meet at the same locks.
    for (const QString& name : {root.path(u"atalho"_s), station + u"/../loja/."_s})
        EXPECT_EQ(memoryLockFolder(name, memory), folder) << name;
    EXPECT_NE(memoryLockFolder(memory, memory), folder);
    // The rights are those of the station's folder, set by chmod above so that the mask of the
    // process plays no part.
    EXPECT_EQ(statusOf(folder).rights, 0750);
    EXPECT_EQ(statusOf(folder).owner, statusOf(station).owner);
    // A root that does not exist gives an empty name, not an exception.
    EXPECT_EQ(memoryLockFolder(root.path(u"nenhuma"_s), memory), QString());

    if (::geteuid() != 0)
        return;
    // The root of another user gives that user the folder.
    const QString theirs = root.path(u"outra"_s);
    platform::makeFolder(theirs);
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 4321, 4321), 0);
    EXPECT_EQ(statusOf(memoryLockFolder(theirs, memory)).owner, 4321);
}

TEST(LockFolder, WhatAnotherPutInItsPlaceIsNotUsed)
{
    const support::TemporaryRoot root;
    const QString memory = root.path(u"memory"_s), station = root.path(u"loja"_s);
    platform::makeFolder(memory);
    platform::makeFolder(station);
    ::chmod(QFile::encodeName(station).constData(), 0700);
    // The first call shows which name belongs to this station; the loop then puts other things
    // under that name.
    const QString name = memoryLockFolder(station, memory);
    ASSERT_FALSE(name.isEmpty());
    const QByteArray path = QFile::encodeName(name);

    const QString target = root.path(u"alheia"_s);
    platform::makeFolder(target);
    const std::pair<const char*, std::function<void()>> plants[] = {
        {"a link to a folder", [&] { ASSERT_TRUE(QFile::link(target, name)); }},
        {"a file", [&] { platform::writeFile(name, "x"); }},
        {"a folder open to all",
         [&] {
             // The mode given to mkdir is cut by the process's mask, so opening the folder to all
             // takes the separate chmod.
             ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
             ::chmod(path.constData(), 0777);
         }},
        {"another user's folder",
         [&] {
             if (::geteuid() != 0)
                 GTEST_SKIP() << "only root can give a folder away";
             ASSERT_EQ(::mkdir(path.constData(), 0700), 0);
             ASSERT_EQ(::chown(path.constData(), 4321, 4321), 0);
         }},
    };
    for (const auto& [what, plant] : plants) {
        // Removal as a file comes first: it takes away a link itself, so the recursive removal
        // cannot follow it and empty the target.
        QFile::remove(name);
        QDir(name).removeRecursively();
        plant();
        EXPECT_EQ(memoryLockFolder(station, memory), QString()) << what;
        // A planted link must not lead to anything being created in the folder it points to.
        EXPECT_TRUE(QDir(target).isEmpty()) << what;
    }
}

TEST_F(Firebird, DrivePathsAreMappedOnlyForThisMachine)
{
    // A drive path means this machine's folders, so it is mapped with no host, localhost or ::1.
    // For servidor it belongs to the other machine and stays as written. The C before the colon is
    // a drive, not a host.
    const std::pair<QString, QString> cases[] = {
        {uR"(C:\BD\A.FDB)"_s, root.path(u"BD/A.FDB"_s)},
        {uR"(localhost/3051:C:\BD\A.FDB)"_s, u"localhost/3051:"_s + root.path(u"BD/A.FDB"_s)},
        {uR"([::1]:C:\A.FDB)"_s, u"[::1]:"_s + root.path(u"A.FDB"_s)},
        {uR"(servidor:C:\BD\A.FDB)"_s, uR"(servidor:C:\BD\A.FDB)"_s},
    };
    for (const auto& [setting, text] : cases)
        EXPECT_EQ(Address::parse(setting).toText(), text);
    // The text starts with a slash, so its colon belongs to the file name and does not end a host.
    EXPECT_TRUE(Address::parse(u"/srv/a:b.fdb"_s).isEmbedded());
}

} // namespace
