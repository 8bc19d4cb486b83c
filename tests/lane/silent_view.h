// The sale screen, for a test of rules that has no windows.
#pragma once

#include "sale/checkout.h"

namespace lane {

/// Shows nothing, and fails the test when it is asked anything.
class SilentView : public sale::SaleView {
    void RegistraLogVenda(const QString&) override {}
    void AtualizaListaItens(const std::vector<sale::ListedItem>&) override {}
    void showSold(const sale::ListedItem&, const QString&, const QString&) override {}
    void showCancelled(const QString&) override {}
    void clearItem() override {}
    void showSatStatus(const QStringList&) override {}
    std::optional<QString> chooseProduct(const std::vector<data::Produto>&) override { throw asked(); }
    std::optional<data::ItemTipoGrade> chooseGrid(const QString&, const std::vector<data::ItemTipoGrade>&) override
    {
        throw asked();
    }
    Currency askPrice() override { throw asked(); }
    QString askOrderNumber() override { throw asked(); }
    std::optional<Currency> weigh() override { throw asked(); }

    static std::logic_error asked() { return std::logic_error("a rule asked the operator through the screen"); }
};

} // namespace lane
