/*
 * Tests, pads, joins, converts and cleans short texts. The functions keep no state and most return
 * a new text; `append` is the one that changes its argument. Digits are judged by `isDigit`, which
 * takes only ASCII, while conversions to a number go through `parseInteger`, so its rules hold for
 * `toInteger` and `NormalizaCodigoNumerico` too.
 */
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace platform {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QChar withoutAccent(QChar c)
{
    // These letters have no canonical decomposition to a plain letter, so they are paired by
    // position: the two strings must stay equally long and in the same order.
    constexpr QStringView undecomposable = u"ªºÆæÐØøĐđŁł", plain = u"aoAaDOoDdLl";
    if (const auto position = undecomposable.indexOf(c); position >= 0)
        return plain[position];
    QChar base = c;
    // One step may leave an accent in place: "ế" gives "ê" first and "e" on the second pass.
    while (base.decompositionTag() == QChar::Canonical)
        base = base.decomposition().front();
    // Only an ASCII letter replaces the character. An accented Greek letter also loses its accent
    // in the loop, but its base is not ASCII, so the original comes back.
    return base.unicode() < 0x80 && base.isLetter() ? base : c;
}

} // namespace

bool isBlank(QStringView text)
{
    return text.trimmed().isEmpty();
}

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool equalsIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString orIfBlank(const QString& text, const QString& fallback)
{
    return isBlank(text) ? fallback : text;
}

QString labelled(const QString& label, const QString& value)
{
    return isBlank(value) ? QString() : label + value;
}

void append(QString& text, std::initializer_list<QStringView> pieces)
{
    qsizetype added = 0;
    for (const QStringView piece : pieces)
        added += piece.size();
    // Resizing may move the text to new memory, so no piece may be a view into `text` itself.
    text.resize(text.size() + added);
    QChar* next = text.end() - added;
    for (const QStringView piece : pieces) {
        // An empty view may have no data at all, which memcpy must not be given.
        if (piece.isEmpty())
            continue;
        std::memcpy(static_cast<void*>(next), piece.data(), piece.size() * sizeof(QChar));
        next += piece.size();
    }
}

QString joined(std::initializer_list<QStringView> pieces)
{
    QString text;
    append(text, pieces);
    return text;
}

QString withLineFeeds(QString text)
{
    // The pairs go first. If single carriage returns were replaced before them, "\r\n" would turn
    // into two line feeds.
    return text.replace("\r\n"_L1, "\n"_L1).replace(u'\r', u'\n');
}

std::optional<qint64> parseInteger(QStringView text)
{
    bool ok = false;
    // A number outside the 64-bit range also clears `ok`, so it gives nothing rather than a cut
    // value.
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

qint64 toInteger(QStringView text)
{
    const auto value = parseInteger(text);
    if (!value)
        throw ConversionError(u"'%1' não é um número inteiro válido."_s.arg(text));
    return *value;
}

QString SomenteNumeros(QStringView text)
{
    QString digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    return digits;
}

QString IntToStrZero(qint64 value, int width)
{
    // Written for each of a document's thousands of elements, so without the general number formatting.
    std::array<char, 24> digits;
    // The longest 64-bit number has 20 characters with its sign, so the buffer is large enough and
    // the result needs no error check.
    const char* end = std::to_chars(digits.begin(), digits.end(), value).ptr;
    // For 123 and width 6 this is 6 - 3 = 3 zeros. A number wider than `width` gives 0 here
    // instead of a negative count.
    const qsizetype zeros = std::max<qsizetype>(width - (end - digits.data()), 0);
    QString text(zeros + (end - digits.data()), Qt::Uninitialized);
    std::transform(std::as_const(digits).data(), end, std::fill_n(text.data(), zeros, u'0'),
                   [](char c) { return QChar(char16_t(c)); });
    return text;
}

QString PreencheZerosEsquerda(const QString& text, int width)
{
    return isBlank(text) || text.size() >= width ? text : text.trimmed().rightJustified(width, u'0');
}

QString PreencheEspacosEsquerda(const QString& text, int width)
{
    return text.trimmed().rightJustified(width);
}

QString PreencheEspacosDireita(const QString& text, int width)
{
    return text.trimmed().leftJustified(width);
}

QString RemoveCaracteresEspeciais(const QString& text)
{
    constexpr QStringView punctuation = uR"(!"#$%&'()*+,-/:;<=>?@[\]^_`{}~¨´)";
    QString result = QString(text).replace(u'€', u'C').remove(u'¦').remove(u'°').trimmed();
    return result.removeIf([&](QChar c) { return punctuation.contains(c); });
}

QString NormalizaCodigoNumerico(const QString& text)
{
    // Signs go with the punctuation, so the result is never negative: "000-123" becomes "000123"
    // and then "123". A dot is kept by the cleaning and makes the conversion throw.
    return QString::number(toInteger(RemoveCaracteresEspeciais(text)));
}

QString removeAccents(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 0x80)
            result[i] = withoutAccent(text[i]);
    }
    return result;
}

} // namespace platform
