#include "sefaz/services_table.h"

#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "sefaz/configuration.h"
#include "sefaz/errors.h"

#include <QResource>

namespace sefaz {
namespace {

/// The highest version that is not above the one wanted, among names made of `prefix`, a version and `suffix`.
std::pair<QString, double> bestVersion(const QStringList& names, const QString& prefix, QStringView suffix,
                                       double wanted)
{
    std::pair<QString, double> best;
    for (const QString& name : names) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        const double version = name.mid(prefix.size()).chopped(suffix.size()).toDouble();
        if (version > best.second && version <= wanted)
            best = {name, version};
    }
    return best;
}

} // namespace

ServicesTable ServicesTable::load(const TConfiguracoesNFe& settings)
{
    const QString& name = settings.WebServices.ResourceName;
    if (!settings.WebServices.Params.isEmpty())
        return {platform::IniFile(settings.WebServices.Params), name};

    const QString named = settings.Arquivos.IniServicos.trimmed();
    const QString file = named.isEmpty() ? platform::besideProgram(name + u".ini"_s) : platform::mapPath(named);
    if (QFileInfo::exists(file))
        return {platform::IniFile::load(file), name, file};
    return {platform::IniFile(QString::fromUtf8(QResource(u":/sefaz/%1.ini"_s.arg(name)).uncompressedData())), name};
}

ServicesTable::Versioned ServicesTable::LerURLDeParams(const QString& section, const QString& service,
                                                       double version) const
{
    QStringList keys = table_.keys(section);
    keys.removeIf([&](const QString& key) { return table_.value(section, key).isEmpty(); });
    const auto [key, found] = bestVersion(keys, service + u'_', {}, version);
    return {table_.value(section, found > 0 ? key : service), found};
}

ServiceEntry ServicesTable::find(const ServiceQuery& query) const
{
    if (query.model.isEmpty())
        throw EPdvDFeException(u"ModeloDFe não pode ser vazio"_s);
    if (query.place.isEmpty())
        throw EPdvDFeException(u"UF não pode ser vazia"_s);

    const QString inFile = u" no arquivo "_s + quoted(name_);
    QString section = query.model + u'_' + query.place + (query.tpAmb == nfe::taProducao ? u"_P"_s : u"_H"_s);
    const auto referred = [&](const QString& key) {
        const QString other = table_.value(section, key);
        return other.isEmpty() ? other : LerURLDeParams(other, query.service, query.version).value;
    };
    for (QStringList visited; !visited.contains(section, Qt::CaseInsensitive);) {
        if (!table_.hasSection(section))
            throw EPdvDFeException(u"Sessão "_s + quoted(section) + u", não encontrada"_s + inFile);
        if (const auto [url, version] = LerURLDeParams(section, query.service, query.version); !url.isEmpty())
            return {url, referred(u"WSDL"_s), referred(u"SoapAction"_s), version > 0 ? version : query.version,
                    source_};

        const QString next = table_.value(section, u"Usar"_s);
        if (next.isEmpty()) {
            throw EPdvDFeException(u"URL para o serviço "_s + quoted(query.service) + u" não encontrada na sessão "_s +
                                   quoted(section) + inFile);
        }
        visited << std::exchange(section, next);
    }
    throw EPdvDFeException(u"Redirecionamento circular detectado: Sessão "_s + quoted(section) + inFile);
}

SchemaFile SchemaFolder::LocalizarSchema(const QString& folder, const QString& name, double version)
{
    const auto search = [&]() -> SchemaFile {
        if (version > 0) {
            const auto [file, found] = bestVersion(files_, name + u"_v"_s, u".xsd", version);
            return found > 0 ? SchemaFile{folder + file, found} : SchemaFile();
        }
        const auto isWanted = [&](const QString& file) { return platform::equalsIgnoringCase(file, name + u".xsd"_s); };
        const auto file = std::ranges::find_if(files_, isWanted);
        return file == files_.end() ? SchemaFile() : SchemaFile{folder + *file};
    };
    if (const SchemaFile listed = folder == folder_ ? search() : SchemaFile(); !listed.path.isEmpty())
        return listed;

    // A miss lists the folder anew, so that schemas copied in meanwhile are found without a restart.
    folder_ = folder;
    files_ = QDir(folder).entryList({u"*.xsd"_s}, QDir::Files, QDir::Name);
    if (files_.isEmpty())
        throw EPdvDFeException(u"Nenhum arquivo de Schema encontrado na pasta: \r\n"_s + folder,
                               Failure::SchemaMissing);
    return search();
}

QString FormatarVersao(double version)
{
    return version > 0 ? platform::formatPlain(version, 2) : QString();
}

} // namespace sefaz
