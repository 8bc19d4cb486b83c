/*
 * Wraps libxml2 for reading, copying, writing and validating XML. An Element is a bare pointer
 * into a tree that an XmlDocument owns, so it must not outlive that document. Lookups that find
 * nothing give a null Element, whose texts are empty, so callers can chain paths and test only the
 * end result.
 */
#include "authority/xml.h"

#include <libxml/parser.h>

#include <algorithm>
#include <stdexcept>

namespace authority {
namespace {

QByteArray borrowed(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

// For strings that libxml2 allocates for its caller; borrowed is for those that stay part of the
// tree.
QByteArray taken(xmlChar* text)
{
    QByteArray copy = borrowed(text);
    xmlFree(text);
    return copy;
}

bool isNamed(const xmlNode* node, const QByteArray& name)
{
    return node->type == XML_ELEMENT_NODE && (name == "*" || name == reinterpret_cast<const char*>(node->name));
}

// Later errors are often consequences of the first, so only that one is kept. Warnings are
// ignored.
void keepFirstError(void* kept, xmlError* error)
{
    auto& message = *static_cast<QByteArray*>(kept);
    if (message.isEmpty() && error->level >= XML_ERR_ERROR)
        message = QByteArray(error->message).trimmed().replace("{http://www.portalfiscal.inf.br/nfe}", "");
}

} // namespace

// Takes the first match at each level and does not go back: for a/b, a second a is not tried when
// the first lacks b.
Element Element::operator[](const QByteArray& path) const
{
    xmlNode* found = node_;
    for (const QByteArray& name : path.split('/')) {
        found = found ? found->children : nullptr;
        while (found && !isNamed(found, name))
            found = found->next;
    }
    return found;
}

std::vector<Element> Element::children(const QByteArray& name) const
{
    std::vector<Element> found;
    for (xmlNode* child = node_ ? node_->children : nullptr; child; child = child->next)
        if (isNamed(child, name))
            found.emplace_back(child);
    return found;
}

QByteArray Element::name() const
{
    return node_ ? borrowed(node_->name) : QByteArray();
}

QByteArray Element::namespaceUri() const
{
    return node_ && node_->ns ? borrowed(node_->ns->href) : QByteArray();
}

QByteArray Element::attribute(const char* name) const
{
    return taken(xmlGetProp(node_, reinterpret_cast<const xmlChar*>(name)));
}

QByteArray Element::text() const
{
    return taken(xmlNodeGetContent(node_));
}

// Text counts only beside an element, so a space before b in a parent is found, while the value
// inside a leaf is not.
bool Element::hasTextBetweenTags() const
{
    const std::vector<Element> elements = children();
    return std::ranges::any_of(elements, [](Element child) {
        return xmlNodeIsText(child.node_->prev) || xmlNodeIsText(child.node_->next) || child.hasTextBetweenTags();
    });
}

XmlDocument::XmlDocument(const QByteArray& text)
    : document_(xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING))
{
    // A document with a DOCTYPE is treated like one that could not be parsed: it has no root.
    if (document_ && document_->intSubset)
        document_.reset();
}

// Makes a deep copy, so the result does not depend on the source document's lifetime.
XmlDocument::XmlDocument(Element element) : document_(xmlNewDoc(nullptr))
{
    if (element)
        xmlDocSetRootElement(document_.get(), xmlDocCopyNode(element.node(), document_.get(), 1));
}

Element XmlDocument::root() const
{
    return xmlDocGetRootElement(document_.get());
}

QByteArray XmlDocument::serialised() const
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(document_.get(), &text, &size, "UTF-8");
    const QByteArray whole = taken(text);
    // Drops the XML declaration, so that the text can be placed inside another document.
    return whole.mid(whole.indexOf("?>") + 2).trimmed();
}

QByteArray SchemaFolder::complaint(const XmlDocument& document, const QByteArray& schemaName)
{
    QByteArray message;
    auto& schema = compiled_[schemaName];
    // Each schema is compiled on first use and then reused. A failed compilation leaves the entry
    // null, so the next call tries again.
    if (!schema) {
        const QByteArray file = path_.toLocal8Bit() + '/' + schemaName + ".xsd";
        const Owned<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt> parser(xmlSchemaNewParserCtxt(file.data()));
        xmlSchemaSetParserStructuredErrors(parser.get(), keepFirstError, &message);
        schema.reset(xmlSchemaParse(parser.get()));
        if (!schema)
            throw std::runtime_error(message.toStdString());
    }
    const Owned<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt> validator(xmlSchemaNewValidCtxt(schema.get()));
    xmlSchemaSetValidStructuredErrors(validator.get(), keepFirstError, &message);
    if (document.root() && xmlSchemaValidateDoc(validator.get(), document.root().node()->doc) == 0)
        return {};
    // Without a root the validator never ran and left no message, hence the fixed text.
    return message.isEmpty() ? "XML ilegivel" : message;
}

QByteArray escaped(const QByteArray& text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

// Content is inserted as it is, so plain text has to go through escaped first. Empty content
// yields no element at all, which lets optional fields vanish, along with parents left empty.
QByteArray tag(const QByteArray& name, const QByteArray& content, const QByteArray& attributes)
{
    if (content.isEmpty())
        return {};
    return '<' + (name + ' ' + attributes).trimmed() + '>' + content + "</" + name + '>';
}

} // namespace authority
