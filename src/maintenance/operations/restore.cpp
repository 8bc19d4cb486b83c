#include "maintenance/operations/restore.h"

#include "maintenance/operations/backup_files.h"
#include "maintenance/operations/service.h"
#include "platform/files.h"
#include "platform/firebird/connection.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

#include <ibase.h>

namespace maintenance {
namespace {

using namespace platform::firebird;

/// The files of one restore. They are noted on disk before anything moves, for the next start to undo a crash.
struct Swap {
    QString database;
    /// Where the live database waits; empty when there was none.
    QString previous;

    /// The new database takes the real name only once it is sound: the point of sale would sell on half of one.
    QString unfinished() const { return database + u".tmp"_s; }
};

const QString NoteSection = u"RESTORE"_s;

QString notePath()
{
    return platform::besideProgram(u"RESTAURACAO.INI"_s);
}

void writeNote(const Swap& swap)
{
    platform::IniFile note;
    note.setValue(NoteSection, u"Banco"_s, swap.database);
    note.setValue(NoteSection, u"Anterior"_s, swap.previous);
    note.save(notePath());
}

Swap readNote()
{
    const auto note = platform::IniFile::load(notePath());
    return {note.value(NoteSection, u"Banco"_s), note.value(NoteSection, u"Anterior"_s)};
}

QString safetyPath(const Job& job, const QString& database, const QString& kind, const QString& serial = {})
{
    return QFileInfo(database).dir().filePath(u"MANUTENCAOBD_%1_%2%3.FDB"_s.arg(kind, job.stamp(), serial));
}

/// A name that is free, even after another failure within the minute.
QString failedDatabasePath(const Job& job, const QString& database)
{
    QString path = safetyPath(job, database, u"ERRO"_s);
    for (int serial = 2; QFileInfo::exists(path); ++serial)
        path = safetyPath(job, database, u"ERRO"_s, u"_%1"_s.arg(serial));
    return path;
}

/// Whether the service's output is free of complaints.
bool runRestoreService(const Job& job, const QString& backup, const Address& target, Report& report)
{
    if (target.isEmbedded())
        detachFromTerminal();
    const Settings& settings = job.settings;
    bool clean = true;
    const auto onLine = [&](const QString& line) {
        report.write({line});
        clean = clean && !line.contains(u"gbak: ERROR:") && !line.contains(u"gfix -online");
    };
    ServiceRequest(isc_action_svc_restore, target)
        .text(isc_spb_bkp_file, backup)
        .number(isc_spb_res_page_size, Sizes.at(settings.PageSize))
        .number(isc_spb_res_buffers, Sizes.at(settings.PageBuffers))
        .options(settings.restoreOptions)
        .run(settings.login(), onLine, job.serverSilence, Sizes.at(settings.BufferSize));
    return clean;
}

/// A backup that ends early is restored without a complaint; the only sign is that the database stays shut down.
bool isOnLine(const Address& database, const Login& login)
{
    Connection connection(database, login);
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

bool rebuild(const Job& job, const QString& backup, const Swap& swap, Report& report)
{
    const Address target{job.settings.database().server, swap.unfinished()};
    try {
        platform::makeFolder(QFileInfo(swap.database).path());
        if (!runRestoreService(job, backup, target, report) || !isOnLine(target, job.settings.login())) {
            report.end(failureLines(u"MÁXIMA URGÊNCIA"_s));
            return false;
        }
        platform::moveFile(target.path, swap.database);
    } catch (const platform::Error& error) {
        report.fail(failureLines(u"MAXIMA URGENCIA"_s), error.message());
        return false;
    }
    QStringList outcome{u"BACKUP RESTAURADO COM SUCESSO!"_s};
    if (swap.previous.isEmpty())
        outcome << u"NAO HAVIA BANCO DE DADOS ANTERIOR"_s;
    else
        outcome << u"CAMINHO DO BANCO DE DADOS ANTERIOR:"_s << swap.previous;
    report.end(outcome, 2);
    return true;
}

/// False, after saying so, when the old database could not come back.
bool undo(const Job& job, const Swap& swap)
{
    try {
        if (QFileInfo::exists(swap.unfinished()))
            platform::moveFile(swap.unfinished(), failedDatabasePath(job, swap.database));
    } catch (const platform::FileError& error) {
        job.console.log(error.message());
    }
    try {
        if (!swap.previous.isEmpty())
            platform::moveFile(swap.previous, swap.database);
        return true;
    } catch (const platform::FileError& error) {
        job.console.log(error.message());
        job.console.tell(u"Atenção. Houve Erro na restauração do Banco de Dados. O Banco [%1] não está consistente. "
                         "O Banco Anterior [%2] deverá ser utilizado"_s.arg(swap.database, swap.previous));
        return false;
    }
}

/// Nothing, after saying so, when the backup differs from its digest; else why its integrity could not be checked,
/// empty when it was.
std::optional<QString> checkIntegrity(const Job& job, const QString& backup, const QString& shownPath)
{
    job.console.showStatus(u"Aguarde! Verificando a integridade do Backup!"_s);
    const DigestCheck check = checkDigest(backup);
    job.console.showStatus({});
    if (check.outcome == DigestCheck::Matches)
        return QString();
    if (check.outcome == DigestCheck::Unchecked)
        return check.reason;
    job.console.tell(u"Atenção! O Arquivo de Backup está danificado: o seu conteúdo não confere com o resumo gravado "
                     "quando ele foi feito.\n%1\n\nA Restauração não foi realizada e o Banco de Dados atual não foi "
                     "alterado. Escolha outro Backup."_s.arg(shownPath));
    return {};
}

/// Nothing when the live database could not be moved.
std::optional<Swap> moveAside(const Job& job)
{
    Swap swap{job.settings.database().path};
    if (QFileInfo(swap.database).isFile())
        swap.previous = safetyPath(job, swap.database, u"ANTERIOR"_s);
    try {
        writeNote(swap);
        if (!swap.previous.isEmpty())
            platform::moveFile(swap.database, swap.previous);
        return swap;
    } catch (const platform::FileError& error) {
        // The move may have happened and only its sync failed.
        if (QFileInfo::exists(swap.database))
            platform::removeFile(notePath());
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
    // A missing file is restored all the same, but it must have a name.
    if (job.settings.database().path.isEmpty())
        return requireDatabase(job);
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
    const auto integrity = checkIntegrity(job, backup.absoluteFilePath(), shownPath);
    if (!integrity)
        return false;
    const auto swap = moveAside(job);
    if (!swap)
        return false;

    QStringList subjects{u"BACKUP : "_s + shownPath, u"BANCO DE DADOS : "_s + job.settings.CaminhoGDB};
    if (!integrity->isEmpty())
        subjects << u"INTEGRIDADE DO BACKUP NÃO VERIFICADA: "_s + *integrity;
    Report report(job, u"Aguarde! Restaurando Backup!"_s, u"UTILITÁRIO DE RESTAURAÇÃO DE BACKUPS"_s, subjects);
    const bool restored = rebuild(job, backup.absoluteFilePath(), *swap, report);
    // The note stays while the old database is not back, for the next start to try again.
    if (restored || undo(job, *swap))
        platform::removeFile(notePath());
    if (restored && !integrity->isEmpty())
        job.console.tell(u"Atenção! Não foi possível verificar a integridade do Backup:\n%1\n(%2).\n"
                         "Verifique os Dados Restaurados com cuidado."_s.arg(shownPath, *integrity));
    return restored;
}

bool wasRestoreInterrupted()
{
    return QFileInfo::exists(notePath());
}

void undoInterruptedRestore(const Job& job)
{
    if (!wasRestoreInterrupted())
        return;
    const Swap swap = readNote();
    // A database under the real name is whole: the old one that had not moved yet, or the finished new one.
    // The note stays while the old database is not back, for the next start to try again.
    if (QFileInfo::exists(swap.database)) {
        platform::removeFile(notePath());
    } else if (undo(job, swap)) {
        platform::removeFile(notePath());
        job.console.tell(u"Atenção! A última Restauração foi interrompida e o backup não foi restaurado."_s +
                         (swap.previous.isEmpty() ? QString() : u"\nO Banco de Dados anterior voltou ao seu lugar."_s));
    }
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
