#include "nfe/xml/group_reader.h"

#include "nfe/xml/xml_text.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/text.h"

#include <cmath>

namespace nfe {
namespace {

constexpr QStringView blanks = u" \t\r\n";

/// "ccedil" gives "ç".
QString accentedLetter(QStringView name)
{
    static constexpr std::pair<QStringView, char16_t> accents[] = {
        {u"grave", 0x300}, {u"acute", 0x301}, {u"circ", 0x302}, {u"tilde", 0x303}, {u"uml", 0x308}, {u"cedil", 0x327}};
    for (const auto& [suffix, mark] : accents) {
        if (name.mid(1) != suffix)
            continue;
        const QString letter = (QString(name.front()) + QChar(mark)).normalized(QString::NormalizationForm_C);
        return letter.size() == 1 ? letter : QString();
    }
    return {};
}

/// What "&name;" stands for; empty when it is no reference.
QString referenced(QStringView name)
{
    static constexpr std::pair<QStringView, QChar> markup[] = {
        {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'}, {u"apos", u'\''}};
    for (const auto& [known, character] : markup) {
        if (name == known)
            return character;
    }
    if (!name.startsWith(u'#'))
        return accentedLetter(name);

    const bool isHex = name.startsWith(u"#x");
    const QStringView digits = name.sliced(isHex ? 2 : 1);
    const char32_t code = digits.toUInt(nullptr, isHex ? 16 : 10);
    const bool isWellFormed = std::ranges::all_of(digits, [](QChar c) { return c.isLetterOrNumber(); });
    return isWellFormed && isXmlCharacter(code) ? QString::fromUcs4(&code, 1) : QString();
}

QString decodeReferences(QStringView text)
{
    constexpr qsizetype longestReference = 12;
    QString decoded;
    for (qsizetype at = text.indexOf(u'&'); at >= 0; at = text.indexOf(u'&')) {
        const qsizetype end = text.mid(at, longestReference).indexOf(u';');
        const QString character = end > 1 ? referenced(text.sliced(at + 1, end - 1)) : QString();
        decoded.append(text.first(at)).append(character.isEmpty() ? u"&"_s : character);
        text = text.sliced(at + 1 + (character.isEmpty() ? 0 : end));
    }
    return decoded.append(text);
}

enum class Tag { Start, End };

/// Where "<name" or "</name" stands with one of `followers` after it, or -1.
qsizetype findTag(QStringView text, Tag kind, QStringView name, QStringView followers,
                  Qt::CaseSensitivity sensitivity = Qt::CaseSensitive)
{
    const qsizetype lead = kind == Tag::End ? 2 : 1;
    const qsizetype length = lead + name.size();
    for (qsizetype at = text.indexOf(u'<'); at >= 0 && at + length < text.size(); at = text.indexOf(u'<', at + 1)) {
        if ((text[at + 1] == u'/') == (kind == Tag::End) && followers.contains(text[at + length]) &&
            text.sliced(at + lead, name.size()).compare(name, sensitivity) == 0)
            return at;
    }
    return -1;
}

/// What follows the first end tag; nothing when there is none.
QStringView afterGroup(QStringView text, QStringView endName)
{
    const qsizetype end = findTag(text, Tag::End, endName, u">");
    return end < 0 ? QStringView() : text.sliced(end + endName.size() + 3);
}

QStringView firstGroup(QStringView text, QStringView startName, QStringView endName)
{
    qsizetype end = findTag(text, Tag::End, endName, u">");
    if (end < 0)
        end = findTag(text, Tag::End, endName, u":");
    if (end < 0)
        return {};
    text = text.first(end + endName.size() + 3);
    for (const QStringView followers : {QStringView(u">"), blanks, QStringView(u":")}) {
        if (const qsizetype start = findTag(text, Tag::Start, startName, followers); start >= 0)
            return text.sliced(start);
    }
    return {};
}

/// Where year, month, day, hour, minute and second start in a text; -1 for those that it lacks.
using MomentLayout = std::array<int, 6>;

MomentLayout layoutOf(TTipoCampo type, QStringView text)
{
    switch (type) {
    case tcData:
        return {0, 5, 8, -1, -1, -1};
    case tcHora:
        return {-1, -1, -1, 0, 3, 6};
    case tcDataCompacta:
        return {0, 4, 6, -1, -1, -1};
    case tcHoraCompacta:
        return {-1, -1, -1, 0, 2, 4};
    case tcDataBarras:
        return {6, 3, 0, -1, -1, -1};
    case tcDataHoraCompacta:
        return {0, 4, 6, 8, 10, 12};
    default:
        if (!text.contains(u'/'))
            return {0, 5, 8, 11, 14, 17};
        const int hour = text.mid(10, 1) == u"T" || text.mid(10, 1) == u" " ? 11 : 10;
        return {6, 3, 0, hour, hour + 3, hour + 6};
    }
}

} // namespace

QString DecodificarTextoXML(QStringView text)
{
    if (!text.contains(u"<![CDATA["))
        return decodeReferences(text).trimmed();
    QString bare = text.toString();
    for (const QStringView mark : {u"<![CDATA[", u"]]>"}) {
        if (const qsizetype at = bare.indexOf(mark); at >= 0)
            bare.remove(at, mark.size());
    }
    return bare.trimmed();
}

void TLeitor::CarregarArquivo(const QString& path)
{
    Arquivo = platform::decodeUtf8Or1252(platform::readFile(path));
}

QString TLeitor::parentOf(int nivel) const
{
    if (nivel < 1 || nivel > std::ssize(Niveis_))
        throw platform::Error(u"Nível de leitura do XML fora do limite (%1)."_s.arg(nivel));
    return nivel == 1 ? Arquivo : Niveis_[nivel - 2];
}

void TLeitor::hold(int nivel, QStringView group)
{
    Grupo = group.toString();
    if (!group.isEmpty())
        Niveis_[nivel - 1] = Grupo;
}

QString TLeitor::rExtrai(int nivel, QStringView TagInicio, QStringView TagFim, int item)
{
    const QStringView endName = (platform::isBlank(TagFim) ? TagInicio : TagFim).trimmed();
    const QString parent = parentOf(nivel);
    QStringView rest = parent;
    for (; item > 1 && !rest.isEmpty(); --item)
        rest = afterGroup(rest, endName);
    hold(nivel, firstGroup(rest, TagInicio.trimmed(), endName));
    return Grupo;
}

void TLeitor::forEach(int nivel, QStringView tag, const std::function<void()>& visit)
{
    const QString parent = parentOf(nivel);
    for (QStringView rest = parent;; rest = afterGroup(rest, tag)) {
        hold(nivel, firstGroup(rest, tag, tag));
        if (Grupo.isEmpty())
            return;
        visit();
    }
}

void TLeitor::forEachItem(const std::function<void(int)>& visit)
{
    const QString whole = Arquivo;
    TLeitor items(whole.left(std::max<qsizetype>(0, whole.indexOf(u"<total"))));
    items.forEach(1, u"det", [&] {
        const QString number = items.rAtributo(u"nItem");
        bool isNumber = false;
        const int nItem = number.toInt(&isNumber);
        if (!isNumber)
            throw platform::ConversionError(u"\"%1\" não é um número de item válido."_s.arg(number));
        hold(1, items.Grupo.remove(u"\r\n"_s));
        visit(nItem);
    });
}

QStringView TLeitor::content(QStringView tag, QStringView stopTag) const
{
    const auto find = [this](Tag kind, QStringView name) {
        return findTag(Grupo, kind, name, u">", Qt::CaseInsensitive);
    };
    tag = tag.trimmed();
    const qsizetype end = find(Tag::End, tag);
    if (end < 0)
        return {};
    // Without the bare start tag, the element has attributes.
    const QStringView upToEnd = QStringView(Grupo).first(end);
    const qsizetype bare = find(Tag::Start, tag);
    const qsizetype start = bare >= 0 && bare < end ? bare + tag.size() + 2 : upToEnd.lastIndexOf(u'>') + 1;
    const qsizetype stop = platform::isBlank(stopTag) ? -1 : find(Tag::Start, stopTag.trimmed());
    if (start == 0 || start > end || (stop >= 0 && stop < start))
        return {};
    return upToEnd.sliced(start).trimmed();
}

QString TLeitor::plainDecimal(QStringView text, int places) const
{
    QString number = text.toString();
    if (FloatIsIntString) {
        number = number.rightJustified(places + 1, u'0');
        return number.insert(number.size() - places, u'.');
    }
    const qsizetype point = number.replace(u',', u'.').lastIndexOf(u'.');
    return point < 0 ? number : number.first(point).remove(u'.') + number.sliced(point);
}

Currency TLeitor::toCurrency(QStringView text, int places) const
{
    return text.isEmpty() ? Currency() : Currency::parsePlain(plainDecimal(text, places)).value_or(Currency());
}

double TLeitor::toReal(QStringView text, int places) const
{
    const double number = plainDecimal(text, places).toDouble();
    return std::isfinite(number) ? number : 0;
}

QString TLeitor::digitsOf(QStringView text)
{
    return platform::SomenteNumeros(text);
}

DateTime TLeitor::toDateTime(QStringView text, TTipoCampo type)
{
    if (text.isEmpty())
        return {};
    const MomentLayout layout = layoutOf(type, text);
    std::array parts{1899, 12, 30, 0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (layout[i] < 0)
            continue;
        const QStringView digits = text.mid(layout[i], i == 0 ? 4 : 2);
        const bool mayBeMissing = type == tcDataHora && i == 5;
        if (platform::isDigits(digits))
            parts[i] = digits.toInt();
        else if (!mayBeMissing)
            throw platform::ConversionError(u"\"%1\" não é uma data ou hora válida."_s.arg(text));
    }
    return {parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]};
}

Offset TLeitor::rOffset(QStringView TAG, QStringView TAGparada) const
{
    const QStringView text = content(TAG, TAGparada);
    constexpr qsizetype clockTime = 19;
    return text.size() > clockTime && !text.contains(u'/') ? offsetOf(text.sliced(clockTime)) : std::nullopt;
}

QString TLeitor::refuseType(QStringView tag, QStringView text)
{
    throw platform::Error(u"Tag <%1> com conteúdo inválido. %2"_s.arg(tag.trimmed().toString().toUpper(), text));
}

QString TLeitor::rAtributo(QStringView Atributo, QStringView Tag) const
{
    const QString name = Atributo.trimmed().toString();
    if (name.isEmpty())
        return {};
    QStringView rest = QStringView(Grupo).sliced(std::max<qsizetype>(0, Grupo.indexOf(Tag.trimmed())));
    qsizetype at = rest.indexOf(name.endsWith(u'=') ? name : name + u'=');
    if (at < 0)
        at = rest.indexOf(name + u' ');
    if (at < 0)
        return {};
    rest = rest.sliced(at);
    const auto quote = std::ranges::find_if(rest, [](QChar c) { return c == u'"' || c == u'\''; });
    if (quote == rest.end())
        return {};
    const QStringView mark(quote, 1);
    return DecodificarTextoXML(textBetween(rest, mark, mark));
}

QString TLeitor::rCampoCNPJCPF(QStringView TAGparada) const
{
    return platform::orIfBlank(rCampo<tcTexto>(u"CNPJ", TAGparada), rCampo<tcTexto>(u"CPF", TAGparada));
}

} // namespace nfe
