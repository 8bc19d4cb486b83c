// An operator who was told what to expect. Any other prompt fails the test, and so does one that never comes.
#pragma once

#include "station/prompts.h"

#include <QStringList>

#include <deque>

namespace shop {

/// Expectations are met in order. Each `part` must occur in the prompt's text, its details or its title.
class ScriptedPrompts : public station::Prompts {
public:
    ~ScriptedPrompts() override;

    /// The system dialog.
    void expectMessage(const QString& part);
    /// A plain message box.
    void expectPlainMessage(const QString& part);
    void expectQuestion(const QString& part, station::Answer answer);
    /// Nothing cancels.
    void expectInput(const QString& part, const std::optional<QString>& typed);
    /// Types each in turn until one is accepted, and gives up after the last. The message that refuses one is a
    /// prompt like any other.
    void expectManager(const QStringList& passwords);
    void expectOperator(const QStringList& codes);
    /// A card network's menu whose title or options hold `part`; the option whose text holds `option` is
    /// confirmed, and none cancels.
    void expectMenu(const QString& part, const std::optional<QString>& option);
    /// A card network's field: types each in turn until one is accepted; none cancels.
    void expectField(const QString& part, const QStringList& typed);
    /// The file dialog whose title holds `part`; nothing cancels it.
    void expectFile(const QString& part, const std::optional<QString>& path);
    /// Lets a message of either kind come at any time, or never.
    void allowMessage(const QString& part);

    /// Fails unless every expected prompt came; the destructor does so too.
    void verify();
    /// For window tests: from now on `windows` gets every call, and nothing is expected here. Null ends that.
    void forwardTo(station::Prompts* windows) { windows_ = windows; }

    /// Every message so far, each followed by its details on a line of their own.
    QStringList messages;
    /// Every text of the wait window and of the fiscal status window, an empty one for each closing.
    QStringList waitTexts, fiscalStatusTexts;
    bool isInputLocked = false;

    void ExibeMensagem(const QString& message, const QString& details = {}) override;
    void ExibeMensagemSimples(const QString& text, const QString& title = {}) override;
    bool confirm(const QString& question, const QString& title = {},
                 station::Answer preselected = station::Answer::Yes) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& initial = {}) override;
    bool askManagerPassword(const Check&) override;
    bool askOperator(const Check&) override;
    station::MenuChoice menu(const QString& title, const QStringList& options) override;
    station::FieldAnswer field(const station::FieldRequest& request, const Check& check) override;
    std::optional<QString> pickFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<station::Picked> lookUp(station::Lookup, const QString& title, bool mayPick = true) override;
    void showWait(const QString& text) override;
    void showFiscalStatus(const QString& text) override;
    void setInputLocked(bool locked) override;

private:
    struct Expectation {
        QString kind;
        QString part;
        /// What the operator types or picks; none is "no", or giving up.
        QStringList answers;
    };

    void noteMessage(const QString& kind, const QString& text, const QString& more);
    QStringList answersTo(const QString& kind, const QString& text);

    std::deque<Expectation> expected_;
    QStringList allowed_;
    station::Prompts* windows_ = nullptr;
};

} // namespace shop
