// What the two card screens show alike: the grid of the sale's card rows, where an undone row is red, and the
// values of the payment.
#pragma once

#include "data/schema/sale_rows.h"

#include <optional>

class QLabel;
class QTableWidget;

namespace station {
class TG;
}
namespace widgets {
class MoneyEdit;
}

namespace sale {

struct ValoresTEF {
    QTableWidget& grade;
    widgets::MoneyEdit &original, &dinheiro;
    QLabel &rotuloOriginal, &rotuloDinheiro, &rotuloTransacao, &rotuloRestante;
};

/// `Tfrm_TEF.CalculaValoresTEF`: recomputes the labels from `typed` and sets `restante`; the remaining value, or
/// nothing after a refusal that was shown.
std::optional<Currency> CalculaValoresTEF(station::TG& g, const ValoresTEF& tela, bool temCupom, Currency typed,
                                          Currency& restante);

/// The columns of the card rows, each as wide as its heading and cells, the last stretched.
void headTransactionsGrid(QTableWidget& grid);
void mostraTransacoesTEF(QTableWidget& grid, const std::vector<data::TransacaoTEF>& rows);

/// F2, "Finalizar Venda ?": once cards paid part of `original`, the rest is paid in cash, in the fields and in the
/// sale, where it moves from the card to the cash once however often F2 is pressed. Gives what the cards paid;
/// nothing when they paid nothing or all, or the operator declined.
std::optional<Currency> finishInCash(station::TG& g, widgets::MoneyEdit& original, widgets::MoneyEdit& transacao,
                                     widgets::MoneyEdit& dinheiro);

} // namespace sale
