/*
 * Puts the sale's card rows and payment values on the widgets of a card screen, and moves what the
 * cards left unpaid to cash. The arithmetic comes from the rules in `values.h`; the code here
 * reads the edits, takes the rows from `g.DMXML.vendaAtual` and writes the results back to labels,
 * fields and sale. The grid has to get its columns from `headTransactionsGrid` before
 * `mostraTransacoesTEF` fills it, because cells are placed by column number.
 */
#include "sale/tef/transactions_grid.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "sale/tef/values.h"
#include "station/tg.h"
#include "widgets/edits.h"
#include "widgets/grid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace sale {

void headTransactionsGrid(QTableWidget& grid)
{
    // The order of these headings is that of `cells` in `mostraTransacoesTEF`. A column added or
    // moved in one has to change in the other, and the count with it.
    grid.setColumnCount(11);
    grid.setHorizontalHeaderLabels({u"Autorização"_s, u"Cartão"_s, u"Parcelas"_s, u"Desconto"_s, u"Valor"_s, u"Data"_s,
                                    u"Hora"_s, u"Status"_s, u"Código Cartão"_s, u"NSU"_s, u"Nome da Rede"_s});
    grid.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid.horizontalHeader()->setStretchLastSection(true);
}

void mostraTransacoesTEF(QTableWidget& grid, const std::vector<data::TransacaoTEF>& rows)
{
    const auto amount = [](Currency value) { return platform::formatNumber(value, u"#,###,##0.00"); };
    // Shrinking the row count drops the rows left from a longer list; an empty list empties the
    // grid but keeps its headings.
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
        // The table owns the items and deletes the one it replaces, so refilling the same cells
        // does not leak.
        for (int c = 0; c < cells.size(); ++c)
            grid.setItem(r, c, new QTableWidgetItem(cells[c]));
        // An undone card stays listed, yet `SomaTransacoesTEF` leaves its value out of the sum.
        if (data::isUndone(row))
            widgets::setRowColour(grid, r, QPalette::BrightText);
    }
}

// `restante` and its label change only when a remainder was computed. After a refusal, or without
// a coupon, both keep their former value, while the grid and the other three labels are refreshed
// in every case.
std::optional<Currency> CalculaValoresTEF(station::TG& g, const ValoresTEF& tela, bool temCupom, Currency typed,
                                          Currency& restante)
{
    const auto amount = [](Currency value) { return platform::formatNumber(value, u"#,###,##0.00"); };
    const Currency original = tela.original.value();
    const Currency cash = tela.dinheiro.value();
    const auto& rows = g.DMXML.vendaAtual.sale().tef;
    const CalculoTEF calculo = sale::CalculaValoresTEF(temCupom, original, cash, typed, rows);
    mostraTransacoesTEF(tela.grade, rows);
    tela.rotuloOriginal.setText(u"Valor Original: "_s + amount(original));
    tela.rotuloDinheiro.setText(u"Valor Dinheiro: "_s + amount(cash));
    tela.rotuloTransacao.setText(u"Valor Transação: "_s + amount(calculo.transacao));
    // The cash was read before this, so its label still shows the refused amount while the field
    // goes back to zero.
    if (calculo.zeraDinheiro)
        tela.dinheiro.setValue({});
    if (!calculo.recusa.isEmpty()) {
        g.prompts.ExibeMensagemSimples(calculo.recusa);
        return std::nullopt;
    }
    if (calculo.restante) {
        restante = *calculo.restante;
        tela.rotuloRestante.setText(u"Valor Restante: "_s + amount(restante));
    }
    return calculo.restante;
}

// With an original of 100,00 and live cards of 60,00, the cash is 40,00. A header holding 100,00
// on card and 0,00 in cash becomes 60,00 and 40,00; at a second press the rest is 60,00 - 60,00 =
// 0,00, and no cash is added.
std::optional<Currency> finishInCash(station::TG& g, widgets::MoneyEdit& original, widgets::MoneyEdit& transacao,
                                     widgets::MoneyEdit& dinheiro)
{
    const Currency done = SomaTransacoesTEF(g.DMXML.vendaAtual.sale().tef);
    const Currency cash = platform::Arredonda(original.value() - done);
    if (!cash.isPositive() || !done.isPositive())
        return std::nullopt;
    if (!g.prompts.confirm(u"Finalizar Venda ?"_s, u"Confirmação"_s)) {
        // Declining clears only the cash field; the sale has not been touched yet.
        dinheiro.setValue({});
        return std::nullopt;
    }
    transacao.setValue({});
    dinheiro.setValue(cash);
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        // The rest moves from the card to the cash once: a press again, after its voucher failed, finds it there.
        const Currency rest = sale.header[VEN_VLR_CARTAO] - done;
        if (rest.isPositive())
            sale.header.set(VEN_VLR_DINHEIRO, sale.header[VEN_VLR_DINHEIRO] + rest);
        sale.header.set(VEN_VLR_CARTAO, done);
    });
    return done;
}

} // namespace sale
