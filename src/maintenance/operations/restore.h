// A restore. The live database is first moved aside, is never deleted, and comes back if the new one is not sound.
#pragma once

#include "maintenance/operations/job.h"

namespace maintenance {

/// `backupName` is a file of the backup folder; empty when there is none to choose from.
bool Restaurar_Backup_GDB(const Job&, const QString& backupName);

/// The restore that the user asks for: it is recorded in the history, and its outcome is told.
void restoreOnRequest(const Job&, const QString& backupName);

/// Whether a restore has begun and not ended: the program or the machine stopped, or another Custodio is at it.
bool wasRestoreInterrupted();
/// Puts the old database back after a crash. Call it only while no other Custodio can be restoring.
void undoInterruptedRestore(const Job&);

} // namespace maintenance
