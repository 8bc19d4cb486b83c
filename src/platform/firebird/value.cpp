/*
 * Converts what the database returns, or what goes into it, between the alternatives of Value.
 * asText is the common ground: asCurrency parses its result for texts and bytes, asBytes encodes
 * it, and asInteger leaves whatever is neither integer nor text to asCurrency. A DateTime has no
 * textual form here, so each path that reaches asText with one throws ConversionError.
 */
#include "platform/firebird/value.h"

#include "platform/encoding.h"
#include "platform/number_format.h"
#include "platform/text.h"

namespace platform::firebird {
namespace {

ConversionError notA(QStringView type)
{
    return ConversionError(u"O valor lido do banco de dados não é %1."_s.arg(type));
}

} // namespace

qint64 asInteger(const Value& value)
{
    if (const auto* integer = std::get_if<qint64>(&value))
        return *integer;
    if (const auto* text = std::get_if<QString>(&value))
        return isBlank(*text) ? 0 : toInteger(*text);
    // Null arrives here too and gives 0, as asCurrency returns an empty amount for it.
    return asCurrency(value).units();
}

Currency asCurrency(const Value& value)
{
    if (const auto* amount = std::get_if<Currency>(&value))
        return *amount;
    if (isNull(value))
        return {};
    if (const auto* integer = std::get_if<qint64>(&value))
        return Currency(*integer);
    if (const auto* real = std::get_if<double>(&value))
        return Currency::fromDouble(*real);
    // Blank text counts as 0, while text that is no plain number falls through to the throw.
    if (const auto amount = Currency::parsePlain(orIfBlank(asText(value), u"0"_s)))
        return *amount;
    throw notA(u"um número");
}

QString asText(const Value& value)
{
    struct {
        QString operator()(Null) const { return {}; }
        QString operator()(qint64 integer) const { return QString::number(integer); }
        QString operator()(Currency amount) const { return ValorComPonto(amount); }
        // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3.
        QString operator()(double real) const { return QString::number(real, 'g', 15); }
        QString operator()(const QString& text) const { return text; }
        QString operator()(const QByteArray& bytes) const { return decodeUtf8Or1252(bytes); }
        QString operator()(DateTime) const { throw notA(u"um texto ou número"); }
    } const toText;
    return std::visit(toText, value);
}

QByteArray asBytes(const Value& value)
{
    const auto* bytes = std::get_if<QByteArray>(&value);
    return bytes ? *bytes : encode(asText(value), CodePage::Windows1252);
}

DateTime asDateTime(const Value& value)
{
    if (const auto* moment = std::get_if<DateTime>(&value))
        return *moment;
    if (isNull(value))
        return {};
    throw notA(u"uma data");
}

} // namespace platform::firebird
