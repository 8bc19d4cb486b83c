#include "maintenance/operations/backup_files.h"

#include "maintenance/settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QDateTime>

#include <zip.h>

namespace maintenance {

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
    const qint64 surplus = std::ssize(files) - std::max<qint64>(keep, FewestBackupsKept);
    for (qint64 i = 0; i < std::min(surplus, MostDeletions) && files[i].written < before; ++i)
        platform::removeFile(QDir(folder).filePath(files[i].name));
}

void Copiar_Arquivos_Lista(const QString& from, const QString& to, const std::vector<DatedFile>& files)
{
    for (const DatedFile& file : files)
        if (const QString target = platform::findIgnoringCase(to, file.name); !QFileInfo(target).isFile())
            platform::copyFile(QDir(from).filePath(file.name), target, platform::IfExists::Refuse);
}

void zipFile(const QString& path, const QString& archivePath)
{
    const QString partial = archivePath + u".tmp"_s;
    const auto failure = [&](const QString& reason) {
        return platform::FileError(u"Não foi possível criar o arquivo %1: %2"_s.arg(archivePath, reason));
    };
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw failure(u"erro %1"_s.arg(code));

    zip_source_t* source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, 0);
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    const bool added = source && zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
    if (!added || zip_close(archive) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        if (!added)
            zip_source_free(source);
        zip_discard(archive);
        throw failure(reason);
    }
    platform::syncToDisk(partial);
    platform::moveFile(partial, archivePath, platform::IfExists::Replace);
}

} // namespace maintenance
