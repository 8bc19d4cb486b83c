// The two dialogs that write the sale's instalment rows: a deferred payment's, and a cash cheque's.
#pragma once

#include "sale/payment/instalments.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

class QLineEdit;

namespace Ui {
class CashChequeDialog;
class InstalmentsDialog;
} // namespace Ui

namespace widgets {
class DecimalEdit;
}

namespace sale {

/// `Tfrm_Parcelas(g, kind, parent).exec()`, once the header holds that kind's value. It sees only that kind's rows,
/// and saves each change as it is made.
class Tfrm_Parcelas : public widgets::Form {
public:
    Tfrm_Parcelas(station::TG& g, const InstalmentKind& kind, QWidget* parent = nullptr);
    ~Tfrm_Parcelas() override;

private:
    void bindDays();
    void bindRow();
    void bindKeys();

    std::vector<int> typedDays() const;
    void LimpaPrazos();
    void ValidaPrazo(qsizetype position);
    void generate();
    bool confirmDeletion();

    void showRows(qsizetype current);
    Currency sumOfOtherRows() const;
    void showSum(Currency sum);
    void save(const Instalments& rows, qsizetype current);
    data::ParcelaVenda typedRow() const;
    QLineEdit* fieldOf(InstalmentField field) const;
    void post();
    void leaveDueDate();
    void leaveValue();
    void goToRow(qsizetype row);
    void goToNextRow();
    void insertRow();
    void removeRow();
    void finish();

    station::TG& g_;
    station::TelaAberta screen_;
    const InstalmentKind kind_;
    const bool needsBank_;
    std::unique_ptr<Ui::InstalmentsDialog> ui_;
    QList<widgets::DecimalEdit*> days_;
    Instalments rows_;
    /// The row that the fields show; one past the last while a new one is typed, and -1 when there is none.
    qsizetype current_ = -1;
    /// What the last row got in the fields that the next one is likely to repeat.
    std::map<QLineEdit*, QString> remembered_;
};

/// `exec()` gives `Accepted` once the cheque is saved as the sale's only row of its kind.
class Tfrm_Informa_CH_Vista : public widgets::Form {
public:
    explicit Tfrm_Informa_CH_Vista(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Informa_CH_Vista() override;

private:
    QLineEdit* fieldOf(InstalmentField field) const;
    void IncluirParcelaVista();

    station::TG& g_;
    std::unique_ptr<Ui::CashChequeDialog> ui_;
};

} // namespace sale
