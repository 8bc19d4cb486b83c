/*
 * Derives a user's rights on a program from the local rights map, and guards the form in which
 * passwords reach the local tables. Hashing and checking form a pair: `withoutSecrets` upper-cases
 * a user's password before it is hashed, and `passwordMatches` upper-cases what that user types. A
 * dependant's password goes through both unchanged. Altering one side alone would lock out
 * everybody whose hash is already stored.
 */
#include "data/rights.h"

#include "data/tdmxml.h"
#include "platform/secrets.h"

namespace data {

namespace {

const QString moduleName = u"ZOZ"_s;

// "CON02-Consulta Clientes" gives "CON02"; a text without a hyphen comes back whole, trimmed.
QString codeOf(const QString& program)
{
    return program.section(u'-', 0, 0).trimmed();
}

/// Stores the hash whole, although it is wider than the column.
template <class R>
Record withHash(const Record& row, Column<R, QString> column, const std::function<QString(const R&)>& passwordOf)
{
    R typed;
    static_cast<Record&>(typed) = row;
    const QString password = passwordOf(typed);
    QList<Value> values = row.values();
    // Written straight into the list, since `setValue` would let `fit` cut the hash to the
    // column's width. No password is stored as an empty text, not as the hash of one.
    values[column.position] = password.isEmpty() ? QString() : platform::hashPassword(password);
    return {row.definition(), std::move(values)};
}

} // namespace

std::vector<Programa> DicionarioProgramas()
{
    std::vector<Programa> programs;
    for (const QString& program : {
             u"INI01-ECF - Emissor de Cupom Fiscal"_s,
             u"INI02-TEF - Funções Administrativas"_s,
             u"INI03-TEF - Verifica Arquivos Pendentes"_s,
             u"CON02-Consulta Clientes"_s,
             u"CON05-Consulta Cupons Fiscais"_s,
             u"CON06-Consulta Vendedores"_s,
             u"CON15-Consulta Resumo de Caixa"_s,
             u"UTI10-Sangria ( Retirada de Dinheiro do Caixa )"_s,
             u"UTI11-Suprimento ( Entrada de Dinheiro no Caixa )"_s,
             u"UTI52-Abir Gaveta"_s,
         })
        programs.push_back(
            Programa().set(DIC_MODULO, moduleName).set(DIC_CODIGO, codeOf(program)).set(DIC_DESCRICAO, program));
    return programs;
}

DireitosUsuario rightsOf(TDMXML& local, const Usuario& user, const QString& program)
{
    const std::optional<Direito> row = local.CDS_MAPA.find(
        MAP_CODIGO_EMPRESA == user[USR_CODIGO_EMPRESA] && MAP_CODIGO_ESTAB == user[USR_CODIGO_ESTAB] &&
        MAP_CODIGO_USUARIO == user[USR_CODIGO] && MAP_MODULO == moduleName && MAP_CODIGO_PROGRAMA == codeOf(program));
    const auto has = [&](Column<Direito, QString> right) {
        // A row that exists decides alone: a manager whose row holds "N" for a right does not have
        // it.
        return row ? (*row)[right] == u"S" : user[USR_TIPO] == u"G";
    };
    // Follows the order of the fields in `DireitosUsuario`; all are bool, so a swap would still
    // compile.
    return {has(MAP_INCLUIR), has(MAP_EXCLUIR),   has(MAP_ALTERAR),
            has(MAP_GRAVAR),  has(MAP_CONSULTAR), has(MAP_IMPRIMIR)};
}

bool passwordMatches(const Usuario& localUser, const QString& typed)
{
    return platform::matchesPasswordHash(typed.toUpper(), localUser[USR_SENHA]);
}

bool passwordMatches(const Dependente& localDependant, const QString& typed)
{
    return platform::matchesPasswordHash(typed, localDependant[DEP_SENHA]);
}

Record withoutSecrets(Record row)
{
    // Tables are told apart by address. A row of a table not named below comes back unchanged.
    const Table* table = &row.definition();
    if (table == &Usuario::table())
        return withHash<Usuario>(row, USR_SENHA, [](const Usuario& user) { return user[USR_SENHA].toUpper(); });
    if (table == &Dependente::table()) {
        // Hashing is slow on purpose, so a password that is never asked for is left out instead.
        return withHash<Dependente>(row, DEP_SENHA, [](const Dependente& dependant) {
            return dependant[DEP_SOLICITAR_SENHA].toUpper() == u"S" ? dependant[DEP_SENHA] : QString();
        });
    }
    if (table == &Estabelecimento::table()) {
        row.setValue(ESR_NR_CSS.position, {});
        row.setValue(ESR_SENHA_CERTIFICADO_DIGITAL.position, {});
    }
    return row;
}

} // namespace data
