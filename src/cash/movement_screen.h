// The entry of withdrawals, or of floats, one after another, in either fiscal mode.
#pragma once

#include "cash/movement.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class MovementScreen;
}

namespace widgets {
class MoneyEdit;
}

namespace cash {

/// `Tfrm_SangriaSuprimento(g, TipoMovimento::Sangria).exec()`. F12 records, F8 closes.
class Tfrm_SangriaSuprimento : public widgets::Form {
public:
    Tfrm_SangriaSuprimento(station::TG& g, TipoMovimento tipo, QWidget* parent = nullptr);
    ~Tfrm_SangriaSuprimento() override;

private:
    void record();
    Lancamento lancamento() const;
    widgets::MoneyEdit& valueField() const;
    std::array<widgets::MoneyEdit*, 10> meanFields() const;

    station::TG& g_;
    TipoMovimento tipo_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::MovementScreen> ui_;
};

} // namespace cash
