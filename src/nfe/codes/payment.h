// The codes of the means of payment and the card brands, with the names that receipts print.
#pragma once

#include "nfe/codes/lookup.h"

namespace nfe {

// The values follow the order of this list and not the codes: fpValeAlimentacao has the value 5
// and the code 10. A member inserted here shifts the values after it but leaves their codes alone.
enum class TFormaPagamento : std::uint8_t {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro
};
using enum TFormaPagamento;
CodeTable<TFormaPagamento> codesOf(TFormaPagamento);
inline constexpr ToCode<TFormaPagamento> FormaPagamentoToStr;
inline constexpr FromCode<TFormaPagamento> StrToFormaPagamento;
/// For `fpOutro`, the payment's own description when it has one.
QString FormaPagamentoToDescricao(TFormaPagamento, const QString& xPag = {});

// A type of its own, so the compiler refuses a TFormaPagamento in its place, although every code
// used here occurs there too.
enum class TCodigoMP : std::uint8_t {
    mpDinheiro,
    mpCheque,
    mpCartaodeCredito,
    mpCartaodeDebito,
    mpCreditoLoja,
    mpValeAlimentacao,
    mpValeRefeicao,
    mpValePresente,
    mpValeCombustivel,
    mpBoletoBancario,
    mpDepositoBancario,
    mpPagamentoInstantaneo,
    mpTransfBancario,
    mpProgramaFidelidade,
    mpSemPagamento,
    mpOutros
};
using enum TCodigoMP;
CodeTable<TCodigoMP> codesOf(TCodigoMP);
inline constexpr ToCode<TCodigoMP> CodigoMPToStr;
inline constexpr FromCode<TCodigoMP> StrToCodigoMP;
QString CodigoMPToDescricao(TCodigoMP);

// tipNaoInformado has the value 0, so a value-initialised variable starts with it.
enum class TTpIntegra : std::uint8_t { tipNaoInformado, tipIntegrado, tipNaoIntegrado };
using enum TTpIntegra;
CodeTable<TTpIntegra> codesOf(TTpIntegra);
inline constexpr ToCode<TTpIntegra> TpIntegraToStr;
inline constexpr FromCode<TTpIntegra> StrToTpIntegra;

enum class TBandeiraCartao : std::uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros,
    // Kept apart from the running values, so a brand added above does not move it. 255 is the most
    // a std::uint8_t holds, so a member placed after this one would need an explicit value.
    bcNenhuma = 255
};
using enum TBandeiraCartao;
CodeTable<TBandeiraCartao> codesOf(TBandeiraCartao);
inline constexpr ToCode<TBandeiraCartao> BandeiraCartaoToStr;
inline constexpr FromCode<TBandeiraCartao> StrToBandeiraCartao;
// Gives an empty string for bcNenhuma, so a caller that prints the brand has to allow for having
// no text.
QString BandeiraCartaoToDescricao(TBandeiraCartao);

} // namespace nfe
