// The choice of the person who buys on a customer's behalf.
#pragma once

#include "data/schema/customers.h"
#include "widgets/form.h"

#include <memory>
#include <optional>

namespace Ui {
class DependantDialog;
}

namespace sale {

class Tfrm_ConDependente : public widgets::Form {
public:
    /// `dependants` are rows of the local table, and there is at least one.
    Tfrm_ConDependente(std::vector<data::Dependente> dependants, QWidget* parent);
    ~Tfrm_ConDependente() override;

    /// The name of the one who was chosen, and gave the password if there is one.
    std::optional<QString> choose();

private:
    const data::Dependente& current() const;

    std::unique_ptr<Ui::DependantDialog> ui_;
    std::vector<data::Dependente> dependants_;
};

} // namespace sale
