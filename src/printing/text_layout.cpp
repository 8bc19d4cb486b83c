/*
 * Turns values and tag text into lines for fixed columns. `literal` comes first, on data values:
 * it swaps the characters that would act as tags or separators for private marks of the same
 * length, so the measuring, wrapping and justifying that follow count right. `wrapLine` and
 * `shortenLabels` do the work behind `QuebrarLinhas` and `JustificarColunas`, and both recognise
 * tags by one shared pattern. The document formatters keep the digits, pick a mask by their count,
 * and fall back to the literal text where no mask fits.
 */
#include "printing/text_layout.h"

#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"

#include <QRegularExpression>

namespace printing {
namespace {

// Private-use characters, which no code page has.
constexpr QChar lessThanMark(0xE03C);
constexpr QChar barMark(0xE07C);

// A "<n>" inside a data value does not match once `literal` has marked its "<", so it is cut and
// shortened like ordinary letters.
const QString tagPattern = uR"(</?[A-Za-z0-9_]+>)"_s;

/// Where to cut a line that has no blank to break at: at the width, or else next to the tag that lies across it.
qsizetype hardCut(const QString& line, int width)
{
    static const QRegularExpression tag(tagPattern);
    for (const QRegularExpressionMatch& match : tag.globalMatch(line)) {
        // A tag across the width moves whole to the next line. One that starts the line is kept
        // whole beyond the width instead, since a cut at 0 would take nothing off and `wrapLine`
        // would never end.
        if (match.capturedStart() < width && match.capturedEnd() > width)
            return match.capturedStart() > 0 ? match.capturedStart() : match.capturedEnd();
    }
    return width;
}

void wrapLine(QString line, int width, QStringList& lines)
{
    while (line.size() > width) {
        // The search starts at index `width`, so a word that ends just at the width stays whole:
        // "abc def" at 3 breaks after "abc". A blank at 0 does not count, as it would give a line
        // with nothing but that blank.
        const qsizetype blank = line.lastIndexOf(u' ', width);
        qsizetype cut = blank > 0 ? blank + 1 : hardCut(line, width);
        lines << line.left(cut);
        while (cut < line.size() && line[cut] == u' ')
            ++cut;
        // Only blanks were left, and they must not become a line of their own.
        if (cut == line.size())
            return;
        line.remove(0, cut);
    }
    lines << line;
}

bool dropSpareBlank(QString& text)
{
    // Takes one blank a call, from the end first and then from the last double blank, so single
    // blanks between words survive.
    const qsizetype position = text.endsWith(u' ') ? text.size() - 1 : text.lastIndexOf("  "_L1);
    if (position >= 0)
        text.remove(position, 1);
    return position >= 0;
}

/// Drops the last character that is not part of a tag, nor of an amount or the blank before one.
bool dropLetter(QString& text)
{
    // Matches what must stay whole: a tag, or an amount with its sign, parentheses and the blank
    // before it. In "COCA 2,50" the match is " 2,50", so the "A" goes and "COC 2,50" is left.
    static const QRegularExpression kept(tagPattern + uR"(| ?\(?[-+]?\d[\d.]*,\d+\)?)"_s);
    qsizetype last = -1;
    qsizetype free = 0;
    for (const QRegularExpressionMatch& match : kept.globalMatch(text)) {
        // Free text lies between the end of the previous match and this one; its last character is
        // the candidate so far.
        if (match.capturedStart() > free)
            last = match.capturedStart() - 1;
        free = match.capturedEnd();
    }
    if (text.size() > free)
        last = text.size() - 1;
    if (last >= 0)
        text.remove(last, 1);
    return last >= 0;
}

/// Takes up to `excess` characters out of the labels, the longest first. The last of several parts is no label.
void shortenLabels(QStringList& parts, qsizetype excess)
{
    // With several parts the last one is left out, as it holds the amount; a single part is itself
    // the label.
    std::vector<QString*> labels;
    for (qsizetype i = 0; i < std::max<qsizetype>(1, parts.size() - 1); ++i)
        labels.push_back(&parts[i]);
    // Every spare blank goes before the first letter does. `excess` carries over from one pass to
    // the next.
    for (const auto drop : {dropSpareBlank, dropLetter}) {
        for (; excess > 0; --excess) {
            // Sorting again for each character makes labels of like length shrink in turn.
            // `none_of` stops at the first label that gives one up, so each round drops exactly
            // one; when none can, the pass ends and the text may stay too long.
            std::ranges::stable_sort(labels, std::greater(), [](const QString* label) { return label->size(); });
            if (std::ranges::none_of(labels, [&](QString* label) { return drop(*label); }))
                break;
        }
    }
}

QString blanks(qsizetype count)
{
    return QString(std::max<qsizetype>(count, 0), u' ');
}

QStringView orDefaultMask(QStringView mask)
{
    return mask.isEmpty() ? QStringView(u",0.00") : mask;
}

/// The digits in the first of the masks that has as many places; else the text as it stands.
QString inFittingMask(const QString& text, const QStringList& masks)
{
    const QString digits = platform::SomenteNumeros(text);
    for (const QString& mask : masks) {
        // Eleven digits pass over the masks with 8, 9 and 10 nines and take "(99)99999-9999".
        if (mask.count(u'9') == digits.size())
            return platform::punctuate(digits, mask);
    }
    return literal(text.trimmed());
}

QString punctuated(const QString& text, QStringView mask)
{
    const QString digits = platform::SomenteNumeros(text);
    return digits.isEmpty() ? digits : platform::punctuate(digits, mask);
}

} // namespace

QString literal(const QString& value)
{
    QString text = value;
    for (QChar& c : text) {
        if (c == u'<')
            c = lessThanMark;
        else if (c == u'|')
            c = barMark;
        else if (c.category() == QChar::Other_Control && c != u'\r' && c != u'\n')
            c = u' ';
    }
    return text;
}

QString literalLines(const QString& value, const QString& lineBreak)
{
    return literal(value).replace(u';', lineBreak);
}

QString withoutLiteralMarks(QString text)
{
    return text.replace(lessThanMark, u'<').replace(barMark, u'|');
}

QString portableTagText(QString text)
{
    // The order matters: the "<" marks get their tags first, so that the second step finds only
    // the bar marks, which become a plain "|".
    return withoutLiteralMarks(text.replace(lessThanMark, "<ignorar_tags><</ignorar_tags>"_L1));
}

QStringList splitLines(const QString& text)
{
    // `split` gives at least one part, so `last` is valid for an empty text too.
    QStringList lines = platform::withLineFeeds(text).split(u'\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString QuebrarLinhas(const QString& texto, int colunas)
{
    if (colunas <= 0)
        return texto;
    QStringList lines;
    for (const QString& line : platform::withLineFeeds(texto).split(u'\n'))
        wrapLine(line, colunas, lines);
    return lines.join(u'\n');
}

QString JustificarColunas(const QString& texto, int largura, QChar separador)
{
    // Cutting the line at its width would cut off the amount at its end, which is what the line is there to tell.
    QStringList parts = (texto.contains(separador) ? texto.trimmed() : texto).split(separador);
    // The joined size counts one character for each separator, which reserves at least one blank
    // between neighbouring parts.
    shortenLabels(parts, parts.join(separador).size() - largura);
    if (parts.size() == 1)
        return parts.first().leftJustified(largura);

    const qsizetype gaps = parts.size() - 1;
    // The blanks that do not divide evenly go to the last gaps. "A|BB|CCC" at 21 has 15 blanks for
    // two gaps: 7, then 8.
    const qsizetype room = std::max(gaps, largura - parts.join(QString()).size());
    QString line = parts.first();
    for (qsizetype gap = 0; gap < gaps; ++gap)
        line += blanks(room / gaps + (gap >= gaps - room % gaps ? 1 : 0)) + parts[gap + 1];
    return line;
}

QString CompletarDireita(const QString& texto, int n)
{
    return texto.leftJustified(std::max(n, 0), u' ', true);
}

QString CompletarEsquerda(const QString& texto, int n)
{
    return texto.rightJustified(std::max(n, 0), u' ', true);
}

QString Centralizar(const QString& texto, int n, QChar caractere)
{
    // An odd blank goes to the right: "abc" in 10 gets 3 before and 4 after. A longer text gets no
    // margin and is cut.
    const QString margin(std::max<qsizetype>(0, (n - texto.size()) / 2), caractere);
    return QString(margin + texto).leftJustified(std::max(n, 0), caractere, true);
}

QString FormatarComTag(QString texto, const QString& trecho, const QString& tag)
{
    // An empty `trecho` would match between all characters, hence the early return.
    return trecho.isEmpty() ? texto : texto.replace(trecho, tag + trecho + QString(tag).replace(u'<', "</"_L1));
}

QString FormatarValorBR(QStringView mascara, Currency valor)
{
    return platform::formatNumber(valor, orDefaultMask(mascara));
}

QString FormatarValorBR(QStringView mascara, double valor)
{
    return platform::formatNumber(valor, orDefaultMask(mascara));
}

QString FormatarValorBR(Currency valor)
{
    return FormatarValorBR({}, valor);
}

QString MascaraDecimais(int decimais)
{
    return decimais > 0 ? u",0."_s + QString(decimais, u'0') : u"0"_s;
}

QString ZerosEsquerda(qint64 numero, int n)
{
    return platform::IntToStrZero(numero, n).right(n);
}

QString DataHoraBR(DateTime valor, QStringView mascara)
{
    return valor.format(mascara);
}

QString FormatarCNPJ(const QString& cnpj)
{
    return punctuated(cnpj, u"99.999.999/9999-99");
}

QString FormatarCPF(const QString& cpf)
{
    return punctuated(cpf, u"999.999.999-99");
}

QString FormatarCEP(int cep)
{
    // Five digits or fewer are a code from before the suffix existed.
    return platform::punctuate(QString::number(cep < 100'000 ? cep * 1000 : cep), u"99999-999");
}

QString FormatarFone(const QString& fone)
{
    static const QRegularExpression nonGeographic(u"^0[3589]00"_s);
    // These numbers can have eleven digits like a mobile number, so they must be told apart before
    // the masks are tried by count.
    if (platform::SomenteNumeros(fone).contains(nonGeographic))
        return inFittingMask(fone, {u"9999 999 9999"_s});
    return inFittingMask(fone, {u"9999-9999"_s, u"99999-9999"_s, u"(99)9999-9999"_s, u"(99)99999-9999"_s});
}

QString FormatarIE(const QString& inscricao, const QString& uf)
{
    static const std::pair<QStringView, QStringView> masksByStates[] = {
        {u"AC", u"99.999.999/999-99"},
        {u"AL AP MA MS PI", u"999999999"},
        {u"AM GO", u"99.999.999-9"},
        {u"BA", u"999999-99 9999999-99"},
        {u"CE PB SE", u"99999999-9"},
        {u"DF", u"99999999999-99"},
        {u"ES", u"999.999.99-9"},
        {u"MG", u"999.999.999/9999"},
        {u"MT", u"9999999999-9"},
        {u"PA", u"99-999999-9"},
        {u"PE", u"9999999-99 99.9.999.9999999-9"},
        {u"PR", u"99999999-99"},
        {u"RJ", u"99.999.99-9"},
        {u"RN", u"99.999.999-9 99.9.999.999-9"},
        {u"RO", u"9999999999999-9"},
        {u"RR", u"99999999-9"},
        {u"RS", u"999/9999999"},
        {u"SC", u"999.999.999"},
        {u"SP", u"999.999.999.999"},
        {u"TO", u"99.999.999-9 99.99.999999-9"},
    };
    // A text such as "ISENTO" has to print as it is; a mask would keep only its digits.
    const bool hasLetters = std::ranges::any_of(inscricao, [](QChar c) { return c.isLetter(); });
    for (const auto& [states, masks] : masksByStates) {
        // Both columns are lists split at blanks. For "BA", 123456789 has nine digits and takes
        // the second mask: "1234567-89".
        if (!hasLetters && states.split(u' ').contains(uf.trimmed().toUpper()))
            return inFittingMask(inscricao, masks.toString().split(u' '));
    }
    return literal(inscricao.trimmed());
}

} // namespace printing
