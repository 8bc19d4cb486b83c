#include "sefaz/xml_fragments.h"

#include "nfe/xml/xml_text.h"

#include <QRegularExpression>

namespace sefaz {
namespace {

struct Element {
    qsizetype start = -1, contentStart = 0, contentEnd = 0, end = 0;
};

Element findElement(const QString& xml, const QString& name, qsizetype from)
{
    const auto search = [&](const QString& pattern, const QString& tag, qsizetype offset) {
        const QRegularExpression expression(pattern.arg(QRegularExpression::escape(tag)),
                                            QRegularExpression::CaseInsensitiveOption);
        return expression.match(xml, offset);
    };
    const auto start = search(uR"(<((?:[\w.-]+:)?%1)(?:\s[^>]*)?>)"_s, name, from);
    if (!start.hasMatch())
        return {};
    const auto end = search(uR"(</%1\s*>)"_s, start.captured(1), start.capturedEnd());
    if (!end.hasMatch())
        return {};
    return {start.capturedStart(), start.capturedEnd(), end.capturedStart(), end.capturedEnd()};
}

} // namespace

QString contentOf(const QString& xml, const QString& name)
{
    const Element element = findElement(xml, name, 0);
    return xml.mid(element.contentStart, element.contentEnd - element.contentStart);
}

QStringList elementsNamed(const QString& xml, const QString& name)
{
    QStringList elements;
    for (Element element = findElement(xml, name, 0); element.start >= 0; element = findElement(xml, name, element.end))
        elements << xml.mid(element.start, element.end - element.start);
    return elements;
}

QString wrap(QStringView name, const QString& attributes, const QString& content)
{
    return u"<%1%2>%3</%1>"_s.arg(name, attributes.isEmpty() ? attributes : u' ' + attributes, content);
}

QString versionAndNamespace(const QString& version)
{
    return nfe::xmlAttribute(u"versao", version) + u' ' + nfe::xmlAttribute(u"xmlns", nfe::nfeNamespace);
}

} // namespace sefaz
