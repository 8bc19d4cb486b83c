// Which address serves each service for a model, a place and an environment, and which schema file describes it.
#pragma once

#include "nfe/codes/document.h"
#include "platform/ini_file.h"

namespace sefaz {

struct TConfiguracoesNFe;

struct ServiceQuery {
    /// "NFe" or "NFCe".
    QString model;
    /// A state, or a shared service such as "SVC-AN".
    QString place;
    nfe::TTipoAmbiente tpAmb{};
    /// A key's stem, such as "NfeAutorizacao" or "URL-QRCode".
    QString service;
    double version = 0;
};

struct ServiceEntry {
    QString URL;
    /// Empty when the table leaves them to the service.
    QString WSDL, SoapAction;
    double version = 0;
    /// The file that holds the table, or its name, for messages.
    QString source;
};

class ServicesTable {
public:
    /// `name` is the table's in messages, and `source` where it came from.
    ServicesTable(platform::IniFile table, QString name, QString source = {})
        : table_(std::move(table)), name_(std::move(name)), source_(source.isEmpty() ? name_ : std::move(source))
    {
    }
    /// From `Params`, else from the `IniServicos` file, else the one built in.
    static ServicesTable load(const TConfiguracoesNFe&);

    /// Follows "Usar" until a section has the service. Throws when none has.
    ServiceEntry find(const ServiceQuery&) const;

private:
    struct Versioned {
        QString value;
        double version = 0;
    };
    Versioned LerURLDeParams(const QString& section, const QString& service, double version) const;

    platform::IniFile table_;
    QString name_, source_;
};

struct SchemaFile {
    /// Empty when there is none.
    QString path;
    double version = 0;
};

/// The XSD files of a folder, listed once.
class SchemaFolder {
public:
    /// That version, else the highest below it. Throws a `Failure::SchemaMissing` when the folder has no schema at all.
    SchemaFile LocalizarSchema(const QString& folder, const QString& name, double version);

private:
    QString folder_;
    QStringList files_;
};

/// "4.00"; empty for zero.
QString FormatarVersao(double version);

} // namespace sefaz
