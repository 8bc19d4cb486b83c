// The system dialog: errors and notices that the operator must acknowledge with F8, which no scanner sends.
#pragma once

#include "widgets/form.h"

#include <memory>

class QPlainTextEdit;

namespace Ui {
class SystemDialog;
}

namespace widgets {

class Tfrm_AgenteErro : public Form {
public:
    /// Unlocks the input and returns when the dialog is closed. The details stay folded until asked for.
    static void ExibeMensagem(const QString& message, const QString& details = {});

    ~Tfrm_AgenteErro() override;
    QString message() const { return message_; }
    QString details() const { return details_; }

private:
    Tfrm_AgenteErro(const QString& message, const QString& details);
    void showDetails(bool shown);

    std::unique_ptr<Ui::SystemDialog> ui_;
    QString message_;
    QString details_;
    /// Made when the details are first asked for, which few messages need.
    QPlainTextEdit* detailsView_ = nullptr;
};

} // namespace widgets
