// The two dialogs that ask who is there: a manager's password and the operator's code.
#pragma once

#include "station/prompts.h"
#include "widgets/form.h"

#include <memory>

namespace Ui {
class EntryDialog;
}

namespace dialogs {

/// One field, which stays up until `check` accepts what was typed or the operator gives up.
class EntryDialog : public widgets::Form {
public:
    ~EntryDialog() override;

protected:
    EntryDialog(const QString& title, const QString& caption, station::Prompts::Check check);
    void confirm();

    std::unique_ptr<Ui::EntryDialog> ui_;

private:
    station::Prompts::Check check_;
};

class Tfrm_SenhaGerente : public EntryDialog {
public:
    explicit Tfrm_SenhaGerente(station::Prompts::Check check);
};

class Tfrm_Operador : public EntryDialog {
public:
    Tfrm_Operador(station::Prompts& prompts, station::Prompts::Check check);
};

} // namespace dialogs
