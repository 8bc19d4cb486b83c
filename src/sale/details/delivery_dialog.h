// Which items are to be delivered, when and where.
#pragma once

#include "sale/details/delivery.h"
#include "sale/fields.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class DeliveryDialog;
}

namespace sale {

/// `Tfrm_Controle_Entrega(g, parent).exec()`. F12 saves the header's delivery columns and the items' ITV_ENTREGUE.
class Tfrm_Controle_Entrega : public widgets::Form {
public:
    explicit Tfrm_Controle_Entrega(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Controle_Entrega() override;

private:
    void listItems(int current);
    void toggleItem();
    void checkState();
    void confirm();
    data::Venda typedHeader() const;

    station::TG& g_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::DeliveryDialog> ui_;
    HeaderFields fields_;
    DeliveryLines lines_;
};

} // namespace sale
