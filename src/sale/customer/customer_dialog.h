// The dialog in which the operator says who is buying, and completes the address and documents of the sale.
#pragma once

#include "data/schema/customers.h"
#include "data/schema/shop.h"
#include "sale/customer/rules.h"
#include "sale/fields.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class CustomerDialog;
}

namespace sale {

/// `Tfrm_InformaCliente(g, parent).exec()`. It saves the header of the sale in progress as it closes with F8; closed
/// in any other way it leaves the sale as it was.
class Tfrm_InformaCliente : public widgets::Form {
public:
    explicit Tfrm_InformaCliente(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_InformaCliente() override;

private:
    void bindFields();
    void bindChecks();
    void showHeader();
    data::Venda typedHeader() const;
    void edit(const std::function<void(data::Venda&)>& change);

    void enableFieldsForCode();
    void leaveCode();
    void takeCustomer(const data::Cliente& customer);
    void requireFilled(QLineEdit* field, CustomerField kind);
    void checkPlate(const data::Cliente& customer);
    void leaveCity();
    void lookUpCustomer();
    void confirm();
    data::Cliente typedCustomer();
    [[noreturn]] void stopAt(QLineEdit* field);

    station::TG& g_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::CustomerDialog> ui_;
    HeaderFields fields_;
    /// What the fields do not hold. Its customer is the one whose data was last loaded.
    data::Venda header_;
    /// The last code that passed the checks of its field.
    QString checkedCode_;
    /// The document was given as the sale opened: a registered customer's does not replace it, and its field is
    /// disabled.
    bool keepsDocument_ = false;
    std::vector<data::Cidade> cities_;
};

} // namespace sale
