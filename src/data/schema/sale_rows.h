// The rows that belong to a sale.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_ITENSVENDA. ITV_CODIGO is the product and ITV_CODIGO_IMP the order number.
#define ZOZ_ITEM_VENDA_COLUMNS(C)                                                                                      \
    C(ITV_CODIGO_EMPRESA, integer().key())                                                                             \
    C(ITV_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(ITV_NUMERO_CUPOM, text(6).key())                                                                                 \
    C(ITV_SERIE_CUPOM, text(4).key())                                                                                  \
    C(ITV_DT_HR_CUPOM, timestamp().key())                                                                              \
    C(ITV_CODIGO_IMP, text(4).key())                                                                                   \
    C(ITV_CANCELADO, flag().initially("N"))                                                                            \
    C(ITV_CODIGO, text(14).required())                                                                                 \
    C(ITV_CODIGO_BICO, text(4))                                                                                        \
    C(ITV_CODIGO_CFOP, text(4))                                                                                        \
    C(ITV_CODIGO_ICMS, text(4))                                                                                        \
    C(ITV_ALIQUOTA, decimal())                                                                                         \
    C(ITV_ENTREGUE, flag())                                                                                            \
    C(ITV_QTD, decimal())                                                                                              \
    C(ITV_VLR_ACRESCIMO, decimal())                                                                                    \
    C(ITV_VLR_ACRESCIMO_RATEIO, decimal())                                                                             \
    C(ITV_VLR_APRAZO_BICO, decimal())                                                                                  \
    C(ITV_VLR_DESCONTO, decimal())                                                                                     \
    C(ITV_VLR_DESCONTO_RATEIO, decimal())                                                                              \
    C(ITV_VLR_ICMS, decimal())                                                                                         \
    C(ITV_VLR_ISS, decimal())                                                                                          \
    C(ITV_VLR_TOTAL, decimal())                                                                                        \
    C(ITV_VLR_UNITARIO, decimal())                                                                                     \
    C(ITV_ARREDONDA_TRUNCA, flag())                                                                                    \
    C(ITV_PRODUCAO_PROPRIA_TERCEIRO, flag())                                                                           \
    C(ITV_NR_CASAS_DECIMAIS_QTD, integer())                                                                            \
    C(ITV_NR_CASAS_DECIMAIS_VLRUNT, integer())                                                                         \
    C(ITV_TOTALIZADOR_PARCIAL, text(10))                                                                               \
    C(ITV_NUMERO_SERIE, text(50))                                                                                      \
    C(ITV_NR_PRODUTO, text(14))                                                                                        \
    C(ITV_NR_CCF, text(6))                                                                                             \
    C(ITV_NR_COO, text(6))                                                                                             \
    C(ITV_NUMERO_SERIE_IF, text(50))                                                                                   \
    C(ITV_PROMOCAO_UM_CENTAVO, flag())                                                                                 \
    C(ITV_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))                                                             \
    C(ITV_CODIGO_EAN_PESADO, text(25))                                                                                 \
    C(ITV_TIPO_LEITURA_CODIGO_BARRAS, flag())                                                                          \
    C(ITV_VLR_TRIBUTOS, decimal())                                                                                     \
    C(ITV_ALIQUOTA_TRIBUTOS, decimal())                                                                                \
    C(ITV_CODIGO_PROMOCAO_GERAL, text(10))                                                                             \
    C(ITV_PERMITE_CANCELAR, flag())                                                                                    \
    C(ITV_ALIQUOTA_TRIBUTOS_ESTADUAL, decimal())                                                                       \
    C(ITV_ALIQUOTA_TRIBUTOS_MUNICIPAL, decimal())                                                                      \
    C(ITV_VLR_TRIBUTOS_ESTADUAL, decimal())                                                                            \
    C(ITV_VLR_TRIBUTOS_MUNICIPAL, decimal())                                                                           \
    C(ITV_DESCRICAO, text(120))                                                                                        \
    C(ITV_UNIDADE, text(6))                                                                                            \
    C(ITV_I03_CEAN, text(25))                                                                                          \
    C(ITV_I05_NCM, text(8))                                                                                            \
    C(ITV_I05W_CEST, text(7))                                                                                          \
    C(ITV_I10_VPROD, decimal())                                                                                        \
    C(ITV_I13_VOUTRO, decimal())                                                                                       \
    C(ITV_I14_VITEM, decimal())                                                                                        \
    C(ITV_I15_VRATDESC, decimal())                                                                                     \
    C(ITV_I16_VRATACR, decimal())                                                                                      \
    C(ITV_I17_OBSFISCODET, text(60))                                                                                   \
    C(ITV_I18_XCAMPODET, text(20))                                                                                     \
    C(ITV_I19_XTEXTODET, text(60))                                                                                     \
    C(ITV_M02_VITEM12741, decimal())                                                                                   \
    C(ITV_N06_ORIG, text(2))                                                                                           \
    C(ITV_N07_CST, text(3))                                                                                            \
    C(ITV_N08_PICMS, decimal())                                                                                        \
    C(ITV_N09_VICMS, decimal())                                                                                        \
    C(ITV_N10_CSOSN, text(3))                                                                                          \
    C(ITV_Q07_CST_PIS, text(2))                                                                                        \
    C(ITV_Q08_VBC_PIS, decimal())                                                                                      \
    C(ITV_Q09_PPIS, decimal())                                                                                         \
    C(ITV_Q10_VPIS, decimal())                                                                                         \
    C(ITV_Q11_QBCPROD, decimal())                                                                                      \
    C(ITV_Q12_VALIQPROD, decimal())                                                                                    \
    C(ITV_R02_VBC_PISST, decimal())                                                                                    \
    C(ITV_R03_PPIS_PISST, decimal())                                                                                   \
    C(ITV_R04_QBCPROD_PISST, decimal())                                                                                \
    C(ITV_R05_VALIQPROD_PISST, decimal())                                                                              \
    C(ITV_R06_VPIS_PISST, decimal())                                                                                   \
    C(ITV_S07_CST_COFINS, text(2))                                                                                     \
    C(ITV_S08_VBC_COFINS, decimal())                                                                                   \
    C(ITV_S09_PCOFINS, decimal())                                                                                      \
    C(ITV_S10_VCOFINS, decimal())                                                                                      \
    C(ITV_S11_QBCPROD_COFINS, decimal())                                                                               \
    C(ITV_S12_VALIQPROD_COFINS, decimal())                                                                             \
    C(ITV_T02_VBC_COFINS_COFINSST, decimal())                                                                          \
    C(ITV_T03_PCOFINS_COFINSST, decimal())                                                                             \
    C(ITV_T04_QBCPROD_COFINSST, decimal())                                                                             \
    C(ITV_T05_VALIQPROD_COFINSST, decimal())                                                                           \
    C(ITV_T06_VCOFINS_COFINSST, decimal())                                                                             \
    C(ITV_U02_VDEDUCISSQN, decimal())                                                                                  \
    C(ITV_U03_VBC_ISSQN, decimal())                                                                                    \
    C(ITV_U04_VALIQ_ISSQN, decimal())                                                                                  \
    C(ITV_U05_VISSQN, decimal())                                                                                       \
    C(ITV_U06_CMUNFG_ISSQN, text(7))                                                                                   \
    C(ITV_U07_CLISTSERV_ISSQN, text(10))                                                                               \
    C(ITV_U08_CSERVTRIBMUN_ISSQN, text(20))                                                                            \
    C(ITV_U09_CNATOP_ISSQN, text(2))                                                                                   \
    C(ITV_U10_INDINCFISC_ISSQN, flag())                                                                                \
    C(ITV_V01_INFADDPROD, text(500))                                                                                   \
    C(ITV_QTD_TICKET, decimal())                                                                                       \
    C(ITV_PIS_PERC_REDUCAOBASE, decimal())                                                                             \
    C(ITV_ICMS_PREDBCEFET, decimal())                                                                                  \
    C(ITV_ICMS_VBCEFET, decimal())                                                                                     \
    C(ITV_ICMS_PICMSEFET, decimal())                                                                                   \
    C(ITV_ICMS_VICMSEFET, decimal())                                                                                   \
    C(ITV_ICMS_CALCULA_ICMS_EFETIVO, flag())                                                                           \
    C(ITV_ICMS_PERC_REDUCAOBASE, decimal())                                                                            \
    C(ITV_VLR_BASE_ICMS, decimal())                                                                                    \
    C(ITV_QTEMP, decimal())                                                                                            \
    C(ITV_CODIF, text(21))                                                                                             \
    C(ITV_VPART, decimal())                                                                                            \
    C(ITV_PGNI, decimal())                                                                                             \
    C(ITV_PGNN, decimal())                                                                                             \
    C(ITV_PGLP, decimal())                                                                                             \
    C(ITV_DESCANP, text(95))                                                                                           \
    C(ITV_CPRODANP, text(9))                                                                                           \
    C(ITV_CPRODANVISA, text(13))                                                                                       \
    C(ITV_VPMC, decimal())                                                                                             \
    C(ITV_MOTIVO_ISENCAO_ANVISA, text(255))                                                                            \
    C(ITV_VLR_ICMS_DESONERADO, decimal())                                                                              \
    C(ITV_DESONERACAO_ICMS_MOTIVO, text(2))                                                                            \
    C(ITV_CODIGO_BENEFICIO_FISCAL, text(10))                                                                           \
    C(ITV_PERCENTUAL_GORJETA, decimal())                                                                               \
    C(ITV_CORTESIA, flag())
// The first five key columns identify the sale, and ITV_CODIGO_IMP picks the item within it.
// ITV_CODIGO stays outside the key, so one sale can hold the same product twice, say under order
// numbers 1 and 2. The order number is text: without padding, "10" sorts before "2".
// GradeItemVenda repeats all six key columns with the same types, which allows one such row per
// item. ParcelaVenda, MultiploCartao and TransacaoTEF repeat the five sale columns under their own
// prefixes, so a change of width or type here has to be made there too, or the rows of a sale stop
// matching.
ZOZ_TABLE(ItemVenda, ZOZ_ITEM_VENDA_COLUMNS)

/// PDV_GRADEITENSVENDA: the size, colour or lot of the item with the same order number.
#define ZOZ_GRADE_ITEM_VENDA_COLUMNS(C)                                                                                \
    C(GIV_CODIGO_EMPRESA, integer().key())                                                                             \
    C(GIV_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(GIV_NUMERO_CUPOM, text(6).key())                                                                                 \
    C(GIV_SERIE_CUPOM, text(4).key())                                                                                  \
    C(GIV_DT_HR_CUPOM, timestamp().key())                                                                              \
    C(GIV_CODIGO_IMP, text(4).key())                                                                                   \
    C(GIV_CODIGO, text(14).required())                                                                                 \
    C(GIV_NUMERACAO, text(25))                                                                                         \
    C(GIV_QTD, decimal())                                                                                              \
    C(GIV_CAGREG, text(20))                                                                                            \
    C(GIV_DFAB, timestamp())                                                                                           \
    C(GIV_DVAL, timestamp())                                                                                           \
    C(GIV_NUMERO_SERIE_IF, text(50))                                                                                   \
    C(GIV_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
ZOZ_TABLE(GradeItemVenda, ZOZ_GRADE_ITEM_VENDA_COLUMNS)

/// PDV_PARCELAVENDA: an instalment or a cheque.
#define ZOZ_PARCELA_VENDA_COLUMNS(C)                                                                                   \
    C(PAR_CODIGO_EMPRESA, integer().key())                                                                             \
    C(PAR_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(PAR_NUMERO_VENDA, text(6).key())                                                                                 \
    C(PAR_SERIE_VENDA, text(4).key())                                                                                  \
    C(PAR_DT_VENDA, timestamp().key())                                                                                 \
    C(PAR_TIPO, text(2).key())                                                                                         \
    C(PAR_NUMERO_DIAS, integer().key())                                                                                \
    C(PAR_DT_PARCELA, timestamp().key())                                                                               \
    C(PAR_VLR_PARCELA, decimal())                                                                                      \
    C(PAR_BANCO, text(3))                                                                                              \
    C(PAR_AGENCIA, text(4))                                                                                            \
    C(PAR_NUMERO_CH, integer())                                                                                        \
    C(PAR_CNPJ_CIC, text(18))                                                                                          \
    C(PAR_NUMERO_SERIE_IF, text(50))                                                                                   \
    C(PAR_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
ZOZ_TABLE(ParcelaVenda, ZOZ_PARCELA_VENDA_COLUMNS)

/// PDV_MULTIPLOSCARTOES: the part of a sale paid with one type of card.
#define ZOZ_MULTIPLO_CARTAO_COLUMNS(C)                                                                                 \
    C(MCA_CODIGO_EMPRESA, integer().key())                                                                             \
    C(MCA_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(MCA_NUMERO_VENDA, text(6).key())                                                                                 \
    C(MCA_SERIE_VENDA, text(4).key())                                                                                  \
    C(MCA_DT_VENDA, timestamp().key())                                                                                 \
    C(MCA_TIPO_CARTAO, text(10).key())                                                                                 \
    C(MCA_CONTADOR, integer())                                                                                         \
    C(MCA_VALOR, decimal())                                                                                            \
    C(MCA_NR_AUTORIZACAO, text(20))                                                                                    \
    C(MCA_NR_PARCELAS, integer())                                                                                      \
    C(MCA_OPERACAO_CARTAO, text(3))                                                                                    \
    C(MCA_DEBITO_CREDITO, text(2))                                                                                     \
    C(MCA_NUMERO_SERIE_IF, text(50))                                                                                   \
    C(MCA_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
ZOZ_TABLE(MultiploCartao, ZOZ_MULTIPLO_CARTAO_COLUMNS)

/// PDV_TEF. `data::isUndone` tells a transaction that was undone by its TEF_009_STATUS.
#define ZOZ_TRANSACAO_TEF_COLUMNS(C)                                                                                   \
    C(TEF_CODIGO_EMPRESA, integer().key())                                                                             \
    C(TEF_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(TEF_NUMERO_VENDA, text(6).key())                                                                                 \
    C(TEF_SERIE_VENDA, text(4).key())                                                                                  \
    C(TEF_DT_VENDA, timestamp().key())                                                                                 \
    C(TEF_CONTADOR, integer().key())                                                                                   \
    C(TEF_TIPO_CARTAO, text(10))                                                                                       \
    C(TEF_003_VLR_TOTAL, decimal())                                                                                    \
    C(TEF_009_STATUS, text(3).initially(""))                                                                           \
    C(TEF_010_NOME_REDE, text(60))                                                                                     \
    C(TEF_011_TIPO_TRANSACAO, text(10))                                                                                \
    C(TEF_012_NSU, text(40))                                                                                           \
    C(TEF_013_CODIGO_AUTORIZACAO, text(40))                                                                            \
    C(TEF_017_TIPO_FINANCIAMENTO, text(10))                                                                            \
    C(TEF_018_QTD_PARCELAS, integer())                                                                                 \
    C(TEF_022_DT_TRANSACAO, timestamp())                                                                               \
    C(TEF_023_HR_TRANSACAO, timestamp())                                                                               \
    C(TEF_027_CODIGO_CONTROLE, text(100))                                                                              \
    C(TEF_040_NOME_ADMINISTRADORA, text(60))                                                                           \
    C(TEF_707_VLR_ORIGINAL, decimal())                                                                                 \
    C(TEF_708_VLR_TROCO, decimal())                                                                                    \
    C(TEF_709_VLR_DESCONTO, decimal())                                                                                 \
    C(TEF_CODIGO_GERENTE, text(4))                                                                                     \
    C(TEF_NOME_GERENTE, text(60))                                                                                      \
    C(TEF_NUMERO_SERIE_IF, text(50))                                                                                   \
    C(TEF_CODIGO_CARTAO_SAT, text(3))                                                                                  \
    C(TEF_COMPROVANTE_1, memo())                                                                                       \
    C(TEF_COMPROVANTE_2, memo())                                                                                       \
    C(TEF_DEBITO_CREDITO, text(2))
ZOZ_TABLE(TransacaoTEF, ZOZ_TRANSACAO_TEF_COLUMNS)

} // namespace data
