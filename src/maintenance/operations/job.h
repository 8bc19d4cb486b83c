// What every operation works with: the settings as they were when it began, the clock, and a way to the user.
#pragma once

#include "maintenance/settings.h"
#include "platform/clock.h"

#include <QStringList>

#include <chrono>

namespace maintenance {

/// The user, as an operation sees them. Calls come from the operation's thread.
class Console {
public:
    virtual ~Console() = default;

    /// Empties the log and brings it to the front.
    virtual void openLog() = 0;
    virtual void log(const QString& line) = 0;
    virtual void showStatus(const QString& text) = 0;
    virtual void showCompressing(bool shown) = 0;
    /// Returns when the user has read it.
    virtual void tell(const QString& message) = 0;
    virtual bool confirm(const QString& question) = 0;
};

struct Job {
    Settings settings;
    const platform::Clock& clock;
    Console& console;
    /// How long the database server may give no sign of life before an operation gives it up.
    std::chrono::milliseconds serverSilence = std::chrono::minutes(2);

    /// The present minute, as file names carry it.
    QString stamp() const { return clock.now().format(u"ddmmyyyyhhnn"); }
    /// "hh:mm:ss".
    QString elapsedSince(DateTime start) const;
};

/// The log of one run of a service, from its header to its outcome. The status text shows for as long as it lives.
class Report {
public:
    Report(const Job&, const QString& status, const QString& title, const QStringList& subjects);
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    ~Report();

    /// A line that is not empty is indented by a blank.
    void write(const QStringList& lines);
    /// The closing block, after `gap` empty lines.
    void end(const QStringList& outcome, int gap = 1);
    void fail(const QStringList& outcome, const QString& error);

    QString text() const { return text_; }

    static inline const QString Separator = QString(62, u'-');

private:
    Console& console_;
    QString text_;
};

// Preconditions. Each tells the user why when it stands in the way.

/// The files are moved and copied from here, so the database may not be on another machine.
bool requireThisMachine(const Job&);
bool requireDatabase(const Job&);
/// True also when there is no telling, unless the database is missing or damaged: nobody can be using that one.
bool Existem_Usuarios_Conectados(const Job&);

/// Records an operation in the history table, when the settings name one. A failure only goes to the log.
void Gerar_Registro_Log(const Job&, const QString& pOperacao);

} // namespace maintenance
