// Looks into and wraps XML that is held as text.
#pragma once

#include "platform/error.h"

namespace nfe {

inline constexpr QStringView xmlDeclaration = uR"(<?xml version="1.0" encoding="UTF-8"?>)";
inline constexpr QStringView nfeNamespace = u"http://www.portalfiscal.inf.br/nfe";

constexpr bool isXmlCharacter(char32_t c)
{
    if (c < U' ')
        return c == U'\t' || c == U'\n' || c == U'\r';
    return c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString dropForbiddenCharacters(QStringView text);
/// The same, and the text itself, uncopied, when it has nothing to drop.
QString dropForbiddenCharacters(const QString& text);
/// The schemas take neither control characters nor anything above Latin-1, which one pasted description would bring.
/// Line breaks are left for the writer.
QString schemaText(QString text);
/// `schemaText` on one line, cut to what an xJust holds. One that is too short is still the caller's to refuse.
QString justificationText(const QString& text);
/// Writes & < > " ' as references and drops the characters that XML forbids.
QString escapeXml(QStringView text);
/// name="value", escaped.
QString xmlAttribute(QStringView name, QStringView value);
/// <name>text</name>, escaped.
QString xmlElement(QStringView name, QStringView text);

/// The leading "<?xml … ?>" when it names UTF-8; otherwise empty.
QString utf8Declaration(const QString& xml);
QString withoutDeclaration(const QString& xml);
/// The same, without a copy.
QStringView afterDeclaration(QStringView xml);
/// With a UTF-8 declaration in place of any other.
QString withDeclaration(const QString& xml);

/// The same document without comments and with its CDATA sections as escaped text, so that whatever looks like a tag
/// in it is one.
QString withoutLiteralSections(QStringView xml);

/// What stands between the first `from` and the next `to`; empty when either is missing.
QString textBetween(QStringView text, QStringView from, QStringView to);

/// The first attribute of that name, from the element on when one is named; empty when there is none. Throws
/// `EPdvDFeException` when its quotes are missing.
QString ExtraiURI(QStringView xml, QStringView element = {}, QStringView attribute = u"Id");

bool XmlEstaAssinado(QStringView xml);

/// The declaration, if any, and the element alone, in the namespace unless it has one. Empty without the element.
QString InserirNameSpace(QStringView xml, QStringView element, QStringView nameSpace);

} // namespace nfe
