#include "sefaz/security/schema_validator.h"

#include "nfe/xml/xml_text.h"
#include "platform/files.h"
#include "sefaz/security/xml_tree.h"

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

std::shared_ptr<xmlSchemaValidCtxt> newValidation(xmlSchema* schema)
{
    xmlSchemaValidCtxt* validation = xmlSchemaNewValidCtxt(schema);
    if (!validation)
        throw EPdvDFeException(u"Erro: Não foi possivel criar um contexto para o Schema"_s, Failure::SchemaMissing);
    return {validation, xmlSchemaFreeValidCtxt};
}

/// Half the time goes into building and freeing a tree, which only the reasons for a failure need.
bool passesAsStream(const QString& xml, xmlSchemaValidCtxt* validation)
{
    if (xml.contains(u"<!DOCTYPE"))
        return false;
    const QByteArray bytes = nfe::afterDeclaration(xml).toUtf8();
    xmlSchemaSetValidStructuredErrors(
        validation, [](void*, xmlError*) {}, nullptr);
    // The parser reads the bytes where they are, which outlive it.
    xmlParserInputBuffer* input =
        xmlParserInputBufferCreateStatic(bytes.constData(), static_cast<int>(bytes.size()), XML_CHAR_ENCODING_NONE);
    return xmlSchemaValidateStream(validation, input, XML_CHAR_ENCODING_NONE, nullptr, nullptr) == 0;
}

Verdict check(const QString& xml, xmlSchema* schema)
{
    // A context that has read a stream still points at its freed parser, so each reading gets its own.
    if (passesAsStream(xml, newValidation(schema).get()))
        return {};

    const std::shared_ptr<xmlSchemaValidCtxt> validation = newValidation(schema);
    const XmlTree document = parseXml(xml);
    QStringList errors;
    xmlSchemaSetValidStructuredErrors(validation.get(), collect, &errors);
    if (xmlSchemaValidateDoc(validation.get(), document.get()) == 0)
        return {};
    return {errors.isEmpty() ? u"Erro indefinido, ao validar o Documento com o Schema"_s : errors.join(lineBreak)};
}

/// The file's modification time in nanoseconds, read without going through the local time zone; 0 when it is missing.
qint64 modificationOf(const QString& path)
{
    const std::optional<struct stat> status = platform::statusOf(path);
    return status ? platform::nanosecondsOf(status->st_mtim) : 0;
}

} // namespace

Verdict SchemaValidator::validate(const QString& xml, const QString& schemaPath)
{
    try {
        PrepararLibXml2();
        const qint64 modified = modificationOf(schemaPath);
        Compiled& compiled = schemas_[schemaPath];
        if (!compiled.schema || compiled.modified != modified)
            compiled = {compile(schemaPath), modified};
        return check(xml, compiled.schema.get());
    } catch (const EPdvDFeException& error) {
        return {error.message(), error.kind};
    }
}

} // namespace sefaz
