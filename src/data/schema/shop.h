// The company, its stations and staff, and the small tables that the checkout consults.
#pragma once

#include "data/schema/declaration.h"

namespace data {

/// PDV_EMPRESA.
#define ZOZ_EMPRESA_COLUMNS(C)                                                                                         \
    C(EMP_CODIGO, integer().key())                                                                                     \
    C(EMP_NOME, text(60))                                                                                              \
    C(EMP_CAMINHO_BD_RETAGUARDA, text(255))                                                                            \
    C(EMP_CAMINHO_BD_PDV_CENTRALIZADO, text(255))
// The column list above is a macro that applies its parameter `C` to one column name and one type
// per line, so a single list can serve several expansions. `ZOZ_DEFINE` in tables.cpp expands it
// again to build the array behind `Empresa::table()`: there `C(EMP_NOME, text(60))` becomes
// `types::text(60).named("EMP_NOME")`. The spelling of the identifier is therefore the column name
// handed to the table, and the order of the lines is the order of the array. Each line but the
// last must end in a backslash, or the list stops there. The lists below follow the same pattern.
ZOZ_TABLE(Empresa, ZOZ_EMPRESA_COLUMNS)

/// PDV_ESTABELECIMENTORESUMIDO. The local copy lacks ESR_NR_CSS and ESR_SENHA_CERTIFICADO_DIGITAL, which are secrets.
#define ZOZ_ESTABELECIMENTO_COLUMNS(C)                                                                                 \
    C(ESR_CODIGO_EMPRESA, integer().key())                                                                             \
    C(ESR_CODIGO, text(2).key())                                                                                       \
    C(ESR_DESCRICAO, text(60))                                                                                         \
    C(ESR_CNPJ, text(18))                                                                                              \
    C(ESR_INSCRICAO_ESTADUAL, text(20))                                                                                \
    C(ESR_INSCRICAO_MUNICIPAL, text(20))                                                                               \
    C(ESR_CNAE, text(10))                                                                                              \
    C(ESR_ENDERECO, text(60))                                                                                          \
    C(ESR_NRO, text(10))                                                                                               \
    C(ESR_BAIRRO, text(60))                                                                                            \
    C(ESR_CIDADE, text(60))                                                                                            \
    C(ESR_CEP, text(10))                                                                                               \
    C(ESR_UF, text(2))                                                                                                 \
    C(ESR_CUF, text(2))                                                                                                \
    C(ESR_CODIGO_CIDADE_IBGE, text(7))                                                                                 \
    C(ESR_TELEFONE, text(20))                                                                                          \
    C(ESR_CREGTRIB, text(2))                                                                                           \
    C(ESR_CREGTRIBISSQN, text(2))                                                                                      \
    C(ESR_INDRATISSQN, flag())                                                                                         \
    C(ESR_ID_CSC, text(10))                                                                                            \
    C(ESR_NR_CSS, text(100))                                                                                           \
    C(ESR_NR_CERTIFICADO_DIGITAL, text(255))                                                                           \
    C(ESR_SENHA_CERTIFICADO_DIGITAL, text(255))                                                                        \
    C(ESR_CONTROLE_ENTREGAS, flag())                                                                                   \
    C(ESR_PERMITE_VENDA_PENDENTE, flag())                                                                              \
    C(ESR_INFORMA_CODIGO_EAN, flag())                                                                                  \
    C(ESR_INFORMA_DESCONTO, flag())                                                                                    \
    C(ESR_INFORMA_VENDEDOR_VENDA, flag())                                                                              \
    C(ESR_VERIFICA_LIMITE_CLIENTE, flag())                                                                             \
    C(ESR_LIMITE_DESCONTO_VAREJO, decimal())                                                                           \
    C(ESR_VLR_MAXIMO_CUPOM, decimal())                                                                                 \
    C(ESR_CODIGO_PRODUTO_GORJETA, text(14))                                                                            \
    C(ESR_PERCENTUAL_GORJETA, decimal())                                                                               \
    C(ESR_NT_VALIDA_DESONERACAO, flag())                                                                               \
    C(ESR_DEDUZ_ICMSDESON_TOTALNF, flag())                                                                             \
    C(ESR_ALIQUOTA_ICMS_UF, decimal())                                                                                 \
    C(ESR_DESPESA_SOMA_BASE_PISCOFINS, flag())                                                                         \
    C(ESR_ICMS_DEDUZ_BASE_PISCOFINS, flag())
ZOZ_TABLE(Estabelecimento, ZOZ_ESTABELECIMENTO_COLUMNS)

/// PDV_IMPFISCAL: a station. IMP_CODIGO is its identifier and IMP_CRO the number of its last NFC-e.
#define ZOZ_IMP_FISCAL_COLUMNS(C)                                                                                      \
    C(IMP_CODIGO_EMPRESA, integer().key())                                                                             \
    C(IMP_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(IMP_CODIGO, text(50).key())                                                                                      \
    C(IMP_CODIGO_CAIXA, text(4))                                                                                       \
    C(IMP_CRO, text(6))                                                                                                \
    C(IMP_FABRICANTE, text(20))                                                                                        \
    C(IMP_CODIGO_TELA, integer())
ZOZ_TABLE(ImpFiscal, ZOZ_IMP_FISCAL_COLUMNS)

/// PDV_USUARIO. USR_TIPO "G" is a manager. The local copy holds a hash in USR_SENHA: see `passwordMatches`.
#define ZOZ_USUARIO_COLUMNS(C)                                                                                         \
    C(USR_CODIGO_EMPRESA, integer().key())                                                                             \
    C(USR_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(USR_CODIGO, text(10).key())                                                                                      \
    C(USR_NOME, text(60))                                                                                              \
    C(USR_SENHA, text(40))                                                                                             \
    C(USR_TIPO, text(1))
ZOZ_TABLE(Usuario, ZOZ_USUARIO_COLUMNS)

/// PDV_MAPA: the rights of one user on one program, such as "CON05".
#define ZOZ_DIREITO_COLUMNS(C)                                                                                         \
    C(MAP_CODIGO_EMPRESA, integer().key())                                                                             \
    C(MAP_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(MAP_CODIGO_USUARIO, text(10).key())                                                                              \
    C(MAP_MODULO, text(10).key())                                                                                      \
    C(MAP_CODIGO_PROGRAMA, text(10).key())                                                                             \
    C(MAP_INCLUIR, flag().initially("N"))                                                                              \
    C(MAP_EXCLUIR, flag().initially("N"))                                                                              \
    C(MAP_ALTERAR, flag().initially("N"))                                                                              \
    C(MAP_GRAVAR, flag().initially("N"))                                                                               \
    C(MAP_CONSULTAR, flag().initially("N"))                                                                            \
    C(MAP_IMPRIMIR, flag().initially("N"))
ZOZ_TABLE(Direito, ZOZ_DIREITO_COLUMNS)

/// PDV_DICIONARIO: the programs that rights refer to.
#define ZOZ_PROGRAMA_COLUMNS(C)                                                                                        \
    C(DIC_MODULO, text(10).key())                                                                                      \
    C(DIC_CODIGO, text(10).key())                                                                                      \
    C(DIC_DESCRICAO, text(100))
ZOZ_TABLE(Programa, ZOZ_PROGRAMA_COLUMNS)

/// PDV_VENDEDORRESUMIDO. It shares its prefix with the sale, so its columns are written `vendedor::VEN_CODIGO`.
/// VEN_TIPO: "O" operator, "V" salesperson, "A" or blank both.
#define ZOZ_VENDEDOR_COLUMNS(C)                                                                                        \
    C(VEN_CODIGO, text(4).key())                                                                                       \
    C(VEN_NOME, text(60))                                                                                              \
    C(VEN_APELIDO, text(30))                                                                                           \
    C(VEN_TIPO, text(1))
ZOZ_SCOPED_TABLE(Vendedor, ZOZ_VENDEDOR_COLUMNS, namespace vendedor)

/// PDV_ADMCARTAO: a card or ticket operator.
#define ZOZ_ADM_CARTAO_COLUMNS(C)                                                                                      \
    C(ADC_CODIGO, text(10).key())                                                                                      \
    C(ADC_NOME, text(60))                                                                                              \
    C(ADC_CARTAO, flag())                                                                                              \
    C(ADC_ATIVO, flag())                                                                                               \
    C(ADC_PRAZO, text(3))                                                                                              \
    C(ADC_NR_MAXIMO_PARCELAS, integer())                                                                               \
    C(ADC_TIPO, text(2))                                                                                               \
    C(ADC_TBAND, text(2))                                                                                              \
    C(ADC_CNPJ_ADMINISTRADORA, text(18))                                                                               \
    C(ADC_CODIGO_SAT, text(3))                                                                                         \
    C(ADC_CODIGO_ZEL, text(10))                                                                                        \
    C(ADC_NOME_ZEL, text(60))
ZOZ_TABLE(AdmCartao, ZOZ_ADM_CARTAO_COLUMNS)

/// PDV_TIPODOC: one row with the codes of the means of payment and the cash limit of a register.
#define ZOZ_TIPO_DOC_COLUMNS(C)                                                                                        \
    C(TIP_CODIGO, integer().key())                                                                                     \
    C(TIP_CODIGO_DINHEIRO, text(10))                                                                                   \
    C(TIP_CODIGO_CH_VISTA, text(10))                                                                                   \
    C(TIP_CODIGO_CH_PRE, text(10))                                                                                     \
    C(TIP_PROMISSORIA, text(10))                                                                                       \
    C(TIP_BOLETO, text(10))                                                                                            \
    C(TIP_CONTA_CORRENTE, text(10))                                                                                    \
    C(TIP_VALE_FRETE, text(10))                                                                                        \
    C(TIP_VLR_MAXIMO_DINHEIRO, decimal())
ZOZ_TABLE(TipoDoc, ZOZ_TIPO_DOC_COLUMNS)

/// PDV_CIDADE_IBGE. CII_CODIGO_UF is the state's IBGE code.
#define ZOZ_CIDADE_COLUMNS(C)                                                                                          \
    C(CII_CODIGO_CIDADE, text(7).key())                                                                                \
    C(CII_CODIGO_UF, text(2))                                                                                          \
    C(CII_NOME, text(60))
ZOZ_TABLE(Cidade, ZOZ_CIDADE_COLUMNS)

/// PDV_FERIADO.
#define ZOZ_FERIADO_COLUMNS(C)                                                                                         \
    C(FER_DATA, timestamp().key())                                                                                     \
    C(FER_DESCRICAO, text(60))
ZOZ_TABLE(Feriado, ZOZ_FERIADO_COLUMNS)

/// PDV_CNPJ_AUTORIZADO_XML: third parties who may download the shop's documents.
#define ZOZ_AUTORIZADO_XML_COLUMNS(C)                                                                                  \
    C(PDV_CODIGO_EMPRESA, integer().key())                                                                             \
    C(PDV_CODIGO_ESTAB, text(2).key())                                                                                 \
    C(PDV_CPF_CNPJ, text(18).key())
ZOZ_TABLE(AutorizadoXML, ZOZ_AUTORIZADO_XML_COLUMNS)

/// PDV_CONFIGURACAO: the source of the table of approximate taxes.
#define ZOZ_CONFIGURACAO_COLUMNS(C)                                                                                    \
    C(CON_VERSAO_TAB, text(20).key())                                                                                  \
    C(CON_DT_DIVULGACAO_TAB, timestamp())                                                                              \
    C(CON_FONTE_TAB, text(60))                                                                                         \
    C(CON_CHAVE_TAB, text(20))
ZOZ_TABLE(Configuracao, ZOZ_CONFIGURACAO_COLUMNS)

} // namespace data
