// The files of a backup folder: listing, rotating, copying and zipping them. Paths are native.
#pragma once

#include "platform/date_time.h"

#include <vector>

namespace maintenance {

struct DatedFile {
    QString name;
    DateTime written;
};

/// The files named `prefix`…`suffix`, in any case, oldest first.
std::vector<DatedFile> Retorna_Lista_Arquivo_Diretorio(const QString& folder, const QString& prefix,
                                                       const QString& suffix);

/// Every backup in the folder that a setting names, whichever project made it, oldest first.
std::vector<DatedFile> listBackups(const QString& folderSetting);

/// The file beside a backup that holds its SHA-256, in the form that `sha256sum --check` reads.
QString digestPathOf(const QString& backupPath);
/// Writes the backup's digest, owner-only. Throws `FileError`.
void recordDigest(const QString& backupPath);

struct DigestCheck {
    enum Outcome { Matches, Differs, Unchecked } outcome;
    /// Why it could not be checked.
    QString reason;
};
/// Reads the whole backup.
DigestCheck checkDigest(const QString& backupPath);

/// Deletes the oldest of `files`, with their digests, until `keep` remain, and at least three. Only files written
/// before `before` go, so that others with a date in the future cannot push out the backup just made.
void Excluir_Arquivos_Lista(const QString& folder, const std::vector<DatedFile>& files, qint64 keep, DateTime before);

/// Copies the files that `to` lacks, with their digests, owner-only. Throws `FileError` and leaves no part of a file
/// behind.
void Copiar_Arquivos_Lista(const QString& from, const QString& to, const std::vector<DatedFile>& files);

/// Makes an owner-only archive that holds the one file and its digest; an older archive stays until the new one is
/// whole. Throws `FileError`.
void zipFile(const QString& path, const QString& archivePath);

} // namespace maintenance
