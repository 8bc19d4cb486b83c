// The withdrawals and floats of a period in the station's database, of every company, establishment and station.
#pragma once

#include "data/schema/records.h"

#include <QStringList>

#include <optional>

namespace station {
class TG;
}

namespace cash {

struct FiltroMovimentos {
    DateTime de, ate;
    bool sangria = true, suprimento = true;
};

/// The field of a refused filter.
enum class CampoFiltro { Nenhum, Data, Tipo };

/// Sends what waits in the local files first, so that a movement just recorded is there. Nothing, after a message,
/// when the filter is refused, in which case `recusado` names the field, or when the query fails.
std::optional<std::vector<data::SangriaSuprimento>> ListaMovimentos(station::TG& g, const FiltroMovimentos& filtro,
                                                                    CampoFiltro* recusado = nullptr);

/// The grid's titles and a row's texts, in the same order.
QStringList titulosMovimentos();
QStringList textosMovimento(const data::SangriaSuprimento& movimento);

} // namespace cash
