/*
 * Handles XML by searching and slicing its text, with no parser and no check that it is well
 * formed. Values written as attributes or elements go through `escapeXml`, which drops forbidden
 * characters before it writes references. The functions that read, remove or replace the
 * declaration share `declarationSize`, so they agree on where it ends. Nothing is kept between
 * calls, and a missing element gives an empty text.
 */
#include "nfe/xml/xml_text.h"

#include "nfe/error.h"
#include "platform/text.h"

#include <algorithm>

namespace nfe {
namespace {

// Counts the closing "?>". It is 0 when the declaration is absent, not at the very start or never
// closed, so callers can slice by it unchecked.
qsizetype declarationSize(QStringView xml)
{
    const qsizetype end = xml.startsWith(u"<?xml") ? xml.indexOf(u"?>") : -1;
    return end < 0 ? 0 : end + 2;
}

// Tabs and line breaks fail this test too; they only cost the slower pass, which keeps them.
bool isPlainAscii(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c >= u' ' && c <= u'~'; });
}

} // namespace

QString dropForbiddenCharacters(const QString& text)
{
    return isPlainAscii(text) ? text : dropForbiddenCharacters(QStringView(text));
}

QString dropForbiddenCharacters(QStringView text)
{
    if (isPlainAscii(text))
        return text.toString();
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // `i++` steps onto the low half and the loop steps past it. A surrogate without its
        // partner falls to `isXmlCharacter`, which refuses it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            kept += text.sliced(i++, 2);
        else if (isXmlCharacter(c.unicode()))
            kept += c;
    }
    return kept;
}

QString schemaText(QString text)
{
    // The two texts pair up by position, so they must stay equally long: "•" is third and becomes
    // the third "-", "€" is last and becomes "E".
    constexpr QStringView typographic = u"–—•‘’‚“”„…€", plain = u"---'''\"\"\".E";
    for (QChar& c : text) {
        if (const qsizetype position = typographic.indexOf(c); position >= 0)
            c = plain[position];
        else if (c.unicode() > 0xFF)
            c = platform::removeAccents(c).front();
        // Catches what is still above Latin-1 after the accent is removed. A tab becomes a blank
        // here as well, and the length of the text never changes.
        if (c.unicode() > 0xFF || (c < u' ' && c != u'\r' && c != u'\n'))
            c = u' ';
    }
    return text;
}

QString justificationText(const QString& text)
{
    constexpr int longest = 255;
    // The cut can fall just after a blank, hence the second trim.
    return schemaText(text).simplified().left(longest).trimmed();
}

QString escapeXml(QStringView text)
{
    // The apostrophe comes last: replaced earlier, the "&" of its own reference would be escaped
    // again.
    return dropForbiddenCharacters(text).toHtmlEscaped().replace(u'\'', u"&#39;"_s);
}

QString xmlAttribute(QStringView name, QStringView value)
{
    // Both values go into one `arg` call, which fills them in a single pass, so a "%1" inside the
    // value stays as it is.
    return u"%1=\"%2\""_s.arg(name, escapeXml(value));
}

QString xmlElement(QStringView name, QStringView text)
{
    return u"<%1>%2</%1>"_s.arg(name, escapeXml(text));
}

QString utf8Declaration(const QString& xml)
{
    const QString declaration = xml.left(declarationSize(xml));
    return declaration.contains(u"utf-8", Qt::CaseInsensitive) ? declaration : QString();
}

QString withoutDeclaration(const QString& xml)
{
    return xml.mid(declarationSize(xml));
}

QStringView afterDeclaration(QStringView xml)
{
    return xml.sliced(declarationSize(xml));
}

QString withDeclaration(const QString& xml)
{
    return utf8Declaration(xml).isEmpty() ? xmlDeclaration.toString() + withoutDeclaration(xml) : xml;
}

QString withoutLiteralSections(QStringView xml)
{
    QString plain;
    for (qsizetype at = xml.indexOf(u"<!"); at >= 0; at = xml.indexOf(u"<!")) {
        plain += xml.first(at);
        xml = xml.sliced(at);
        const bool isText = xml.startsWith(u"<![CDATA[");
        if (!isText && !xml.startsWith(u"<!--")) {
            // Some other "<!", such as a DOCTYPE, is kept. Stepping over its two characters keeps
            // the next search from finding it again.
            plain += xml.first(2);
            xml = xml.sliced(2);
            continue;
        }
        // The length of the opening mark. Searching from there keeps the dashes of "<!--" from
        // counting as part of the end mark.
        const qsizetype start = isText ? 9 : 4;
        const qsizetype end = xml.indexOf(isText ? u"]]>" : u"-->", start);
        // A section that never closes is kept as it stands, with all that follows it.
        if (end < 0)
            break;
        // "<![CDATA[a<b]]>" comes out as "a&lt;b".
        if (isText)
            plain += escapeXml(xml.sliced(start, end - start));
        xml = xml.sliced(end + 3);
    }
    return plain.append(xml);
}

QString textBetween(QStringView text, QStringView from, QStringView to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const QStringView rest = text.sliced(start + from.size());
    const qsizetype end = rest.indexOf(to);
    return end < 0 ? QString() : rest.first(end).toString();
}

QString ExtraiURI(QStringView xml, QStringView element, QStringView attribute)
{
    // Without an element the search covers the whole text; a named element that is absent ends in
    // an empty result, not an exception.
    const qsizetype from = element.isEmpty() ? 0 : xml.indexOf(u"<%1"_s.arg(element));
    const qsizetype name = from < 0 ? -1 : xml.indexOf(u"%1="_s.arg(attribute), from);
    if (name < 0)
        return {};
    const qsizetype open = xml.indexOf(u'"', name);
    if (open < 0)
        throw EPdvDFeException(u"Não encontrei inicio do URI: aspas inicial"_s);
    const qsizetype close = xml.indexOf(u'"', open + 1);
    if (close < 0)
        throw EPdvDFeException(u"Não encontrei inicio do URI: aspas final"_s);
    return xml.sliced(open + 1, close - open - 1).toString();
}

bool XmlEstaAssinado(QStringView xml)
{
    return xml.contains(u"<signature", Qt::CaseInsensitive);
}

QString InserirNameSpace(QStringView xml, QStringView element, QStringView nameSpace)
{
    const QString opening = u"<%1"_s.arg(element);
    qsizetype start = -1, nameEnd = 0;
    do {
        start = xml.indexOf(opening, start + 1, Qt::CaseInsensitive);
        // With no match `start` is -1 and this value means nothing; the loop's condition tests
        // `start` first.
        nameEnd = start + opening.size();
    } while (start >= 0 && nameEnd < xml.size() && xml[nameEnd] != u'>' && !xml[nameEnd].isSpace());
    // The loop passes over longer names that begin alike: for "NFe" it skips "<NFeProc>" and stops
    // at "<NFe>" or "<NFe ".
    const qsizetype tagEnd = start < 0 ? -1 : xml.indexOf(u'>', nameEnd);
    const qsizetype end = tagEnd < 0 ? -1 : xml.indexOf(u"</%1>"_s.arg(element), tagEnd, Qt::CaseInsensitive);
    if (end < 0)
        return {};

    QString attributes = xml.sliced(nameEnd, tagEnd - nameEnd).toString();
    if (!attributes.contains(u"xmlns"))
        attributes = u' ' + xmlAttribute(u"xmlns", nameSpace);
    // Looked for only ahead of the element, so an instruction inside the content is not taken for
    // it.
    const QString declaration = textBetween(xml.first(start), u"<?", u"?>");
    const QStringView content = xml.sliced(tagEnd + 1, end - tagEnd - 1);
    return (declaration.isEmpty() ? QString() : u"<?%1?>"_s.arg(declaration)) +
           u"<%1%2>%3</%1>"_s.arg(element, attributes, content);
}

} // namespace nfe
