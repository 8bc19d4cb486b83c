// The background passes that bring the notes of a contingency to their final state at the tax authority.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace station {
class TG;
}

namespace issuing {

/// The lock that a pass holds, and the NFC-e history while it is open, in whichever process of the station: the two
/// never work on one note at once. A pass skips its turn while the history holds it.
inline const QString notesLock = QStringLiteral("NFCE_HISTORICO");

/// Keep one for as long as the station lives, and no longer. Every member is for the main thread.
class ThreadContingencias {
public:
    /// The status between passes. During one: "Enviando.", "Inutilizando." and "Cancel. Subst.".
    static inline const QString pronto = QStringLiteral("(P)");

    /// `showStatus` is called from the main thread's event loop, and never after this object is gone.
    explicit ThreadContingencias(station::TG& g, std::function<void(const QString& status)> showStatus = {});
    /// Stops a pass after the note in progress, and joins it.
    ~ThreadContingencias();

    /// Starts one pass, on a copy of the station's settings and login as they are now. False, and nothing happens,
    /// while a pass runs, while a payment is open, and before the login.
    bool start();
    bool isRunning() const;
    /// Waits until the pass has done all its work.
    void join();
    /// Waits only for the note in progress.
    void stop();

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace issuing
