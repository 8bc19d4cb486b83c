// The tools that keep a database healthy: validation, the maintenance cycle, the write mode and the indexes.
#pragma once

#include "maintenance/operations/job.h"

#include <vector>

namespace maintenance {

/// True when the service ran and had nothing to say.
bool Validar_GDB(const Job&);
/// The validation that the user asks for: it is recorded in the history, and its outcome is told.
void validateOnRequest(const Job&);

/// Validates, backs up and restores that backup, so that the engine rebuilds the database.
void Realizar_Manutencao_GDB(Job);

enum class WriteMode { Sincronico, Assincronico };

void changeWriteMode(const Job&, WriteMode);

enum class IndexFilter { Ativos, Inativos, Todos };

/// One row for each column of each index of the user's tables: table, index, column, type, unique and inactive.
QList<QStringList> Buscar_Indices(const Job&, IndexFilter);

enum class IndexState { Active, Inactive };

/// An index that refuses is reported, and the others are still changed.
void Alterar_Indice(const Job&, QStringList names, IndexState);

} // namespace maintenance
