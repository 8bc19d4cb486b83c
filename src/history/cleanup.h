// Taking back the first attempts that off-line copies replaced: each one must disappear at the authority, by its
// cancellation (plain, or by substitution in favour of its copy) when it was authorised after all, or by the voiding
// of its number when it never arrived. The passes work on the last search's rows; the single substitution on two typed
// numbers.
#pragma once

#include "history/batch.h"
#include "history/guards.h"

namespace history {

/// Cancels or voids each first attempt of the last search, as a query tells what the authority holds, and also this
/// station's sales given up at the sale screen whose document the authority may hold.
void CancelarInutilizarContingencia(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                                    const BatchView& view);
/// Cancels, and never voids, each first attempt of the last search that the authority holds.
void CancelarContingencia(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                          const BatchView& view);
/// Cancels by substitution each authorised first attempt of the last search, in favour of its authorised copy.
void CancelarPorSubstituicaoLote(station::TG& g, Historico& historico, const data::Where<data::Venda>& condition,
                                 const BatchView& view);
/// The same for the two numbers that the operator types, starting from the selected row's. Refusals throw `Abort`.
data::Venda CancelarPorSubstituicao(station::TG& g, Historico& historico, const data::Venda& selected);

/// The justification that the automatic processing offers, and the single substitution's.
inline const QString justificativaContingencia = u"NOTA EM CONTINGENCIA "_s;
inline const QString justificativaSubstituicao = u"CANCELAMENTO POR SUBSTITUICAO"_s;
inline const TextosJustificativa justificativaCancelamentoInutilizacao{
    u"WebServices Cancelamento/Inutilização"_s, u"O Motivo do Cancelamento/Inutilização deve ser informado"_s,
    u"O Motivo do Cancelamento/Inutilizção, deve conter mais de 15 caracteres."_s};

} // namespace history
