// Who buys, and on what terms.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_CLIENTERESUMIDO. CLR_STATUS: "B" blocked, "S" suspended.
#define ZOZ_CLIENTE_COLUMNS(C)                                                                                         \
    C(CLR_CODIGO, text(6).key())                                                                                       \
    C(CLR_NOME, text(60))                                                                                              \
    C(CLR_CNPJ_CIC, text(18))                                                                                          \
    C(CLR_INSCRICAO_ESTADUAL, text(20))                                                                                \
    C(CLR_ENDERECO, text(60))                                                                                          \
    C(CLR_ENDERECO_NUMERO, text(10))                                                                                   \
    C(CLR_BAIRRO, text(60))                                                                                            \
    C(CLR_CIDADE, text(60))                                                                                            \
    C(CLR_ESTADO, text(2))                                                                                             \
    C(CLR_ENDERECO_CEP, text(10))                                                                                      \
    C(CLR_ENDERECO_CODIGO_MUNICIPIO, text(10))                                                                         \
    C(CLR_ENDERECO_CODIGO_PAIS, text(10))                                                                              \
    C(CLR_ENDERECO_NOME_PAIS, text(60))                                                                                \
    C(CLR_ENDERECO_REFERENCIA, text(60))                                                                               \
    C(CLR_STATUS, text(1))                                                                                             \
    C(CLR_CORRENTISTA, flag())                                                                                         \
    C(CLR_ACEITA_PLACA_NAO_CADASTRADA, flag())                                                                         \
    C(CLR_PERC_DESCONTO, decimal())                                                                                    \
    C(CLR_VLR_LIMITE, decimal())                                                                                       \
    C(CLR_VLR_SALDO, decimal())                                                                                        \
    C(CLR_VLR_SALDO_CC, decimal())                                                                                     \
    C(CLR_VLR_SALDO_CR, decimal())                                                                                     \
    C(CLR_MENSAGEM, text(250))                                                                                         \
    C(CLR_IDENTIFICACAO_INTERNA, text(30))                                                                             \
    C(CLR_CODIGO_VENDEDOR, text(4))                                                                                    \
    C(CLR_CODIGO_GRUPO_EVENTO, text(10))                                                                               \
    C(CLR_FORMA_PAGTO, text(60))                                                                                       \
    C(CLR_DESCRICAO_CATEGORIA, text(60))                                                                               \
    C(CLR_DESCRICAO_CONVENIO, text(60))                                                                                \
    C(CLR_DESCRICAO_REGIAO, text(60))                                                                                  \
    C(CLR_DESCRICAO_TIPO, text(60))                                                                                    \
    C(CLR_CONTADOR_ATUALIZACAO, integer())                                                                             \
    C(CLR_CONTADOR_ATUALIZACAO_LOCAL, integer())
// The order of the list above is the column numbering: CLR_CODIGO is position 0, CLR_NOME 1, and a
// column put in the middle moves all that follow it. Only CLR_CODIGO is required, through `key()`,
// so code that reads any other column has to expect null. The key is this one text, so in a change
// list made by `watchChanges` it stands alone, without a separator, and `rowWithKey` gets a single
// part. Its width of 6 is repeated in the customer codes of Dependente, Placa, PrecoCliente and
// PreVenda; widen them together, or a longer code fits here and not there.
ZOZ_TABLE(Cliente, ZOZ_CLIENTE_COLUMNS)

/// PDV_CLIENTEINAD: the defaulters.
#define ZOZ_CLIENTE_INADIMPLENTE_COLUMNS(C) C(CLN_CNPJ_CIC, text(18).key())
ZOZ_TABLE(ClienteInadimplente, ZOZ_CLIENTE_INADIMPLENTE_COLUMNS)

/// PDV_DEPENDENTE. The local copy holds a hash in DEP_SENHA: see `passwordMatches`.
#define ZOZ_DEPENDENTE_COLUMNS(C)                                                                                      \
    C(DEP_CODIGO_CLIENTE, text(6).key())                                                                               \
    C(DEP_NOME, text(60).key())                                                                                        \
    C(DEP_SENHA, text(15))                                                                                             \
    C(DEP_SOLICITAR_SENHA, flag())
ZOZ_TABLE(Dependente, ZOZ_DEPENDENTE_COLUMNS)

/// PDV_PLACA.
#define ZOZ_PLACA_COLUMNS(C)                                                                                           \
    C(PLA_CODIGO_CLIENTE, text(6).key())                                                                               \
    C(PLA_PLACA, text(8).key())
ZOZ_TABLE(Placa, ZOZ_PLACA_COLUMNS)

/// PDV_PRECOCLIENTE.
#define ZOZ_PRECO_CLIENTE_COLUMNS(C)                                                                                   \
    C(PRC_CODIGO_EMPRESA, integer().key())                                                                             \
    C(PRC_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(PRC_CODIGO_CLIENTE, text(6).key())                                                                               \
    C(PRC_CODIGO_ITEM, text(14).key())                                                                                 \
    C(PRC_VLR_ITEM, decimal(18, 3))
ZOZ_TABLE(PrecoCliente, ZOZ_PRECO_CLIENTE_COLUMNS)

} // namespace data
