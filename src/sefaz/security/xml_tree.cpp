/*
 * Turns text into a libxml2 tree, or throws with the code and message of the parser's last error.
 * The first call sets the library up for the whole process, and each call then uses a parser
 * context of its own.
 */
#include "sefaz/security/xml_tree.h"

#include "nfe/xml/xml_text.h"

#include <libxml/parser.h>
#include <libxml/xmlschemastypes.h>

#include <mutex>

namespace sefaz {

void PrepararLibXml2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSchemaInitTypes();
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

XmlTree parseXml(const QString& xml)
{
    PrepararLibXml2();
    const std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxt*)> parser(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!parser)
        throw EPdvDFeException(u"Erro ao inicializar a Biblioteca LibXML2"_s);
    // The callback runs as a DOCTYPE is met, before the entities declared inside it are read.
    // Stopping there leaves XML_ERR_USER_STOP in errNo, by which the check below tells a DOCTYPE
    // from malformed text.
    parser->sax->internalSubset = [](void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
        xmlStopParser(static_cast<xmlParserCtxt*>(context));
    };

    // The bytes handed over are UTF-8 whatever the text declared, so a declaration naming another
    // encoding would mislead the parser.
    const QByteArray bytes = nfe::withoutDeclaration(xml).toUtf8();
    XmlTree tree(xmlCtxtReadMemory(parser.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
                 xmlFreeDoc);
    const bool hasDoctype = parser->errNo == XML_ERR_USER_STOP;
    if (hasDoctype || !tree || !xmlDocGetRootElement(tree.get())) {
        const QString detail =
            hasDoctype ? u" --> DOCTYPE não é aceito"_s : DetalheErroLibXml2(xmlCtxtGetLastError(parser.get()));
        throw EPdvDFeException(uR"(Erro: Falha ao interpretar o XML "xmlParseDoc")"_s + detail,
                               Failure::InvalidDocument);
    }
    return tree;
}

QString DetalheErroLibXml2(const xmlError* error)
{
    if (!error)
        return {};
    return u" --> %1 - %2"_s.arg(QString::number(error->code), QString::fromUtf8(error->message).trimmed());
}

} // namespace sefaz
