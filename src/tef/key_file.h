// Every card transaction is held, written and read back as a key file: lines "NNN-NNN = value", one datum a line,
// addressed by an identification and a sequence. Requests, responses and the backups of approved cards share it.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"
#include "tef/error.h"

#include <QStringList>

namespace tef {

/// "003-000", "029-012", "4029-001": the identification has at least three digits, the sequence exactly three.
QString chaveTEF(int identificacao, int sequencia);

/// One line of a key file.
struct TPdvTEFLinha {
    int Identificacao = 0;
    int Sequencia = 0;
    QString Informacao; ///< the text after " = ", untrimmed

    /// A line without " = " has identification 0, sequence 0 and an empty value.
    static TPdvTEFLinha ler(QStringView linha);
    QString chave() const { return chaveTEF(Identificacao, Sequencia); }
};

/// The value types of the format.
namespace valor {

/// 0,05 gives "005" and 1.234,56 "123456"; zero gives an empty value.
QString dinheiro(Currency valor);
/// Every "," and "." is dropped and two decimals are implied: "1.234,56" reads 1.234,56, and "12.5" reads 1,25.
Currency lerDinheiro(QStringView texto);
/// Trimmed; not a number reads 0.
qint64 lerInteiro(QStringView texto);
/// "DDMMYYYY", or "DDMMYY" in the century of `hoje`; an invalid date reads as zero.
DateTime lerData(QStringView texto, QDate hoje);
/// "YYYYMMDDhhmmss"; invalid reads as zero.
DateTime lerCarimboCompleto(QStringView texto);

/// Bytes below 32 and from 128 up become "\xHH", so that a value keeps to one line of printable ASCII.
QString escapar(QByteArrayView bytes);
/// Each "\x" followed by two hexadecimal digits becomes that byte; any other "\x" stays.
QByteArray desescapar(QStringView texto);

} // namespace valor

/// The lines of one key file, kept sorted. Readers look lines up by key, never by order.
class TPdvTEFArquivo {
public:
    /// Writing an empty value removes the datum.
    void escreve(int identificacao, int sequencia, const QString& valor);
    void escreve(const QString& chave, const QString& valor);
    /// An absent datum reads as a single blank.
    QString le(int identificacao, int sequencia) const;

    const QStringList& linhas() const { return linhas_; }
    qsizetype count() const { return linhas_.size(); }

    /// CR LF after every line, synced. An empty list leaves an existing file as it is.
    void gravar(const QString& arquivo) const;
    /// Throws `EPdvTEFArquivo` when the file is missing.
    void ler(const QString& arquivo);
    QString texto() const;

private:
    qsizetype posicao(const QString& chave) const;
    QStringList linhas_;
};

} // namespace tef
