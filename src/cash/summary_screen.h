// The cash summary of a period and its filters, with its print and mail, in either fiscal mode.
#pragma once

#include "cash/summary.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>
#include <vector>

class QLabel;

namespace Ui {
class SummaryScreen;
}

namespace cash {

/// `Tfrm_ConResumoCaixa(g).exec()`. F5 searches, F10 searches and prints, F8 closes; F2 looks up in the code fields.
class Tfrm_ConResumoCaixa : public widgets::Form {
public:
    explicit Tfrm_ConResumoCaixa(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_ConResumoCaixa() override;

private:
    /// The captions of the payment lines, from the payment-type record, and of the totals. True when the record could
    /// not be read.
    bool addCaptions();
    void bindKeys();
    FiltroResumo filtro() const;
    /// False when nothing can be shown.
    bool search();
    void print();
    /// The list, then its totals and counts.
    void show(const Resumo& resumo);
    void showTotals(const Resumo& resumo);
    void showCounts(const Resumo& resumo);
    void checkCustomer();
    void checkOperator();

    station::TG& g_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::SummaryScreen> ui_;
    std::optional<Resumo> resumo_;
    std::optional<FiltroResumo> filtro_;
    /// The caption, count and value of each line of counts, row by row.
    std::vector<QLabel*> countLabels_;
};

} // namespace cash
