// An item as the sale screen lists it.
#pragma once

#include "data/schema/sale_rows.h"

namespace station {
struct ConfiguracaoPDV;
class TG;
} // namespace station

namespace sale {

/// The first line is `head + descricao + tail`, and the second `calculo + total`.
struct ListedItem {
    QString ordem;
    QString codigo;
    /// "0001 - 0000000001-".
    QString head;
    /// With the promotion's mark.
    QString descricao;
    /// The serial number, the grid, the scale's label and the unit.
    QString tail;
    /// "   2,000 x     4,50".
    QString calculo;
    /// "desconto 1,00" or "acréscimo 0,50", which tells a total that is not the calculation's; else nothing.
    QString ajuste;
    QString total;
};

/// " ** PROMOCAO ** ", or nothing where the station does not print it.
QString promotionMark(const station::ConfiguracaoPDV& config);

/// `numeracao` is the item's grid entry, if any.
ListedItem listed(const station::ConfiguracaoPDV& config, const data::ItemVenda& item, const QString& descricao,
                  const QString& numeracao);

/// The live items of the sale in progress, without their serial numbers.
std::vector<ListedItem> listedItems(station::TG& g);

/// The catalogue's description of an item already sold.
QString descriptionOf(station::TG& g, const data::ItemVenda& item);
/// " .Grade: M"; empty without a grid.
QString gridText(const QString& numeracao);

} // namespace sale
