// `Prompts` as the operator meets them: real windows.
#pragma once

#include "station/prompts.h"

#include <memory>

namespace station {
class TG;
}

namespace widgets {
class Tfrm_Aguarde;
}

namespace dialogs {

class Tfrm_Status;

class WindowPrompts : public station::Prompts {
public:
    /// Does not touch `g` yet, so the two can be members that refer to each other.
    explicit WindowPrompts(station::TG& g);
    // Defined in the source file, where the two window types are complete, as destroying their
    // unique_ptr members requires.
    ~WindowPrompts() override;

    void ExibeMensagem(const QString& message, const QString& details = {}) override;
    void ExibeMensagemSimples(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& question, const QString& title = {},
                 station::Answer preselected = station::Answer::Yes) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial = {}) override;
    // The window receives the check itself, so the password is judged while it is still open.
    bool askManagerPassword(const Check&) override;
    bool askOperator(const Check&) override;
    station::MenuChoice menu(const QString& title, const QStringList& options) override;
    station::FieldAnswer field(const station::FieldRequest& request, const Check& check) override;
    std::optional<QString> pickFile(const QString& title, const QString& folder, const QString& filter) override;
    // The kind selects the window; an empty optional stands for nothing picked.
    std::optional<station::Picked> lookUp(station::Lookup, const QString& title, bool mayPick = true) override;
    // Text shows or updates the window, an empty text hides it. showFiscalStatus keeps the same
    // rule for its own window, and the two are independent.
    void showWait(const QString& text) override;
    void showFiscalStatus(const QString& text) override;
    void setInputLocked(bool locked) override;

private:
    // Nested so that it can reach the two private window pointers.
    class Uncovered;

    // Used only to build the lookup windows, and must outlive this object.
    station::TG& g_;
    // Null until the first text that is not empty.
    std::unique_ptr<widgets::Tfrm_Aguarde> wait_;
    std::unique_ptr<Tfrm_Status> status_;
};

} // namespace dialogs
