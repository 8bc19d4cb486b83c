// Where files live. Settings and databases name them by drive paths, which are mapped under one root.
#pragma once

#include "platform/error.h"

namespace platform {

/// $ZOZ_ROOT, by default $XDG_DATA_HOME/zoz.
QString stationRoot();

/// Whether the text starts like "C:\" or "c:/".
bool isDrivePath(QStringView path);

/// "C:\Kelm\ZOZ\BD" gives "<root>/Kelm/ZOZ/BD", and another drive "<root>/drive-d/…". A part that exists in another
/// case keeps its spelling on disk, ".." never leaves the drive, and a native path passes unchanged.
/// A part that does not exist costs a listing of its folder: for a new file in a crowded folder, map the folder.
QString mapPath(const QString& path);

/// The mapped "C:\Kelm\ZOZ", or a file or folder under it.
QString besideProgram(const QString& name = {});

/// The path of `name` in a native folder, spelled as on disk when it exists there in any case.
QString findIgnoringCase(const QString& folder, const QString& name);

/// A native folder with a "/" at its end.
QString withTrailingSlash(const QString& folder);

} // namespace platform
