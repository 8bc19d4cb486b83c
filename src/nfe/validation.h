// State codes, and the checks behind the writers' alerts.
#pragma once

#include "platform/date_time.h"

namespace nfe {

inline constexpr int codigoBrasil = 1058;
inline constexpr int municipioExterior = 9999999;

/// The letters of a state by its IBGE code; empty for any other code.
QString CUFToUF(int code);
/// The same, but the national environments 90 and 91 give "DF".
QString CodigoParaUF(int code);
/// 0 for "EX" and for letters that are no state.
int UFParaCodigo(QStringView uf);

/// A state, 90 or 91.
bool ValidarCodigoUF(int code);
/// A state or "EX".
bool ValidarUF(QStringView uf);
bool ValidarMunicipio(int code);
/// 1 for a country of the Central Bank's table, else 0 when the check digit is right and -1 when it is not.
int ValidarCodigoPais(int code);
/// An item of the municipal service list without its dot: 101 for 1.01.
bool ValidarCodigoListaServicos(int code);

bool ValidarCNPJ(QStringView text);
bool ValidarCPF(QStringView text);
bool ValidarCNPJouCPF(QStringView text);
bool ValidarIE(QStringView registration, QStringView uf);
/// A SUFRAMA registration.
bool ValidarISUF(QStringView registration);

bool ValidarAAMM(QStringView text);
/// The model of a paper invoice that a document of that layout version refers to.
bool ValidarModeloRefNF(int model, double version);
bool ValidarNumeroDrawback(QStringView number, DateTime today);
/// An export registration.
bool ValidarNRE(QStringView number, DateTime today);
bool ValidarRECOPI(QStringView number);
bool ValidarNVE(QStringView code);

/// The last `width` digits, with zeros in front.
QString FormatarComZeros(qint64 number, int width);
/// The trimmed street number; when asked to `adjust`, one of one or two digits gets zeros in front up to three.
QString AjustarNumeroEndereco(bool adjust, const QString& number);

} // namespace nfe
