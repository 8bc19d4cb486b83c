/*
 * Writes the XML and, when a layout is loaded, the flat text, while collecting alerts about the
 * content. wCampo turns a value into text, checks its size, fills the flat record and then writes
 * the element; wGrupo opens and closes groups and keeps the path that alerts quote. Flat records
 * are copies of layout rows made by DefinirNivelTXT and filled by wCampoTXT, and they become
 * output only in FinalizarTXT. Faults of size or content become alerts and writing goes on, but an
 * unreadable date throws.
 */
#include "nfe/xml/element_writer.h"

#include "nfe/validation.h"
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"
#include "platform/text.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <cmath>

namespace nfe {
namespace {

using platform::append;

// Ends the name of a field still to be filled in a layout row, as in "|NAME¨".
constexpr QChar placeholderEnd = u'¨';

struct Content {
    QString text;
    // Kept apart from the text, since a zero or a padded value may be formatted in full and still
    // count as empty.
    bool isEmpty = false;
};

QString asText(const FieldValue& value)
{
    struct {
        QString operator()(const QString& text) const { return dropForbiddenCharacters(text); }
        QString operator()(qint64 number) const { return QString::number(number); }
        QString operator()(bool flag) const { return flag ? u"true"_s : u"false"_s; }
        QString operator()(Currency amount) const { return platform::ValorComPonto(amount); }
        // Fifteen significant digits are as many as a double surely keeps, so 0.1 gives "0.1"
        // without a binary tail.
        QString operator()(double number) const { return QString::number(number, 'g', 15); }
        QString operator()(DateTime moment) const { return moment.format(u"dd/mm/yyyy hh:nn:ss"); }
    } toText;
    return std::visit(toText, value.held);
}

Content formatText(TTipoCampo type, const FieldValue& value, int min)
{
    const QString text = type == tcTextoBruto ? asText(value) : asText(value).trimmed();
    // Emptiness is judged before the padding: an empty tcNumeroTexto with a min of 4 gives "0000"
    // and still counts as empty.
    return {type == tcNumeroTexto ? text.rightJustified(min, u'0') : text, text.isEmpty()};
}

Content formatInteger(TTipoCampo type, const FieldValue& value, int min, bool isOptional)
{
    // Text that is no integer, or one too large for the type, gives 0, which counts as empty when
    // the element is optional.
    const qint64 number = type == tcInteiro ? asText(value).toInt() : asText(value).toLongLong();
    return {platform::IntToStrZero(number, min), number == 0 && isOptional};
}

Content formatDecimal(int places, const FieldValue& value, int min, bool isOptional)
{
    // Serves Currency and double alike, so that an amount is not turned into a double on its way.
    // Zero is empty only for an optional element; a mandatory one shows it.
    const auto format = [&](auto number) {
        return Content{platform::formatPlain(number, places).rightJustified(min, u'0'),
                       number == decltype(number)() && isOptional};
    };
    if (const auto* amount = std::get_if<Currency>(&value.held))
        return format(*amount);

    const auto* real = std::get_if<double>(&value.held);
    bool converts = true;
    // Takes a decimal comma as a point: "1,5" gives 1.5. A value held as double skips the parsing
    // and leaves `converts` true.
    const double number = real ? *real : asText(value).replace(u',', u'.').toDouble(&converts);
    if (!converts || !std::isfinite(number))
        return {u"0.00"_s.rightJustified(min, u'0'), isOptional};
    return format(number);
}

QStringView maskOf(TTipoCampo type)
{
    // Each type that isDateOrTime accepts needs a row here, because the result of the search is
    // used without a test for the end.
    static constexpr Code<TTipoCampo> masks[] = {
        {tcData, u"yyyy-mm-dd"},
        {tcDataHora, u"yyyy-mm-ddThh:nn:ss"},
        {tcHora, u"hh:nn:ss"},
        {tcDataCompacta, u"yyyymmdd"},
        {tcHoraCompacta, u"hhnnss"},
        {tcDataBarras, u"dd/mm/yyyy"},
        {tcDataHoraCompacta, u"yyyymmddhhnnss"},
    };
    return std::ranges::find(masks, type, &Code<TTipoCampo>::member)->text;
}

Content formatMoment(TTipoCampo type, const FieldValue& value)
{
    const auto* held = std::get_if<DateTime>(&value.held);
    const auto moment = held ? *held : DateTime::parse(asText(value));
    // Thrown and not added as an alert, so it ends the writing of the whole document unless a
    // caller catches it.
    if (!moment)
        throw platform::ConversionError(u"\"%1\" não é uma data ou hora válida."_s.arg(asText(value)));
    const bool isTime = type == tcHora || type == tcHoraCompacta;
    // A time before 00:00:01 counts as empty, so exact midnight does too. For the other types only
    // the date matters: a tcDataHora with a date and the time 00:00:00 is not empty.
    return {moment->format(maskOf(type)), isTime ? moment->time() < QTime(0, 0, 1) : moment->dateOnly().isZero()};
}

Content format(TTipoCampo type, const FieldValue& value, int min, bool isOptional)
{
    if (const int places = decimalPlaces(type))
        return formatDecimal(places, value, min, isOptional);
    if (isDateOrTime(type))
        return formatMoment(type, value);
    if (type == tcInteiro || type == tcInteiro64)
        return formatInteger(type, value, min, isOptional);
    if (type == tcLogico) {
        const QString text = asText(value);
        // isEmpty stays false, so an optional false is written as well.
        return {asText(platform::equalsIgnoringCase(text, u"true") || text.toDouble() != 0)};
    }
    return formatText(type, value, min);
}

// Gives an empty text when there is no fault, which wAlerta ignores, so the caller passes the
// result straight on.
QString sizeFault(const Content& content, const FieldValue& given, int min, int max, bool isMandatory)
{
    // A character beyond 16 bits takes two QChars; leaving out the low half counts it once.
    const auto size = std::ranges::count_if(content.text, [](QChar c) { return !c.isLowSurrogate(); });
    // Empty content is not reported as too short, since it has a fault of its own below. That one
    // needs a min above 0, so callers pass 0 to allow an empty mandatory element.
    if (size > max || (size < min && !content.isEmpty)) {
        const QStringView fault = size > max ? ERR_MSG_MAIOR : ERR_MSG_MENOR;
        return content.isEmpty ? fault.toString() : u"%1 [%2]"_s.arg(fault, asText(given));
    }
    return content.isEmpty && isMandatory && min > 0 ? ERR_MSG_VAZIO.toString() : QString();
}

/// Most values are numbers, codes and plain words, in which there is nothing to treat.
bool isPlain(QStringView text, bool collapsesBlanks)
{
    if (text.startsWith(u' ') || text.endsWith(u' '))
        return false;
    QChar previous;
    for (const QChar c : text) {
        // From '(' to 'z' lie the letters, the digits and common punctuation, while '&', both
        // quotes, line breaks and accented letters fall outside. '<' and '>' lie inside and are
        // refused by name.
        if (c == u' ' ? collapsesBlanks && previous == u' ' : c < u'(' || c > u'z' || c == u'<' || c == u'>')
            return false;
        previous = c;
    }
    return true;
}

void collapseBlanks(QString& text)
{
    // Each run keeps its first blank, so "a   b" gives "a b". std::unique only moves characters
    // forward, and truncate then cuts the leftover tail.
    const auto end = std::unique(text.begin(), text.end(), [](QChar a, QChar b) { return a == u' ' && b == u' '; });
    text.truncate(end - text.begin());
}

/// "<C01> C02A|123|NAME¨" gives "C02a|123|".
QString finishRecord(QString record, QStringView documentId)
{
    static const QRegularExpression placeholder(u"\\|[^|]*%1"_s.arg(placeholderEnd));
    // Replaces the four characters of "^ID^" and keeps the bar before them.
    if (record.endsWith(u"|^ID^"))
        record.replace(record.size() - 4, 4, documentId.toString());
    // A field never filled leaves its bar, so the fields after it keep their positions. section
    // drops the mark up to the first '>' and keeps any later '>' in a value.
    record = record.replace(placeholder, u"|"_s).section(u'>', 1).trimmed();
    const QString name = record.section(u'|', 0, 0);
    if (name.size() > 2 && name != u"NOTA FISCAL")
        record[name.size() - 1] = name.back().toLower();
    return record;
}

} // namespace

QString TratarTextoCampo(bool RetirarEspacos, const QString& Texto, bool RetirarAcentos, QStringView QuebraLinha,
                         bool SubstituirQuebras)
{
    // Anything the steps below would change must make isPlain answer false, or it would go out
    // untreated.
    if (isPlain(Texto, RetirarEspacos))
        return Texto;
    QString text = escapeXml(RetirarAcentos ? platform::removeAccents(Texto) : Texto);
    if (RetirarEspacos)
        collapseBlanks(text);
    // Comes after the escaping, so QuebraLinha is written as given.
    if (SubstituirQuebras && !platform::isBlank(text))
        text = platform::withLineFeeds(text).replace(u'\n', QuebraLinha.toString());
    return text.trimmed();
}

// An entry matches when the tag begins with it, so "det" in the list matches "det nItem=..." and
// also "detPag".
bool TagNaLista(QStringView tag, QStringView list)
{
    for (auto item = list.begin(); item != list.end();) {
        const auto end = std::find(item, list.end(), u'|');
        // The first test skips empty entries, as in "a||b", which would otherwise match each tag.
        if (item != end && std::mismatch(item, end, tag.begin(), tag.end()).first == end)
            return true;
        item = end == list.end() ? end : end + 1;
    }
    return false;
}

// Clears what one document leaves behind. The layout, the options and the tag lists are not
// touched and serve the next one.
void TGerador::restart()
{
    ArquivoFormatoXML = ArquivoFormatoTXT = TagNivel = IDNivel = QString();
    pathStarts_.clear();
    ListaDeAlertas.clear();
    NivelRecuo_ = 0;
    records_.clear();
    openRecords_.clear();
}

void TGerador::wGrupo(QStringView TAG, QStringView ID, bool Identar)
{
    const bool closes = TAG.startsWith(u'/');

    // Must come first, because the attribute below is written to the records of this level. With
    // an empty ID no level stays open.
    DefinirNivelTXT(ID);
    // The attribute comes already escaped for XML, so it is decoded for the flat text.
    if (!LayoutArquivoTXT.isEmpty() && (TAG.contains(u"=\"") || TAG.contains(u"= \"")))
        wCampoTXT(textBetween(TAG, u" ", u"="), DecodificarTextoXML(textBetween(TAG, u"\"", u"\"")));
    // No group of the list begins with the slash of a closing.
    if (closes || !TagNaLista(TAG, TagsForaDoNivel))
        trackPath(TAG);

    // Lowered before the line of a closing tag and raised after that of an opening one, so both
    // stand at the same indent.
    if (Identar && closes)
        --NivelRecuo_;
    if (TagNaLista(TAG, TagsSemRecuo))
        --NivelRecuo_;
    startLine();
    append(ArquivoFormatoXML, {u"<", TAG, u">"});
    endLine();
    if (Identar && !closes)
        ++NivelRecuo_;
}

void TGerador::trackPath(QStringView tagText)
{
    if (!tagText.startsWith(u'/')) {
        // TagNivel reads like "<ide><NFref>", and pathStarts_ holds the offset of each entry, here
        // 0 and 5.
        pathStarts_.push_back(TagNivel.size());
        append(TagNivel, {u"<", tagText, u">"});
        return;
    }
    // An item is opened with its number, so its entry is not found by the name alone.
    const bool isItem = tagText.startsWith(u"/det");
    QVarLengthArray<QChar, 64> entry;
    for (const QStringView piece :
         std::initializer_list<QStringView>{u"<", isItem ? u"det" : tagText.sliced(1), isItem ? u"" : u">"})
        entry.append(piece.data(), piece.size());
    const QStringView name(entry.data(), entry.size());
    // Most often the group closed is the last one opened.
    if (!pathStarts_.empty()) {
        const qsizetype last = pathStarts_.back();
        const QStringView top = QStringView(TagNivel).sliced(last);
        if (isItem ? top.startsWith(name) : top == name) {
            TagNivel.truncate(last);
            pathStarts_.pop_back();
            return;
        }
    }
    // The group closed is not the last one. Closing an item cuts the path from its entry on; any
    // other group loses its own entry alone.
    if (const qsizetype at = TagNivel.indexOf(name); at >= 0) {
        TagNivel.remove(at, isItem ? TagNivel.size() : entry.size());
        // The removal shifts the later offsets, so they are found anew: with "<ide>" gone,
        // "<NFref>" moves from 5 to 0.
        pathStarts_.clear();
        for (qsizetype start = TagNivel.indexOf(u'<'); start >= 0; start = TagNivel.indexOf(u'<', start + 1))
            pathStarts_.push_back(start);
    }
}

void TGerador::wCampo(TTipoCampo Tipo, QStringView ID, QStringView TAG, int min, int max, int ocorrencias,
                      const FieldValue& valor, QStringView Descricao, bool ParseTextoXML, QStringView Atributo)
{
    // A negative count writes nothing, 0 means optional and 1 mandatory. Above 1, a zero is still
    // written but an empty text is not.
    if (ocorrencias < 0)
        return;
    ID = ID.trimmed();
    const QStringView tag = TAG.trimmed();
    // min and max leave out the decimal point, which adds one character: a min of 3 with two
    // places asks for 4, as in "0.50".
    const int separator = decimalPlaces(Tipo) > 0 ? 1 : 0;
    const bool isMandatory = ocorrencias == 1;

    Content content = format(Tipo, valor, min + separator, ocorrencias == 0);
    if (Tipo == tcDigitos && !platform::isDigits(content.text))
        wAlerta(ID, tag, Descricao, ERR_MSG_INVALIDO);
    wAlerta(ID, tag, Descricao, sizeFault(content, valor, min + separator, max + separator, isMandatory));

    // Called for empty content too, so that the field is blanked, and before the escaping, which
    // is for the XML only.
    wCampoTXT(tag, content.isEmpty ? QString() : content.text);
    if (content.isEmpty && !isMandatory)
        return;
    // When this is off the text goes out as it stands, so the caller must have escaped it.
    if (ParseTextoXML)
        content.text = TratarTextoCampo(Opcoes.RetirarEspacos, content.text, Opcoes.RetirarAcentos, Opcoes.QuebraLinha);
    writeElement(tag, Atributo.trimmed(), content.text, content.isEmpty);
}

void TGerador::writeElement(QStringView tag, QStringView attribute, const QString& content, bool isEmpty)
{
    startLine();
    if (isEmpty && Opcoes.IdentarXML)
        attribute = {};
    const QStringView blank = attribute.isEmpty() ? u"" : u" ";
    // Empty content is never shown, even if it has text: a mandatory midnight gives an empty
    // element, not "00:00:00".
    if (isEmpty && Opcoes.TagVaziaNoFormatoResumido)
        append(ArquivoFormatoXML, {u"<", tag, blank, attribute, u"/>"});
    else
        append(ArquivoFormatoXML, {u"<", tag, blank, attribute, u">", isEmpty ? QString() : content, u"</", tag, u">"});
    endLine();
}

void TGerador::startLine()
{
    // A tag of TagsSemRecuo takes off one more level, so the level can fall below zero, which
    // gives no indent.
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += QString(std::max(0, Opcoes.TamanhoIdentacao * NivelRecuo_), u' ');
}

void TGerador::endLine()
{
    if (Opcoes.IdentarXML)
        ArquivoFormatoXML += u"\r\n";
}

void TGerador::wCampoCNPJCPF(QStringView ID1, QStringView ID2, QStringView CNPJCPF, bool Obrigatorio,
                             bool PreencheZeros)
{
    QString digits = platform::SomenteNumeros(CNPJCPF);
    // One to eleven digits make a CPF; none, or more, a CNPJ.
    const bool isCpf = !digits.isEmpty() && digits.size() <= 11;
    const int width = isCpf ? 11 : 14;
    const QStringView id = isCpf ? ID2 : ID1;
    const QStringView tag = isCpf ? u"CPF" : u"CNPJ";
    // Pads to the width and cuts anything longer: ten digits become an eleven-digit CPF. A missing
    // mandatory number becomes 14 zeros.
    if (PreencheZeros && (Obrigatorio || !digits.isEmpty()))
        digits = digits.rightJustified(width, u'0', true);

    // The min of 0 keeps wCampo from reporting a short or missing number; the checks below judge a
    // number that is present.
    wCampo(tcTexto, id, tag, 0, width, Obrigatorio ? 1 : 0, digits);
    if (digits.isEmpty())
        return;
    if (!ValidarCNPJouCPF(digits))
        wAlerta(id, tag, tag, ERR_MSG_INVALIDO);
    if (digits.size() != width)
        wAlerta(u"%1-%2"_s.arg(ID1, ID2), u"CNPJ-CPF", u"CNPJ/CPF", ERR_MSG_INVALIDO);
}

void TGerador::wCampoCNPJBrasil(QStringView ID, QStringView CNPJ, int cPais, bool Obrigatorio)
{
    if (cPais != codigoBrasil) {
        // Outside Brazil the element is written empty, and its min of 0 keeps that from raising an
        // alert.
        wCampo(tcTexto, ID, u"CNPJ", 0, 0, 1, QString());
        return;
    }
    wCampo(tcDigitos, ID, u"CNPJ", 14, 14, Obrigatorio ? 1 : 0, platform::SomenteNumeros(CNPJ), u"CNPJ(MF)");
    if (!ValidarCNPJ(CNPJ))
        wAlerta(ID, u"CNPJ", u"CNPJ(MF)", ERR_MSG_INVALIDO);
}

void TGerador::wAlerta(QStringView ID, QStringView TAG, QStringView Descricao, QStringView Alerta)
{
    // Blank stands for no fault, so callers need not test before calling.
    if (platform::isBlank(Alerta))
        return;
    ListaDeAlertas += QString(Opcoes.FormatoAlerta)
                          .replace(u"%TAGNIVEL%"_s, TagNivel)
                          .replace(u"%TAG%"_s, TAG.toString())
                          .replace(u"%ID%"_s, ID.toString())
                          .replace(u"%MSG%"_s, Alerta.toString())
                          .replace(u"%DESCRICAO%"_s, Descricao.trimmed().toString());
}

void TGerador::wAlertaMaximo(QStringView ID, QStringView TAG, QStringView Descricao, size_t count, size_t max)
{
    if (count > max)
        wAlerta(ID, TAG, Descricao, u"Número de ocorrências maior que o máximo permitido - Máximo %1"_s.arg(max));
}

void TGerador::DefinirNivelTXT(QStringView ID)
{
    // Only the flat text has levels, and most writing has none.
    if (LayoutArquivoTXT.isEmpty())
        return;
    // wCampoTXT finds its records by this key, so both sides use capitals. An empty one has no
    // records, and fields written under it go nowhere.
    IDNivel = ID.toString().toUpper();
    if (ID.isEmpty())
        return;
    const QString mark = u'<' + IDNivel + u'>';
    QList<qsizetype>& open = openRecords_[IDNivel];
    // Fields now go to the newest copies only. When a group repeats, the earlier copies stay in
    // records_, already filled, and are still written out.
    open.clear();
    for (const QString& row : std::as_const(LayoutArquivoTXT)) {
        if (row.contains(mark, Qt::CaseInsensitive)) {
            open += records_.size();
            records_ += row;
        }
    }
}

void TGerador::wCampoTXT(QStringView TAG, QStringView Valor)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    // These would end the field or the record.
    static const QRegularExpression separators(u"[|\r\n%1]+"_s.arg(placeholderEnd));
    // The bar and the end mark make the whole name match, so a field is not taken for a longer one
    // that begins alike.
    const QString placeholder = u'|' + TAG.toString() + placeholderEnd;
    for (const qsizetype index : openRecords_.value(IDNivel)) {
        QString& record = records_[index];
        // The bar stays and the end mark goes with the name, so a filled field is not found again
        // by a later write of the same tag.
        if (const qsizetype at = record.indexOf(placeholder, 0, Qt::CaseInsensitive); at >= 0)
            record.replace(at + 1, placeholder.size() - 1, Valor.toString().replace(separators, u" "_s));
    }
}

void TGerador::FinalizarTXT(QStringView ID)
{
    for (const QString& record : std::exchange(records_, {})) {
        // A record still equal to its layout row, with fields open, had nothing written to it and
        // is dropped. One without fields is kept as it is.
        if (!record.contains(placeholderEnd) || !LayoutArquivoTXT.contains(record))
            ArquivoFormatoTXT += finishRecord(record, ID) + u"\r\n"_s;
    }
    // The indexes point into records_, which has just been emptied.
    openRecords_.clear();
}

} // namespace nfe
