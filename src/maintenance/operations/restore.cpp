#include "maintenance/operations/restore.h"

#include "maintenance/operations/service.h"
#include "platform/files.h"
#include "platform/firebird/connection.h"
#include "platform/paths.h"

#include <ibase.h>

namespace maintenance {
namespace {

using namespace platform::firebird;

QString besideDatabase(const Job& job, const QString& kind, const QString& serial = {})
{
    return QFileInfo(job.settings.database().path)
        .dir()
        .filePath(u"MANUTENCAOBD_%1_%2%3.FDB"_s.arg(kind, job.stamp(), serial));
}

/// A name that is free, so that a second failure within the minute does not keep the old database from coming back.
QString failedDatabasePath(const Job& job)
{
    QString path = besideDatabase(job, u"ERRO"_s);
    for (int serial = 2; QFileInfo::exists(path); ++serial)
        path = besideDatabase(job, u"ERRO"_s, u"_%1"_s.arg(serial));
    return path;
}

/// Whether the service's output is free of complaints.
bool runRestoreService(const Settings& settings, const QString& backup, Report& report)
{
    if (settings.database().isEmbedded())
        detachFromTerminal();
    bool clean = true;
    const auto onLine = [&](const QString& line) {
        report.write({line});
        clean = clean && !line.contains(u"gbak: ERROR:") && !line.contains(u"gfix -online");
    };
    ServiceRequest(isc_action_svc_restore, settings.database())
        .text(isc_spb_bkp_file, backup)
        .number(isc_spb_res_page_size, Sizes.at(settings.PageSize))
        .number(isc_spb_res_buffers, Sizes.at(settings.PageBuffers))
        .options(settings.restoreOptions)
        .run(settings.login(), onLine, Sizes.at(settings.BufferSize));
    return clean;
}

/// A backup that ends early is restored without a complaint; the only sign is that the database stays shut down.
bool isOnLine(const Settings& settings)
{
    Connection connection(settings.database(), settings.login());
    return asInteger(connection.begin(Access::ReadOnly).queryValue(u"SELECT MON$SHUTDOWN_MODE FROM MON$DATABASE"_s)) ==
           0;
}

QStringList failureLines(const QString& urgency)
{
    const QString stars(49, u'*');
    return {u"ATENÇÃO! FALHA NA RESTAURAÇÃO DO BACKUP"_s,
            {},
            stars,
            u"FORAM IDENTIFICADOS ERROS DURANTE O PROCESSAMENTO"_s,
            u"O BANCO DE DADOS NÃO PÔDE SER RESTAURADO"_s,
            u"NOTIFIQUE O SUPORTE COM A "_s + urgency,
            stars};
}

bool rebuild(const Job& job, const QString& backup, const QString& previous, Report& report)
{
    try {
        if (!runRestoreService(job.settings, backup, report) || !isOnLine(job.settings)) {
            report.end(failureLines(u"MÁXIMA URGÊNCIA"_s));
            return false;
        }
    } catch (const platform::Error& error) {
        report.fail(failureLines(u"MAXIMA URGENCIA"_s), error.message());
        return false;
    }
    QStringList outcome{u"BACKUP RESTAURADO COM SUCESSO!"_s};
    if (previous.isEmpty())
        outcome << u"NAO HAVIA BANCO DE DADOS ANTERIOR"_s;
    else
        outcome << u"CAMINHO DO BANCO DE DADOS ANTERIOR:"_s << previous;
    report.end(outcome, 2);
    return true;
}

/// The half-made database goes even when there was none before it: the point of sale would open it and sell on it.
void undo(const Job& job, const QString& previous, Report& report)
{
    const QString database = job.settings.database().path;
    try {
        if (QFileInfo::exists(database))
            platform::moveFile(database, failedDatabasePath(job));
        if (!previous.isEmpty())
            platform::moveFile(previous, database);
    } catch (const platform::FileError& error) {
        report.write({error.message()});
        if (!previous.isEmpty())
            job.console.tell(u"Atenção. Houve Erro na restauração do Banco de Dados. O Banco [%1] não está "
                             "consistente. O Banco Anterior [%2] deverá ser utilizado"_s.arg(database, previous));
    }
}

/// Where the live database went: empty when there was none, and nothing when it could not be moved.
std::optional<QString> moveAside(const Job& job)
{
    const QString database = job.settings.database().path;
    if (!QFileInfo(database).isFile())
        return QString();
    const QString previous = besideDatabase(job, u"ANTERIOR"_s);
    try {
        platform::moveFile(database, previous);
        return previous;
    } catch (const platform::FileError& error) {
        job.console.log(error.message());
        job.console.tell(u"Não foi possível renomear o Banco de Dados atual!\n"
                         "Verifique se existe usuários conectados e tente novamente!\n"
                         "Caso esta mensagem persista, reinicie o computador e tente novamente!"_s);
        return {};
    }
}

} // namespace

bool Restaurar_Backup_GDB(const Job& job, const QString& backupName)
{
    if (!requireThisMachine(job) || Existem_Usuarios_Conectados(job))
        return false;
    if (backupName.isEmpty()) {
        job.console.tell(u"Não Existem Backups para serem restaurados!"_s);
        return false;
    }
    const QString shownPath = Completa_Caminho_ComBarra(job.settings.CaminhoBackups) + backupName;
    const QFileInfo backup(QDir(platform::mapPath(job.settings.CaminhoBackups)), backupName);
    if (!backup.isFile()) {
        job.console.tell(u"O Arquivo de Backup Selecionado não foi localizado no Caminho :\n"_s + shownPath);
        return false;
    }
    const auto previous = moveAside(job);
    if (!previous)
        return false;

    Report report(job, u"Aguarde! Restaurando Backup!"_s, u"UTILITÁRIO DE RESTAURAÇÃO DE BACKUPS"_s,
                  {u"BACKUP : "_s + shownPath, u"BANCO DE DADOS : "_s + job.settings.CaminhoGDB});
    if (rebuild(job, backup.absoluteFilePath(), *previous, report))
        return true;
    undo(job, *previous, report);
    return false;
}

void restoreOnRequest(const Job& job, const QString& backupName)
{
    const DateTime start = job.clock.now();
    if (!Restaurar_Backup_GDB(job, backupName))
        return job.console.tell(
            u"Atenção! Ocorreram Falhas durante execução da Restauração!\nO Banco de Dados não foi Restaurado!"_s);
    const QString elapsed = job.elapsedSince(start);
    Gerar_Registro_Log(job, u"RESTORE"_s);
    job.console.tell(u"Restauração Realizada com Sucesso!\n\nATENÇÃO! Verifique os Dados Restaurados antes de liberar "
                     "os funcionários a trabalhar com o sistema.\n\nTempo de Execução: \n"_s +
                     elapsed);
}

} // namespace maintenance
