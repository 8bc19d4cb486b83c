// A restore. The live database is first moved aside, is never deleted, and comes back if the new one is not sound.
#pragma once

#include "maintenance/operations/job.h"

namespace maintenance {

/// `backupName` is a file of the backup folder; empty when there is none to choose from.
bool Restaurar_Backup_GDB(const Job&, const QString& backupName);

/// The restore that the user asks for: it is recorded in the history, and its outcome is told.
void restoreOnRequest(const Job&, const QString& backupName);

} // namespace maintenance
