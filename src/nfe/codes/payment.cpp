/*
 * Supplies the codes of the means of payment, of TTpIntegra and of the card brands, and the
 * Portuguese names to show for most of them. Two kinds of table share the Code type. Those
 * returned by codesOf go to the converters of lookup.h, which search them both ways, while those
 * with names stay inside the functions ending in ToDescricao, which search them from member to
 * text only. The tables are constants and no state is kept, so calls may come in any order. A new
 * member that is to have a name needs an entry in both kinds.
 */
#include "nfe/codes/payment.h"

namespace nfe {

// Members and codes occur once each in this table, so a member turned into its code and looked up
// here again comes back unchanged.
CodeTable<TFormaPagamento> codesOf(TFormaPagamento)
{
    // The codes have gaps, from 05 to 10 and from 19 to 90. A code in a gap, such as 06, is read
    // as fpDinheiro with ok false. Both digits count: 1 does not match 01, and gives fpDinheiro
    // only as the fallback.
    static constexpr Code<TFormaPagamento> table[] = {{fpDinheiro, u"01"},
                                                      {fpCheque, u"02"},
                                                      {fpCartaoCredito, u"03"},
                                                      {fpCartaoDebito, u"04"},
                                                      {fpCreditoLoja, u"05"},
                                                      {fpValeAlimentacao, u"10"},
                                                      {fpValeRefeicao, u"11"},
                                                      {fpValePresente, u"12"},
                                                      {fpValeCombustivel, u"13"},
                                                      {fpDuplicataMercantil, u"14"},
                                                      {fpBoletoBancario, u"15"},
                                                      {fpDepositoBancario, u"16"},
                                                      {fpPagamentoInstantaneo, u"17"},
                                                      {fpTransfBancario, u"18"},
                                                      {fpProgramaFidelidade, u"19"},
                                                      {fpSemPagamento, u"90"},
                                                      {fpRegimeEspecial, u"98"},
                                                      {fpOutro, u"99"}};
    // The span refers to the static array above, so the caller has nothing to keep alive or to
    // free.
    return table;
}

// Chooses between the caller's text and a fixed name. For a member other than fpOutro, xPag is
// ignored: fpCheque gives Cheque whatever text comes with it.
QString FormaPagamentoToDescricao(TFormaPagamento member, const QString& xPag)
{
    // Not returned by codesOf, so these names do not reach the converters and can be reworded
    // without changing a code. A member missing here but present in the table above would still
    // convert, and its name would be empty.
    static constexpr Code<TFormaPagamento> table[] = {{fpDinheiro, u"Dinheiro"},
                                                      {fpCheque, u"Cheque"},
                                                      {fpCartaoCredito, u"Cartão de Crédito"},
                                                      {fpCartaoDebito, u"Cartão de Débito"},
                                                      {fpCreditoLoja, u"Crédito Loja"},
                                                      {fpValeAlimentacao, u"Vale Alimentação"},
                                                      {fpValeRefeicao, u"Vale Refeição"},
                                                      {fpValePresente, u"Vale Presente"},
                                                      {fpValeCombustivel, u"Vale Combustível"},
                                                      {fpDuplicataMercantil, u"Duplicata Mercantil"},
                                                      {fpBoletoBancario, u"Boleto Bancário"},
                                                      {fpDepositoBancario, u"Deposito Bancário"},
                                                      {fpPagamentoInstantaneo, u"Pagamento Instantâneo (PIX)"},
                                                      {fpTransfBancario, u"Transferência Bancária"},
                                                      {fpProgramaFidelidade, u"Programa Fidelidade"},
                                                      {fpSemPagamento, u"Sem Pagamento"},
                                                      {fpRegimeEspecial, u"Regime Especial NFF"},
                                                      {fpOutro, u"Outro"}};
    // Both conditions guard the use of xPag, as the conditional operator binds last. fpOutro with
    // an empty xPag falls through to the table and gives Outro. A text of spaces alone is not
    // empty and is returned as it is.
    return member == fpOutro && !xPag.isEmpty() ? xPag : EnumeradoToStr<TFormaPagamento>(member, table);
}

// Close to the codes of TFormaPagamento but not the same, as 14 and 98 have no entry. The code 14,
// which is fpDuplicataMercantil there, is read here as mpDinheiro with ok false.
CodeTable<TCodigoMP> codesOf(TCodigoMP)
{
    // The shared means have the same codes in both enumerations but not always the same values:
    // mpBoletoBancario is 9 and fpBoletoBancario is 10, both written as 15. Going from one type to
    // the other therefore has to pass through the code and not through a cast.
    static constexpr Code<TCodigoMP> table[] = {{mpDinheiro, u"01"},         {mpCheque, u"02"},
                                                {mpCartaodeCredito, u"03"},  {mpCartaodeDebito, u"04"},
                                                {mpCreditoLoja, u"05"},      {mpValeAlimentacao, u"10"},
                                                {mpValeRefeicao, u"11"},     {mpValePresente, u"12"},
                                                {mpValeCombustivel, u"13"},  {mpBoletoBancario, u"15"},
                                                {mpDepositoBancario, u"16"}, {mpPagamentoInstantaneo, u"17"},
                                                {mpTransfBancario, u"18"},   {mpProgramaFidelidade, u"19"},
                                                {mpSemPagamento, u"90"},     {mpOutros, u"99"}};
    return table;
}

// Takes no text from the caller, so mpOutros gives the fixed name, unlike fpOutro above.
QString CodigoMPToDescricao(TCodigoMP member)
{
    // Kept apart from the names of TFormaPagamento because the wording differs in places: the code
    // 17 has no (PIX) here, and 99 gives Outros instead of Outro. Sharing one table would change
    // what is shown.
    static constexpr Code<TCodigoMP> table[] = {{mpDinheiro, u"Dinheiro"},
                                                {mpCheque, u"Cheque"},
                                                {mpCartaodeCredito, u"Cartão de Crédito"},
                                                {mpCartaodeDebito, u"Cartão de Débito"},
                                                {mpCreditoLoja, u"Crédito Loja"},
                                                {mpValeAlimentacao, u"Vale Alimentação"},
                                                {mpValeRefeicao, u"Vale Refeição"},
                                                {mpValePresente, u"Vale Presente"},
                                                {mpValeCombustivel, u"Vale Combustível"},
                                                {mpBoletoBancario, u"Boleto Bancário"},
                                                {mpDepositoBancario, u"Depósito Bancário"},
                                                {mpPagamentoInstantaneo, u"Pagamento Instantâneo"},
                                                {mpTransfBancario, u"Transferência Bancária"},
                                                {mpProgramaFidelidade, u"Programa de Fidelidade"},
                                                {mpSemPagamento, u"Sem Pagamento"},
                                                {mpOutros, u"Outros"}};
    // The template argument has to be spelled out: the table is an array, from which the compiler
    // cannot deduce the span's type. Once the type is given, the array converts to the span by
    // itself.
    return EnumeradoToStr<TCodigoMP>(member, table);
}

CodeTable<TTpIntegra> codesOf(TTpIntegra)
{
    // With tipNaoInformado first, an unknown code such as 3 is read as that member, and ok is
    // false.
    static constexpr Code<TTpIntegra> table[] = {{tipNaoInformado, u""}, {tipIntegrado, u"1"}, {tipNaoIntegrado, u"2"}};
    return table;
}

CodeTable<TBandeiraCartao> codesOf(TBandeiraCartao)
{
    // The codes run from 01 to 27 without a gap and then jump to 99. bcNenhuma and bcOutros are
    // last and bcVisa is first, so a brand code outside the list, such as 28, is read as bcVisa.
    // Only ok shows that the brand was not recognised.
    static constexpr Code<TBandeiraCartao> table[] = {
        {bcVisa, u"01"},        {bcMasterCard, u"02"}, {bcAmericanExpress, u"03"},
        {bcSorocred, u"04"},    {bcDinersClub, u"05"}, {bcElo, u"06"},
        {bcHipercard, u"07"},   {bcAura, u"08"},       {bcCabal, u"09"},
        {bcAlelo, u"10"},       {bcBanesCard, u"11"},  {bcCalCard, u"12"},
        {bcCredz, u"13"},       {bcDiscover, u"14"},   {bcGoodCard, u"15"},
        {bcGreenCard, u"16"},   {bcHiper, u"17"},      {bcJcB, u"18"},
        {bcMais, u"19"},        {bcMaxVan, u"20"},     {bcPolicard, u"21"},
        {bcRedeCompras, u"22"}, {bcSodexo, u"23"},     {bcValeCard, u"24"},
        {bcVerocheque, u"25"},  {bcVR, u"26"},         {bcTicket, u"27"},
        {bcOutros, u"99"},      {bcNenhuma, u""}};
    return table;
}

// bcNenhuma has no entry in the table below, so the search runs to its end and the result is an
// empty string.
QString BandeiraCartaoToDescricao(TBandeiraCartao member)
{
    static constexpr Code<TBandeiraCartao> table[] = {{bcVisa, u"Visa"},
                                                      {bcMasterCard, u"MasterCard"},
                                                      {bcAmericanExpress, u"AmericanExpress"},
                                                      {bcSorocred, u"Sorocred"},
                                                      {bcDinersClub, u"Diners Club"},
                                                      {bcElo, u"Elo"},
                                                      {bcHipercard, u"Hipercard"},
                                                      {bcAura, u"Aura"},
                                                      {bcCabal, u"Cabal"},
                                                      {bcAlelo, u"Alelo"},
                                                      {bcBanesCard, u"BanesCard"},
                                                      {bcCalCard, u"CalCard"},
                                                      {bcCredz, u"Credz"},
                                                      {bcDiscover, u"Discover"},
                                                      {bcGoodCard, u"GoodCard"},
                                                      {bcGreenCard, u"GreenCard"},
                                                      {bcHiper, u"Hiper"},
                                                      {bcJcB, u"JcB"},
                                                      {bcMais, u"Mais"},
                                                      {bcMaxVan, u"MaxVan"},
                                                      {bcPolicard, u"Policard"},
                                                      {bcRedeCompras, u"RedeCompras"},
                                                      {bcSodexo, u"Sodexo"},
                                                      {bcValeCard, u"ValeCard"},
                                                      {bcVerocheque, u"Verocheque"},
                                                      {bcVR, u"VR"},
                                                      {bcTicket, u"Ticket"},
                                                      {bcOutros, u"Outros"}};
    // The lookup copies the name into a new QString, so the result does not depend on the table.
    return EnumeradoToStr<TBandeiraCartao>(member, table);
}

} // namespace nfe
