// What the contingency thread makes of a status code, and its checks of a note's numbers.
#pragma once

#include <QString>

namespace issuing {

enum class Acao {
    SemRetorno,    ///< No answer, or a code that the table does not have.
    Rejeicao,      ///< The note is given up.
    Duplicidade,   ///< The number is taken: a query tells by what.
    Emitente,      ///< The emitter is not enabled, or not who it says.
    NaoEncontrada, ///< The authority has no such document.
    Concluida,     ///< Authorised, cancelled, voided or registered.
    Adiada,        ///< The trouble is with the service or the connection, and says nothing about the note.
};

Acao acaoOf(int cStat);

inline bool AcaoRejeicao(int cStat)
{
    return acaoOf(cStat) == Acao::Rejeicao;
}
inline bool AcaoDuplicidade(int cStat)
{
    return acaoOf(cStat) == Acao::Duplicidade;
}
inline bool AcaoConcluida(int cStat)
{
    return acaoOf(cStat) == Acao::Concluida;
}

// Both are false for a text that is not a number.

/// Whether the access key holds this number and this emission type.
bool ValidaChave(const QString& key, const QString& number, qint64 emissionType);
/// Whether a note of this number and emission type can have been re-issued under `link`.
bool ValidaSequencia(const QString& link, const QString& number, qint64 emissionType);

} // namespace issuing
