// The closing's two questions about cards and tickets: which operator, and which cards.
#pragma once

#include "sale/payment/cards.h"
#include "station/screens.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class CardsDialog;
class OperatorDialog;
} // namespace Ui

namespace sale {

class Tfrm_TipoDocumento : public widgets::Form {
public:
    Tfrm_TipoDocumento(station::TG& g, OperatorKind kind, CardOperators operators, QWidget* parent = nullptr);
    ~Tfrm_TipoDocumento() override;

    /// Modal. Nothing when it is cancelled.
    std::optional<CartaoSelecionado> SelecionaTipoDocumento();

private:
    void confirm();

    station::TG& g_;
    station::TelaAberta screen_;
    const CardOperators operators_;
    std::unique_ptr<Ui::OperatorDialog> ui_;
    std::optional<CartaoSelecionado> choice_;
};

/// Splits the POS card value of the sale in progress over cards of different types.
class Tfrm_MultiplosCartoes : public widgets::Form {
public:
    Tfrm_MultiplosCartoes(station::TG& g, CardOperators operators, QWidget* parent = nullptr);
    ~Tfrm_MultiplosCartoes() override;

    /// Modal. Confirmed, it has saved the sale's card rows, and the choice holds only the last card's instalments.
    /// Cancelled, it has deleted them, and gives nothing.
    std::optional<CartaoSelecionado> ExibeMultiplosCartoes();

private:
    void bindKeys();
    Currency remaining() const;
    void showCards(int current);
    void LimpaCampos();
    void leaveType();
    /// Refuses with `Abort`, after a message and a focus move.
    data::MultiploCartao ValidaCartao();
    QWidget* fieldOf(CardField field) const;
    void addTypedCard();
    void postPending();
    void removeCard();
    void moveBy(int rows);
    void confirm();
    void saveCards();

    station::TG& g_;
    station::TelaAberta screen_;
    const CardOperators operators_;
    const Currency amount_;
    std::unique_ptr<Ui::CardsDialog> ui_;
    std::vector<data::MultiploCartao> cards_;
    /// The operator has agreed to add the card that the fields hold.
    bool isInserting_ = false;
    CartaoSelecionado choice_;
};

} // namespace sale
