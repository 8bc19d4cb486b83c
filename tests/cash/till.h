// A station of the demo shop with the real prompts, and an operator who opens the cash screens as the menu does.
#pragma once

#include "dialogs/window_prompts.h"
#include "shop/shop.h"
#include "support/operator.h"

namespace cash_tests {

class Till : public shop::Shop, public testing::Test {
protected:
    explicit Till(const shop::Options& options = {}) : Shop(options) { prompts.forwardTo(&windows_); }

    /// Runs a menu entry's opener past the manager's password and the operator.
    void open(void (*opener)(station::TG&));

    /// A closed sale of this register, written straight into the database. `change` adjusts it first.
    data::Venda storeSale(const QString& number, Currency total, const std::function<void(data::Venda&)>& change = {});
    std::vector<data::SangriaSuprimento> storedMovements();
    /// Today's cash-control row of this register.
    data::ControleValoresCaixa cashOfToday();
    /// Saves the front window in both skins at the smallest and the largest screen, when screenshots are asked for.
    void snapshotAtBothEnds(const QString& name);

private:
    dialogs::WindowPrompts windows_{g};

protected:
    support::Operator op;
};

struct SatTill : Till {
    SatTill() : Till(shop::satMode) {}
};

} // namespace cash_tests
