/*
 * Keeps each backup paired with the SHA-256 digest file beside it, and handles the two together
 * when it copies, rotates or zips. One function derives the digest's name from the backup's, so
 * that writing, checking and deleting agree on it. Listings come back sorted by time, and the
 * rotation relies on that order. A failed write is thrown, while a check that could not be made is
 * an outcome of its own.
 */
#include "maintenance/operations/backup_files.h"

#include "maintenance/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <zip.h>

namespace maintenance {
namespace {

/// Nothing when the file cannot be read whole.
std::optional<QByteArray> sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The file is hashed as a stream, not loaded whole. A read error has to give nothing, because
    // the hash of a part would make a good backup look damaged.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file) || file.error() != QFile::NoError)
        return {};
    return hash.result().toHex();
}

// A target that exists counts as done, and its contents are not compared. A missing source is
// passed over, which lets a backup without a digest through.
void copyIfMissing(const QString& from, const QString& to)
{
    if (QFileInfo(from).isFile() && !QFileInfo(to).isFile())
        platform::copyFile(from, to, platform::IfExists::Refuse, platform::FileAccess::OwnerOnly);
}

} // namespace

QString digestPathOf(const QString& backupPath)
{
    // The ending is added, not swapped: X.GBK gives X.GBK.SHA256, which listBackups does not take
    // for a backup.
    return backupPath + u".SHA256"_s;
}

void recordDigest(const QString& backupPath)
{
    const auto digest = sha256Of(backupPath);
    if (!digest)
        throw platform::FileError(u"Não foi possível ler o arquivo \"%1\" para gravar seu resumo."_s.arg(backupPath));
    const QByteArray line = *digest + "  " + QFileInfo(backupPath).fileName().toUtf8() + '\n';
    platform::writeFile(digestPathOf(backupPath), line, platform::FileAccess::OwnerOnly);
}

DigestCheck checkDigest(const QString& backupPath)
{
    const QString digestPath = digestPathOf(backupPath);
    if (!QFileInfo(digestPath).isFile())
        return {DigestCheck::Unchecked, u"o backup não tem o arquivo de resumo %1"_s.arg(digestPath)};
    QFile digestFile(digestPath);
    if (!digestFile.open(QIODevice::ReadOnly))
        return {DigestCheck::Unchecked, u"o arquivo de resumo %1 não pôde ser lido"_s.arg(digestPath)};
    // A SHA-256 is 32 bytes, hence 64 hex digits. The file name after them is not compared, and a
    // digest file cut short gives Differs.
    const QByteArray recorded = digestFile.read(64);
    const auto actual = sha256Of(backupPath);
    if (!actual)
        return {DigestCheck::Unchecked, u"o arquivo de backup não pôde ser lido por este usuário"_s};
    return {recorded.compare(*actual, Qt::CaseInsensitive) == 0 ? DigestCheck::Matches : DigestCheck::Differs};
}

std::vector<DatedFile> Retorna_Lista_Arquivo_Diretorio(const QString& folder, const QString& prefix,
                                                       const QString& suffix)
{
    std::vector<DatedFile> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = file.fileName();
        if (name.startsWith(prefix, Qt::CaseInsensitive) && name.endsWith(suffix, Qt::CaseInsensitive)) {
            const QDateTime written = file.lastModified();
            files.push_back({name, DateTime(written.date(), written.time())});
        }
    }
    // The sort is stable, so files of the same moment keep the name order of the listing.
    std::ranges::stable_sort(files, {}, &DatedFile::written);
    return files;
}

std::vector<DatedFile> listBackups(const QString& folderSetting)
{
    if (platform::isBlank(folderSetting))
        return {};
    return Retorna_Lista_Arquivo_Diretorio(platform::mapPath(folderSetting), {}, u".GBK"_s);
}

void Excluir_Arquivos_Lista(const QString& folder, const std::vector<DatedFile>& files, qint64 keep, DateTime before)
{
    constexpr qint64 MostDeletions = 501;
    // With 10 files and `keep` at 4, the surplus is 6 and files 0 to 5 may go. With fewer files
    // than must stay it is negative, and nothing is deleted. The loop stops at the first file that
    // is not older than `before`, so the list must come oldest first.
    const qint64 surplus = std::ssize(files) - std::max<qint64>(keep, FewestBackupsKept);
    for (qint64 i = 0; i < std::min(surplus, MostDeletions) && files[i].written < before; ++i) {
        const QString path = QDir(folder).filePath(files[i].name);
        platform::removeFile(path);
        platform::removeFile(digestPathOf(path));
    }
}

void Copiar_Arquivos_Lista(const QString& from, const QString& to, const std::vector<DatedFile>& files)
{
    // The backup goes first, so that a copy cut short leaves no digest without it; the next copy adds the digest.
    for (const DatedFile& file : files) {
        const QString source = QDir(from).filePath(file.name), target = platform::findIgnoringCase(to, file.name);
        copyIfMissing(source, target);
        copyIfMissing(digestPathOf(source), digestPathOf(target));
    }
}

void zipFile(const QString& path, const QString& archivePath)
{
    const QString partial = archivePath + u".tmp"_s;
    const auto failure = [&](const QString& reason) {
        return platform::FileError(u"Não foi possível criar o arquivo %1: %2"_s.arg(archivePath, reason));
    };
    int code = 0;
    // libzip writes the archive in zip_close, so this has to live until then, not just past
    // zip_open.
    const platform::OwnerOnlyCreation ownerOnly;
    zip_t* archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw failure(u"erro %1"_s.arg(code));

    const auto add = [&](const QString& file) {
        zip_source_t* source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, 0);
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        const bool added = source && zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
        // The archive takes over the source only when zip_file_add succeeds; until then it must be
        // freed here.
        if (!added)
            zip_source_free(source);
        return added;
    };
    const QString digest = digestPathOf(path);
    const bool added = add(path) && (!QFileInfo(digest).isFile() || add(digest));
    if (!added || zip_close(archive) != 0) {
        // The text belongs to the archive, so it is copied before the discard. A failed zip_close
        // leaves the archive open, which is why it is discarded too.
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        throw failure(reason);
    }
    platform::restrictToOwner(partial);
    // The data goes to disk before the rename, or a power cut could leave the final name on an
    // incomplete archive.
    platform::syncToDisk(partial);
    platform::moveFile(partial, archivePath, platform::IfExists::Replace);
}

} // namespace maintenance
