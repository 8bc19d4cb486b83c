#include "sefaz/security/schema_validator.h"

#include "sefaz/security/xml_tree.h"

#include <QDateTime>

#include <libxml/xmlschemas.h>

namespace sefaz {
namespace {

/// A fault repeated in each of hundreds of items would fill the screen.
constexpr qsizetype maxReportedErrors = 10;

void collect(void* list, xmlError* error)
{
    auto& errors = *static_cast<QStringList*>(list);
    if (error->level >= XML_ERR_ERROR && errors.size() < maxReportedErrors)
        errors << DetalheErroLibXml2(error);
}

std::shared_ptr<xmlSchema> compile(const QString& path)
{
    const std::shared_ptr<xmlSchemaParserCtxt> parser(xmlSchemaNewParserCtxt(QFile::encodeName(path).constData()),
                                                      xmlSchemaFreeParserCtxt);
    if (!parser) {
        throw EPdvDFeException(u"Error: não foi possivel criar um contexto de validação para o Schema"_s,
                               Failure::SchemaMissing);
    }
    QStringList errors;
    xmlSchemaSetParserStructuredErrors(parser.get(), collect, &errors);
    xmlSchema* schema = xmlSchemaParse(parser.get());
    if (!schema)
        throw EPdvDFeException(u"Erro: Schema inválido"_s + errors.join(lineBreak), Failure::SchemaMissing);
    return {schema, xmlSchemaFree};
}

Verdict check(xmlDoc* document, xmlSchema* schema)
{
    const std::shared_ptr<xmlSchemaValidCtxt> validation(xmlSchemaNewValidCtxt(schema), xmlSchemaFreeValidCtxt);
    if (!validation)
        return {u"Erro: Não foi possivel criar um contexto para o Schema"_s, Failure::SchemaMissing};
    QStringList errors;
    xmlSchemaSetValidStructuredErrors(validation.get(), collect, &errors);
    if (xmlSchemaValidateDoc(validation.get(), document) == 0)
        return {};
    return {errors.isEmpty() ? u"Erro indefinido, ao validar o Documento com o Schema"_s : errors.join(lineBreak)};
}

} // namespace

Verdict SchemaValidator::validate(const QString& xml, const QString& schemaPath)
{
    try {
        const XmlTree document = parseXml(xml, TreeUse::Read);
        const qint64 modified = QFileInfo(schemaPath).lastModified().toMSecsSinceEpoch();
        Compiled& compiled = schemas_[schemaPath];
        if (!compiled.schema || compiled.modified != modified)
            compiled = {compile(schemaPath), modified};
        return check(document.get(), compiled.schema.get());
    } catch (const EPdvDFeException& error) {
        return {error.message(), error.kind};
    }
}

} // namespace sefaz
