// The one reader of the exchange's files: the "NNN-NNN = value" lines of a manager's answer read into a typed
// answer, its status file, and the lines of our own records; with the writer of those lines and the file helpers
// that the exchange, its vouchers and its records share.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tef::dialup {

/// A manager's answer, read once. Every text is trimmed; a missing key is empty.
struct Resposta {
    QString primeira; ///< the first line, trimmed, which names the operation
    QString operacao; ///< 000
    /// 001, only when it is the second line, as the managers place it.
    std::optional<QString> identificacao;
    QString documento, valor, moeda, status, rede, tipo, tipoFinanciamento, nsu, autorizacao, parcelas, data, hora,
        controle;
    QString contagem;                                      ///< 028 as written: the managers compare it as text
    int linhasComprovante = 0;                             ///< 028 as a number
    QStringList comprovante;                               ///< the 029 lines, their quotes off
    QString textoOperador;                                 ///< 030
    QString cmc7, tipoPessoa, documentoPessoa, dataCheque; ///< 005 to 008
    QString banco, agencia, digitoAgencia, conta, digitoConta, numeroCheque, digitoCheque; ///< 033 to 039
    QString administradora;                                                                ///< 040
    QString valorOriginal, troco, desconto;                                                ///< 707 to 709
    bool vazia = true;

    /// Whether it answers `operacao` (first line) and, when it names one, the request `identificacao`.
    bool responde(const QString& operacaoPedido) const;
    bool confere(qint64 identificacaoPedido) const
    {
        return !identificacao || *identificacao == QString::number(identificacaoPedido);
    }
    /// Status "0" or "P1": something was approved that must be confirmed or undone.
    bool aprova() const;
    /// Approved with the voucher count "0", or refused: nothing is left to confirm.
    bool nadaAConfirmar() const;
    /// A card's approval that names no NSU, which nothing could confirm or cancel later.
    bool semNsu(const QString& operacaoPedido) const;
    /// A cheque consultation answered without voucher lines: status "0" with type 72 or 70, or 71 on TEF_DIAL.
    bool consulta(bool tefDial) const;
};

/// Reads the lines of an answer by the exchange's rules.
Resposta leResposta(const QStringList& linhas);

/// A status file: its first line as written, trimmed, and the identification of its second, when that is one.
struct Status {
    QString primeira;
    std::optional<QString> identificacao;
    bool vazio = true;

    /// Whether it takes the request `operacao` of `identificacaoPedido`.
    bool confirma(const QString& operacao, qint64 identificacaoPedido) const;
};
Status leStatus(const QStringList& linhas);

/// The value of each key of a file of ours, by its first seven characters.
QString valorDe(const QStringList& linhas, QStringView chave);

/// The lines of an exchange file's bytes, in the single-byte code page, ended by CR LF or LF alone.
QStringList linhasDe(const QByteArray& bytes);
/// The lines of a mapped file; `platform::Error` when it cannot be read.
QStringList leLinhas(const QString& mapeado);
/// Lines as the managers read them: CR LF after each, in the single-byte code page.
QByteArray textoArquivo(const QStringList& linhas);

bool existe(const QString& mapeado);
/// Removes, in a mapped folder, every file whose name matches `padrao` in any case.
void apagaPadrao(const QString& pasta, const QString& padrao);
/// Letters and digits only, so that an NSU never leaves its folder when it names a file.
QString nomeSeguro(const QString& texto);

} // namespace tef::dialup
