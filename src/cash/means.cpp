/*
 * Defines the table that the withdrawal code walks to fill the record, number it and print it.
 */
#include "cash/means.h"

namespace cash {

using namespace data;
using station::ConfiguracaoPDV;

// Amounts are matched to rows by position, so `Lancamento::meios[0]` is the cash; reordering rows
// moves amounts to other columns unless the entry changes with them. The last two texts differ
// only for `curedt_Cartao_Prazo`, whose main receipt line must stand apart from the other card's.
// `curedt_ContaCorrente` has a null `habilita`, to be tested before it is followed.
const std::array<Meio, 10> meios = {{
    {u"curedt_Dinheiro"_s, &ConfiguracaoPDV::Dinheiro, SAN_VLR_DINHEIRO, SAN_NUMERO_COO_DINHEIRO, u"Dinheiro"_s,
     u"Dinheiro"_s},
    {u"curedt_Cheque"_s, &ConfiguracaoPDV::Cheque, SAN_VLR_CH_VISTA, SAN_NUMERO_COO_CHEQUE_VISTA, u"Cheque"_s,
     u"Cheque"_s},
    {u"curedt_Cartao"_s, &ConfiguracaoPDV::CartaoPos, SAN_VLR_CARTAO, SAN_NUMERO_COO_CARTAO, u"Cartão"_s, u"Cartão"_s},
    {u"curedt_Ticket"_s, &ConfiguracaoPDV::Ticket, SAN_VLR_TICKET, SAN_NUMERO_COO_TICKET, u"Ticket"_s, u"Ticket"_s},
    {u"curedt_ValeFrete"_s, &ConfiguracaoPDV::ValeFrete, SAN_VLR_VALE_FRETE, SAN_NUMERO_COO_VALE_FRETE, u"Vale Frete"_s,
     u"Vale Frete"_s, true},
    {u"curedt_Cheque_Prazo"_s, &ConfiguracaoPDV::ChequePreCrediario, SAN_VLR_CH_PRE, SAN_NUMERO_COO_CHEQUE_PRE,
     u"Cheque Pré"_s, u"Cheque Pré"_s},
    {u"curedt_Promissoria"_s, &ConfiguracaoPDV::PromissoriaCrediario, SAN_VLR_PROMISSORIO, SAN_NUMERO_COO_PROMISSORIA,
     u"Promissória"_s, u"Promissória"_s},
    {u"curedt_Cartao_Prazo"_s, &ConfiguracaoPDV::CartaoPosCrediario, SAN_VLR_CARTAO_PRAZO, SAN_NUMERO_COO_CARTAO_PRAZO,
     u"Cartão"_s, u"Cartão Prazo"_s},
    {u"curedt_ContaCorrente"_s, nullptr, SAN_VLR_CONTA_CORRENTE, SAN_NUMERO_COO_CONTA_CORRENTE, u"Conta Corrente"_s,
     u"Conta Corrente"_s},
    {u"curedt_Boleto"_s, &ConfiguracaoPDV::BoletoCrediario, SAN_VLR_BOLETO, SAN_NUMERO_COO_BOLETO, u"Boleto"_s,
     u"Boleto"_s},
}};

} // namespace cash
