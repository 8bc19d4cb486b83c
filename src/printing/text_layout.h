// Laying text out in the fixed columns of a receipt. Widths count characters, those of tags included.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"

namespace printing {

/// A data value made safe for tag text: it prints as it reads and cannot command the printer. Control characters
/// other than CR and LF become blanks; "<" and "|" become private marks that the printer turns back. The length
/// stays the same, so apply it before measuring. Every value that comes from a document, a table or the operator
/// goes through here.
QString literal(const QString& value);
/// `literal`, with each ";" as the given line break.
QString literalLines(const QString& value, const QString& lineBreak = u"\n"_s);
/// The text with the marks of `literal` as the characters they stand for.
QString withoutLiteralMarks(QString text);
/// Tag text that prints the same without those marks, for a file in a single-byte code page.
QString portableTagText(QString text);

/// The lines of a text with any kind of line break. An empty text has none, and a final break starts none.
QStringList splitLines(const QString& text);

/// Word wrap, with LF between the lines. A word longer than a line is cut, but never inside a tag.
QString QuebrarLinhas(const QString& texto, int colunas);
/// Spreads the parts between separators over the width. A text that is too long gives up spare blanks and then
/// letters of its labels; amounts, tags and the last part stay whole.
QString JustificarColunas(const QString& texto, int largura, QChar separador = u'|');
/// Blanks on the right up to `n`; a longer text is cut.
QString CompletarDireita(const QString& texto, int n);
/// Blanks on the left up to `n`; a longer text is cut.
QString CompletarEsquerda(const QString& texto, int n);
QString Centralizar(const QString& texto, int n, QChar caractere = u' ');
/// Puts every occurrence of `trecho` between `tag`, such as "<n>", and its closing tag.
QString FormatarComTag(QString texto, const QString& trecho, const QString& tag);

/// By a mask of `platform::formatNumber`; an empty one is ",0.00".
QString FormatarValorBR(QStringView mascara, Currency valor);
QString FormatarValorBR(QStringView mascara, double valor);
QString FormatarValorBR(Currency valor);
/// ",0.000" for 3; "0" for none.
QString MascaraDecimais(int decimais);
/// The last `n` digits, with leading zeros.
QString ZerosEsquerda(qint64 numero, int n);
QString DataHoraBR(DateTime valor, QStringView mascara = u"DD/MM/YYYY hh:nn:ss");

// These print only digits and punctuation, or go through `literal`. `platform::formatCpfCnpj` picks by length.
QString FormatarCNPJ(const QString& cnpj);
QString FormatarCPF(const QString& cpf);
QString FormatarCEP(int cep);
/// "(11)3456-7890", "(11)93456-7890", "3456-7890" or "0800 123 4567".
QString FormatarFone(const QString& fone);
/// Punctuated as the state does it, when it has that state's number of digits.
QString FormatarIE(const QString& inscricao, const QString& uf);

} // namespace printing
