// The payment screen, in both fiscal modes. It connects keys and fields to a `Tender` and shows it.
#pragma once

#include "sale/payment/tender.h"
#include "station/screens.h"
#include "widgets/screen_form.h"

#include <memory>

class QLineEdit;

namespace Ui {
class PaymentScreen;
}

namespace sale {

struct InstalmentKind;

/// For one payment of the sale in progress: see `takePayment`.
class Tfrm_FormaPagamento : public widgets::ScreenForm, private TenderView {
public:
    explicit Tfrm_FormaPagamento(station::TG& g, QWidget* parent = nullptr);
    ~Tfrm_FormaPagamento() override;

    /// Puts a courtesy sale on the customer's account and closes it, without showing the screen.
    void closeCourtesy();

private:
    void RegistraLogVenda(const QString& step) override;
    void showTender() override;
    bool focusFirstOf(const PaymentFields& fields) override;
    void PosicionaFoco() override;
    void askDelivery() override;
    std::optional<CartaoSelecionado> askOperator(OperatorKind, const CardOperators&) override;
    std::optional<CartaoSelecionado> askCards(const CardOperators&) override;
    bool askCashCheque() override;
    void runCard(SessaoTEF& sessao, Currency valor) override;
    void runDialUp(SessaoArquivosTEF& sessao, Currency valor) override;

    void adaptToStation();
    void bindFields();
    void bindKindKeys();
    void bindPayingKeys();
    void bindSideKeys();
    /// The exit check of the focused field comes first, and may veto the action.
    widgets::Handler afterExit(widgets::Handler action);
    /// As `afterExit`, for a key that closes the sale: what the field and the closing save until the document is
    /// stored for sending is one commit.
    widgets::Handler closingKey(widgets::Handler action);
    widgets::Handler unavailable(const QString& key, const QString& message);

    QLineEdit* editOf(PaymentField field) const { return edits_[static_cast<qsizetype>(field)]; }
    void showFields();
    void showBalance();
    void enableKeys();
    void AtualizaRodape();
    void leaveAmount(PaymentField field);
    void leaveSalesperson();

    void finishWith(PaymentField field);
    void finish();
    void finishAsPending();
    void cancel();
    void leave();
    void editInstalments(const InstalmentKind& kind);
    /// Such a dialog reads the saved sale, and saves its own changes.
    template <class Dialog>
    void editSale();
    void changeCustomer();
    void lookUpSalesperson();
    void showServiceStatus();

    station::TG& g_;
    std::optional<station::TelaAberta> screen_;
    std::unique_ptr<Ui::PaymentScreen> ui_;
    Tender tender_;
    /// In the order of `PaymentField`.
    QList<QLineEdit*> edits_;
    bool isLeaving_ = false;
};

} // namespace sale
