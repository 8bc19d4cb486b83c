/*
 * Builds the path of a month's archive folder and copies local files whole, reporting a store
 * failure as a file error.
 */
#include "data/local/archive.h"

#include "data/local/sqlite_store.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace data {

QString archiveFolder(Archive archive, DateTime month)
{
    // `mm` is the month, so `Finished` in March 2024 ends in `BACK_XML/202403`.
    return platform::besideProgram(archive == Archive::Finished ? u"BACK_XML"_s : u"BACK_XML_2"_s) + u'/' +
           month.format(u"yyyymm");
}

void copyForArchive(const QString& from, const QString& to)
{
    try {
        SqliteStore::copyWhole(from, to, SqliteStore::Copy::Unsynced);
    } catch (const LocalStoreError& error) {
        // Names the destination, not the source; exceptions of other kinds pass through unchanged.
        throw platform::FileError(u"Não foi possível gravar %1: %2"_s.arg(to, error.message()));
    }
}

} // namespace data
