/*
 * Fills the demo database with users, rights, employees and customers. insertPeople writes the
 * fixed set, while insertGeneratedCustomers adds as many numbered customers as asked. The helpers
 * employee and customer only build a row and return it, so a caller can chain further set calls
 * before the insert. Nothing here commits; that is left to the owner of the store.
 */
#include "data/schema/customers.h"
#include "data/schema/shop.h"
#include "data/store.h"
#include "demo/names.h"
#include "demo/rows.h"

namespace demo {
namespace {

const QString yes = u"S"_s;

void insertUsers(data::Store& database)
{
    for (const User* user : {&usuario::gerente, &usuario::caixa, &usuario::estoquista}) {
        data::Usuario row;
        row.set(USR_CODIGO_EMPRESA, empresa).set(USR_CODIGO_ESTAB, estabelecimento).set(USR_CODIGO, user->code);
        row.set(USR_NOME, user->name).set(USR_SENHA, user->password);
        // The type is chosen by comparing addresses, so the list must point at the usuario objects
        // themselves: gerente gets G, the other two get O.
        database.insert(row.set(USR_TIPO, user == &usuario::gerente ? u"G"_s : u"O"_s));
    }
    // Rights are written for caixa alone, one row for each program.
    for (const QString& program : {u"INI01"_s, u"CON02"_s}) {
        data::Direito right;
        right.set(MAP_CODIGO_EMPRESA, empresa).set(MAP_CODIGO_ESTAB, estabelecimento).set(MAP_MODULO, u"ZOZ"_s);
        right.set(MAP_CODIGO_USUARIO, usuario::caixa.code).set(MAP_CODIGO_PROGRAMA, program);
        database.insert(right.set(MAP_CONSULTAR, yes));
    }
}

data::Vendedor employee(const Person& person, const QString& name, const QString& type)
{
    data::Vendedor row;
    row.set(vendedor::VEN_CODIGO, person.code).set(vendedor::VEN_APELIDO, person.name);
    return row.set(vendedor::VEN_NOME, name).set(vendedor::VEN_TIPO, type);
}

// Callers replace a default by setting its column again: bloqueado starts with status A like the
// others and ends with B.
data::Cliente customer(const Customer& who, const QString& street, int number)
{
    data::Cliente row;
    row.set(CLR_CODIGO, who.code).set(CLR_NOME, who.name).set(CLR_CNPJ_CIC, who.document);
    row.set(CLR_ENDERECO, street).set(CLR_ENDERECO_NUMERO, QString::number(number)).set(CLR_BAIRRO, u"MOOCA"_s);
    row.set(CLR_CIDADE, u"SÃO PAULO"_s).set(CLR_ESTADO, u"SP"_s).set(CLR_ENDERECO_CEP, u"03104000"_s);
    row.set(CLR_ENDERECO_CODIGO_MUNICIPIO, u"3550308"_s).set(CLR_ENDERECO_CODIGO_PAIS, u"1058"_s);
    return row.set(CLR_ENDERECO_NOME_PAIS, u"BRASIL"_s).set(CLR_STATUS, u"A"_s).set(CLR_CORRENTISTA, u"N"_s);
}

void insertCustomers(data::Store& database)
{
    using namespace cliente;
    database.insert(customer(ana, u"RUA DOS TRILHOS"_s, 120)
                        .set(CLR_CORRENTISTA, yes)
                        .set(CLR_VLR_LIMITE, 1000_brl)
                        .set(CLR_VLR_SALDO, 900_brl));
    database.insert(
        customer(padaria, u"RUA DA MOOCA"_s, 2450).set(CLR_PERC_DESCONTO, 5_brl).set(CLR_VLR_LIMITE, 5000_brl));
    database.insert(customer(bloqueado, u"RUA JUVENTUS"_s, 77).set(CLR_STATUS, u"B"_s));
    database.insert(
        customer(carlos, u"AVENIDA PAES DE BARROS"_s, 915).set(CLR_CORRENTISTA, yes).set(CLR_VLR_LIMITE, 2000_brl));
    database.insert(customer(inadimplente, u"RUA DO ORATÓRIO"_s, 308).set(CLR_VLR_LIMITE, 500_brl));

    // This row is tied to its customer by document, whereas the plate and the dependant are tied
    // by customer code.
    database.insert(data::ClienteInadimplente().set(CLN_CNPJ_CIC, inadimplente.document));
    database.insert(data::Placa().set(PLA_CODIGO_CLIENTE, padaria.code).set(PLA_PLACA, placa));
    data::Dependente dependant;
    dependant.set(DEP_CODIGO_CLIENTE, dependente.code).set(DEP_NOME, dependente.name);
    database.insert(dependant.set(DEP_SENHA, dependente.password).set(DEP_SOLICITAR_SENHA, yes));
}

} // namespace

void insertPeople(data::Store& database)
{
    insertUsers(database);
    database.insert(employee(funcionario::operador, usuario::caixa.name, u"O"_s));
    database.insert(employee(funcionario::vendedor, u"CARLA NUNES"_s, u"V"_s));
    database.insert(employee(funcionario::ambos, usuario::gerente.name, u"A"_s));
    insertCustomers(database);
}

void insertGeneratedCustomers(data::Store& database, int count)
{
    const QStringList names{u"ALICE"_s, u"BENTO"_s, u"CECÍLIA"_s, u"DAVI"_s, u"ELISA"_s, u"FÁBIO"_s, u"GABRIELA"_s};
    const QStringList families{u"SILVA"_s, u"SANTOS"_s, u"OLIVEIRA"_s, u"PEREIRA"_s, u"COSTA"_s};
    for (int n = 0; n < count; ++n) {
        // Codes run upwards from 100000 and keep six digits up to a count of 900,000. A count of
        // zero inserts nothing.
        const QString code = QString::number(100'000 + n);
        // Seven names against five families repeat a pair every 35 customers, so the code at the
        // end keeps each name distinct: n = 8 gives BENTO PEREIRA 100008.
        const QString name = u"%1 %2 %3"_s.arg(names[n % names.size()], families[n % families.size()], code);
        // House numbers stay within 1 to 4000, and the document is left empty.
        database.insert(customer({code, name, {}}, u"RUA DA MOOCA"_s, 1 + n % 4000));
    }
}

} // namespace demo
