/*
 * Plays the operator for code that asks questions. Tests queue what they expect, in order, and
 * each scripted prompt takes the front entry through answersTo(), which fails the test if the kind
 * or the text differs. An empty answer list means no or cancel. When `windows_` is set, the
 * prompts go to it instead and the queue is left alone, though messages and status texts are still
 * recorded. verify() reports whatever was never asked.
 */
#include "shop/scripted_prompts.h"

#include "support/support.h"

namespace shop {
namespace {

// These names both tell the kinds of prompt apart and appear in the failure messages, so two kinds
// must never share one.
const QString systemDialog = u"message"_s;
const QString plainBox = u"plain message"_s;
const QString question = u"question"_s;
const QString inputBox = u"input"_s;
const QString managerDialog = u"manager's password"_s;
const QString operatorDialog = u"operator's code"_s;
const QString menuWindow = u"card menu"_s;
const QString fieldWindow = u"card field"_s;
const QString fileDialog = u"file dialog"_s;

} // namespace

ScriptedPrompts::~ScriptedPrompts()
{
    // Entries still queued fail the test even if it never calls verify() itself.
    verify();
}

void ScriptedPrompts::expectMessage(const QString& part)
{
    expected_.push_back({systemDialog, part, {}});
}

void ScriptedPrompts::expectPlainMessage(const QString& part)
{
    expected_.push_back({plainBox, part, {}});
}

void ScriptedPrompts::expectQuestion(const QString& part, station::Answer answer)
{
    // confirm() looks only at whether there is an answer, so the text "Sim" is never compared.
    expected_.push_back({question, part, answer == station::Answer::Yes ? QStringList{u"Sim"_s} : QStringList()});
}

void ScriptedPrompts::expectFile(const QString& part, const std::optional<QString>& path)
{
    expected_.push_back({fileDialog, part, path ? QStringList{*path} : QStringList()});
}

void ScriptedPrompts::expectInput(const QString& part, const std::optional<QString>& typed)
{
    // No value cancels the box, whereas an empty text is still an answer and reaches the caller as
    // typed.
    expected_.push_back({inputBox, part, typed ? QStringList{*typed} : QStringList()});
}

void ScriptedPrompts::expectManager(const QStringList& passwords)
{
    // Several passwords stand for several attempts at one dialog: they go to the check in order
    // until one is accepted.
    expected_.push_back({managerDialog, {}, passwords});
}

void ScriptedPrompts::expectOperator(const QStringList& codes)
{
    expected_.push_back({operatorDialog, {}, codes});
}

void ScriptedPrompts::expectMenu(const QString& part, const std::optional<QString>& option)
{
    expected_.push_back({menuWindow, part, option ? QStringList{*option} : QStringList()});
}

void ScriptedPrompts::expectField(const QString& part, const QStringList& typed)
{
    expected_.push_back({fieldWindow, part, typed});
}

station::MenuChoice ScriptedPrompts::menu(const QString& title, const QStringList& options)
{
    if (windows_)
        return windows_->menu(title, options);
    // The title and the options form one text, so an expected part may match either.
    const QStringList picked = answersTo(menuWindow, title + u'\n' + options.join(u'\n'));
    if (picked.isEmpty())
        return {};
    for (int i = 0; i < options.size(); ++i) {
        // The first option that contains the answer wins: "B" picks index 0 from "AB" and "B", so
        // an answer must be specific enough.
        if (options[i].contains(picked.front()))
            return {i, true, false};
    }
    ADD_FAILURE() << "No option " << picked.front() << " in " << options.join(u';');
    return {};
}

station::FieldAnswer ScriptedPrompts::field(const station::FieldRequest& request, const Check& check)
{
    if (windows_)
        return windows_->field(request, check);
    for (const QString& typed : answersTo(fieldWindow, request.title)) {
        // Without a check the first text is accepted. If the check refuses them all, the result is
        // the same as for a cancelled field.
        if (!check || check(typed))
            return {typed, true, false};
    }
    return {};
}

void ScriptedPrompts::allowMessage(const QString& part)
{
    // An allowed message may come any number of times or not at all; verify() does not ask for it.
    allowed_ << part;
}

void ScriptedPrompts::verify()
{
    // The exchange empties the queue before reporting, so the destructor does not repeat the
    // failures of an earlier call.
    for (const Expectation& missing : std::exchange(expected_, {}))
        ADD_FAILURE() << "The operator never got the " << missing.kind << " \"" << missing.part << '"';
}

QStringList ScriptedPrompts::answersTo(const QString& kind, const QString& text)
{
    // A prompt needs the operator's input, so it ends any lock that setInputLocked() had noted.
    isInputLocked = false;
    if (expected_.empty()) {
        ADD_FAILURE() << "Unexpected " << kind << ": " << text;
        return {};
    }
    // This is a copy, because its answers are still needed after pop_front(). A mismatch returns
    // before that, so the entry stays at the front and verify() reports it too if nothing takes it
    // later.
    const Expectation next = expected_.front();
    if (next.kind != kind || !text.contains(next.part)) {
        ADD_FAILURE() << "Expected the " << next.kind << " \"" << next.part << "\", not the " << kind << ": " << text;
        return {};
    }
    expected_.pop_front();
    return next.answers;
}

void ScriptedPrompts::noteMessage(const QString& kind, const QString& text, const QString& more)
{
    const QString whole = more.isEmpty() ? text : text + u'\n' + more;
    messages << whole;
    isInputLocked = false;
    const auto occurs = [&](const QString& part) { return whole.contains(part); };
    // An expected message is taken from the queue even if it is also allowed. With "A" at the
    // front and "B" allowed, "B" passes and leaves the queue as it is, "A" is consumed, and any
    // other text fails in answersTo().
    const bool isNext = !expected_.empty() && expected_.front().kind == kind && occurs(expected_.front().part);
    if (!windows_ && (isNext || std::ranges::none_of(allowed_, occurs)))
        answersTo(kind, whole);
}

void ScriptedPrompts::ExibeMensagem(const QString& message, const QString& details)
{
    // The message is recorded before the real window opens, so it is in `messages` while that
    // window is still showing.
    noteMessage(systemDialog, message, details);
    if (windows_)
        windows_->ExibeMensagem(message, details);
}

void ScriptedPrompts::ExibeMensagemSimples(const QString& text, const QString& title)
{
    noteMessage(plainBox, text, title);
    if (windows_)
        windows_->ExibeMensagemSimples(text, title);
}

bool ScriptedPrompts::confirm(const QString& text, const QString& title, station::Answer preselected)
{
    // An unexpected question fails the test and counts as no, because answersTo() then returns an
    // empty list. The preselected answer has no effect on a scripted reply.
    return windows_ ? windows_->confirm(text, title, preselected)
                    : !answersTo(question, text + u'\n' + title).isEmpty();
}

std::optional<QString> ScriptedPrompts::input(const QString& title, const QString& prompt, const QString& initial)
{
    if (windows_)
        return windows_->input(title, prompt, initial);
    const QStringList typed = answersTo(inputBox, prompt + u'\n' + title);
    return typed.isEmpty() ? std::nullopt : std::optional(typed.front());
}

std::optional<QString> ScriptedPrompts::pickFile(const QString& title, const QString& folder, const QString& filter)
{
    if (windows_)
        return windows_->pickFile(title, folder, filter);
    const QStringList picked = answersTo(fileDialog, title);
    return picked.isEmpty() ? std::nullopt : std::optional(picked.front());
}

bool ScriptedPrompts::askManagerPassword(const Check& check)
{
    // any_of stops at the first accepted password. If none is accepted or none was queued, the
    // result is a refusal.
    return windows_ ? windows_->askManagerPassword(check) : std::ranges::any_of(answersTo(managerDialog, {}), check);
}

bool ScriptedPrompts::askOperator(const Check& check)
{
    return windows_ ? windows_->askOperator(check) : std::ranges::any_of(answersTo(operatorDialog, {}), check);
}

std::optional<station::Picked> ScriptedPrompts::lookUp(station::Lookup rows, const QString& title, bool mayPick)
{
    if (windows_)
        return windows_->lookUp(rows, title, mayPick);
    // There is no way to queue a lookup, so without windows it fails the test and picks nothing.
    ADD_FAILURE() << "Unexpected lookup: " << title;
    return {};
}

void ScriptedPrompts::showWait(const QString& text)
{
    waitTexts << text;
    if (windows_)
        windows_->showWait(text);
}

void ScriptedPrompts::showFiscalStatus(const QString& text)
{
    fiscalStatusTexts << text;
    if (windows_)
        windows_->showFiscalStatus(text);
}

void ScriptedPrompts::setInputLocked(bool locked)
{
    // Tests can read the lock from this field; a later message or scripted prompt clears it again.
    isInputLocked = locked;
    if (windows_)
        windows_->setInputLocked(locked);
}

} // namespace shop
