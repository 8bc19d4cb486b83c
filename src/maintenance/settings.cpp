#include "maintenance/settings.h"

#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/secrets.h"
#include "platform/text.h"

#include <QStandardPaths>

#include <ibase.h>

namespace maintenance {
namespace {

using platform::IniFile;

constexpr Option restoreOptions[] = {
    {u"DeactivateIndex", u"Deactivate Index", isc_spb_res_deactivate_idx},
    {u"NoShadow", u"No Shadow", isc_spb_res_no_shadow},
    {u"NoValidityCheck", u"No Validity Check", isc_spb_res_no_validity},
    {u"OneRelationAtATime", u"One Relation At a Time", isc_spb_res_one_at_a_time},
    {u"Replace", u"Replace", isc_spb_res_replace, true},
    {u"CreateNewDB", u"Create New DB", isc_spb_res_create},
    {u"UseAllSpace", u"Use All Space", isc_spb_res_use_all_space, true},
    {u"Verbose", u"Verbose", Verbose, true},
};

constexpr Option backupOptions[] = {
    {u"IgnoreCheckSums", u"Ignore Check Sums", isc_spb_bkp_ignore_checksums},
    {u"IgnoreLimbo", u"Ignore Limbo", isc_spb_bkp_ignore_limbo},
    {u"MetadataOnly", u"Metadata Only", isc_spb_bkp_metadata_only},
    {u"NoGarbageCollection", u"No Garbase Collection", isc_spb_bkp_no_garbage_collect},
    {u"OldMetadataDesc", u"Old Metadata Desc", isc_spb_bkp_old_descriptions},
    {u"NonTransportable", u"Non Transportable", isc_spb_bkp_non_transportable},
    {u"ConvertExtTables", u"Convert Ext Tables", isc_spb_bkp_convert},
    {u"Verbose", u"Verbose", Verbose, true},
};

constexpr Option validateOptions[] = {
    {u"LimboTransactions", u"LimboTransactions", isc_spb_rpr_list_limbo_trans},
    {u"CheckDB", u"CheckDB", isc_spb_rpr_check_db, true},
    {u"IgnoreCheckSum", u"IgnoreCheckSum", isc_spb_rpr_ignore_checksum, true},
    {u"KillShadows", u"KillShadows", isc_spb_rpr_kill_shadows},
    {u"MendDB", u"MendDB", isc_spb_rpr_mend_db, true},
    {u"SweepDB", u"SweepDB", isc_spb_rpr_sweep_db},
    {u"ValidateDB", u"ValidateDB", isc_spb_rpr_validate_db},
    {u"ValidateFull", u"ValidateFull", isc_spb_rpr_full, true},
};

template <class Member>
struct Key {
    QString name;
    Member member;
    QString fallback = {};
};

const Key<int Settings::*> sizeKeys[] = {
    {u"PageSize"_s, &Settings::PageSize},
    {u"BufferSize"_s, &Settings::BufferSize},
    {u"PageBuffers"_s, &Settings::PageBuffers},
};

const Key<bool Settings::*> switchKeys[] = {
    {u"Copia compactada em ZIP"_s, &Settings::CopiaZip},
    {u"Backup Agendado"_s, &Settings::BackupAgendado},
    {u"Sweep Agendado"_s, &Settings::SweepAgendado},
    {u"Iniciar Barra Tarefas"_s, &Settings::IniciarBarraTarefas},
};

const Key<QString Settings::*> textKeys[] = {
    {u"Horario do Sweep Agendado"_s, &Settings::HorarioSweep},
    {u"Login"_s, &Settings::Login, u"SYSDBA"_s},
    {u"CaminhoBackups"_s, &Settings::CaminhoBackups},
    {u"CaminhoAdicionalBackups"_s, &Settings::CaminhoAdicionalBackups},
    {u"CaminhoGDB"_s, &Settings::CaminhoGDB},
    {u"NomeProjeto"_s, &Settings::NomeProjeto},
    {u"HistoricoBackups"_s, &Settings::HistoricoBackups, u"5"_s},
};

const Key<QString HistoryTable::*> historyKeys[] = {
    {u"Tabela"_s, &HistoryTable::Tabela},
    {u"Campo Codigo"_s, &HistoryTable::CampoCodigo},
    {u"Campo Data"_s, &HistoryTable::CampoData},
    {u"Campo Hora"_s, &HistoryTable::CampoHora},
    {u"Campo Usuario"_s, &HistoryTable::CampoUsuario},
    {u"Campo Descricao"_s, &HistoryTable::CampoDescricao},
    {u"Codigo Usuario"_s, &HistoryTable::CodigoUsuario},
};

/// The first product whose word is in the program's folder gives the paths that the file leaves empty.
const struct {
    QString word, database, project;
} products[] = {
    {u"ZOZ"_s, u"BD\\ZOZ.FDB"_s, u"AUREN ZOZ - ECF - TEF"_s},
    {u"RTG"_s, u"BD\\RTG.GDB"_s, u"VARESSO MAX"_s},
    {u"VARESSO"_s, u"BD\\VARESSO.FDB"_s, u"VARESSO"_s},
};

const QString Config = u"CONFIG"_s;
const QString Restore = u"RESTORE"_s;

QString settingsPath(const QString& programFolder)
{
    return platform::mapPath(programFolder + u"CUSTODIO.INI"_s);
}

IniFile loadOrEmpty(const QString& path)
{
    try {
        return IniFile::load(path);
    } catch (const platform::FileError&) {
        return {};
    }
}

qint64 readNumber(const IniFile& file, const QString& section, const QString& key, qint64 fallback)
{
    return platform::parseInteger(file.value(section, key)).value_or(fallback);
}

void readOptions(const IniFile& file, Settings& settings)
{
    for (const OptionGroup& group : {RestoreOptions, BackupOptions, ValidateOptions})
        for (const Option& option : group.options)
            if (readNumber(file, group.name.toString().toUpper(), option.key.toString(), option.byDefault))
                settings.*group.mask |= option.flag;
    for (const auto& key : sizeKeys) {
        const qint64 index = readNumber(file, Restore, key.name, DefaultSize);
        settings.*key.member = index >= 0 && index < std::ssize(Sizes) ? int(index) : DefaultSize;
    }
}

void applyFolderDefaults(const QString& programFolder, Settings& settings)
{
    for (const auto& product : products) {
        if (!programFolder.toUpper().contains(product.word))
            continue;
        settings.CaminhoBackups = platform::orIfBlank(settings.CaminhoBackups, programFolder + u"BD\\BACKGBAK\\"_s);
        settings.CaminhoGDB = platform::orIfBlank(settings.CaminhoGDB, programFolder + product.database);
        settings.NomeProjeto = platform::orIfBlank(settings.NomeProjeto, product.project);
        return;
    }
}

} // namespace

const OptionGroup RestoreOptions{u"Restore", &Settings::restoreOptions, restoreOptions};
const OptionGroup BackupOptions{u"Backup", &Settings::backupOptions, backupOptions};
const OptionGroup ValidateOptions{u"Validate", &Settings::validateOptions, validateOptions};

Settings Carregar_Configuracoes(const QString& programFolder)
{
    const IniFile file = loadOrEmpty(settingsPath(programFolder));
    Settings settings;
    readOptions(file, settings);
    for (const auto& key : switchKeys)
        settings.*key.member = readNumber(file, Config, key.name, false);
    for (const auto& key : textKeys)
        settings.*key.member = file.value(Config, key.name, key.fallback);
    for (const auto& key : historyKeys)
        settings.history.*key.member = file.value(u"LOG"_s, key.name);
    settings.CaminhoGFIX = file.value(Config, u"CaminhoGFIX"_s, QStandardPaths::findExecutable(u"gfix"_s));
    try {
        settings.Password = platform::revealSecret(file.value(Config, u"Password"_s));
    } catch (const platform::Error&) {
        settings.passwordUnreadable = true;
    }
    if (readNumber(file, Config, u"Execucao Automatica"_s, true))
        settings.HabilitarBackup = readNumber(file, Config, u"Habilitar Backup"_s, true);

    applyFolderDefaults(programFolder, settings);
    settings.CaminhoBackups = Completa_Caminho_ComBarra(settings.CaminhoBackups);
    settings.CaminhoAdicionalBackups = Completa_Caminho_ComBarra(settings.CaminhoAdicionalBackups);
    return settings;
}

void Armazenar_Configuracoes(const Settings& settings, const QString& programFolder)
{
    const QString path = settingsPath(programFolder);
    IniFile file = IniFile::load(path);
    for (const OptionGroup& group : {RestoreOptions, BackupOptions, ValidateOptions})
        for (const Option& option : group.options)
            file.setValue(group.name.toString().toUpper(), option.key.toString(),
                          settings.*group.mask & option.flag ? u"1"_s : u"0"_s);
    for (const auto& key : sizeKeys)
        file.setValue(Restore, key.name, QString::number(settings.*key.member));
    for (const auto& key : switchKeys)
        file.setValue(Config, key.name, QString::number(settings.*key.member));
    for (const auto& key : textKeys)
        file.setValue(Config, key.name, settings.*key.member);
    file.setValue(Config, u"CaminhoGFIX"_s, settings.CaminhoGFIX);
    if (!settings.passwordUnreadable || !settings.Password.isEmpty())
        file.setValue(Config, u"Password"_s, platform::protectSecret(settings.Password));
    file.setValue(Config, u"Execucao Automatica"_s, u"0"_s);
    file.save(path);
}

Settings withDefaults(Settings settings)
{
    const unsigned validation = settings.validateOptions;
    settings.restoreOptions = settings.backupOptions = 0;
    readOptions(IniFile(), settings);
    settings.validateOptions = validation;
    settings.CaminhoGDB = u"C:\\KELM\\VARESSO\\BD\\VARESSO.FDB"_s;
    settings.CaminhoBackups = u"C:\\KBACKUP\\VARESSO\\"_s;
    return settings;
}

QString Completa_Caminho_ComBarra(const QString& Caminho)
{
    const QString path = Caminho.trimmed();
    if (path.isEmpty() || path.endsWith(u'\\') || path.endsWith(u'/'))
        return path;
    return path + (platform::isDrivePath(path) ? u'\\' : u'/');
}

} // namespace maintenance
