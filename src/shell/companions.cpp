#include "shell/companions.h"

#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/secrets.h"
#include "station/tg.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace shell {
namespace {

void writeCustodioSettings(const station::ConfiguracaoPDV& config, CustodioTask task)
{
    const QString path = platform::besideProgram(u"CUSTODIO.INI"_s);
    auto file = platform::IniFile::load(path);
    const auto set = [&](const QString& key, const QString& value) { file.setValue(u"CONFIG"_s, key, value); };
    const auto enable = [&](const QString& key, bool on) { set(key, on ? u"1"_s : u"0"_s); };

    if (!QFileInfo::exists(path)) {
        set(u"CaminhoBackups"_s, u"C:\\KBACKUP\\ZOZ"_s);
        set(u"CaminhoGDB"_s, config.CaminhoBanco);
        set(u"NomeProjeto"_s, u"ZOZ"_s);
        // Custodio has no login built in, and its first backup should not have to wait for one.
        set(u"Login"_s, config.UsuarioBanco);
        set(u"Password"_s, platform::protectSecret(config.SenhaBanco));
    }
    enable(u"Habilitar Backup"_s, task == CustodioTask::Backup);
    enable(u"Habilitar Restore"_s, false);
    enable(u"Habilitar Manutencao"_s, task == CustodioTask::Manutencao);
    enable(u"Execucao Automatica"_s, true);
    for (const QString& key : {u"Tabela"_s, u"Generator"_s, u"Campo Codigo"_s, u"Campo Data"_s, u"Campo Hora"_s,
                               u"Campo Usuario"_s, u"Campo Descricao"_s, u"Codigo Usuario"_s})
        file.setValue(u"LOG"_s, key, {});
    file.save(path);
}

/// In the station's folder, or else installed with this program.
QString custodioPath()
{
    const QString own = platform::besideProgram(u"Custodio"_s);
    return QFileInfo(own).isFile() ? own : QCoreApplication::applicationDirPath() + u"/Custodio"_s;
}

} // namespace

void startCaixanet(station::TG& g)
{
    const QFileInfo program(platform::mapPath(g.config.CaminhoCaixanet));
    if (!program.isFile() || platform::isProcessRunning(program.fileName()))
        return;
    try {
        platform::startDetached(program.absoluteFilePath(), {}, program.absolutePath());
    } catch (const platform::ProcessError& error) {
        g.prompts.ExibeMensagem(u"Não foi possível iniciar o Caixanet. Os cadastros não serão atualizados."_s,
                                error.message());
    }
}

void startCustodio(station::TG& g, CustodioTask task)
{
    writeCustodioSettings(g.config, task);
    platform::startDetached(custodioPath());
}

} // namespace shell
