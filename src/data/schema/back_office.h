// The columns that the checkout uses in the back office's database. That system owns these tables and creates them;
// tools/back_office makes just these for the tests and the demo.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// RTG_INGRESSOS: an admission ticket. ING_CODIGO_EMPRESA_MASTER is the company and ING_CODIGO_EMPRESA the
/// establishment; ING_HR_ENTRADA is NULL until the ticket passes the gate.
#define ZOZ_INGRESSO_COLUMNS(C)                                                                                        \
    C(ING_NUMERO_INGRESSO, integer().key())                                                                            \
    C(ING_CODIGO_EMPRESA_MASTER, integer())                                                                            \
    C(ING_CODIGO_EMPRESA, integer())                                                                                   \
    C(ING_CUPOM_NR_SERIE_EQUIPAMENTO, text(50))                                                                        \
    C(ING_CUPOM_NUMERO, text(6))                                                                                       \
    C(ING_CUPOM_DATA, timestamp())                                                                                     \
    C(ING_DT_MOVIMENTO, timestamp())                                                                                   \
    C(ING_CODIGO_USUARIO_INC, text(10))                                                                                \
    C(ING_DT_INCLUSAO, timestamp())                                                                                    \
    C(ING_HR_INCLUSAO, timestamp())                                                                                    \
    C(ING_HR_ENTRADA, timestamp())
// The column list goes in by name alone: a function-like macro without parentheses after it is not
// expanded, so the list can be applied later with whatever macro stands for `C`. Each entry then
// becomes one call with two arguments, the column's name and its type, as in `C(ING_CUPOM_NUMERO,
// text(6))`; the commas in a type such as `decimal(18, 2)` further down don't split it, because
// parentheses protect them. A new column is one more entry in the list, and every line of the list
// but the last must end in a backslash, or the macro ends there and the remaining entries fall
// outside it.
ZOZ_TABLE(Ingresso, ZOZ_INGRESSO_COLUMNS)

/// RTG_INGRESSOS_SITE: a ticket sold on the web for one day. Once used, it is also in RTG_INGRESSOS.
#define ZOZ_INGRESSO_SITE_COLUMNS(C)                                                                                   \
    C(INS_PK_INGRESSO_SITE, integer().key())                                                                           \
    C(INS_CODIGO_EMPRESA_MASTER, integer())                                                                            \
    C(INS_CODIGO_EMPRESA, integer())                                                                                   \
    C(INS_DT_VISITA, timestamp())                                                                                      \
    C(INS_UTILIZADO, flag().initially("N"))
ZOZ_TABLE(IngressoSite, ZOZ_INGRESSO_SITE_COLUMNS)

/// RTG_CONFIGURACAO.
#define ZOZ_CONFIGURACAO_RETAGUARDA_COLUMNS(C)                                                                         \
    C(CON_UGE_CODIGO_EMPRESA_MASTER, integer().key())                                                                  \
    C(CON_SCR_VLR_MAXIMO_CHEQUE_CPF, decimal())                                                                        \
    C(CON_QTD_MAXIMA_PESSOAS, integer())
ZOZ_TABLE(ConfiguracaoRetaguarda, ZOZ_CONFIGURACAO_RETAGUARDA_COLUMNS)

/// RTG_CONTAARECEBER.
#define ZOZ_CONTA_ARECEBER_COLUMNS(C)                                                                                  \
    C(CRE_PK_CONTAARECEBER, integer().key())                                                                           \
    C(CRE_CODIGO_EMPRESA, integer())                                                                                   \
    C(CRE_NR_DOCUMENTO, text(20))                                                                                      \
    C(CRE_DT_EMISSAO, timestamp())
ZOZ_TABLE(ContaAReceber, ZOZ_CONTA_ARECEBER_COLUMNS)

/// RTG_PARCELACONTAARECEBER.
#define ZOZ_PARCELA_CONTA_ARECEBER_COLUMNS(C)                                                                          \
    C(PCR_CODIGO_CONTAARECEBER, integer().key())                                                                       \
    C(PCR_PARCELA, integer().key())                                                                                    \
    C(PCR_CODIGO_BANCO, integer())                                                                                     \
    C(PCR_DT_PRORROGACAO, timestamp())                                                                                 \
    C(PCR_VLR_PARCELA, decimal())                                                                                      \
    C(PCR_VLR_SALDO, decimal())                                                                                        \
    C(PCR_CNPJ_CIC_CHEQUE, text(18))                                                                                   \
    C(PCR_NR_CONTA_CHEQUE, text(20))                                                                                   \
    C(PCR_NOME_EMITENTE_CHEQUE, text(60))                                                                              \
    C(PCR_CHEQUE_DEVOLVIDO, flag())                                                                                    \
    C(PCR_OCULTAR_TITULO_ARECEBER, flag())
ZOZ_TABLE(ParcelaContaAReceber, ZOZ_PARCELA_CONTA_ARECEBER_COLUMNS)

/// RTG_BANCO.
#define ZOZ_BANCO_COLUMNS(C)                                                                                           \
    C(BAN_PK_BANCO, integer().key())                                                                                   \
    C(BAN_CODIGO_BANCO, text(3))
ZOZ_TABLE(Banco, ZOZ_BANCO_COLUMNS)

/// RTG_PREVENDA: an order of the back office, such as a restaurant's comanda. PVE_CODIGO_EMPRESA_MASTER is the
/// company and PVE_CODIGO_EMPRESA the establishment; PVE_NUMERO_CUPOM is NULL while the order is open.
#define ZOZ_PEDIDO_RETAGUARDA_COLUMNS(C)                                                                               \
    C(PVE_PK_PREVENDA, integer().key())                                                                                \
    C(PVE_CODIGO_EMPRESA_MASTER, integer())                                                                            \
    C(PVE_CODIGO_EMPRESA, integer())                                                                                   \
    C(PVE_CODIGO_CLIENTE, integer())                                                                                   \
    C(PVE_CODIGO_VENDEDOR, integer())                                                                                  \
    C(PVE_NUMERO, integer())                                                                                           \
    C(PVE_DT_EMISSAO, timestamp())                                                                                     \
    C(PVE_HR_EMISSAO, timestamp())                                                                                     \
    C(PVE_VLR_PRODUTO, decimal(18, 2))                                                                                 \
    C(PVE_VLR_SERVICO, decimal(18, 2))                                                                                 \
    C(PVE_VLR_ACRESCIMO, decimal(18, 2))                                                                               \
    C(PVE_VLR_DESCONTO, decimal(18, 2))                                                                                \
    C(PVE_VLR_TOTAL, decimal(18, 2))                                                                                   \
    C(PVE_NOME_CLIENTE, text(50))                                                                                      \
    C(PVE_CLIENTE_CODIGO_CENTROCUSTO, text(6))                                                                         \
    C(PVE_CNPJ_CIC_CLIENTE, text(18))                                                                                  \
    C(PVE_ENDERECO_CLIENTE, text(50))                                                                                  \
    C(PVE_NUMERO_ENDERECO_CLIENTE, text(9))                                                                            \
    C(PVE_BAIRRO_CLIENTE, text(30))                                                                                    \
    C(PVE_CIDADE_CLIENTE, text(30))                                                                                    \
    C(PVE_CEP_CLIENTE, text(8))                                                                                        \
    C(PVE_ESTADO_CLIENTE, text(2))                                                                                     \
    C(PVE_FONE_1_CLIENTE, text(14))                                                                                    \
    C(PVE_FONE_2_CLIENTE, text(14))                                                                                    \
    C(PVE_INSCR_REG_CLIENTE, text(15))                                                                                 \
    C(PVE_OBSERVACAO, text(120))                                                                                       \
    C(PVE_CODIGO_USUARIO_INC, integer())                                                                               \
    C(PVE_CODIGO_SAIDA, integer())                                                                                     \
    C(PVE_CODIGO_FATURA_CTACORRENTE, integer())                                                                        \
    C(PVE_ORIGEM_PEDIDO, text(1))                                                                                      \
    C(PVE_COMANDA, text(50))                                                                                           \
    C(PVE_NUMERO_CUPOM, text(6))                                                                                       \
    C(PVE_SERIE_CAIXA_CUPOM, text(4))                                                                                  \
    C(PVE_DT_CUPOM, timestamp())                                                                                       \
    C(PVE_DT_PREVISTA_ENTREGA, timestamp())                                                                            \
    C(PVE_CORTESIA, flag())                                                                                            \
    C(PVE_B25B_IND_PRESENCA_COMPRADOR, integer())                                                                      \
    C(PVE_B25C_INDINTERMED, integer())                                                                                 \
    C(PVE_YB02_CNPJ, text(14))                                                                                         \
    C(PVE_YB03_IDENT_INTERMEDIADOR, text(60))                                                                          \
    C(PVE_KM, decimal(18, 3))                                                                                          \
    C(PVE_PLACA, text(8))                                                                                              \
    C(PVE_EMAIL_CLIENTE, text(100))
ZOZ_TABLE(PedidoRetaguarda, ZOZ_PEDIDO_RETAGUARDA_COLUMNS)

/// RTG_ITEMPREVENDA: a line of an order, a product or, with IPV_CODIGO_SERVICO, a service.
#define ZOZ_ITEM_PEDIDO_RETAGUARDA_COLUMNS(C)                                                                          \
    C(IPV_PK_ITEMPREVENDA, integer().key())                                                                            \
    C(IPV_CODIGO_EMPRESA_MASTER, integer())                                                                            \
    C(IPV_CODIGO_EMPRESA, integer())                                                                                   \
    C(IPV_CODIGO_PREVENDA, integer())                                                                                  \
    C(IPV_CODIGO_ITEM, integer())                                                                                      \
    C(IPV_CODIGO_ITEMEMPRESA, integer())                                                                               \
    C(IPV_CODIGO_ITEMLOCALEMPRESA, integer())                                                                          \
    C(IPV_CODIGO_SERVICO, integer())                                                                                   \
    C(IPV_NRO_ORDEM, integer())                                                                                        \
    C(IPV_ENTREGUE, flag())                                                                                            \
    C(IPV_VLR_PRECOVENDA_TABELA, decimal(18, 4))                                                                       \
    C(IPV_VLR_UNITARIO, decimal(18, 4))                                                                                \
    C(IPV_QTD, decimal(18, 3))                                                                                         \
    C(IPV_VLR_TOTAL, decimal(18, 3))                                                                                   \
    C(IPV_VLR_DESCONTO, decimal(18, 3))                                                                                \
    C(IPV_VLR_ACRESCIMO, decimal(18, 3))                                                                               \
    C(IPV_PERC_DESCONTO, decimal(4, 2))                                                                                \
    C(IPV_PERC_ACRESCIMO, decimal(4, 2))                                                                               \
    C(IPV_CODIGO_TIPOPRECO, integer())                                                                                 \
    C(IPV_CODIGO_COLUNA_TABELAPRECO, integer())                                                                        \
    C(IPV_CODIGO_NR_SERIE_ITEM, integer())                                                                             \
    C(IPV_CANCELADO, flag())                                                                                           \
    C(IPV_CODIGO_ITEM_COMPOSICAO, integer())                                                                           \
    C(IPV_QTDE_ITEM_COMPOSICAO, decimal(18, 3))
ZOZ_TABLE(ItemPedidoRetaguarda, ZOZ_ITEM_PEDIDO_RETAGUARDA_COLUMNS)

/// RTG_CLIENTE.
#define ZOZ_CLIENTE_RETAGUARDA_COLUMNS(C)                                                                              \
    C(CLI_CODIGO, integer().key())                                                                                     \
    C(CLI_NOME, text(50))
ZOZ_TABLE(ClienteRetaguarda, ZOZ_CLIENTE_RETAGUARDA_COLUMNS)

/// RTG_ITEM: a product; the checkout knows it by ITE_CODIGO_ALTERNATIVO.
#define ZOZ_ITEM_RETAGUARDA_COLUMNS(C)                                                                                 \
    C(ITE_PK_ITEM, integer().key())                                                                                    \
    C(ITE_CODIGO_ALTERNATIVO, text(11))                                                                                \
    C(ITE_DESCRICAO, text(50))
ZOZ_TABLE(ItemRetaguarda, ZOZ_ITEM_RETAGUARDA_COLUMNS)

/// RTG_ITEMEMPRESA: a product in one establishment.
#define ZOZ_ITEM_EMPRESA_COLUMNS(C)                                                                                    \
    C(IEM_PK_ITEMEMPRESA, integer().key())                                                                             \
    C(IEM_CODIGO_UNIDADE, integer())
ZOZ_TABLE(ItemEmpresa, ZOZ_ITEM_EMPRESA_COLUMNS)

/// RTG_ITEMLOCALEMPRESA: where an establishment keeps a product.
#define ZOZ_ITEM_LOCAL_EMPRESA_COLUMNS(C) C(ILE_PK_ITEMLOCALEMPRESA, integer().key())
ZOZ_TABLE(ItemLocalEmpresa, ZOZ_ITEM_LOCAL_EMPRESA_COLUMNS)

/// RTG_UNIDADE.
#define ZOZ_UNIDADE_COLUMNS(C)                                                                                         \
    C(UNI_PK_UNIDADE, integer().key())                                                                                 \
    C(UNI_CODIGO, text(3))
ZOZ_TABLE(Unidade, ZOZ_UNIDADE_COLUMNS)

/// RTG_SERVICO. SER_CALC_HORA_QTDE_PEDIDO "S": its quantity is the hours between start and end.
#define ZOZ_SERVICO_COLUMNS(C)                                                                                         \
    C(SER_CODIGO, integer().key())                                                                                     \
    C(SER_ABREVIATURA, text(40))                                                                                       \
    C(SER_CALC_HORA_QTDE_PEDIDO, flag())
ZOZ_TABLE(Servico, ZOZ_SERVICO_COLUMNS)

/// RTG_EMPRESA. EMP_SFT_FLAG_HORA_CALC_QTDE_PED "S": the back office counts services by the hour.
#define ZOZ_EMPRESA_RETAGUARDA_COLUMNS(C)                                                                              \
    C(EMP_CODIGO, integer().key())                                                                                     \
    C(EMP_SFT_FLAG_HORA_CALC_QTDE_PED, flag())
ZOZ_SCOPED_TABLE(EmpresaRetaguarda, ZOZ_EMPRESA_RETAGUARDA_COLUMNS, namespace empresa_retaguarda)

/// RTG_SAIDA: what an order takes out of the shop.
#define ZOZ_SAIDA_COLUMNS(C) C(SAI_PK_SAIDA, integer().key())
ZOZ_TABLE(Saida, ZOZ_SAIDA_COLUMNS)

/// RTG_ITEMSAIDA: a line of a SAIDA; a rented service has its start and end hours.
#define ZOZ_ITEM_SAIDA_COLUMNS(C)                                                                                      \
    C(ISA_PK_ITEMSAIDA, integer().key())                                                                               \
    C(ISA_CODIGO_SAIDA, integer())                                                                                     \
    C(ISA_CODIGO_SERVICO, integer())                                                                                   \
    C(ISA_LOCACAO_HR_INICIO, timestamp())                                                                              \
    C(ISA_LOCACAO_HR_TERMINO, timestamp())
ZOZ_TABLE(ItemSaida, ZOZ_ITEM_SAIDA_COLUMNS)

/// RTG_MESARESTAURANTE_SAIDA: a restaurant table taken by a SAIDA, open until its closing date is set.
#define ZOZ_MESA_RESTAURANTE_SAIDA_COLUMNS(C)                                                                          \
    C(MRS_PK_MESARESTAURANTE_SAIDA, integer().key())                                                                   \
    C(MRS_FK_SAIDA, integer())                                                                                         \
    C(MRS_DATA_FECHAMENTO, timestamp())                                                                                \
    C(MRS_HORA_FECHAMENTO, timestamp())
ZOZ_TABLE(MesaRestauranteSaida, ZOZ_MESA_RESTAURANTE_SAIDA_COLUMNS)

/// RTG_MESARESTAURANTE_CORTESIA: the courtesy row of a restaurant table.
#define ZOZ_MESA_RESTAURANTE_CORTESIA_COLUMNS(C)                                                                       \
    C(MSC_PK_MESARESTAURANTE_CORTESIA, integer().key())                                                                \
    C(MSC_CODIGO_MESARESTAURANTESAIDA, integer())                                                                      \
    C(MSC_DATA_FECHAMENTO, timestamp())                                                                                \
    C(MSC_HORA_FECHAMENTO, timestamp())
ZOZ_TABLE(MesaRestauranteCortesia, ZOZ_MESA_RESTAURANTE_CORTESIA_COLUMNS)

} // namespace data
