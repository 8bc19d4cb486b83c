// What the settings page accepts as each of its fields is left. A refusal throws `SettingsError` with its message.
#pragma once

#include "maintenance/settings.h"

namespace maintenance {

class SettingsError : public platform::Error {
    using Error::Error;
};

/// The additional backup folder, ending in its slash; when given, it must exist.
QString checkAdditionalFolder(const QString& folder);
/// When given, the database must be a file on this machine.
void checkDatabasePath(const Settings&);
/// When given, GFIX must be a file.
void checkGfixPath(const QString& path);
/// Only the digits of what was typed, and never fewer than `FewestBackupsKept`.
QString backupsKept(const QString& typed);

} // namespace maintenance
