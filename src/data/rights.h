// What a user may do, and the passwords that the local tables keep as hashes.
#pragma once

#include "data/schema/customers.h"
#include "data/schema/shop.h"

namespace data {

class TDMXML;

struct DireitosUsuario {
    bool incluir = false;
    bool excluir = false;
    bool alterar = false;
    bool gravar = false;
    /// May open the program.
    bool consultar = false;
    bool imprimir = false;
};

/// `DicionarioProgramas`: the programs of module "ZOZ".
std::vector<Programa> DicionarioProgramas();

/// The user's rights on a program such as "CON05-Consulta Cupons Fiscais", of which only the code before the hyphen
/// counts. Without a row in the rights map, a manager has all rights and anyone else none.
DireitosUsuario rightsOf(TDMXML& local, const Usuario& user, const QString& program);

/// For a row of the local table. Ignores case; an empty password never matches.
bool passwordMatches(const Usuario& localUser, const QString& typed);
/// For a row of the local table. Case counts.
bool passwordMatches(const Dependente& localDependant, const QString& typed);

/// A master row as the local table keeps it: passwords hashed, and the establishment's secrets left out.
Record withoutSecrets(Record row);

} // namespace data
