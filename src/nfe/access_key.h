// The 44-digit access key of a fiscal document: building it, checking it and taking it apart.
#pragma once

#include "platform/clock.h"

namespace nfe {

/// As a numeric code, asks for 00000000; 0 asks for a random one.
inline constexpr int codigoZero = -2;

struct AccessKeyFields {
    int cUF = 0;
    DateTime dEmi;
    QString CNPJCPF;
    int serie = 0;
    int nNF = 0;
    int tpEmis = 1;
    int cNF = 0; ///< 0 and -1 draw a code, and anything lower gives zeros. Any other is taken unchecked.
    int mod = 0;
    int siteDigit = -1; ///< When given, it takes the first of the numeric code's eight places.
};

QString GerarChaveAcesso(const AccessKeyFields&, const platform::Random& = platform::systemRandom());

/// A random numeric code that `CodigoNumericoPermitido` accepts.
int GerarCodigoDFe(int nNF, int digits = 8, const platform::Random& = platform::systemRandom());
/// Not the document's number, one repeated digit or an ascending run.
bool CodigoNumericoPermitido(int code, int nNF, int digits = 8);

/// Nothing unless the text has 43 digits.
std::optional<int> CalcularDigitoChave(QStringView text);
bool ValidarChave(QStringView key);
/// The digits in groups of four.
QString FormatarChaveAcesso(QStringView key);

// These skip whatever is not a digit, such as the "NFe" of an Id.
int ExtrairUFChaveAcesso(QStringView key);
QString ExtrairCNPJCPFChaveAcesso(QStringView key);
QString ExtrairModeloChaveAcesso(QStringView key);
/// For a CF-e, the serial number of the SAT device.
int ExtrairSerieChaveAcesso(QStringView key);
int ExtrairTipoEmissaoChaveAcesso(QStringView key);
int ExtrairCodigoChaveAcesso(QStringView key);
int ExtrairDigitoChaveAcesso(QStringView key);

/// What proves, without showing it, that the software's maker knows its security code.
QString CalcularHashCSRT(const QString& CSRT, const QString& key);

} // namespace nfe
