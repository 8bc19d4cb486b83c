// The columns that the checkout uses in the back office's database. That system owns these tables and creates them.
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

} // namespace data
