// Brazilian registration numbers and product codes: their check digits and their punctuation.
#pragma once

#include "platform/error.h"

namespace platform {

/// The modulo-11 check digit with weights 2, 3, … `maxWeight`, 2, … from the right; remainders 0 and 1 give 0.
int modulo11(QStringView digits, int maxWeight = 9);

/// Exactly 11 digits, not all the same, with the right check digits.
bool isValidCpf(QStringView digits);
/// Exactly 14 digits with the right check digits. Fourteen zeros pass.
bool isValidCnpj(QStringView digits);
/// A CPF or a CNPJ by the count of its digits, punctuated or not. One repeated digit is refused.
bool ValidaCPFCNPJ(QStringView text);

/// The check digit that follows `digits` in a GTIN.
int gtinCheckDigit(QStringView digits);
/// Why the text is not a GTIN-8, 12, 13 or 14; empty when it is one.
QString gtinError(QStringView code);

/// One of the 27 states, or "EX", in upper case; surrounding blanks are ignored.
bool ValidaUF(QStringView uf);
/// A state registration (inscrição estadual), punctuated or not, by its state's rule. "ISENTO" passes.
bool isValidStateRegistration(QStringView registration, QStringView uf);

/// The digits as "99.999.999/9999-99" when there are 14, else as "999.999.999-99"; empty without digits.
QString formatCpfCnpj(QStringView text);
/// Puts `digits` in the places marked "9" in the mask, with zeros in front when they are too few. More digits than
/// places come back unchanged.
QString punctuate(const QString& digits, QStringView mask);

} // namespace platform
