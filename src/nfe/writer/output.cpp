/*
 * Turns the writer's short calls into elements, groups and flat-text records of the shared
 * TGerador. Each call appends at once, so the order of calls is the order of the XML. A group puts
 * back the flat-text level it found, so elements written after a nested group still reach the
 * enclosing record.
 */
#include "nfe/writer/output.h"

#include "nfe/xml/xml_text.h"

#include <QVarLengthArray>

namespace nfe::writer {

Written Output::element(bool isRequired, Label id, Label tag, Format format, const FieldValue& value, Label description)
{
    if (format.isShortBefore310 && !since(3.1))
        format = shortRate;
    gerador.wCampo(format.type, id, tag, format.min, format.max, isRequired ? 1 : 0, value, description);
    return {gerador, id, tag, description};
}

Written Output::optionalRecord(Label id, Label tag, Format format, const FieldValue& value, Label description)
{
    const QString enclosing = gerador.IDNivel;
    const auto* text = std::get_if<QString>(&value.held);
    // An absent value opens no record, since even an empty field changes a record, and a changed
    // record is written out.
    if (text ? !isBlank(*text) : !std::get<Currency>(value.held).isZero())
        gerador.DefinirNivelTXT(id);
    const Written written = optional(id, tag, format, value, description);
    // Assigned directly, since DefinirNivelTXT would start a second copy of the enclosing record.
    gerador.IDNivel = enclosing;
    return written;
}

void Output::group(Label tagText, Label id, const std::function<void()>& content)
{
    const QString enclosing = gerador.IDNivel;
    gerador.wGrupo(tagText, id);
    content();
    // Without a blank, indexOf gives -1 and left takes the whole text.
    const QStringView name = tagText.left(tagText.indexOf(u' '));
    QVarLengthArray<QChar, 64> closing(1, u'/');
    closing.append(name.data(), name.size());
    gerador.wGrupo(QStringView(closing.data(), closing.size()));
    gerador.IDNivel = enclosing;
}

void Output::observation(QStringView tag, std::array<QStringView, 3> ids, const TobsItem& note)
{
    group(u"%1 %2"_s.arg(tag, xmlAttribute(u"xCampo", note.xCampo)), ids[0], [&] {
        const Written name{gerador, ids[1], u"xCampo", u"Identificação do Campo"};
        name.check(note.xCampo.trimmed().size() <= 20, ERR_MSG_MAIOR);
        name.check(!isBlank(note.xCampo), ERR_MSG_VAZIO);
        required(ids[2], u"xTexto", text(1, 60), note.xTexto, u"Conteúdo do Campo");
    });
}

QString registrationText(const QString& IE)
{
    return IE == u"ISENTO" ? IE : SomenteNumeros(IE);
}

} // namespace nfe::writer
