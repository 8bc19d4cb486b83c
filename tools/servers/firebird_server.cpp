/*
 * Builds a private engine home with its own security database, creates the login in it with
 * isql-fb, and runs the server on it as a child process. The constructor prepares all this and
 * then calls start(), which polls answers() with real logins until one gets far enough. Home, port
 * and login last as long as the object, so start() after stop() brings back the same databases at
 * the same address.
 */
#include "servers/firebird_server.h"

#include "platform/firebird/connection.h"

#include <QDeadlineTimer>
#include <QUuid>

#include <sys/prctl.h>

#include <csignal>

namespace servers {

using namespace platform::firebird;

// Id128 gives 32 hexadecimal digits without braces or dashes, and 16 of them are kept. With no
// quote among them, the password can stand in the SQL literal below.
FirebirdServer::FirebirdServer() : login_{u"SYSDBA"_s, QUuid::createUuid().toString(QUuid::Id128).left(16)}
{
    const QString users = home_.filePath(u"security.fdb"_s);
    makeEngineHome(home_.path(), u"ServerMode = SuperClassic\nRemoteBindAddress = 127.0.0.1\nRemoteServicePort = %1\n"
                                 "SecurityDatabase = %2\n"_s.arg(QString::number(port()), users));
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(u"isql-fb"_s, {u"-quiet"_s, u"-bail"_s, u"-user"_s, login_.user});
    tool.write(
        u"create database '%1'; create user SYSDBA password '%2'; commit;\n"_s.arg(users, login_.password).toUtf8());
    // End of input is what makes isql-fb finish; with the channel open it would wait for more
    // until the two minutes ran out.
    tool.closeWriteChannel();
    if (!tool.waitForFinished(120'000) || tool.exitCode() != 0)
        throw platform::Error(u"could not make the server's user: "_s + QString::fromUtf8(tool.readAllStandardError()));
    start();
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::setting(const QString& path) const
{
    return address(path).toText();
}

Address FirebirdServer::address(const QString& path) const
{
    return {u"127.0.0.1/%1"_s.arg(port()), path};
}

void FirebirdServer::stop()
{
    process_.kill();
    // Waits for the process to be gone, so that a start() right after finds the port and the lock
    // files released.
    process_.waitForFinished();
}

void FirebirdServer::start()
{
    process_.setProcessEnvironment(environment());
    // Runs in the child before the server's program is loaded: the kernel kills the server when
    // the thread that started it ends, even by a crash that skips the destructor.
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.setStandardInputFile(QProcess::nullDevice());
    process_.start(u"/usr/sbin/firebird"_s, QStringList());
    // The 10 ms wait is also the pause between two logins, and it ends the loop early if the
    // server exits during it.
    for (const QDeadlineTimer deadline(60'000); !deadline.hasExpired() && !process_.waitForFinished(10);) {
        if (answers())
            return;
    }
    throw platform::Error(u"the Firebird server did not start: "_s +
                          QString::fromUtf8(process_.readAllStandardError()));
}

bool FirebirdServer::answers() const
{
    // Its port takes connections before it takes logins, and a login in between is "connection rejected": it answers
    // once a login reaches the point of finding no such database.
    try {
        const Connection probe(address(home_.filePath(u"missing.fdb"_s)), login_,
                               {.connect = std::chrono::seconds(1), .call = std::chrono::seconds(5)});
    } catch (const DatabaseError& error) {
        // The probe names a missing database, so an error is the normal outcome; any but
        // Unreachable shows that the login was handled.
        return error.failure() != Failure::Unreachable;
    }
    return true;
}

void FirebirdServer::setFrozen(bool frozen)
{
    // The id is 0 while nothing runs, and kill() with 0 would signal this program's own process
    // group.
    if (process_.processId() > 0)
        ::kill(static_cast<pid_t>(process_.processId()), frozen ? SIGSTOP : SIGCONT);
}

// Shared by isql-fb and the server, so that both work on the same configuration and lock folder.
QProcessEnvironment FirebirdServer::environment() const
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FIREBIRD"_s, home_.path());
    environment.insert(u"FIREBIRD_LOCK"_s, home_.filePath(u"lock"_s));
    return environment;
}

} // namespace servers
