// What the NFC-e and the SAT histories' lists share of their look: the colours of their rows, in shades that read on
// both skins, and how a list gets its headings.
#pragma once

#include "data/sale/sale_look.h"
#include "widgets/grid.h"

#include <QColor>
#include <QHeaderView>
#include <QTreeWidget>

namespace history::look {

/// A pre-sale's document, which the authority or the device never had.
inline const QColor preDocumento{255, 128, 0};
inline const QColor cancelado{235, 50, 50};
inline const QColor cortesia{70, 130, 255};
/// Not sent to the authority, or finished with a difference.
inline const QColor destaque{230, 0, 230};

/// Invalid for a sale that is drawn as any other.
inline QColor colourOf(data::SaleLook look)
{
    switch (look) {
    case data::SaleLook::PreDocument:
        return preDocumento;
    case data::SaleLook::Cancelled:
        return cancelado;
    case data::SaleLook::Courtesy:
        return cortesia;
    case data::SaleLook::Highlighted:
        return destaque;
    case data::SaleLook::Normal:
        break;
    }
    return {};
}

/// `amounts` are the columns of money; `wide`, the one that takes the room left.
inline void setHeadings(QTreeWidget& grid, const QStringList& headings, const QList<int>& amounts, int wide)
{
    grid.setHeaderLabels(headings);
    widgets::layOutGrid(grid, amounts, wide);
}

/// The list of sales, wider than most screens: each column as wide as what it holds, so that no name is cut, and
/// the last one takes the room left.
inline void setSalesHeadings(QTreeWidget& grid, const QStringList& headings, const QList<int>& amounts)
{
    setHeadings(grid, headings, amounts, -1);
    grid.header()->setStretchLastSection(true);
}

/// The detail panes' lists, which both histories show of the selected sale.
struct DetailGrids {
    QTreeWidget& items;
    QTreeWidget& instalments;
    QTreeWidget& cards;
    QTreeWidget& tef;
    QTreeWidget& log;
};
inline void setDetailHeadings(const DetailGrids& grids)
{
    setHeadings(grids.items,
                {u"Item"_s, u"Código"_s, u"Descrição"_s, u"Quantidade"_s, u"Unitário"_s, u"Total"_s, u"Cancelado"_s},
                {3, 4, 5}, 2);
    setHeadings(grids.instalments, {u"Tipo"_s, u"Vencimento"_s, u"Valor"_s}, {2}, 1);
    setHeadings(grids.cards, {u"Cartão"_s, u"Autorização"_s, u"Valor"_s}, {2}, 0);
    setHeadings(grids.tef, {u"Rede"_s, u"NSU"_s, u"Status"_s, u"Valor"_s}, {3}, 0);
    setHeadings(grids.log, {u"Data"_s, u"Hora"_s, u"Operação Realizada"_s}, {}, 2);
}

} // namespace history::look
