// What a station records besides its sales.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_LOG. LOG_IDENTIFICADOR sorts the lines in the order written, and lets a line be sent twice.
#define ZOZ_LOG_COLUMNS(C)                                                                                             \
    C(LOG_IDENTIFICADOR, text(32).key())                                                                               \
    C(LOG_CODIGO_EMPRESA, integer().required())                                                                        \
    C(LOG_CODIGO_ESTAB, text(2).required())                                                                            \
    C(LOG_DATA, timestamp().required())                                                                                \
    C(LOG_HORA, timestamp().required())                                                                                \
    C(LOG_OPERACAO_REALIZADA, text(4000))                                                                              \
    C(LOG_CODIGO_GERENTE, text(10))                                                                                    \
    C(LOG_CODIGO_OPERADOR, text(10))                                                                                   \
    C(LOG_CODIGO_CLIENTE, text(6))                                                                                     \
    C(LOG_CODIGO_ITEM, text(25))                                                                                       \
    C(LOG_SERIE, text(4))                                                                                              \
    C(LOG_NUMERO_CUPOM, text(6))                                                                                       \
    C(LOG_NUMERO_IMPRESSORA_FISCAL, text(50))                                                                          \
    C(LOG_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))
// The column list is passed by name, without arguments, so it stays unexpanded until something
// applies it to a macro C, which then receives one name and one type per column. Inside the list,
// each line but the last must end in a backslash, and a // comment there would swallow the columns
// below it, because lines are joined before comments are removed. LOG_IDENTIFICADOR is the whole
// key, so two lines with the same company, establishment, date and time can coexist as long as
// their identifiers differ. LOG_SERIE and LOG_NUMERO_CUPOM have the widths of ITV_SERIE_CUPOM and
// ITV_NUMERO_CUPOM, 4 and 6, but neither is required.
ZOZ_TABLE(Log, ZOZ_LOG_COLUMNS)

/// PDV_SANGRIASUPRIMENTO: a withdrawal (SAN_TIPO "SAN") or a float ("SUP").
#define ZOZ_SANGRIA_SUPRIMENTO_COLUMNS(C)                                                                              \
    C(SAN_CODIGO_EMPRESA, integer().key())                                                                             \
    C(SAN_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(SAN_NUMERO_COO, text(10).key())                                                                                  \
    C(SAN_NUMERO_IF, text(50).key())                                                                                   \
    C(SAN_NUMERO_SERIE_IF, text(4).key())                                                                              \
    C(SAN_DT_EMISSAO, timestamp().key())                                                                               \
    C(SAN_HR_EMISSAO, timestamp().required())                                                                          \
    C(SAN_CONTADOR, integer().required())                                                                              \
    C(SAN_TIPO, text(3).required())                                                                                    \
    C(SAN_VALOR, decimal().required())                                                                                 \
    C(SAN_MOTIVO, text(30).required())                                                                                 \
    C(SAN_CODIGO_OPERADOR, text(4).required())                                                                         \
    C(SAN_NOME_OPERADOR, text(30).required())                                                                          \
    C(SAN_CODIGO_GERENTE, text(4).required())                                                                          \
    C(SAN_NOME_GERENTE, text(30).required())                                                                           \
    C(SAN_TURNO, text(2))                                                                                              \
    C(SAN_EXPORTOU, flag().initially("N"))                                                                             \
    C(SAN_EXPORTOU_BD_CENTRALIZADO, flag().initially("N"))                                                             \
    C(SAN_VLR_DINHEIRO, decimal())                                                                                     \
    C(SAN_VLR_CH_VISTA, decimal())                                                                                     \
    C(SAN_VLR_CH_PRE, decimal())                                                                                       \
    C(SAN_VLR_CARTAO, decimal())                                                                                       \
    C(SAN_VLR_CARTAO_PRAZO, decimal())                                                                                 \
    C(SAN_VLR_TICKET, decimal())                                                                                       \
    C(SAN_VLR_VALE_FRETE, decimal())                                                                                   \
    C(SAN_VLR_PROMISSORIO, decimal())                                                                                  \
    C(SAN_VLR_BOLETO, decimal())                                                                                       \
    C(SAN_VLR_CONTA_CORRENTE, decimal())                                                                               \
    C(SAN_NUMERO_COO_DINHEIRO, text(10))                                                                               \
    C(SAN_NUMERO_COO_CHEQUE_VISTA, text(10))                                                                           \
    C(SAN_NUMERO_COO_CHEQUE_PRE, text(10))                                                                             \
    C(SAN_NUMERO_COO_CARTAO, text(10))                                                                                 \
    C(SAN_NUMERO_COO_CARTAO_PRAZO, text(10))                                                                           \
    C(SAN_NUMERO_COO_TICKET, text(10))                                                                                 \
    C(SAN_NUMERO_COO_VALE_FRETE, text(10))                                                                             \
    C(SAN_NUMERO_COO_PROMISSORIA, text(10))                                                                            \
    C(SAN_NUMERO_COO_BOLETO, text(10))                                                                                 \
    C(SAN_NUMERO_COO_CONTA_CORRENTE, text(10))
ZOZ_TABLE(SangriaSuprimento, ZOZ_SANGRIA_SUPRIMENTO_COLUMNS)

/// The cash of one register on one day; it never leaves the station. CVA_VENDAS_LANCADAS lists the sales counted in
/// it that are still in the local files, CVA_DEVOLUCOES_LANCADAS the cancelled sales whose cash it gave back, and
/// CVA_MOVIMENTOS_LANCADOS the receipt numbers of every withdrawal and float of that day that it counts.
#define ZOZ_CONTROLE_VALORES_CAIXA_COLUMNS(C)                                                                          \
    C(CVA_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(CVA_NR_IMPRESSORA, text(50).key())                                                                               \
    C(CVA_NR_CAIXA, text(4).key())                                                                                     \
    C(CVA_CODIGO_OPERADOR, text(4))                                                                                    \
    C(CVA_DT_MOVIMENTACAO, timestamp().key())                                                                          \
    C(CVA_VLR_MOVIMENTACAO, decimal())                                                                                 \
    C(CVA_VLR_SUPRIMENTO, decimal())                                                                                   \
    C(CVA_VLR_SANGRIA, decimal())                                                                                      \
    C(CVA_VLR_MAXIMO, decimal())                                                                                       \
    C(CVA_VENDAS_LANCADAS, memo())                                                                                     \
    C(CVA_DEVOLUCOES_LANCADAS, memo())                                                                                 \
    C(CVA_MOVIMENTOS_LANCADOS, memo())
ZOZ_TABLE(ControleValoresCaixa, ZOZ_CONTROLE_VALORES_CAIXA_COLUMNS)

/// PDV_RETORNO_PREVENDA: a released sale whose number is still owed to its pre-sale or comandas, centrally or in the
/// back office (see `data::retryWriteBacks`), and whether the station billed comandas, and grouped them, when it was
/// closed. The row goes once the write-back lands.
#define ZOZ_RETORNO_PRE_VENDA_COLUMNS(C)                                                                               \
    C(RPV_IDENTIFICADOR, text(32).key())                                                                               \
    C(RPV_DT_INCLUSAO, timestamp().required())                                                                         \
    C(RPV_COMANDA, flag().initially("N"))                                                                              \
    C(RPV_AGRUPADA, flag().initially("N"))
ZOZ_TABLE(RetornoPreVenda, ZOZ_RETORNO_PRE_VENDA_COLUMNS)

/// PDV_VERSAO: one row for each version that the schema was brought to.
#define ZOZ_VERSAO_COLUMNS(C)                                                                                          \
    C(VER_NUMERO, integer().key())                                                                                     \
    C(VER_DT_ATUALIZACAO, timestamp())
ZOZ_TABLE(Versao, ZOZ_VERSAO_COLUMNS)

/// PDV_ALTERACAO: triggers add the key of each master row that changes; see changes.h. A row with ALT_TRANSACAO in
/// place of a key stands for a transaction that changed too many to list.
#define ZOZ_ALTERACAO_COLUMNS(C)                                                                                       \
    C(ALT_TABELA, text(31).required())                                                                                 \
    C(ALT_LOTE, bigInteger().required())                                                                               \
    C(ALT_CHAVE, text(200))                                                                                            \
    C(ALT_TRANSACAO, bigInteger())
ZOZ_TABLE(Alteracao, ZOZ_ALTERACAO_COLUMNS)

/// PDV_LOTEALTERACAO: the batches of a table's changes. The identifier tells a batch from the one that has its number
/// in a restored or replaced database.
#define ZOZ_LOTE_ALTERACAO_COLUMNS(C)                                                                                  \
    C(LOT_TABELA, text(31).key())                                                                                      \
    C(LOT_NUMERO, bigInteger().key())                                                                                  \
    C(LOT_IDENTIFICADOR, text(32).required())
ZOZ_TABLE(LoteAlteracao, ZOZ_LOTE_ALTERACAO_COLUMNS)

} // namespace data
