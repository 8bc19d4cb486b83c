// The texts of the payment that the NFC-e and the CF-e word differently.
#pragma once

#include "sale/mode.h"

namespace sale::wording {

// Steps.
inline constexpr station::Twin closingStarts{u"Iniciou fechamento da NFC-e.", u"Iniciou Fechamento do Cupom Fiscal.."};
// In each pair the NFC-e wording comes first and the CF-e wording second, the one read as `sat`.
// Swapping the two would show each document the other's text, so a new pair must keep this order.
inline constexpr station::Twin checkingSalesperson{u"Verifica vendedor.", u"Verifica Vendedor.."};
inline constexpr station::Twin checkingCustomer{u"Verifica cliente.", u"Verifica Cliente..."};
inline constexpr station::Twin checkingLimit{u"Verifica limite.", u"Verifica Limite..."};
// The CF-e wording has a second trailing dot and is otherwise the same, so an exact search for one
// of them does not match the other alone.
inline constexpr station::Twin checkingCustomerData{u"Verifica os dados do cliente.",
                                                    u"Verifica os dados do cliente.."};
inline constexpr station::Twin validatingCustomer{u"Validando cliente.", u"Validando Cliente."};
inline constexpr station::Twin savingSale{u"Regrava a venda", u"Regrava a Venda"};
inline constexpr station::Twin savingInstalments{u"Gravando parcela.", u"Gravando Parcela."};
inline constexpr station::Twin savingCards{u"Gravando multiplos cartões.", u"Gravando Multiplos Cartões."};
inline constexpr station::Twin documentStarts{u"Inicia o fechamento da NFC-e", u"Inicia o Fechamento do Cupom"};
// Both wordings name the POS card together with the multiple cards because this step concerns the
// agreement of the two amounts, whose refusal is worded in `cardsDiffer`.
inline constexpr station::Twin checkingCards{u"Verifica valor Cartão POS - Múltiplos Cartões",
                                             u"Verifica Valor Cartão POS - Múltiplos Cartões"};
inline constexpr station::Twin issuingWithCardLibrary{u"Finaliza a NFC-e", u"Finaliza o Cupom"};
inline constexpr station::Twin printingVouchers{u"Imprimindo comprovante TEF.", u"Imprimindo Comprovante TEF..."};
inline constexpr station::Twin paying{u"Efetua a forma de pagamento.", u"Efetua a Forma de pagamento"};
inline constexpr station::Twin cancelling{u"Cancelando Cupom Fiscal NFCe..", u"Cancelando Cupom Fiscal SAT.."};
// `repeatedKey` below takes its CF-e wording from this pair while it is being compiled, so this
// one must stay above it. Changing the second text here changes both.
inline constexpr station::Twin repeatedKeyStep{
    u"Pressionou \"F12\" várias vezes após iniciar o fechamento da nota fiscal na Tela de Forma de Pagto..",
    u"Pressionou \"F12\" várias vezes após iniciar o Fechamento do Cupom Fiscal na Tela de Forma de Pagto.."};

// Messages, questions and titles.
inline constexpr station::Twin repeatedKey{
    u"Pressionou \"F12\" várias vezes após iniciar o fechamento do NFC-e na Tela de Forma de Pagto..",
    repeatedKeyStep.sat};
/// Said by the CF-e alone.
inline constexpr station::Twin checkingPaper{u"", u"Verifica Pouco Papel.."};
// The CF-e wording repeats that of `repeatedKeyStep` behind a log prefix. It is written out in
// full, so a change to one does not reach the other.
inline constexpr station::Twin repeatedKeyLog{
    u"", u"022 - AVISO: Pressionou \"F12\" várias vezes após iniciar o Fechamento do Cupom Fiscal na Tela de Forma de "
         "Pagto.."};
inline constexpr station::Twin nothingReceived{u"O Valor recebido deve ser informado.",
                                               u"O Valor Recebido deve ser informado."};
inline constexpr station::Twin tooLittleReceived{u"O total recebido está menor que o valor da venda.",
                                                 u"O Total Recebido está menor que o Valor da Venda."};
// Both wordings tell the operator to press F8, so moving that key to another function means
// changing the two texts as well.
inline constexpr station::Twin chequesDiffer{
    u"O valor do(s) cheque(s) pré-datado(s) está diferente do valor da(s) parcela(s). Pressione \"F8\"",
    u"O Valor do(s) Cheque(s) Pré-Datado(s) está diferente do Valor da(s) Parcela(s). Pressione \"F8\""};
// Same pattern as the cheques, but for promissory notes and with F10 as the key named in both
// wordings.
inline constexpr station::Twin notesDiffer{
    u"O valor da(s) promissória(s) está diferente do valor da(s) parcela(s). Pressione \"F10\"",
    u"O Valor da(s) Promissória(s) está diferente do Valor da(s) Parcela(s). Pressione \"F10\""};
// Here the key named is F11. The three messages differ in their key, so they cannot be merged into
// one text with only the document's name replaced.
inline constexpr station::Twin boletosDiffer{
    u"O valor do(s) boleto(s) está diferente do valor da(s) parcela(s). Pressione \"F11\"",
    u"O Valor do(s) Boleto(s) está diferente do Valor da(s) Parcela(s). Pressione \"F11\""};
// A yes deletes the data of the multiple cards, not the POS card value, so the question must keep
// saying which of the two is lost.
inline constexpr station::Twin dropCardsQuestion{
    u"O valor do cartão POS está diferente do valor informado para os múltiplos cartões. Deseja excluir os dados?",
    u"O Valor do Cartão POS está diferente do Valor informado para os Múltiplos Cartões. Deseja excluir os dados ?"};
// States the same difference as `dropCardsQuestion` without offering to delete anything, so it
// suits a plain message and not a yes or no prompt.
inline constexpr station::Twin cardsDiffer{u"O valor do cartão POS está diferente do Valor dos Múltiplos Cartões",
                                           u"O Valor do Cartão POS está diferente do Valor dos Múltiplos Cartões"};
inline constexpr station::Twin issuingTitle{u"Aguarde. Finalizando o NFC-e.", u"Aguarde. Finalizando o CF-e."};
// Only the NFC-e wording differs from `issuingTitle`, by its article; the CF-e text is the same in
// both.
inline constexpr station::Twin issuingWithCardLibraryTitle{u"Aguarde. Finalizando a NFC-e.",
                                                           u"Aguarde. Finalizando o CF-e."};
inline constexpr station::Twin printingVouchersTitle{u"Aguarde. Imprimindo comprovante TEF...",
                                                     u"Aguarde. Imprimindo Comprovante TEF..."};
inline constexpr station::Twin notIssued{u"A NFC-e não foi Finalizada Corretamente.",
                                         u"O Cupom não foi Finalizado Corretamente. Verifique o Log de Erro do SAT."};
// Both wordings need their `%1`: the caller fills the chosen text without knowing which it got,
// and a text without the marker would drop the number.
inline constexpr station::Twin cancelQuestion{u"A Venda %1 será cancelada. Confirma ?",
                                              u"O Cupom Fiscal %1 será Cancelado. Confirma ?"};
// The three markers stand in the same order in both wordings, since `arg` fills the lowest number
// first. A fourth value would have to be added to both.
inline constexpr station::Twin failureLog{u"022 - AVISO:  NFC-e: %1/%2 %3", u"022 - AVISO:  Cupom: %1/%2 %3"};
/// The same, once the closing has passed a step that names itself.
inline constexpr station::Twin failureInStepLog{u"011 - ERRO no Cupom Fiscal: %1 NFC-e: %2/%3/%4 TEF = %5 %6",
                                                u"011 - ERRO no Cupom Fiscal: %1 Cupom: %2/%3/%4 TEF = %5 %6"};

// Labels of the cash sale's card fields, which in the CF-e name their keys.
inline constexpr station::Twin tefCardLabel{u"Cartão TEF:", u"Cartão TEF-F1:"};
// The F9 in the CF-e label is plain text and binds no key, so it has to follow any change of the
// shortcut.
inline constexpr station::Twin posCardLabel{u"Cartão POS:", u"Cartão POS-F9:"};

// The same in both.
inline constexpr QStringView noChangeWithCard = u"Não é permitido Troco para Venda com Cartão.";

} // namespace sale::wording
