// Pre-sales and order pads, kept in the central database.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_PREVENDA.
#define ZOZ_PRE_VENDA_COLUMNS(C)                                                                                       \
    C(PRE_CODIGO_EMPRESA, integer().key())                                                                             \
    C(PRE_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(PRE_NUMERO, integer().key())                                                                                     \
    C(PRE_DT_EMISSAO, timestamp().key())                                                                               \
    C(PRE_HR_EMISSAO, timestamp().required())                                                                          \
    C(PRE_NR_CUPOM, text(6))                                                                                           \
    C(PRE_SERIE_CUPOM, text(4))                                                                                        \
    C(PRE_CODIGO_VENDEDOR, text(4))                                                                                    \
    C(PRE_CODIGO_OPERADOR, text(4).required())                                                                         \
    C(PRE_CODIGO_CLIENTE, text(6).required())                                                                          \
    C(PRE_NOME_CLIENTE, text(45))                                                                                      \
    C(PRE_ENDERECO_CLIENTE, text(40))                                                                                  \
    C(PRE_BAIRRO_CLIENTE, text(20))                                                                                    \
    C(PRE_CIDADE_CLIENTE, text(20))                                                                                    \
    C(PRE_CEP_CLIENTE, text(8))                                                                                        \
    C(PRE_ESTADO_CLIENTE, text(2))                                                                                     \
    C(PRE_TEL_CLIENTE, text(20))                                                                                       \
    C(PRE_CNPJ_CIC_CLIENTE, text(18))                                                                                  \
    C(PRE_INSC_RG_CLIENTE, text(15))                                                                                   \
    C(PRE_PERC_DESCONTO, decimal(4, 2).required())                                                                     \
    C(PRE_PERC_ACRESCIMO, decimal(4, 2).required())                                                                    \
    C(PRE_VLR_DESCONTO, decimal(18, 3).required())                                                                     \
    C(PRE_VLR_ACRESCIMO, decimal(18, 3).required())                                                                    \
    C(PRE_VLR_ITENS, decimal(18, 3).required())                                                                        \
    C(PRE_VLR_TOTAL, decimal(18, 3).required())                                                                        \
    C(PRE_OBSERVACAO, text(120))                                                                                       \
    C(PRE_CODIGO_GERENTE, text(4))                                                                                     \
    C(PRE_TIPO_REGISTRO, text(3))                                                                                      \
    C(PRE_NUMERO_PREVENDA_DAV, integer())                                                                              \
    C(PRE_PK_PREVENDA_VARESSO, integer())                                                                              \
    C(PRE_DT_PREVISTA_ENTREGA, timestamp())                                                                            \
    C(PRE_CCF, text(6))                                                                                                \
    C(PRE_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))                                                             \
    C(PRE_IMPRIMIU, flag())                                                                                            \
    C(PRE_CONFIRMOU_IMPRESSAO, flag())                                                                                 \
    C(PRE_CORTESIA, flag())                                                                                            \
    C(PRE_TICKET, flag())                                                                                              \
    C(PRE_NR_COMANDA, text(50))                                                                                        \
    C(PRE_NR_IF, text(50))                                                                                             \
    C(PRE_EMAIL_CLIENTE, text(100))                                                                                    \
    C(PRE_KM, decimal(18, 3))                                                                                          \
    C(PRE_PLACA, text(8))                                                                                              \
    C(PRE_B25B_IND_PRESENCA_COMPRADOR, integer())                                                                      \
    C(PRE_B25C_INDINTERMED, integer())                                                                                 \
    C(PRE_YB02_CNPJ, text(14))                                                                                         \
    C(PRE_YB03_IDENT_INTERMEDIADOR, text(60))                                                                          \
    C(PRE_CNPJ_TRANSP, text(14))                                                                                       \
    C(PRE_CPF_TRANSP, text(11))                                                                                        \
    C(PRE_XNOME_TRANSP, text(60))                                                                                      \
    C(PRE_IE_TRANSP, text(14))                                                                                         \
    C(PRE_XENDER_TRANSP, text(60))                                                                                     \
    C(PRE_XMUN_TRANSP, text(60))                                                                                       \
    C(PRE_UF_TRANSP, text(2))
// Four columns identify a pre-sale: company, establishment, number and date of issue. ItemPreVenda
// and GradeItemPreVenda open their keys with the same four types in the same order, so a change to
// this key concerns all three tables. Because the date is part of it, two pre-sales may share a
// number on different days. It also means that `rowWithKey`, which reads only texts and integers,
// cannot rebuild such a key from a change list. The customer columns have widths of their own: a
// name of 50 characters fits CLR_NOME, with 60, but exceeds PRE_NOME_CLIENTE, with 45.
ZOZ_TABLE(PreVenda, ZOZ_PRE_VENDA_COLUMNS)

/// PDV_ITENSPREVENDA.
#define ZOZ_ITEM_PRE_VENDA_COLUMNS(C)                                                                                  \
    C(ITP_CODIGO_EMPRESA, integer().key())                                                                             \
    C(ITP_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(ITP_NR_PREVENDA, integer().key())                                                                                \
    C(ITP_DT_EMISSAO, timestamp().key())                                                                               \
    C(ITP_CODIGO_ITEM, text(14).key())                                                                                 \
    C(ITP_NR_ORDEM, integer().key())                                                                                   \
    C(ITP_QTD, decimal(18, 3).required())                                                                              \
    C(ITP_VLR_UNITARIO, decimal(18, 3).required())                                                                     \
    C(ITP_VLR_TOTAL, decimal(18, 3).required())                                                                        \
    C(ITP_VLR_ACRESCIMO, decimal(18, 2).required())                                                                    \
    C(ITP_VLR_DESCONTO, decimal(18, 2).required())                                                                     \
    C(ITP_LOTE, text(5))                                                                                               \
    C(ITP_ENTREGUE, flag())                                                                                            \
    C(ITP_NUMERO_SERIE, text(25))                                                                                      \
    C(ITP_CANCELADO, flag())                                                                                           \
    C(ITP_PREVENDA_DAV, integer())                                                                                     \
    C(ITP_CONTADOR, integer())                                                                                         \
    C(ITP_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
ZOZ_TABLE(ItemPreVenda, ZOZ_ITEM_PRE_VENDA_COLUMNS)

/// PDV_GRADEITENSPREVENDA.
#define ZOZ_GRADE_ITEM_PRE_VENDA_COLUMNS(C)                                                                            \
    C(GIP_CODIGO_EMPRESA, integer().key())                                                                             \
    C(GIP_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(GIP_NR_PREVENDA, integer().key())                                                                                \
    C(GIP_DT_EMISSAO, timestamp().key())                                                                               \
    C(GIP_CODIGO_ITEM, text(14).key())                                                                                 \
    C(GIP_NR_ORDEM, integer().key())                                                                                   \
    C(GIP_NUMERACAO, text(20).key())                                                                                   \
    C(GIP_QTD, decimal(18, 3).required())
ZOZ_TABLE(GradeItemPreVenda, ZOZ_GRADE_ITEM_PRE_VENDA_COLUMNS)

/// PDV_AGRUPARCOMANDA: order pads to be billed together. AGR_NR_VENDA is "0" while they wait.
#define ZOZ_AGRUPAR_COMANDA_COLUMNS(C)                                                                                 \
    C(AGR_CODIGO_EMPRESA, integer().required())                                                                        \
    C(AGR_CODIGO_ESTAB, text(2).required())                                                                            \
    C(AGR_NR_VENDA, text(6).required())                                                                                \
    C(AGR_SERIE, text(4).required())                                                                                   \
    C(AGR_DT_EMISSAO, timestamp().required())                                                                          \
    C(AGR_HR_EMISSAO, timestamp().required())                                                                          \
    C(AGR_NR_SERIE_EQUIPAMENTO, text(50).required())                                                                   \
    C(AGR_NR_COMANDA, text(50).required())                                                                             \
    C(AGR_PK_PREVENDA_VARESSO, integer().required())                                                                   \
    C(AGR_PK_MESA_VARESSO, integer().required())                                                                       \
    C(AGR_PK_PREVENDA_PDV, integer())                                                                                  \
    C(AGR_VLR_TOTAL, decimal(15, 2).required())                                                                        \
    C(AGR_CORTESIA, flag())
ZOZ_TABLE(AgruparComanda, ZOZ_AGRUPAR_COMANDA_COLUMNS)

} // namespace data
