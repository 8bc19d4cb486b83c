// The little of libxml2 that the stand-in authority needs. Texts are UTF-8.
#pragma once

#include "authority/owned.h"

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <vector>

namespace authority {

/// An element, or none: whatever is asked of a missing element is empty.
class Element {
public:
    Element(xmlNode* node = nullptr) : node_(node) {}

    explicit operator bool() const { return node_; }
    xmlNode* node() const { return node_; }

    /// The first element down a path of local names, "ide/serie"; "*" stands for any name.
    Element operator[](const QByteArray& path) const;
    std::vector<Element> children(const QByteArray& name = "*") const;

    QByteArray name() const;
    QByteArray namespaceUri() const;
    QByteArray attribute(const char* name) const;
    QByteArray text() const;
    int number() const { return text().toInt(); }
    bool hasTextBetweenTags() const;

private:
    xmlNode* node_;
};

class XmlDocument {
public:
    /// Has no root when the text is not well formed or declares a document type.
    explicit XmlDocument(const QByteArray& text);
    /// A copy of `element` that inherits only the namespaces that it uses, as it stood when it was signed.
    explicit XmlDocument(Element element);

    Element root() const;
    QByteArray serialised() const;

private:
    Owned<xmlDoc, xmlFreeDoc> document_;
};

/// Compiles each schema of a folder when it is first needed.
class SchemaFolder {
public:
    explicit SchemaFolder(QString path) : path_(std::move(path)) {}

    /// The first thing that the schema finds wrong with the document; empty when it is valid.
    QByteArray complaint(const XmlDocument&, const QByteArray& schemaName);

private:
    QString path_;
    std::map<QByteArray, Owned<xmlSchema, xmlSchemaFree>> compiled_;
};

QByteArray escaped(const QByteArray& text);

/// `content` is markup already. An element without content is left out.
QByteArray tag(const QByteArray& name, const QByteArray& content, const QByteArray& attributes = {});

} // namespace authority
