/*
 * Checks codes, registrations and numbers of a document against small tables and check digits, and
 * converts between state codes and letters. The checks return a result and neither throw nor
 * change their input, so the caller decides what a failure means. `CUFToUF` and `UFParaCodigo`
 * search the same table in opposite directions, and the other state checks build on them. Where a
 * check indexes or slices its text, the size and digit tests stand first in the condition, and
 * that order must stay.
 */
#include "nfe/validation.h"

#include "platform/documents.h"
#include "platform/text.h"

#include <span>

namespace nfe {
namespace {

using platform::isDigits;
using platform::modulo11;
using platform::SomenteNumeros;

struct State {
    int code;
    QStringView letters;
};

// The one source for both directions of the lookup, so codes and letters must each be unique.
constexpr State states[] = {
    {12, u"AC"}, {27, u"AL"}, {16, u"AP"}, {13, u"AM"}, {29, u"BA"}, {23, u"CE"}, {53, u"DF"}, {32, u"ES"}, {52, u"GO"},
    {21, u"MA"}, {51, u"MT"}, {50, u"MS"}, {31, u"MG"}, {15, u"PA"}, {25, u"PB"}, {41, u"PR"}, {26, u"PE"}, {22, u"PI"},
    {33, u"RJ"}, {24, u"RN"}, {43, u"RS"}, {11, u"RO"}, {14, u"RR"}, {42, u"SC"}, {35, u"SP"}, {28, u"SE"}, {17, u"TO"},
};

constexpr int countries[] = {
    132,  175,  230,  310,  370,  400,  418,  434,  477,  531,  590,  639,  647,  655,  698,  728,  736,  779,  809,
    817,  833,  850,  876,  884,  906,  930,  973,  981,  990,  1015, 1058, 1082, 1112, 1155, 1198, 1279, 1376, 1414,
    1457, 1490, 1504, 1508, 1511, 1538, 1546, 1589, 1600, 1619, 1635, 1651, 1694, 1732, 1775, 1830, 1872, 1902, 1937,
    1953, 1961, 1988, 1996, 2003, 2291, 2321, 2356, 2399, 2402, 2437, 2445, 2453, 2461, 2470, 2496, 2518, 2534, 2550,
    2593, 2674, 2712, 2755, 2810, 2852, 2895, 2917, 2933, 2976, 3018, 3050, 3093, 3131, 3174, 3212, 3255, 3298, 3310,
    3344, 3379, 3417, 3450, 3514, 3557, 3573, 3595, 3611, 3654, 3697, 3727, 3751, 3794, 3832, 3867, 3913, 3930, 3964,
    3999, 4030, 4111, 4200, 4235, 4260, 4278, 4316, 4340, 4383, 4405, 4421, 4456, 4472, 4499, 4502, 4525, 4553, 4588,
    4618, 4642, 4677, 4723, 4740, 4766, 4774, 4855, 4880, 4885, 4901, 4936, 4944, 4952, 4979, 4985, 4995, 5010, 5053,
    5070, 5088, 5118, 5177, 5215, 5258, 5282, 5312, 5355, 5380, 5428, 5452, 5487, 5517, 5568, 5665, 5738, 5754, 5762,
    5780, 5800, 5860, 5894, 5932, 5991, 6033, 6076, 6114, 6238, 6254, 6289, 6408, 6475, 6602, 6653, 6700, 6750, 6769,
    6777, 6781, 6858, 6874, 6904, 6912, 6955, 6971, 6998, 7005, 7056, 7102, 7153, 7200, 7285, 7315, 7358, 7370, 7412,
    7447, 7480, 7501, 7544, 7560, 7595, 7600, 7641, 7676, 7706, 7722, 7765, 7803, 7820, 7838, 7889, 7919, 7951, 8001,
    8052, 8109, 8150, 8206, 8230, 8249, 8273, 8281, 8311, 8338, 8451, 8478, 8486, 8508, 8583, 8630, 8664, 8702, 8737,
    8885, 8907, 8958, 9903, 9946, 9950, 9970,
};

/// Municipalities whose official codes have a wrong check digit.
constexpr int irregularMunicipalities[] = {2201919, 2202251, 2201988, 2611533, 3117836,
                                           3152131, 4305871, 5203939, 5203962};

/// How many subitems each item of the service list (Lei Complementar 116/2003) has, the vetoed ones included.
constexpr int serviceSubitems[] = {8, 1, 5, 23, 9, 5, 22, 2, 3, 10, 4, 17, 5, 13, 18, 1, 24, 1, 1, 3,
                                   1, 1, 1, 1,  4, 1, 1,  1, 1, 1,  1, 1,  1, 1,  1,  1, 1,  1, 1, 1};
// Written as item times 100 plus subitem, so 714 is 7.14. They lie inside the counts above and
// have to be excluded separately.
constexpr int vetoedServices[] = {301, 714, 715, 1301, 1707};

bool holds(std::span<const int> codes, int code)
{
    return std::ranges::find(codes, code) != codes.end();
}

/// Whether the digit at `position` is the modulo-11 digit of those before it.
bool hasCheckDigit(QStringView digits, int position)
{
    return modulo11(digits.first(position)) == digits[position].digitValue();
}

bool startsWithYearNear(QStringView digits, DateTime today, int tolerance)
{
    // Compares years by their last two digits: in 2024 a tolerance of 2 accepts 22 to 26.
    return std::abs(digits.first(2).toInt() - today.date().year() % 100) <= tolerance;
}

} // namespace

QString CUFToUF(int code)
{
    const auto state = std::ranges::find(states, code, &State::code);
    return state == std::end(states) ? QString() : state->letters.toString();
}

QString CodigoParaUF(int code)
{
    return code == 90 || code == 91 ? u"DF"_s : CUFToUF(code);
}

int UFParaCodigo(QStringView uf)
{
    // The match is exact, so lower-case letters or surrounding blanks give 0.
    const auto state = std::ranges::find(states, uf, &State::letters);
    return state == std::end(states) ? 0 : state->code;
}

bool ValidarCodigoUF(int code)
{
    return !CodigoParaUF(code).isEmpty();
}

bool ValidarUF(QStringView uf)
{
    // "EX" needs its own test because `UFParaCodigo` gives 0 for it as for unknown letters.
    return UFParaCodigo(uf) != 0 || uf == u"EX";
}

bool ValidarMunicipio(int code)
{
    // Has to come before the state check, which would refuse its leading 99.
    if (code == municipioExterior)
        return true;
    for (const int irregular : irregularMunicipalities) {
        // Compares without the last digit, so that for these municipalities the listed code is the
        // only one accepted, even against a code whose check digit would be right.
        if (code / 10 == irregular / 10)
            return code == irregular;
    }
    // The first two digits are the state and the next four the municipality's number, which can't
    // be 0000.
    if (!ValidarCodigoUF(code / 100'000) || code / 10 % 10'000 == 0)
        return false;
    int sum = 0;
    // The weights alternate 2, 1, 2 from the right, and the digits of each product are added. For
    // 3550308 the body 355030 gives 0 + 3 + 0 + 5 + 1 + 3 = 12, and 12 plus the check digit 8 is a
    // multiple of 10.
    for (int rest = code / 10, weight = 2; rest > 0; rest /= 10, weight = 3 - weight) {
        const int product = rest % 10 * weight;
        sum += product / 10 + product % 10;
    }
    return (sum + code % 10) % 10 == 0;
}

int ValidarCodigoPais(int code)
{
    if (holds(countries, code))
        return 1;
    // A negative code is refused before formatting, since its sign is no digit.
    return code >= 0 && hasCheckDigit(FormatarComZeros(code, 4), 3) ? 0 : -1;
}

bool ValidarCodigoListaServicos(int code)
{
    const int item = code / 100;
    const int subitem = code % 100;
    // The item's range is tested before it serves as an index. 722 passes, as item 7 has 22
    // subitems; 723 is beyond them and 714 is vetoed.
    return item >= 1 && item <= std::ssize(serviceSubitems) && subitem >= 1 && subitem <= serviceSubitems[item - 1] &&
           !holds(vetoedServices, code);
}

bool ValidarCNPJ(QStringView text)
{
    return platform::isValidCnpj(SomenteNumeros(text));
}

bool ValidarCPF(QStringView text)
{
    return platform::isValidCpf(SomenteNumeros(text));
}

bool ValidarCNPJouCPF(QStringView text)
{
    return ValidarCNPJ(text) || ValidarCPF(text);
}

bool ValidarIE(QStringView registration, QStringView uf)
{
    // The text goes on as it is, without the `SomenteNumeros` that the CNPJ and CPF checks apply.
    return platform::isValidStateRegistration(registration, uf);
}

bool ValidarISUF(QStringView registration)
{
    return registration.size() > 8 && isDigits(registration.first(9)) && hasCheckDigit(registration, 8);
}

bool ValidarAAMM(QStringView text)
{
    return text.size() == 4 && isDigits(text) && text.last(2).toInt() >= 1 && text.last(2).toInt() <= 12;
}

bool ValidarModeloRefNF(int model, double version)
{
    return model == 1 || (model == 2 && version >= 4);
}

bool ValidarNumeroDrawback(QStringView number, DateTime today)
{
    QString digits = SomenteNumeros(number);
    // Eleven digits start with a four-digit year; dropping its first two leaves the nine-digit
    // form, so 20240012345 is checked as 240012345.
    if (digits.size() == 11)
        digits.remove(0, 2);
    return digits.size() == 9 && startsWithYearNear(digits, today, 2) && hasCheckDigit(digits, 8);
}

bool ValidarNRE(QStringView number, DateTime today)
{
    // Both stand for no number and pass without the tests below.
    if (number.isEmpty() || number == u"000000000000")
        return true;
    return number.size() == 12 && isDigits(number) && startsWithYearNear(number, today, 1) &&
           number.last(3).toInt() > 0;
}

bool ValidarRECOPI(QStringView number)
{
    // Unlike the usual modulo 11, the weights start at 1 and never start over.
    const auto checks = [number](int position) {
        int sum = 0;
        for (int i = 0; i < position; ++i)
            sum += number[i].digitValue() * (position - i);
        // Remainders 0 and 1 would give 11 and 10, which are no single digit, so they count as 0.
        // A sum of 25 leaves 3 and asks for the digit 8.
        return number[position].digitValue() == (sum % 11 < 2 ? 0 : 11 - sum % 11);
    };
    // The second check digit also covers the first, at position 18.
    return number.size() == 20 && isDigits(number) && checks(18) && checks(19);
}

bool ValidarNVE(QStringView code)
{
    return code.size() == 6 && code[0].isLetter() && code[1].isLetter() && isDigits(code.sliced(2));
}

QString FormatarComZeros(qint64 number, int width)
{
    // `right` cuts a number that is too wide: 12345 at width 4 becomes "2345".
    return platform::IntToStrZero(number, width).right(width);
}

QString AjustarNumeroEndereco(bool adjust, const QString& number)
{
    const QString trimmed = number.trimmed();
    // "7" becomes "007", while "12A" is only trimmed.
    return adjust && isDigits(trimmed) ? trimmed.rightJustified(3, u'0') : trimmed;
}

} // namespace nfe
