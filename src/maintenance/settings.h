// CUSTODIO.INI. The point of sale writes some of its keys before it starts this program; those are never written back.
#pragma once

#include "platform/firebird/address.h"

#include <array>
#include <span>

namespace maintenance {

/// Holds the settings file and the schedule.
inline const QString ProgramFolder = u"C:\\Kelm\\ZOZ\\"_s;

/// What a page size, a count of page buffers or a buffer size may be. The settings hold an index into it.
inline constexpr std::array Sizes{1024, 2048, 4096, 8192};
inline constexpr int DefaultSize = 2;

inline constexpr int FewestBackupsKept = 3;

/// The bit of the one option that the services take as a parameter of its own, outside their mask.
inline constexpr unsigned Verbose = 1u << 31;

/// Where an operation is recorded in the database that it was run on.
struct HistoryTable {
    QString Tabela;
    QString CampoCodigo;
    QString CampoData;
    QString CampoHora;
    QString CampoUsuario;
    QString CampoDescricao;
    QString CodigoUsuario;
};

struct Settings {
    /// Masks of `Option::flag`.
    unsigned restoreOptions = 0;
    unsigned backupOptions = 0;
    unsigned validateOptions = 0;
    int PageSize = DefaultSize;
    int BufferSize = DefaultSize;
    int PageBuffers = DefaultSize;

    QString Login;
    QString Password;
    /// The file holds a password that this station's key does not open.
    bool passwordUnreadable = false;
    QString CaminhoBackups;
    QString CaminhoAdicionalBackups;
    QString CaminhoGDB;
    QString CaminhoGFIX;
    QString NomeProjeto;
    QString HistoricoBackups;
    QString HorarioSweep;
    bool BackupAgendado = false;
    bool SweepAgendado = false;
    bool IniciarBarraTarefas = false;
    bool CopiaZip = false;
    bool HabilitarBackup = true;
    HistoryTable history;

    platform::firebird::Address database() const { return platform::firebird::Address::parse(CaminhoGDB.trimmed()); }
    platform::firebird::Login login() const { return {Login, Password}; }
};

/// A yes/no key of the file, its check box and its bit in the mask of a service.
struct Option {
    QStringView key;
    QStringView caption;
    unsigned flag;
    bool byDefault = false;
};

struct OptionGroup {
    /// In upper case, the section of the file.
    QStringView name;
    unsigned Settings::*mask;
    std::span<const Option> options;
};

extern const OptionGroup RestoreOptions, BackupOptions, ValidateOptions;

/// A missing or unreadable file gives the defaults.
Settings Carregar_Configuracoes(const QString& programFolder = ProgramFolder);
void Armazenar_Configuracoes(const Settings&, const QString& programFolder = ProgramFolder);

/// What the "Default" button does: the back office's paths and the usual backup and restore options.
Settings withDefaults(Settings);

/// The trimmed folder, ending in its own kind of slash. An empty one stays empty.
QString Completa_Caminho_ComBarra(const QString& Caminho);

} // namespace maintenance
