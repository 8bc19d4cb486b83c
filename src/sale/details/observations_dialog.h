// Two free lines that are printed with the sale.
#pragma once

#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class ObservationsDialog;
}

namespace sale {

/// `Tfrm_Observacoes_Cupom(g, parent).exec()`. F12 saves the lines in the sale's header and F9 empties them.
class Tfrm_Observacoes_Cupom : public widgets::Form {
public:
    explicit Tfrm_Observacoes_Cupom(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_Observacoes_Cupom() override;

private:
    void finish(const QString& first, const QString& second);

    station::TG& g_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::ObservationsDialog> ui_;
};

} // namespace sale
