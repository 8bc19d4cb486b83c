#include "sale/tef/transactions_grid.h"

#include "platform/number_format.h"

#include <QTableWidget>

namespace sale {

void mostraTransacoesTEF(QTableWidget& grid, const std::vector<data::TransacaoTEF>& rows)
{
    const auto amount = [](Currency value) { return platform::formatNumber(value, u"#,###,##0.00"); };
    grid.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const data::TransacaoTEF& row = rows[size_t(r)];
        const QStringList cells = {row[TEF_013_CODIGO_AUTORIZACAO],
                                   row[TEF_040_NOME_ADMINISTRADORA],
                                   QString::number(row[TEF_018_QTD_PARCELAS]),
                                   amount(row[TEF_709_VLR_DESCONTO]),
                                   amount(row[TEF_003_VLR_TOTAL]),
                                   row[TEF_022_DT_TRANSACAO].dateText(),
                                   row[TEF_023_HR_TRANSACAO].timeText(),
                                   row[TEF_009_STATUS],
                                   row[TEF_TIPO_CARTAO],
                                   row[TEF_012_NSU],
                                   row[TEF_010_NOME_REDE]};
        const bool undone = row[TEF_009_STATUS].trimmed() == u"999";
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (undone)
                item->setForeground(Qt::red);
            grid.setItem(r, c, item);
        }
    }
}

} // namespace sale
