// The small dialogs of an item: its grid entry, its product among those of a reference, its price and its number.
#pragma once

#include "data/schema/products.h"
#include "widgets/form.h"

#include <memory>
#include <optional>

namespace Ui {
class CancelItemDialog;
class GridDialog;
class ReferenceDialog;
class ValueDialog;
} // namespace Ui

namespace sale {

/// The size, lot, colour or grade of a product. It closes only on one of the entries, unless there are none.
class Tfrm_Grade : public widgets::Form {
public:
    /// `kind` is TGR_TIPO.
    Tfrm_Grade(const QString& kind, std::vector<data::ItemTipoGrade> entries, QWidget* parent);
    ~Tfrm_Grade() override;

    std::optional<data::ItemTipoGrade> choose();

private:
    void moveToNearest();
    void takeTyped();

    std::unique_ptr<Ui::GridDialog> ui_;
    std::vector<data::ItemTipoGrade> entries_;
    std::optional<data::ItemTipoGrade> chosen_;
};

class Tfrm_ConProdutoReferencia : public widgets::Form {
public:
    Tfrm_ConProdutoReferencia(const std::vector<data::Produto>& products, QWidget* parent);
    ~Tfrm_ConProdutoReferencia() override;

    /// The code of the product that was chosen.
    std::optional<QString> SelecionaProduto();

private:
    std::unique_ptr<Ui::ReferenceDialog> ui_;
};

/// The price of the service that has none of its own.
class Tfrm_Valor : public widgets::Form {
public:
    explicit Tfrm_Valor(QWidget* parent);
    ~Tfrm_Valor() override;

    /// Zero when the operator gives up.
    Currency ask();

private:
    std::unique_ptr<Ui::ValueDialog> ui_;
};

class Tfrm_CancelarItem : public widgets::Form {
public:
    explicit Tfrm_CancelarItem(QWidget* parent);
    ~Tfrm_CancelarItem() override;

    /// The order number, as typed.
    QString ask();

private:
    std::unique_ptr<Ui::CancelItemDialog> ui_;
};

} // namespace sale
