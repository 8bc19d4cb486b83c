// Small text routines. The value comes first and the width second; widths count characters.
#pragma once

#include "platform/error.h"

#include <initializer_list>
#include <optional>

namespace platform {

/// Empty, or only white space.
bool isBlank(QStringView text);
/// Not empty and only "0" to "9".
bool isDigits(QStringView text);
bool equalsIgnoringCase(QStringView a, QStringView b);
/// `text` unless it is blank, else `fallback`.
QString orIfBlank(const QString& text, const QString& fallback);
/// The value behind its label, or nothing for a blank value.
QString labelled(const QString& label, const QString& value);
/// Every line break, of whichever kind, as one line feed.
QString withLineFeeds(QString text);
/// Grows the text once for all the pieces: appending each short piece by itself costs several times as much, and a
/// long text joined by `+` is copied once for each.
void append(QString& text, std::initializer_list<QStringView> pieces);
QString joined(std::initializer_list<QStringView> pieces);

/// A whole decimal number with an optional sign and surrounding blanks.
std::optional<qint64> parseInteger(QStringView text);
/// As `parseInteger`, but throws `ConversionError`.
qint64 toInteger(QStringView text);

/// The digits of the text, in order.
QString SomenteNumeros(QStringView text);
/// "000123". A wider number comes back whole.
QString IntToStrZero(qint64 value, int width);
/// The trimmed text with zeros on the left. A blank text, or one already as wide, comes back unchanged.
QString PreencheZerosEsquerda(const QString& text, int width);
/// The trimmed text aligned right. A wider text comes back whole.
QString PreencheEspacosEsquerda(const QString& text, int width);
/// The trimmed text aligned left. A wider text comes back whole.
QString PreencheEspacosDireita(const QString& text, int width);
/// Trims and drops punctuation; letters, digits, blanks, "." and "|" stay, and "€" becomes "C".
QString RemoveCaracteresEspeciais(const QString& text);
/// A numeric code without punctuation or leading zeros. Throws `ConversionError` when it is not a number.
QString NormalizaCodigoNumerico(const QString& text);

/// "Ação" gives "Acao". Each character gives exactly one; those that are not accented letters stay.
QString removeAccents(const QString& text);

} // namespace platform
