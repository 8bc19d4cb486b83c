// Bringing the station up: its settings, folders, disk and database, and its place in the shop.
#pragma once

#include "platform/error.h"

namespace station {

struct ConfiguracaoPDV;
class TG;

/// Everything that precedes the login: settings, folders, database and its upgrade, local tables. False, after a
/// message that says what to set and where, when the program must end.
bool IniciaEstacao(TG& g);

/// Reads ZOZ.INI, and then the establishment's values when someone is logged in. Throws `platform::FileError`.
void LerConfiguracao(TG& g);
/// Saves `settings` and makes them the station's. Throws `platform::FileError`, and then nothing has changed.
void GravarConfiguracao(TG& g, const ConfiguracaoPDV& settings);

/// Makes the working folders and, when given, `extra` (a drive path or a native one). Throws `platform::FileError`.
void CriaDiretorios(TG& g, const QString& extra = {});

/// Warns at 5 % of free space, and is false at 2 %.
bool VerificaEspacoDisco(TG& g);
bool VerificaEspacoDisco(TG& g, qint64 freeBytes, qint64 totalBytes);

/// Whether the main database answers now; `DM.isOnline()` tells what was last seen. No message.
bool VerificaConexaoBanco(TG& g);
/// What the operator asks for when the database was out of reach: refuses while it does not answer, and otherwise
/// sends what waits for the back office and says that it is on line.
void ReconectaBanco(TG& g);

/// Upper case, and at most 20 characters.
QString computerName();
/// Makes the computer's name the station identifier, unless in SAT mode.
void IdentificaEstacao(TG& g);

/// Reads the register's number and its last NFC-e. False, after a message, when the shop does not know this station.
/// Off line it changes nothing and is true.
bool NumeroCaixa(TG& g);

/// Reads the logged establishment's row into `g.config`. Off line its local copy serves, and the CSC and the
/// certificate's password stay as they were. False after a message.
bool LerParametrosEstabelecimento(TG& g);

/// After the login: sends the finished sales that are still only local, forgets our records of the dial-up cards
/// that issued sales hold, and takes over an unfinished one, setting `VendaRecuperada` and `NumeroCupom`. False
/// after a message when the sale's files are beyond repair.
bool RecuperaVenda(TG& g);

} // namespace station
