// The withdrawals and floats of a period, withdrawals in red and floats in blue.
#pragma once

#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class ListingScreen;
}

namespace cash {

/// `Tfrm_ConsultaSangriaSuprimento(g).exec()`. F5 searches, Esc closes.
class Tfrm_ConsultaSangriaSuprimento : public widgets::Form {
public:
    explicit Tfrm_ConsultaSangriaSuprimento(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_ConsultaSangriaSuprimento() override;

private:
    void search();

    station::TG& g_;
    station::TelaAberta screen_;
    std::unique_ptr<Ui::ListingScreen> ui_;
};

} // namespace cash
