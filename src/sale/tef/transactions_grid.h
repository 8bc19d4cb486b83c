// The card screens' grid of the sale's card rows; an undone row is red.
#pragma once

#include "data/schema/sale_rows.h"

class QTableWidget;

namespace sale {

void mostraTransacoesTEF(QTableWidget& grid, const std::vector<data::TransacaoTEF>& rows);

} // namespace sale
