#include "running_program.h"

#include "dialogs/entry_dialogs.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sale/screen/sale_screen.h"
#include "shell/menu/menu.h"
#include "shell/start/login.h"
#include "station/start.h"

#include <QFile>

void RunningProgram::start(const QStringList& arguments)
{
    status.reset();
    op.start([this, arguments] { status = program.run(arguments); });
}

void RunningProgram::logIn(const demo::User& user)
{
    start();
    op.expectWindow<shell::Tfrm_Login>();
    op.enter(user.code);
    op.enter(user.password);
    op.expectWindow<shell::Tfrm_Menu>();
}

void RunningProgram::configure(const std::function<void(station::ConfiguracaoPDV&)>& change)
{
    change(g.config);
    station::saveSettings(g.config);
}

QString RunningProgram::installProgram(const QString& name)
{
    const QString path = platform::besideProgram(name);
    platform::writeFile(path, "#!/bin/sh\necho \"$#\" >> \"$0.runs\"\n"_ba);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
    return path + u".runs"_s;
}

void RunningProgram::enterSale()
{
    op.expectWindow<dialogs::Tfrm_Operador>();
    op.enter(demo::funcionario::operador.code);
    op.expectWindow<sale::Tfrm_Venda>();
}

QStringList RunningProgram::launcherArguments(const demo::User& user, int screen)
{
    return {demo::tokenLauncher,    QString::number(demo::empresa), demo::estabelecimento, user.code, u"0"_s,
            QString::number(screen)};
}
