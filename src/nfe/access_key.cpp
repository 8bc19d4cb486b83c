#include "nfe/access_key.h"

#include "nfe/validation.h"
#include "platform/documents.h"
#include "platform/encoding.h"
#include "platform/text.h"

namespace nfe {
namespace {

using platform::SomenteNumeros;

constexpr int keyLength = 44;
constexpr int modelCFe = 59;

QString keyField(QStringView text, int width)
{
    return SomenteNumeros(text).rightJustified(width, u'0', true);
}

QString keyField(int number, int width)
{
    return keyField(QString::number(number), width);
}

/// Counted from 1, both ends included, as the layout does.
QString positions(QStringView key, int first, int last)
{
    return SomenteNumeros(key).mid(first - 1, last - first + 1);
}

int modelOf(QStringView key)
{
    return ExtrairModeloChaveAcesso(key).toInt();
}

bool isIssuedByPerson(QStringView key)
{
    constexpr int specialRegime = 3;
    const int series = ExtrairSerieChaveAcesso(key);
    const bool isSpecialRegime = ExtrairTipoEmissaoChaveAcesso(key) == specialRegime;
    switch (modelOf(key)) {
    case 55:
    case 65:
        return isSpecialRegime ? positions(key, 30, 30) == u"2" : series >= 910 && series <= 969;
    case 57:
        return isSpecialRegime;
    case 58:
        return series >= 920 && series <= 969;
    default:
        return false;
    }
}

} // namespace

QString GerarChaveAcesso(const AccessKeyFields& fields, const platform::Random& random)
{
    const bool drawsCode = fields.cNF == 0 || fields.cNF == -1;
    const int code = drawsCode ? GerarCodigoDFe(fields.nNF, 8, random) : std::max(fields.cNF, 0);
    const QString key =
        keyField(fields.cUF, 2) + fields.dEmi.format(u"yymm") + keyField(fields.CNPJCPF, 14) + keyField(fields.mod, 2) +
        keyField(fields.serie, 3) + keyField(fields.nNF, 9) + keyField(fields.tpEmis, 1) +
        (fields.siteDigit == -1 ? keyField(code, 8) : keyField(fields.siteDigit, 1) + keyField(code, 7));
    return key + QString::number(platform::modulo11(key));
}

int GerarCodigoDFe(int nNF, int digits, const platform::Random& random)
{
    const int limit = QString(digits, u'9').toInt();
    int code = 0;
    do {
        code = random.below(limit);
    } while (!CodigoNumericoPermitido(code, nNF, digits));
    return code;
}

bool CodigoNumericoPermitido(int code, int nNF, int digits)
{
    const QString text = platform::IntToStrZero(code, digits);
    const bool isRepeated = text.count(text.front()) == text.size();
    const bool isRun = u"01234567890123456789"_s.contains(text);
    return code != nNF && !isRepeated && !isRun;
}

std::optional<int> CalcularDigitoChave(QStringView text)
{
    const QString digits = SomenteNumeros(text);
    if (digits.size() != keyLength - 1)
        return {};
    return platform::modulo11(digits);
}

bool ValidarChave(QStringView key)
{
    const QString digits = SomenteNumeros(key);
    return digits.size() == keyLength && CalcularDigitoChave(digits.chopped(1)) == ExtrairDigitoChaveAcesso(digits) &&
           ValidarCodigoUF(ExtrairUFChaveAcesso(digits)) && ValidarAAMM(positions(digits, 3, 6)) &&
           ValidarCNPJouCPF(ExtrairCNPJCPFChaveAcesso(digits));
}

QString FormatarChaveAcesso(QStringView key)
{
    const QString digits = SomenteNumeros(key);
    QStringList groups;
    for (qsizetype at = 0; at < digits.size(); at += 4)
        groups += digits.mid(at, 4);
    return groups.join(u' ');
}

int ExtrairUFChaveAcesso(QStringView key)
{
    return positions(key, 1, 2).toInt();
}

QString ExtrairCNPJCPFChaveAcesso(QStringView key)
{
    return positions(key, isIssuedByPerson(key) ? 10 : 7, 20);
}

QString ExtrairModeloChaveAcesso(QStringView key)
{
    return positions(key, 21, 22);
}

int ExtrairSerieChaveAcesso(QStringView key)
{
    return positions(key, 23, modelOf(key) == modelCFe ? 31 : 25).toInt();
}

int ExtrairTipoEmissaoChaveAcesso(QStringView key)
{
    return modelOf(key) == modelCFe ? 0 : positions(key, 35, 35).toInt();
}

int ExtrairCodigoChaveAcesso(QStringView key)
{
    const int model = modelOf(key);
    return positions(key, model == modelCFe ? 38 : model == 66 ? 37 : 36, 43).toInt();
}

int ExtrairDigitoChaveAcesso(QStringView key)
{
    return SomenteNumeros(key).right(1).toInt();
}

QString CalcularHashCSRT(const QString& CSRT, const QString& key)
{
    return platform::toBase64(platform::sha1((CSRT + key).toUtf8()));
}

} // namespace nfe
