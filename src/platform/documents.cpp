#include "platform/documents.h"

#include "platform/text.h"

#include <algorithm>
#include <initializer_list>

namespace platform {
namespace {

/// Σ digit × weight, with weights `minWeight` … `maxWeight` over and over from the right, starting at 2.
int cyclicSum(QStringView digits, int maxWeight, int minWeight = 2)
{
    int sum = 0;
    int weight = 2;
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        sum += digit->digitValue() * weight;
        weight = weight == maxWeight ? minWeight : weight + 1;
    }
    return sum;
}

/// Σ digit × weight over the first digits, from the left.
int weightedSum(QStringView digits, std::initializer_list<int> weights)
{
    int sum = 0;
    for (qsizetype position = 0; const int weight : weights)
        sum += digits[position++].digitValue() * weight;
    return sum;
}

int lastDigit(QStringView digits)
{
    return digits.back().digitValue();
}

/// Whether the last `count` digits are each the modulo-11 check digit of all before them.
bool endsInCheckDigits(QStringView digits, int count, int maxWeight = 9)
{
    for (; count > 0; --count, digits.chop(1)) {
        if (lastDigit(digits) != modulo11(digits.chopped(1), maxWeight))
            return false;
    }
    return true;
}

bool isOneRepeatedDigit(QStringView digits)
{
    return digits.count(digits.front()) == digits.size();
}

// The states whose rule is not plain modulo 11. Each gets digits of a length that the table allows.

bool amapa(QStringView ie)
{
    const int number = ie.chopped(1).toInt();
    const bool secondRange = number >= 3'017'001 && number <= 3'019'022;
    const int extra = number <= 3'017'000 ? 5 : secondRange ? 9 : 0;
    const int digit = 11 - (cyclicSum(ie.chopped(1), 9) + extra) % 11;
    return lastDigit(ie) == (digit == 10 ? 0 : digit == 11 ? int(secondRange) : digit);
}

bool bahia(QStringView ie)
{
    const bool byEleven = QStringView(u"679").contains(ie[ie.size() - 8]);
    const auto checkDigit = [&](QStringView digits) {
        return byEleven ? modulo11(digits) : (10 - cyclicSum(digits, 9) % 10) % 10;
    };
    // The last digit is worked out first, and then takes part in the one before it.
    const QString base = ie.chopped(2).toString();
    return lastDigit(ie) == checkDigit(base) && lastDigit(ie.chopped(1)) == checkDigit(base + ie.back());
}

bool goias(QStringView ie)
{
    const int number = ie.chopped(1).toInt();
    if (number == 11'094'402)
        return lastDigit(ie) <= 1;
    if (number >= 10'103'105 && number <= 10'119'997 && cyclicSum(ie.chopped(1), 9) % 11 == 1)
        return lastDigit(ie) == 1;
    return endsInCheckDigits(ie, 1);
}

bool minasGerais(QStringView ie)
{
    const QString padded = ie.left(11).toString().insert(3, u'0');
    int sum = 0;
    for (int weight = 1; const QChar digit : padded) {
        const int product = digit.digitValue() * weight;
        sum += product / 10 + product % 10;
        weight = 3 - weight;
    }
    return ie[11].digitValue() == (10 - sum % 10) % 10 && endsInCheckDigits(ie, 1, 11);
}

bool pernambuco(QStringView ie)
{
    return ie.size() == 9 ? endsInCheckDigits(ie, 2) : lastDigit(ie) == (11 - cyclicSum(ie.chopped(1), 9, 1) % 11) % 10;
}

bool rondonia(QStringView ie)
{
    const QStringView counted = ie.size() == 9 ? ie.mid(3, 5) : ie.chopped(1);
    return lastDigit(ie) == (11 - cyclicSum(counted, 9) % 11) % 10;
}

bool roraima(QStringView ie)
{
    return lastDigit(ie) == weightedSum(ie, {1, 2, 3, 4, 5, 6, 7, 8}) % 9;
}

bool saoPauloFarmer(QStringView ie)
{
    return ie[8].digitValue() == weightedSum(ie, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10;
}

bool saoPaulo(QStringView ie)
{
    return saoPauloFarmer(ie) && lastDigit(ie) == cyclicSum(ie.chopped(1), 10) % 11 % 10;
}

bool tocantins(QStringView ie)
{
    // The older form has the kind of business in its third and fourth digits, outside the sum.
    return endsInCheckDigits(ie.size() == 11 ? ie.toString().remove(2, 2) : ie.toString(), 1);
}

template <int count, int maxWeight = 9>
bool plain(QStringView ie)
{
    return endsInCheckDigits(ie, count, maxWeight);
}

struct StateRule {
    QStringView uf;
    int length, otherLength;
    QStringView prefix;
    bool (*check)(QStringView);
};

constexpr StateRule stateRules[] = {
    {u"AC", 13, 13, u"01", plain<2>}, {u"AL", 9, 9, u"24", plain<1>},      {u"AM", 9, 9, u"", plain<1>},
    {u"AP", 9, 9, u"03", amapa},      {u"BA", 9, 8, u"", bahia},           {u"CE", 9, 9, u"", plain<1>},
    {u"DF", 13, 13, u"0", plain<2>},  {u"ES", 9, 9, u"", plain<1>},        {u"GO", 9, 9, u"", goias},
    {u"MA", 9, 9, u"12", plain<1>},   {u"MG", 13, 13, u"", minasGerais},   {u"MS", 9, 9, u"", plain<1>},
    {u"MT", 11, 9, u"", plain<1>},    {u"PA", 9, 9, u"", plain<1>},        {u"PB", 9, 9, u"", plain<1>},
    {u"PE", 9, 14, u"", pernambuco},  {u"PI", 9, 9, u"", plain<1>},        {u"PR", 10, 10, u"", plain<2, 7>},
    {u"RJ", 8, 8, u"", plain<1, 7>},  {u"RN", 9, 10, u"20", plain<1, 10>}, {u"RO", 14, 9, u"", rondonia},
    {u"RR", 9, 9, u"24", roraima},    {u"RS", 10, 10, u"", plain<1>},      {u"SC", 9, 9, u"", plain<1>},
    {u"SE", 9, 9, u"", plain<1>},     {u"SP", 12, 12, u"", saoPaulo},      {u"TO", 9, 11, u"", tocantins},
};

const StateRule* ruleOf(QStringView uf)
{
    const auto rule = std::ranges::find(stateRules, uf.trimmed(), &StateRule::uf);
    return rule == std::end(stateRules) ? nullptr : rule;
}

} // namespace

int modulo11(QStringView digits, int maxWeight)
{
    const int remainder = cyclicSum(digits, maxWeight) % 11;
    return remainder < 2 ? 0 : 11 - remainder;
}

bool isValidCpf(QStringView digits)
{
    return digits.size() == 11 && isDigits(digits) && !isOneRepeatedDigit(digits) && endsInCheckDigits(digits, 2, 11);
}

bool isValidCnpj(QStringView digits)
{
    return digits.size() == 14 && isDigits(digits) && endsInCheckDigits(digits, 2);
}

bool ValidaCPFCNPJ(QStringView text)
{
    const QString digits = SomenteNumeros(text);
    return isValidCpf(digits) || (isValidCnpj(digits) && !isOneRepeatedDigit(digits));
}

int gtinCheckDigit(QStringView digits)
{
    int sum = 0;
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * ((digits.size() - i) % 2 == 1 ? 3 : 1);
    return (10 - sum % 10) % 10;
}

QString gtinError(QStringView code)
{
    if (!isDigits(code))
        return u"Código GTIN inválido: deve conter somente números."_s;
    if (code.size() != 8 && (code.size() < 12 || code.size() > 14))
        return u"Código GTIN inválido: deve ter 8, 12, 13 ou 14 dígitos."_s;
    if (lastDigit(code) != gtinCheckDigit(code.chopped(1)))
        return u"Código GTIN inválido: o dígito verificador não confere."_s;
    return {};
}

bool ValidaUF(QStringView uf)
{
    return ruleOf(uf) || uf.trimmed() == u"EX";
}

bool isValidStateRegistration(QStringView registration, QStringView uf)
{
    const QString text = registration.toString().toUpper().removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    if (text == u"ISENTO")
        return true;
    const StateRule* rule = ruleOf(uf);
    const bool farmer = rule && rule->check == saoPaulo && text.startsWith(u'P');
    const QStringView digits = QStringView(text).mid(farmer ? 1 : 0);
    return rule && isDigits(digits) && (digits.size() == rule->length || digits.size() == rule->otherLength) &&
           digits.startsWith(rule->prefix) && (farmer ? saoPauloFarmer : rule->check)(digits);
}

QString formatCpfCnpj(QStringView text)
{
    const QString digits = SomenteNumeros(text);
    if (digits.isEmpty())
        return {};
    return punctuate(digits, digits.size() == 14 ? QStringView(u"99.999.999/9999-99") : u"999.999.999-99");
}

QString punctuate(const QString& digits, QStringView mask)
{
    const auto places = mask.count(u'9');
    if (digits.size() > places)
        return digits;
    const QString padded = digits.rightJustified(places, u'0');
    QString text = mask.toString();
    for (qsizetype next = 0; QChar & c : text) {
        if (c == u'9')
            c = padded[next++];
    }
    return text;
}

} // namespace platform
