// The checkout's main window, in both fiscal modes. It connects keys, fields and devices to the rules of a sale.
#pragma once

#include "widgets/form.h"

namespace station {
class TG;
}

namespace sale {

/// `Tfrm_Venda(g, parent).exec()`, once the user's right and the operator are settled. It records no screen code.
class Tfrm_Venda : public widgets::Form {
public:
    explicit Tfrm_Venda(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Venda() override;
};

} // namespace sale
