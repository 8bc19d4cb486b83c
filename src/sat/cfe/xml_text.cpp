/*
 * Puts XML under a UTF-8 declaration where it lacks one and reads layout versions.
 */
#include "sat/cfe/xml_text.h"

#include "nfe/xml/xml_text.h"

namespace sat {

QString declaredUtf8(const QString& xml)
{
    // Only the first 50 characters are searched, so an encoding named later is not seen.
    const QString head = xml.left(50).toLower();
    if (const qsizetype encoding = head.indexOf(u"encoding"); encoding >= 0 && head.indexOf(u"utf-8", encoding) >= 0)
        return xml;
    return nfe::xmlDeclaration.toString() + nfe::withoutDeclaration(xml);
}

QByteArray withDeclaration(const QByteArray& xml)
{
    const qsizetype start = xml.indexOf("<?");
    return start >= 0 && xml.indexOf("?>", start) >= 0 ? xml : nfe::xmlDeclaration.toUtf8() + xml;
}

std::optional<Currency> readVersion(const QString& text)
{
    QString number = text.trimmed().replace(u',', u'.');
    // Drops separators from the left: "1.000,07" becomes "1000.07".
    while (number.count(u'.') > 1)
        number.remove(number.indexOf(u'.'), 1);
    return Currency::parsePlain(number);
}

} // namespace sat
