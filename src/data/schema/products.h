// What the shop sells.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_ITENSRESUMIDO. The PIS and COFINS rates and the two ITR_…_PERC_REDUCAOBASE are fractions: 1,65 % is 0,0165.
#define ZOZ_PRODUTO_COLUMNS(C)                                                                                         \
    C(ITR_CODIGO_EMPRESA, integer().key())                                                                             \
    C(ITR_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(ITR_CODIGO, text(14).key())                                                                                      \
    C(ITR_DESCRICAO, text(120))                                                                                        \
    C(ITR_REFERENCIA, text(25))                                                                                        \
    C(ITR_UNIDADE, text(6))                                                                                            \
    C(ITR_UNIDADE_FRACIONARIA, flag())                                                                                 \
    C(ITR_ATIVO, flag())                                                                                               \
    C(ITR_CODIGO_GRUPO, text(10))                                                                                      \
    C(ITR_VLR_VENDA, decimal())                                                                                        \
    C(ITR_PERC_DESCONTO, decimal())                                                                                    \
    C(ITR_SALDO, decimal())                                                                                            \
    C(ITR_CONTROLA_SALDO, flag())                                                                                      \
    C(ITR_LER_BALANCA, flag())                                                                                         \
    C(ITR_SOLICITA_NR_SERIE, flag())                                                                                   \
    C(ITR_IMPRIME_MIX, flag())                                                                                         \
    C(ITR_INGRESSO, flag())                                                                                            \
    C(ITR_IMPRIMIR_TICKET, flag())                                                                                     \
    C(ITR_QTD_TICKET, decimal())                                                                                       \
    C(ITR_PK_TIPOGRADE, integer())                                                                                     \
    C(ITR_MENSAGEM, text(250))                                                                                         \
    C(ITR_DIAS_PARA_VENDA, text(60))                                                                                   \
    C(ITR_CODIGO_ITEM_PROMOCAO, text(14))                                                                              \
    C(ITR_PROMOCAO_FILHA, flag())                                                                                      \
    C(ITR_PERC_DESCONTO_PROMOCAO, decimal())                                                                           \
    C(ITR_QTD_PROMOCAO, decimal())                                                                                     \
    C(ITR_PROMOCAO_GERAL, text(1000))                                                                                  \
    C(ITR_PRODUCAO_PROPRIA_TERCEIRO, flag())                                                                           \
    C(ITR_CODIGO_CFOP, text(4))                                                                                        \
    C(ITR_CODIGO_ICMS, text(4))                                                                                        \
    C(ITR_ALIQUOTA_ICMS, decimal())                                                                                    \
    C(ITR_ALIQUOTA_TRIBUTOS, decimal())                                                                                \
    C(ITR_ALIQUOTA_TRIBUTOS_ESTADUAL, decimal())                                                                       \
    C(ITR_ALIQUOTA_TRIBUTOS_MUNICIPAL, decimal())                                                                      \
    C(ITR_I05_NCM, text(8))                                                                                            \
    C(ITR_I05W_CEST, text(7))                                                                                          \
    C(ITR_N06_ORIG, text(2))                                                                                           \
    C(ITR_N07_CST, text(3))                                                                                            \
    C(ITR_N08_PICMS, decimal())                                                                                        \
    C(ITR_N10_CSOSN, text(3))                                                                                          \
    C(ITR_ICMS_PERC_REDUCAOBASE, decimal())                                                                            \
    C(ITR_ICMS_PICMSEFET, decimal())                                                                                   \
    C(ITR_ICMS_PREDBCEFET, decimal())                                                                                  \
    C(ITR_DESONERACAO_ICMS_MOTIVO, text(2))                                                                            \
    C(ITR_CODIGO_BENEFICIO_FISCAL, text(10))                                                                           \
    C(ITR_Q07_CST_PIS, text(2))                                                                                        \
    C(ITR_Q09_PPIS, decimal())                                                                                         \
    C(ITR_Q12_VALIQPROD_PIS, decimal())                                                                                \
    C(ITR_PIS_PERC_REDUCAOBASE, decimal())                                                                             \
    C(ITR_R03_PPIS_PISST, decimal())                                                                                   \
    C(ITR_R05_VALIQPROD_PISST, decimal())                                                                              \
    C(ITR_S07_CST_COFINS, text(2))                                                                                     \
    C(ITR_S09_PCOFINS, decimal())                                                                                      \
    C(ITR_S12_VALIQPROD_COFINS, decimal())                                                                             \
    C(ITR_T03_PCOFINS_COFINSST, decimal())                                                                             \
    C(ITR_T05_VALIQPROD_COFINSST, decimal())                                                                           \
    C(ITR_U04_VALIQ_ISSQN, decimal())                                                                                  \
    C(ITR_U06_CMUNFG_ISSQN, text(7))                                                                                   \
    C(ITR_U07_CLISTSERV_ISSQN, text(10))                                                                               \
    C(ITR_U08_CSERVTRIBMUN_ISSQN, text(20))                                                                            \
    C(ITR_U09_CNATOP_ISSQN, text(2))                                                                                   \
    C(ITR_U10_INDINCFISC_ISSQN, flag())                                                                                \
    C(ITR_V01_INFADPROD, text(500))                                                                                    \
    C(ITR_CPRODANP, text(9))                                                                                           \
    C(ITR_DESCANP, text(95))                                                                                           \
    C(ITR_CODIF, text(21))                                                                                             \
    C(ITR_QTEMP, decimal())                                                                                            \
    C(ITR_VPART, decimal())                                                                                            \
    C(ITR_PGLP, decimal())                                                                                             \
    C(ITR_PGNI, decimal())                                                                                             \
    C(ITR_PGNN, decimal())                                                                                             \
    C(ITR_CPRODANVISA, text(13))                                                                                       \
    C(ITR_MOTIVO_ISENCAO_ANVISA, text(255))                                                                            \
    C(ITR_VPMC, decimal())
// The key order matters to `keyExpression` and `rowWithKey`, which must agree on it: company 1,
// establishment 01 and code 789 are joined by character 31 and split back into the integer 1 and
// the texts "01" and "789", zeros kept. A row rebuilt that way has nothing but its key; the other
// values must still be read. The trigger of `watchChanges` compares every column, so on a watched
// table an update of ITR_SALDO alone lists the product, while one that rewrites equal values does
// not. Outside the key nothing is required, so prices, rates and flags can be null.
ZOZ_TABLE(Produto, ZOZ_PRODUTO_COLUMNS)

/// PDV_CODIGOBARRAS.
#define ZOZ_CODIGO_BARRAS_COLUMNS(C)                                                                                   \
    C(COB_CODIGO_EMPRESA, integer().key())                                                                             \
    C(COB_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(COB_CODIGO_EAN, text(25).key())                                                                                  \
    C(COB_CODIGO_ITEM, text(14).required())                                                                            \
    C(COB_CODIGO_ITEMTIPOGRADE, integer())                                                                             \
    C(COB_QTD_CAIXA, decimal(18, 3))                                                                                   \
    C(COB_PREC_DESCONTO, decimal(9, 2))
ZOZ_TABLE(CodigoBarras, ZOZ_CODIGO_BARRAS_COLUMNS)

/// PDV_MIXITENS: one component of a mix product.
#define ZOZ_ITEM_MIX_COLUMNS(C)                                                                                        \
    C(MIX_CODIGO_EMPRESA, integer().key())                                                                             \
    C(MIX_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(MIX_CODIGO_ITEM_PAI, text(14).key())                                                                             \
    C(MIX_CODIGO_ITEM, text(14).key())                                                                                 \
    C(MIX_QTD, decimal())                                                                                              \
    C(MIX_VLR_UNITARIO, decimal())                                                                                     \
    C(MIX_VLR_TOTAL, decimal())                                                                                        \
    C(MIX_VLR_ACRESCIMO, decimal())                                                                                    \
    C(MIX_VLR_DESCONTO, decimal())
ZOZ_TABLE(ItemMix, ZOZ_ITEM_MIX_COLUMNS)

/// PDV_TIPOGRADE. TGR_TIPO: "1" numbering, "2" lot, "3" colour, "4" grade.
#define ZOZ_TIPO_GRADE_COLUMNS(C)                                                                                      \
    C(TGR_PK_TIPOGRADE, integer().key())                                                                               \
    C(TGR_TIPO, text(1))
ZOZ_TABLE(TipoGrade, ZOZ_TIPO_GRADE_COLUMNS)

/// PDV_ITEMTIPOGRADE: one entry of a grid type.
#define ZOZ_ITEM_TIPO_GRADE_COLUMNS(C)                                                                                 \
    C(ITG_PK_ITEMTIPOGRADE, integer().key())                                                                           \
    C(ITG_CODIGO_TIPOGRADE, integer())                                                                                 \
    C(ITG_NUMERACAO, text(20))                                                                                         \
    C(ITG_CAGREG, text(20))                                                                                            \
    C(ITG_DFAB, timestamp())                                                                                           \
    C(ITG_DVAL, timestamp())                                                                                           \
    C(ITG_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
ZOZ_TABLE(ItemTipoGrade, ZOZ_ITEM_TIPO_GRADE_COLUMNS)

} // namespace data
