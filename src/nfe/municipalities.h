// Municipality codes and names, from the file PdvIBGE.txt: one line such as "3550308|São Paulo" for each.
// An empty `folder` means the program's.
#pragma once

#include "platform/error.h"

namespace nfe {

struct Municipio {
    int cMun = 0;
    QString xMun, UF;
};

/// Name and state are empty for an unknown code. Throws `EPdvDFeException` when the table cannot be read.
Municipio BuscarMunicipioPorCodigo(int code, const QString& folder);

/// Case and accents do not matter. 0 for an unknown name, or without the table.
int BuscarCodigoMunicipio(const QString& name, const QString& uf, const QString& folder);

} // namespace nfe
