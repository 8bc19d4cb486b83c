// The windows through which the card network's library asks the operator to choose and to type.
#pragma once

#include "station/prompts.h"
#include "widgets/form.h"

#include <memory>

class QPixmap;

namespace Ui {
class TefMenu;
class TefField;
class TefQrCode;
} // namespace Ui

namespace dialogs {

/// One line a choice, "code:text"; F3 confirms the selected one, F11 goes back.
class Tfrm_TEFEixbeMenu : public widgets::Form {
public:
    Tfrm_TEFEixbeMenu(const QString& title, const QStringList& options);
    ~Tfrm_TEFEixbeMenu() override;

    station::MenuChoice choice() const { return choice_; }

private:
    std::unique_ptr<Ui::TefMenu> ui_;
    station::MenuChoice choice_;
};

/// F3 takes what was typed once `check` accepts it, F11 goes back, F12 cancels.
class Tfrm_TEFObtemCampo : public widgets::Form {
public:
    Tfrm_TEFObtemCampo(station::Prompts& prompts, const station::FieldRequest& request, station::Prompts::Check check);
    ~Tfrm_TEFObtemCampo() override;

    station::FieldAnswer answer() const { return answer_; }

private:
    void confirm();

    std::unique_ptr<Ui::TefField> ui_;
    station::Prompts& prompts_;
    station::FieldRequest request_;
    station::Prompts::Check check_;
    station::FieldAnswer answer_;
};

/// A QR code of `data` at least `side` pixels square, with two modules of quiet zone.
QPixmap qrCodePixmap(const QString& data, int side);

/// A QR code to look at, and one to try the drawing with. F3 confirms, F11 goes back.
class Tfrm_TEFEixbeQrCode : public widgets::Form {
public:
    Tfrm_TEFEixbeQrCode();
    ~Tfrm_TEFEixbeQrCode() override;

    void ExibirQrCode(const QString& data);

private:
    std::unique_ptr<Ui::TefQrCode> ui_;
};

} // namespace dialogs
