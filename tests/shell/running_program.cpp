#include "running_program.h"

#include "cashier/cashier.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <QFile>

void RunningProgram::start(const QStringList& arguments)
{
    // A test may start the program several times; without the reset, the exit code of the previous
    // run would pass for this one's.
    status.reset();
    op.start([this, arguments] { status = program.run(arguments); });
}

void RunningProgram::logIn(const demo::User& user)
{
    start();
    cashier::logIn(op, user);
}

void RunningProgram::configure(const std::function<void(station::ConfiguracaoPDV&)>& change)
{
    change(g.config);
    station::saveSettings(g.config);
}

QString RunningProgram::installProgram(const QString& name)
{
    const QString path = platform::besideProgram(name);
    // The script appends its argument count to its own path plus ".runs", which is the path
    // returned below.
    platform::writeFile(path, "#!/bin/sh\necho \"$#\" >> \"$0.runs\"\n"_ba);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    return path + u".runs"_s;
}

QStringList RunningProgram::launcherArguments(const demo::User& user, int screen)
{
    return {demo::tokenLauncher,    QString::number(demo::empresa), demo::estabelecimento, user.code, u"0"_s,
            QString::number(screen)};
}
