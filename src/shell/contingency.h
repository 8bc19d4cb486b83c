// When the contingency thread makes its passes, how many notes await the tax authority, and whether a pass found
// the authority back.
#pragma once

#include "issuing/contingency/thread.h"

#include <QTimer>

namespace shell {

class Contingency {
public:
    explicit Contingency(station::TG& g);

    /// Sets the timer by the settings. A countdown whose settings did not change goes on.
    void schedule();
    /// What the timer does. False when no pass began: one is running, a payment is open, or passes are held off.
    bool startPass();
    bool isRunning() const { return thread_.isRunning(); }
    /// Stops the timer, and a pass after the note in progress.
    void stop();

    /// The notes that the next pass will send, one for each sale issued off line. Nothing in SAT mode, off line, or
    /// while a pass is sending them.
    std::optional<qint64> pendingNotes() const;
    /// Takes the counts before and after a pass: notes that have left say that the tax authority is back. True then.
    bool takePassResult(qint64 before, qint64 after);

    /// "(P)" between passes.
    const QString& stage() const { return stage_; }
    std::function<void()> onStage;

    QTimer TimerContingencias;

private:
    void showStage(const QString& stage);

    station::TG& g_;
    QString stage_ = issuing::ThreadContingencias::pronto;
    issuing::ThreadContingencias thread_;
};

} // namespace shell
