// The crash sweep: the same sale over and over, each time with a mishap at another of its steps. docs/crashes.md
// explains it.
#pragma once

#include "sweep/scenarios.h"

#include <QStringList>

#include <memory>

namespace servers {
class FirebirdServer;
}

namespace sweep {

struct Books;

enum class Mishap {
    Kill,
    ServerStopped,
    DiskFull,
    Cut,     ///< a power cut: only what was synced survives
    TornCut, ///< likewise, but part of what was not synced reached the disk
    /// A kill or a cut at a step of the sale, then another at a step of the restart or of its contingency pass.
    SecondKill,
    SecondCut,
};

/// Where the mishap strikes: just before that step of the sale, counted from 1, and for a second mishap just before
/// that step of the restart. Written "57", or "57/12".
struct Point {
    int first = 0;
    int second = 0;

    static Point parse(const QString& text);
    QString name() const;
};

struct Course {
    const Scenario* scenario;
    Mishap mishap;

    /// Such as "lost-answer/disk-full".
    QString name() const;
    /// The sweep tries every this many points: a fifth of the scenario's share, and a quarter of that for a cut and
    /// an eighth for a torn cut or a second mishap.
    int every() const;
};

/// Every scenario with every mishap.
std::vector<Course> courses();
/// Throws when there is none of that name.
Course course(const QString& name);

struct Outcome {
    /// Those at which the mishap could have struck, up to the one at which it did.
    QStringList steps;
    /// Those of the restart and of its contingency pass, for a second mishap.
    QStringList recoverySteps;
    /// Of a sale that nothing disturbs, each step of any mishap of its engine, as "mishaps verb place", the mishaps a
    /// sum of `1 << Mishap`: the steps of each course that runs the same sale.
    QStringList everyStep;
    /// A run may be a step or two shorter than the one before.
    bool hasStruck = false;
    /// Empty when all is well.
    QStringList faults;
    /// The keys that the cashier pressed and the messages that came up.
    QString transcript;
    /// The shop's folder, gone by then.
    QString root;
    /// Each change to a file or a name under the root that the station reported, as "verb path", in order.
    QStringList calls;
    /// Of `cutAtTheEnd`: the paths that a power cut just after the shift takes back.
    QStringList lostAtTheEnd;
};

/// Each run has a new shop, which is $ZOZ_ROOT meanwhile. So a process makes one run at a time.
class Sweep {
public:
    /// The courses of a scenario whose station has the embedded engine run the same undisturbed sale: given a folder,
    /// they survey it once between them, kept there for the programs that ran it.
    explicit Sweep(Course, QString sharedSurveys = {});
    ~Sweep();

    /// The points of a sale that nothing disturbs, as "point verb place". For a second mishap, a sample of first
    /// points, each with every step of its restart. Throws when even that sale goes wrong.
    QStringList survey();
    /// Has the mishap strike at that point, and judges what comes of it.
    Outcome strikeAt(Point);
    /// Runs the sale undisturbed under strace, which writes its record to `file`.
    Outcome trace(const QString& file);
    /// Runs the sale undisturbed, and cuts the power once the station has ended: of a course with a cut.
    Outcome cutAtTheEnd();

private:
    Outcome run(Point, const QString& traceFile, bool cutsAtTheEnd = false);
    /// Throws when the sale goes wrong.
    Outcome undisturbed(Point);
    /// The steps of the sale that nothing disturbs, as "verb place".
    QStringList undisturbedSteps();
    /// Of this scenario's undisturbed sale, as `Outcome::everyStep`, from the shared folder or made there.
    QStringList sharedSurvey();

    Course course_;
    QString sharedSurveys_;
    std::unique_ptr<servers::FirebirdServer> server_;
    /// The scenario's database that goes down apart, on a server of its own.
    std::unique_ptr<servers::FirebirdServer> outageServer_;
    std::unique_ptr<Books> newShop_;
};

/// The step, the faults and the transcript.
QString describe(const Outcome&);

} // namespace sweep
