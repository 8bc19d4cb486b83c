// A backup: a dated file with its log beside it, the oldest ones rotated out, and copies in a second folder.
#pragma once

#include "maintenance/operations/job.h"

#include <optional>

namespace maintenance {

/// The name of the new file in the backup folder; nothing after a failure, which the log or a message has explained.
std::optional<QString> Gerar_Backup_GDB(const Job&);

/// The backup that the user asks for: it is also zipped, when the settings say so, and its outcome is told.
void backUpOnRequest(const Job&);
void backUpOnSchedule(const Job&);

} // namespace maintenance
