// The monthly folders that keep copies of the local files, for support.
#pragma once

#include "platform/date_time.h"

namespace data {

enum class Archive {
    Finished,   ///< C:\Kelm\ZOZ\BACK_XML
    InProgress, ///< C:\Kelm\ZOZ\BACK_XML_2
};

/// The native path of the month's folder, which may not exist yet.
QString archiveFolder(Archive, DateTime month);

/// Replaces `to` with a copy of the local file, with what its log holds, that is not synced, because no sale depends
/// on it. Throws `FileError`.
void copyForArchive(const QString& from, const QString& to);

} // namespace data
