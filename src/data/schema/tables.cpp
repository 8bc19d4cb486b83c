/*
 * Builds the `Table` object of each record type from the column lists in the schema headers, and
 * groups those objects into lists for callers. `ZOZ_DEFINE` turns a list into the body of the
 * type's `table()`, which creates its table on the first call and returns that same object from
 * then on. The indexes are written next to the table name: `indexOn` makes a plain one, and the
 * small functions wrapped around it set flags on a copy. The three functions at the end call
 * `table()` on the types they name and return pointers to the shared objects, so nothing has to be
 * registered or set up beforehand.
 */
#include "data/schema/tables.h"

#include "data/schema/back_office.h"
#include "data/schema/customers.h"
#include "data/schema/pre_sales.h"
#include "data/schema/products.h"
#include "data/schema/records.h"
#include "data/schema/sale_header.h"
#include "data/schema/sale_rows.h"
#include "data/schema/shop.h"

namespace data {

namespace {

// `R` is deduced from every column passed, so columns of two different record types in one index
// do not compile, and neither does a call without columns. The value types in `T` may differ from
// column to column.
template <class R, class... T>
Index indexOn(const QString& name, Column<R, T>... columns)
{
    // Only the positions are kept, in the order of the arguments: `ALT_TABELA, ALT_LOTE` gives two
    // positions with that of `ALT_TABELA` first. The record type is lost here, so an index must be
    // passed to the table whose columns it was built from.
    return {name, {columns.position...}};
}

// Takes the index by value and returns the changed copy, as the next three functions do, which
// lets them be nested around `indexOn` inside a table definition.
Index unique(Index index)
{
    // The flag covers the columns as a group, not each one alone: for `AgruparComanda` it applies
    // to the combination of ten columns, so two rows may share a sale number if another of the ten
    // differs.
    index.isUnique = true;
    return index;
}

Index words(Index index)
{
    // `Produto` has `ITR_DESCRICAO` in two indexes: a plain one, where it follows the company and
    // establishment codes, and this kind, which holds the description alone.
    index.isWords = true;
    return index;
}

Index databaseOnly(Index index)
{
    // The flag adds to those already set and leaves the name and the columns untouched, so the
    // wrappers give the same result in whatever order they are nested.
    index.isDatabaseOnly = true;
    return index;
}

// The flag belongs to the whole index, not to one column: in `IND_VEN_NUMERO` it covers company,
// establishment, series and number alike.
Index descending(Index index)
{
    // A descending index is also marked database-only, so `IND_VEN_NUMERO` needs no second wrapper
    // and ends up with both flags set.
    index.isDescending = true;
    return databaseOnly(index);
}

// The types are given explicitly, since there is no argument to deduce them from. Each needs a
// static `table()` that returns a reference to a lasting object.
template <class... R>
std::vector<const Table*> tablesOf()
{
    // Each call creates its table if this is the first use. The pointers follow the order of the
    // template arguments and refer to function-local statics, so they stay valid until the program
    // shuts down, and callers must not delete them.
    return {&R::table()...};
}

} // namespace

// `types::` attaches to the first call only, so `integer().key()` on `EMP_CODIGO` becomes
// `types::integer().key().named("EMP_CODIGO"),` and the closing comma separates the array entries.
// The name is used purely as text, which is why `Vendedor`, whose columns sit in their own
// namespace, needs no special case. In `ZOZ_DEFINE` the array is static, so it lasts as long as
// the table built from it, and being `constexpr` it needs the type functions to be usable at
// compile time. Whatever follows the column list becomes the list of indexes; with nothing there,
// the table gets an empty one.
#define ZOZ_COLUMN_INFO(name, type) types::type.named(#name),
#define ZOZ_DEFINE(Name, sqlName, COLUMNS, ...)                                                                        \
    const Table& Name::table()                                                                                         \
    {                                                                                                                  \
        static constexpr ColumnInfo infos[] = {COLUMNS(ZOZ_COLUMN_INFO)};                                              \
        static const Table table(QString::fromLatin1(sqlName), infos, {__VA_ARGS__});                                  \
        return table;                                                                                                  \
    }

// The database's own indexes keep the counts of pending notes, the give-backs owed and the highest number from
// reading every note stored: each serves a condition on a value that few rows hold, or the numbers from the top.
ZOZ_DEFINE(Venda, "PDV_VENDA", ZOZ_VENDA_COLUMNS, indexOn(u"IND_VEN_IDENTIFICADOR"_s, VEN_IDENTIFICADOR),
           indexOn(u"IND_VEN_EMISSAO"_s, VEN_DT_EMISSAO), indexOn(u"IND_VEN_CHAVE"_s, VEN_A05_ID),
           descending(indexOn(u"IND_VEN_NUMERO"_s, VEN_CODIGO_EMPRESA, VEN_CODIGO_ESTAB, VEN_SERIE, VEN_NUMERO)),
           databaseOnly(indexOn(u"IND_VEN_PROTOCOLO"_s, VEN_NR_PROTOCOLO)),
           databaseOnly(indexOn(u"IND_VEN_CANCELADA"_s, VEN_VENDA_CANCELADA, VEN_DEVOLUCAO)),
           databaseOnly(indexOn(u"IND_VEN_CCF"_s, VEN_NR_CCF)))

ZOZ_DEFINE(ItemVenda, "PDV_ITENSVENDA", ZOZ_ITEM_VENDA_COLUMNS)
ZOZ_DEFINE(GradeItemVenda, "PDV_GRADEITENSVENDA", ZOZ_GRADE_ITEM_VENDA_COLUMNS)
ZOZ_DEFINE(ParcelaVenda, "PDV_PARCELAVENDA", ZOZ_PARCELA_VENDA_COLUMNS)
ZOZ_DEFINE(MultiploCartao, "PDV_MULTIPLOSCARTOES", ZOZ_MULTIPLO_CARTAO_COLUMNS)
ZOZ_DEFINE(TransacaoTEF, "PDV_TEF", ZOZ_TRANSACAO_TEF_COLUMNS)

ZOZ_DEFINE(Produto, "PDV_ITENSRESUMIDO", ZOZ_PRODUTO_COLUMNS,
           indexOn(u"IND_ITR_REFERENCIA"_s, ITR_CODIGO_EMPRESA, ITR_CODIGO_ESTAB, ITR_REFERENCIA),
           indexOn(u"IND_ITR_DESCRICAO"_s, ITR_CODIGO_EMPRESA, ITR_CODIGO_ESTAB, ITR_DESCRICAO),
           words(indexOn(u"IND_ITR_PALAVRAS"_s, ITR_DESCRICAO)))
ZOZ_DEFINE(CodigoBarras, "PDV_CODIGOBARRAS", ZOZ_CODIGO_BARRAS_COLUMNS,
           indexOn(u"IND_COB_ITEM"_s, COB_CODIGO_EMPRESA, COB_CODIGO_ESTAB, COB_CODIGO_ITEM))
ZOZ_DEFINE(ItemMix, "PDV_MIXITENS", ZOZ_ITEM_MIX_COLUMNS)
ZOZ_DEFINE(TipoGrade, "PDV_TIPOGRADE", ZOZ_TIPO_GRADE_COLUMNS)
ZOZ_DEFINE(ItemTipoGrade, "PDV_ITEMTIPOGRADE", ZOZ_ITEM_TIPO_GRADE_COLUMNS,
           indexOn(u"IND_ITG_TIPOGRADE"_s, ITG_CODIGO_TIPOGRADE))

ZOZ_DEFINE(Cliente, "PDV_CLIENTERESUMIDO", ZOZ_CLIENTE_COLUMNS, indexOn(u"IND_CLR_NOME"_s, CLR_NOME),
           indexOn(u"IND_CLR_CNPJ_CIC"_s, CLR_CNPJ_CIC))
ZOZ_DEFINE(ClienteInadimplente, "PDV_CLIENTEINAD", ZOZ_CLIENTE_INADIMPLENTE_COLUMNS)
ZOZ_DEFINE(Dependente, "PDV_DEPENDENTE", ZOZ_DEPENDENTE_COLUMNS)
ZOZ_DEFINE(Placa, "PDV_PLACA", ZOZ_PLACA_COLUMNS)
ZOZ_DEFINE(PrecoCliente, "PDV_PRECOCLIENTE", ZOZ_PRECO_CLIENTE_COLUMNS)

ZOZ_DEFINE(Empresa, "PDV_EMPRESA", ZOZ_EMPRESA_COLUMNS)
ZOZ_DEFINE(Estabelecimento, "PDV_ESTABELECIMENTORESUMIDO", ZOZ_ESTABELECIMENTO_COLUMNS)
ZOZ_DEFINE(ImpFiscal, "PDV_IMPFISCAL", ZOZ_IMP_FISCAL_COLUMNS)
ZOZ_DEFINE(Usuario, "PDV_USUARIO", ZOZ_USUARIO_COLUMNS)
ZOZ_DEFINE(Direito, "PDV_MAPA", ZOZ_DIREITO_COLUMNS)
ZOZ_DEFINE(Programa, "PDV_DICIONARIO", ZOZ_PROGRAMA_COLUMNS)
ZOZ_DEFINE(Vendedor, "PDV_VENDEDORRESUMIDO", ZOZ_VENDEDOR_COLUMNS)
ZOZ_DEFINE(AdmCartao, "PDV_ADMCARTAO", ZOZ_ADM_CARTAO_COLUMNS)
ZOZ_DEFINE(TipoDoc, "PDV_TIPODOC", ZOZ_TIPO_DOC_COLUMNS)
ZOZ_DEFINE(Cidade, "PDV_CIDADE_IBGE", ZOZ_CIDADE_COLUMNS)
ZOZ_DEFINE(Feriado, "PDV_FERIADO", ZOZ_FERIADO_COLUMNS)
ZOZ_DEFINE(AutorizadoXML, "PDV_CNPJ_AUTORIZADO_XML", ZOZ_AUTORIZADO_XML_COLUMNS)
ZOZ_DEFINE(Configuracao, "PDV_CONFIGURACAO", ZOZ_CONFIGURACAO_COLUMNS)

ZOZ_DEFINE(Log, "PDV_LOG", ZOZ_LOG_COLUMNS, indexOn(u"IND_LOG_CUPOM"_s, LOG_NUMERO_CUPOM),
           indexOn(u"IND_LOG_DATA"_s, LOG_DATA))
ZOZ_DEFINE(SangriaSuprimento, "PDV_SANGRIASUPRIMENTO", ZOZ_SANGRIA_SUPRIMENTO_COLUMNS,
           indexOn(u"IND_SAN_EMISSAO"_s, SAN_DT_EMISSAO))
ZOZ_DEFINE(ControleValoresCaixa, "CONTROLAVALORES", ZOZ_CONTROLE_VALORES_CAIXA_COLUMNS)
ZOZ_DEFINE(RetornoPreVenda, "PDV_RETORNO_PREVENDA", ZOZ_RETORNO_PRE_VENDA_COLUMNS)
ZOZ_DEFINE(Versao, "PDV_VERSAO", ZOZ_VERSAO_COLUMNS)
ZOZ_DEFINE(Alteracao, "PDV_ALTERACAO", ZOZ_ALTERACAO_COLUMNS, indexOn(u"IND_ALT_LOTE"_s, ALT_TABELA, ALT_LOTE),
           indexOn(u"IND_ALT_TRANSACAO"_s, ALT_TRANSACAO))
ZOZ_DEFINE(LoteAlteracao, "PDV_LOTEALTERACAO", ZOZ_LOTE_ALTERACAO_COLUMNS)

ZOZ_DEFINE(PreVenda, "PDV_PREVENDA", ZOZ_PRE_VENDA_COLUMNS, indexOn(u"IND_PRE_COMANDA"_s, PRE_NR_COMANDA))
ZOZ_DEFINE(ItemPreVenda, "PDV_ITENSPREVENDA", ZOZ_ITEM_PRE_VENDA_COLUMNS)
ZOZ_DEFINE(GradeItemPreVenda, "PDV_GRADEITENSPREVENDA", ZOZ_GRADE_ITEM_PRE_VENDA_COLUMNS)
ZOZ_DEFINE(AgruparComanda, "PDV_AGRUPARCOMANDA", ZOZ_AGRUPAR_COMANDA_COLUMNS,
           unique(indexOn(u"PDV_AGRUPARCOMANDA_IDX1"_s, AGR_CODIGO_EMPRESA, AGR_CODIGO_ESTAB, AGR_NR_VENDA, AGR_SERIE,
                          AGR_DT_EMISSAO, AGR_HR_EMISSAO, AGR_NR_SERIE_EQUIPAMENTO, AGR_NR_COMANDA,
                          AGR_PK_PREVENDA_VARESSO, AGR_PK_MESA_VARESSO)))

ZOZ_DEFINE(Ingresso, "RTG_INGRESSOS", ZOZ_INGRESSO_COLUMNS)
ZOZ_DEFINE(IngressoSite, "RTG_INGRESSOS_SITE", ZOZ_INGRESSO_SITE_COLUMNS)
ZOZ_DEFINE(ConfiguracaoRetaguarda, "RTG_CONFIGURACAO", ZOZ_CONFIGURACAO_RETAGUARDA_COLUMNS)
ZOZ_DEFINE(ContaAReceber, "RTG_CONTAARECEBER", ZOZ_CONTA_ARECEBER_COLUMNS)
ZOZ_DEFINE(ParcelaContaAReceber, "RTG_PARCELACONTAARECEBER", ZOZ_PARCELA_CONTA_ARECEBER_COLUMNS)
ZOZ_DEFINE(Banco, "RTG_BANCO", ZOZ_BANCO_COLUMNS)
ZOZ_DEFINE(PedidoRetaguarda, "RTG_PREVENDA", ZOZ_PEDIDO_RETAGUARDA_COLUMNS,
           indexOn(u"IND_PVE_COMANDA"_s, PVE_CODIGO_EMPRESA_MASTER, PVE_CODIGO_EMPRESA, PVE_COMANDA))
ZOZ_DEFINE(ItemPedidoRetaguarda, "RTG_ITEMPREVENDA", ZOZ_ITEM_PEDIDO_RETAGUARDA_COLUMNS,
           indexOn(u"IND_IPV_PREVENDA"_s, IPV_CODIGO_PREVENDA))
ZOZ_DEFINE(ClienteRetaguarda, "RTG_CLIENTE", ZOZ_CLIENTE_RETAGUARDA_COLUMNS)
ZOZ_DEFINE(ItemRetaguarda, "RTG_ITEM", ZOZ_ITEM_RETAGUARDA_COLUMNS)
ZOZ_DEFINE(ItemEmpresa, "RTG_ITEMEMPRESA", ZOZ_ITEM_EMPRESA_COLUMNS)
ZOZ_DEFINE(ItemLocalEmpresa, "RTG_ITEMLOCALEMPRESA", ZOZ_ITEM_LOCAL_EMPRESA_COLUMNS)
ZOZ_DEFINE(Unidade, "RTG_UNIDADE", ZOZ_UNIDADE_COLUMNS)
ZOZ_DEFINE(Servico, "RTG_SERVICO", ZOZ_SERVICO_COLUMNS)
ZOZ_DEFINE(EmpresaRetaguarda, "RTG_EMPRESA", ZOZ_EMPRESA_RETAGUARDA_COLUMNS)
ZOZ_DEFINE(Saida, "RTG_SAIDA", ZOZ_SAIDA_COLUMNS)
ZOZ_DEFINE(ItemSaida, "RTG_ITEMSAIDA", ZOZ_ITEM_SAIDA_COLUMNS)
ZOZ_DEFINE(MesaRestauranteSaida, "RTG_MESARESTAURANTE_SAIDA", ZOZ_MESA_RESTAURANTE_SAIDA_COLUMNS)
ZOZ_DEFINE(MesaRestauranteCortesia, "RTG_MESARESTAURANTE_CORTESIA", ZOZ_MESA_RESTAURANTE_CORTESIA_COLUMNS)

std::vector<const Table*> masterTables()
{
    // `pointOfSaleTables` appends this list to its own, so a type added here appears there too and
    // must not be named in both, or its table would be returned twice.
    return tablesOf<Empresa, Estabelecimento, Usuario, Direito, Programa, Vendedor, Produto, CodigoBarras, ItemMix,
                    TipoGrade, ItemTipoGrade, Cliente, ClienteInadimplente, PrecoCliente, Dependente, Placa, AdmCartao,
                    TipoDoc, Feriado>();
}

// Returns the tables named here followed by the master tables, in a new vector on each call; the
// tables themselves are shared.
std::vector<const Table*> pointOfSaleTables()
{
    // These are the types that `masterTables` leaves out. Small lookup tables such as `Cidade` and
    // `Configuracao` belong to this group, while `Feriado` and `TipoDoc` come with the master
    // tables.
    std::vector<const Table*> tables =
        tablesOf<Venda, ItemVenda, GradeItemVenda, ParcelaVenda, MultiploCartao, TransacaoTEF, ImpFiscal, Cidade,
                 AutorizadoXML, Configuracao, Log, SangriaSuprimento, RetornoPreVenda, Versao, Alteracao, LoteAlteracao,
                 PreVenda, ItemPreVenda, GradeItemPreVenda, AgruparComanda>();
    // The vector holds exactly its own 20 entries at this point, so the copy has to grow it
    // through the inserter. `Empresa`, first of the 19 master tables, lands at index 20, and the
    // result has 39 entries. The temporary list lives until the end of this statement, which is
    // long enough because only pointers are copied out of it.
    std::ranges::copy(masterTables(), std::back_inserter(tables));
    return tables;
}

// Shares no type with the other two lists: the tables here are those whose SQL names begin with
// `RTG_`.
std::vector<const Table*> backOfficeTables()
{
    // A new `RTG_` table needs its `ZOZ_DEFINE` above and its type in this list; the definition
    // alone does not make it part of the result.
    return tablesOf<Ingresso, IngressoSite, ConfiguracaoRetaguarda, ContaAReceber, ParcelaContaAReceber, Banco,
                    PedidoRetaguarda, ItemPedidoRetaguarda, ClienteRetaguarda, ItemRetaguarda, ItemEmpresa,
                    ItemLocalEmpresa, Unidade, Servico, EmpresaRetaguarda, Saida, ItemSaida, MesaRestauranteSaida,
                    MesaRestauranteCortesia>();
}

} // namespace data
