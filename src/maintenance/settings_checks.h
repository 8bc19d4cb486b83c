// What the settings page accepts as each of its fields is left: each check gives the refusal to show, or nothing.
#pragma once

#include "maintenance/settings.h"

#include <optional>

namespace maintenance {

/// When given, the additional backup folder, already ending in its slash, must exist.
std::optional<QString> additionalFolderRefusal(const QString& folder);
/// When given, the database must be a file on this machine.
std::optional<QString> databasePathRefusal(const Settings&);
/// When given, GFIX must be a file.
std::optional<QString> gfixPathRefusal(const QString& path);
/// Only the digits of what was typed, and never fewer than `FewestBackupsKept`.
QString backupsKept(const QString& typed);

} // namespace maintenance
