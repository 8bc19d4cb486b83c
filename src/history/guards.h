// What a stored note must be for each of the history's operations, as one table of checks, and the justification and
// protocol that the operator types for them.
#pragma once

#include "data/schema/sale_header.h"
#include "station/prompts.h"

namespace history {

/// What an operation on the selected row says when there is none: before any search has listed rows, and after one
/// that listed none.
struct SemLinha {
    QString selecione = u"A NFC-e deve ser selecionada"_s;
    QString naoExiste = u"A NFC-e deve ser selecionada"_s;
    /// Each shown in the system dialog, rather than as a plain message.
    bool selecioneNoSistema = false;
    bool naoExisteNoSistema = false;
};

/// Where the list stands once an operation on the selected row has searched again: on its first row, or back on the
/// row with the operated note's number or key.
enum class Volta { Primeira, MesmoNumero, MesmaChave };

enum class Operacao {
    Consultar,
    Enviar,
    EnviarEmail,
    Cancelar,
    Inutilizar,
    InformarCancelamento,
    InformarInutilizacao,
    ImprimirComprovante,
};

/// Why a note may not undergo an operation.
struct Recusa {
    QString texto;
    /// A plain message box, else the system dialog.
    bool simples = true;
};

/// The first check of the operation that the row fails. Checks that need another row are the operation's own.
std::optional<Recusa> recusa(Operacao operacao, const data::Venda& row);
/// Tells the operator and throws `Abort` when the row fails a check of the operation.
void exige(Operacao operacao, const data::Venda& row, station::Prompts& prompts);

/// The texts of one justification prompt; each operation words them its own way.
struct TextosJustificativa {
    QString titulo;
    QString faltando;
    QString curta;
};
inline const TextosJustificativa justificativaCancelamento{
    u"WebServices Cancelamento"_s, u"O Motivo do cancelamento deve ser informado"_s,
    u"O Motivo do cancelamento, deve conter mais de 15 caracteres."_s};
inline const TextosJustificativa justificativaInutilizacao{
    u"WebServices Inutilização"_s, u"O motivo da inutilização deve ser informada"_s,
    u"O motivo da inutilização, deve conter mais de 15 caracteres."_s};
inline const TextosJustificativa justificativaInutilizacaoEmLote{
    u"WebServices Inutilização"_s, u"O Motivo da Inutilização deve ser informado"_s,
    u"O Motivo da Inutilizção, deve conter mais de 15 caracteres."_s};
inline const TextosJustificativa justificativaProtocoloCancelamento{
    u"WebServices Cancelamento"_s, u"O Motivo da Cancelamento deve ser informado"_s,
    u"O Motivo do Cancelamento, deve conter mais de 15 caracteres."_s};
inline const TextosJustificativa justificativaProtocoloInutilizacao{
    u"WebServices Inutilização"_s, u"O Motivo da Inutilização deve ser informada"_s,
    u"O Motivo da Inutilização, deve conter mais de 15 caracteres."_s};

/// Asks for the justification, starting from the last one, which it keeps; 15 characters are enough. A missing or
/// short one is refused with `Abort` after its message.
QString pedeJustificativa(station::Prompts& prompts, QString& ultima, const TextosJustificativa& textos);

/// Asks for a protocol that the authority gave outside the program: its 15 digits, whatever separates them. `tipo`
/// is "Cancelamento" or "Inutilização".
QString pedeProtocolo(station::Prompts& prompts, const QString& tipo);

} // namespace history
