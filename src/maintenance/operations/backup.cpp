/*
 * Writes a dated backup of the database through the engine's service, then thins out old files,
 * refreshes the additional folder and saves a log. `Gerar_Backup_GDB` does this work and returns
 * the file's name, or nothing on failure; the two routines after it add what a request or a
 * schedule needs. Files are recognised later by project prefix and suffix alone, so naming,
 * rotation and the removal of partial files must agree. Errors on the way are caught there and end
 * in the report.
 */
#include "maintenance/operations/backup.h"

#include "maintenance/operations/backup_files.h"
#include "maintenance/operations/service.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QScopeGuard>

#include <ibase.h>

namespace maintenance {
namespace {

const QString BackupSuffix = u".GBK"_s;
const QString LogSuffix = u".TXT"_s;
const QString PartialSuffix = u".tmp"_s;

/// How this project's files begin. It has no slashes, so that they stay in their folder.
QString prefixOf(const Settings& settings)
{
    // " Loja / Centro " becomes "LojaCentro_". Cleaning and rotation select files by this text, so
    // a changed project name leaves the earlier files out of both.
    return settings.NomeProjeto.trimmed().remove(u' ').remove(u'/').remove(u'\\') + u'_';
}

// Creates the folder if need be. The mapped path is used for the disk, while the message shows the
// path as the user configured it.
bool requireBackupFolder(const Job& job)
{
    const QString& folder = job.settings.CaminhoBackups;
    if (platform::isBlank(folder)) {
        job.console.tell(u"Atenção! O Caminho para armazenamento dos Backups não foi informado!"_s);
        return false;
    }
    try {
        platform::makeFolder(platform::mapPath(folder));
        return true;
    } catch (const platform::FileError&) {
        job.console.tell(u"Atenção! Não foi possível criar o diretório para armazenamento dos Backups:\n"_s + folder);
        return false;
    }
}

/// The service deletes its target when it fails, and a good backup of the same minute may have that name.
/// It holds every secret of the database. The embedded engine writes it as this user, who alone may then read it; a
/// server writes under its own account and mode, which only it can change.
void writeBackup(const Job& job, const QString& path, Report& report)
{
    const QString partial = path + PartialSuffix;
    // Runs on every way out. After a successful move nothing is left under the partial name, and
    // the removal has no effect.
    const auto discard = qScopeGuard([&] { QFile::remove(partial); });
    // Lives until the function returns, so it covers the files created here from the first byte
    // on, before `restrictToOwner` could act on them.
    std::optional<platform::OwnerOnlyCreation> ownerOnly;
    if (job.settings.database().isEmbedded())
        ownerOnly.emplace();
    ServiceRequest(isc_action_svc_backup, job.settings.database())
        .text(isc_spb_bkp_file, partial)
        .options(job.settings.backupOptions)
        .run(
            job.settings.login(), [&](const QString& line) { report.write({line}); }, job.serverSilence);
    if (job.settings.database().isEmbedded())
        platform::restrictToOwner(partial);
    // A server may leave a file that this user can rename but not open: it then has no digest.
    const bool isReadable = QFileInfo(partial).isReadable();
    // The content is forced to disk before the rename, so that a power cut cannot leave the final
    // name on a file whose data was never written.
    if (isReadable)
        platform::syncToDisk(partial);
    // A crash between the steps leaves a backup without a digest, never one with another backup's.
    platform::removeFile(digestPathOf(path));
    platform::moveFile(partial, path, platform::IfExists::Replace);
    // Recorded last, from the file under its final name, because the digest belongs to that path.
    if (isReadable)
        recordDigest(path);
}

/// A backup that a crash cut short may be as large as a whole one, and no rotation would ever count it.
void removePartialBackups(const QDir& folder, const QString& prefix)
{
    for (const DatedFile& file : Retorna_Lista_Arquivo_Diretorio(folder.path(), prefix, BackupSuffix + PartialSuffix))
        platform::removeFile(folder.filePath(file.name));
}

// `start` is the moment when the whole backup began, so every folder and suffix is thinned against
// the same time, however long the writing took.
void rotate(const Job& job, const QString& folder, const QString& prefix, const QString& suffix, DateTime start)
{
    Excluir_Arquivos_Lista(folder, Retorna_Lista_Arquivo_Diretorio(folder, prefix, suffix),
                           platform::toInteger(job.settings.HistoricoBackups), start);
}

void Atualizar_Backups_Caminho_Adicional(const Job& job, Report& report, DateTime start)
{
    const Settings& settings = job.settings;
    if (platform::isBlank(settings.CaminhoAdicionalBackups))
        return;
    const QString folder = platform::mapPath(settings.CaminhoAdicionalBackups);
    // Unlike the main folder, this one is not created: a missing drive or share should be noticed.
    // The throw ends in the `catch` of `Gerar_Backup_GDB`, which then reports failure and returns
    // nothing, although the main backup is already in its folder.
    if (!QFileInfo(folder).isDir())
        throw platform::FileError(u"Atenção. O Caminho "_s + settings.CaminhoAdicionalBackups +
                                  u" não foi encontrado para realização da cópia adicional do backup. Verifique."_s);

    job.console.showStatus(u"Aguarde! Atualizando Backups no Caminho Adicional: "_s + settings.CaminhoAdicionalBackups);
    platform::removeAbandonedWrites(folder);
    // Copied before the rotation, so that the new files are in the list from which the old ones
    // are chosen.
    Copiar_Arquivos_Lista(platform::mapPath(settings.CaminhoBackups), folder, listBackups(settings.CaminhoBackups));
    rotate(job, folder, prefixOf(settings), BackupSuffix, start);
    report.write({Report::Separator, u"BACKUP ADICIONAL REALIZADO COM SUCESSO!"_s,
                  u"CAMINHO : "_s + settings.CaminhoAdicionalBackups});
}

// A log that cannot be written does not undo the backup's result; the failure is only added to the
// report.
void saveLog(Report& report, const QString& path)
{
    try {
        platform::writeFile(path, report.text().toUtf8(), platform::FileAccess::OwnerOnly);
    } catch (const platform::FileError& error) {
        report.write({u"NÃO FOI POSSÍVEL GRAVAR O LOG DO BACKUP:"_s, error.message()});
    }
}

void compress(const Job& job, const QString& name)
{
    const QString folder = platform::mapPath(job.settings.CaminhoBackups);
    const QString path = QDir(folder).filePath(name);
    // The archive is named after the database, not after the dated backup. Cutting four characters
    // takes off a dot and a three-letter extension: "DADOS.FDB" gives "DADOS.ZIP".
    QString archive = QFileInfo(job.settings.database().path).fileName();
    archive.chop(4);

    job.console.showCompressing(true);
    const auto hide = qScopeGuard([&] { job.console.showCompressing(false); });
    if (!QFileInfo::exists(path))
        job.console.tell(u"Atenção! Arquivo ["_s + path + u"] não encontrado para compactação"_s);
    try {
        // An archive already there in another case, such as "dados.zip", is looked up first, so
        // that a case-sensitive disk does not collect two of them.
        zipFile(path, platform::findIgnoringCase(folder, archive + u".ZIP"_s));
    } catch (const platform::FileError& error) {
        job.console.log(error.message());
        job.console.tell(u"Ocorreu um erro ao compactar, notifique o suporte."_s);
        job.console.tell(u"Atenção. Ocorreram falhas na Compactação do Arquivo para o Disco Local.\n"
                         "É aconselhável que você tente fazê-lo novamente."_s);
    }
}

} // namespace

std::optional<QString> Gerar_Backup_GDB(const Job& job)
{
    if (!requireDatabase(job) || !requireBackupFolder(job))
        return {};
    const Settings& settings = job.settings;
    const DateTime start = job.clock.now();
    const QDir folder(platform::mapPath(settings.CaminhoBackups));
    const QString prefix = prefixOf(settings);
    // Backups and logs share the folder. With the project "Loja" they begin with "Loja_" and
    // "Loja_LOG_", and their suffixes keep the two rotations apart.
    const QString logPrefix = prefix + u"LOG_"_s;
    const QString stamp = job.stamp();
    const QString name = prefix + stamp + BackupSuffix;
    const QString shownPath = Completa_Caminho_ComBarra(settings.CaminhoBackups) + name;

    Report report(job, u"Aguarde! Realizando Backup!"_s, u"UTILITÁRIO PARA REALIZAÇÃO DE BACKUPS"_s,
                  {u"BANCO DE DADOS : "_s + settings.CaminhoGDB, u"BACKUP : "_s + shownPath});
    std::optional<QString> result;
    try {
        // Partial files go first, which also frees their space before the new backup is written.
        removePartialBackups(folder, prefix);
        writeBackup(job, folder.absoluteFilePath(name), report);
        // Old backups are thinned only after the new one is complete. A failed `writeBackup`
        // throws past this line and costs none of them.
        rotate(job, folder.path(), prefix, BackupSuffix, start);
        rotate(job, folder.path(), logPrefix, LogSuffix, start);
        Atualizar_Backups_Caminho_Adicional(job, report, start);
        report.end({u"BACKUP REALIZADO COM SUCESSO!"_s, u"CAMINHO DO BACKUP REALIZADO:"_s, shownPath});
        // Set after the last step that can throw, so a name is returned only when the additional
        // copy has succeeded too.
        result = name;
    } catch (const platform::Error& error) {
        report.fail({u"ATENÇÃO! FALHA NA REALIZAÇÃO DO BACKUP"_s}, error.message());
    }
    // Outside the `try`, so that a failed backup leaves its log as well.
    saveLog(report, folder.filePath(logPrefix + stamp + LogSuffix));
    return result;
}

void backUpOnRequest(const Job& job)
{
    const DateTime start = job.clock.now();
    const auto name = Gerar_Backup_GDB(job);
    if (!name)
        return job.console.tell(u"Atenção! Ocorreram falhas na Execução do Backup."_s);
    // Taken before the compression, so the time shown to the user is that of the backup alone.
    const QString elapsed = job.elapsedSince(start);
    Gerar_Registro_Log(job, u"BACKUP"_s);
    if (job.settings.CopiaZip)
        compress(job, *name);
    job.console.tell(
        u"Backup Realizado com Sucesso!\n\nATENÇÃO! Realize a Cópia dos backups localizados na pasta \n"
        "[ %1 ] para CD, possibilitando a recuperação dos dados em caso de falhas no computador.\n\n"
        "Tempo de Execução: \n%2\n\nArquivo de Backup: \n%3"_s.arg(job.settings.CaminhoBackups, elapsed, *name));
}

// Neither compresses nor shows a closing message, and a failed run adds no entry through
// `Gerar_Registro_Log`.
void backUpOnSchedule(const Job& job)
{
    if (Gerar_Backup_GDB(job))
        Gerar_Registro_Log(job, u"BACKUP"_s);
}

} // namespace maintenance
