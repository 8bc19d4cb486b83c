#include "sweep/sweep.h"

#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "platform/files.h"
#include "servers/firebird_server.h"
#include "sweep/judge.h"
#include "sweep/power_cut.h"
#include "sweep/purchase.h"
#include "sweep/station_process.h"
#include "tripwire/line.h"

#include <QDir>
#include <QScopeGuard>

namespace sweep {
namespace {

namespace verb = tripwire::verb;

const QStringList mishapNames{u"kill"_s, u"server-stopped"_s, u"disk-full"_s, u"cut"_s, u"torn-cut"_s};

/// What the stand-ins and the engine keep under the root stands for other machines, and for memory.
const QStringList sparedByCuts{u"authority"_s, u"sat_device"_s, u"firebird"_s, u"transcript"_s};

bool isCut(Mishap mishap)
{
    return mishap == Mishap::Cut || mishap == Mishap::TornCut;
}

bool isWrite(const Report& call)
{
    return call.verb == verb::extend || call.verb == verb::overwrite;
}

/// One sale in the shop of $ZOZ_ROOT, from the program's start to the next customer.
class Run {
public:
    Run(Course, servers::FirebirdServer* server, const QDir& root, int target, QString traceFile);

    Outcome play(const Ledger& before);

private:
    void stageScenario();
    /// False when it killed the station.
    bool watch(const QStringList& arguments);
    void hear(const Report& remark);
    bool isStep(const Report& call);
    bool isChangeHere(const Report& call) const;
    bool needsRoom(const Report& call) const;
    bool isToServer(const Report& call) const;
    QString placeOf(const Report& call) const;
    void strike();
    void cutPower();
    int verdictOn(const Report& call) const;
    void repair();

    const Course course_;
    servers::FirebirdServer* server_;
    const QDir root_;
    const int target_;
    const QString traceFile_;
    MorningClock clock_;
    demo::StandIns standIns_{clock_};

    Outcome outcome_;
    Recollection recollection_;
    Circumstances circumstances_;
    std::optional<PowerCut> powerCut_;
    Report lastCall_;
    bool isCounting_ = false;
    bool isBroken_ = false;
    bool isCommitting_ = false;
    bool hasRetried_ = false;
};

Run::Run(Course course, servers::FirebirdServer* server, const QDir& root, int target, QString traceFile)
    : course_(course), server_(server), root_(root), target_(target), traceFile_(std::move(traceFile))
{
}

Outcome Run::play(const Ledger& before)
{
    try {
        stageScenario();
        if (isCut(course_.mishap))
            powerCut_.emplace(root_, sparedByCuts);
        if (!watch({}))
            watch({QString::number(recollection_.itemsEntered), QString::number(recollection_.hasPressedClose)});
        circumstances_.printed = standIns_.printer.received();
        outcome_.faults += judge(before, readLedger(), standIns_, circumstances_);
    } catch (const std::exception& error) {
        outcome_.faults += messageOf(error);
    }
    repair();
    outcome_.transcript = QString::fromUtf8(platform::readFile(root_.filePath(u"transcript"_s)));
    return outcome_;
}

void Run::stageScenario()
{
    if (course_.scenario->stage)
        course_.scenario->stage(standIns_);
}

bool Run::watch(const QStringList& arguments)
{
    StationProcess station(arguments, root_.filePath(u"transcript"_s), traceFile_);
    while (const std::optional<Report> report = station.nextReport()) {
        hear(*report);
        if (isChangeHere(*report))
            outcome_.calls += QString::fromStdString(report->verb) + u' ' + root_.relativeFilePath(report->subject);
        if (isCounting_ && !outcome_.hasStruck && isStep(*report)) {
            outcome_.steps += QString::fromStdString(report->verb) + u' ' + placeOf(*report);
            if (outcome_.steps.size() == target_) {
                strike();
                if (course_.mishap == Mishap::Kill || isCut(course_.mishap)) {
                    station.kill();
                    cutPower();
                    return false;
                }
            }
        }
        if (powerCut_ && !outcome_.hasStruck)
            powerCut_->hear(*report);
        station.answer(verdictOn(*report));
    }
    if (!station.hasSucceeded())
        throw platform::Error(u"the station did not end its shift"_s);
    return true;
}

void Run::hear(const Report& report)
{
    if (report.verb == (course_.scenario->beginsAtClosing ? remark::closing : remark::ready))
        isCounting_ = true;

    if (report.verb == remark::entered) {
        recollection_.itemsEntered = report.subject.toInt();
    } else if (report.verb == remark::closing) {
        recollection_.hasPressedClose = true;
    } else if (report.verb == remark::stuck) {
        const bool isAsked = course_.scenario->asksToRetry && !std::exchange(hasRetried_, true);
        if (!outcome_.hasStruck && !isAsked)
            outcome_.faults += u"the cashier got stuck with nothing broken"_s;
        repair();
    } else if (report.verb == remark::sold && course_.scenario->afterSale) {
        course_.scenario->afterSale(standIns_);
    } else if (report.verb == remark::passed) {
        isCounting_ = false;
        repair();
    }
}

/// A mishap at any other call would meet the program as one at the next step does.
bool Run::isStep(const Report& call)
{
    const bool answersCommit = call.verb == verb::receive && std::exchange(isCommitting_, false);
    isCommitting_ |= call.verb == verb::commit;
    // Consecutive writes to one file are one step.
    const bool repeats = isWrite(call) && call.verb == lastCall_.verb && call.subject == lastCall_.subject;
    lastCall_ = call;

    switch (course_.mishap) {
    case Mishap::Kill:
        return call.verb == verb::send || (isChangeHere(call) && call.verb != verb::sync && !repeats);
    case Mishap::ServerStopped:
        return isToServer(call) && (call.verb == verb::send || answersCommit);
    case Mishap::DiskFull:
        return needsRoom(call) && !repeats;
    case Mishap::Cut:
    case Mishap::TornCut:
        return call.verb == verb::send || (isChangeHere(call) && powerCut_->isModelled(call.subject) && !repeats);
    }
    return false;
}

bool Run::isChangeHere(const Report& call) const
{
    return call.verb != verb::send && call.verb != verb::receive && call.subject.startsWith(root_.path());
}

bool Run::needsRoom(const Report& call) const
{
    // The device's files stand for its own memory.
    return (call.verb == verb::create || call.verb == verb::extend) && call.subject.startsWith(root_.path()) &&
           !call.subject.startsWith(standIns_.device.folder());
}

bool Run::isToServer(const Report& call) const
{
    return server_ && call.subject == QString::number(server_->port());
}

QString Run::placeOf(const Report& call) const
{
    if (call.subject.startsWith(root_.path()))
        return root_.relativeFilePath(call.subject);
    if (isToServer(call))
        return u"database"_s;
    return call.subject.toInt() == standIns_.authority.port() ? u"authority"_s : u"printer"_s;
}

void Run::cutPower()
{
    if (!powerCut_)
        return;
    const QStringList lost = powerCut_->strike(course_.mishap == Mishap::TornCut);
    platform::appendToFile(root_.filePath(u"transcript"_s),
                           (u"*** the cut takes back "_s + lost.join(u", "_s) + u'\n').toUtf8());
}

void Run::strike()
{
    outcome_.hasStruck = true;
    circumstances_.struckAfterClosing = recollection_.hasPressedClose;
    isBroken_ = course_.mishap != Mishap::Kill;
    if (server_)
        server_->stop();
    platform::appendToFile(root_.filePath(u"transcript"_s), "*** the mishap strikes\n");
}

int Run::verdictOn(const Report& call) const
{
    if (!isBroken_)
        return 0;
    if (course_.mishap == Mishap::DiskFull)
        return needsRoom(call) ? ENOSPC : 0;
    // An answer that was already on its way is lost with the server.
    return call.verb == verb::receive && isToServer(call) ? ECONNRESET : 0;
}

void Run::repair()
{
    if (!std::exchange(isBroken_, false))
        return;
    if (server_)
        server_->start();
    platform::appendToFile(root_.filePath(u"transcript"_s), "*** repaired\n");
}

} // namespace

QString Course::name() const
{
    return scenario->name + u'/' + mishapNames[static_cast<int>(mishap)];
}

int Course::every() const
{
    return scenario->every * (mishap == Mishap::Cut ? 2 : mishap == Mishap::TornCut ? 4 : 1);
}

std::vector<Course> courses()
{
    std::vector<Course> all;
    for (const Scenario& scenario : scenarios()) {
        for (int mishap = 0; mishap < mishapNames.size(); ++mishap)
            all.push_back({&scenario, static_cast<Mishap>(mishap)});
    }
    return all;
}

Course course(const QString& name)
{
    const std::vector<Course> all = courses();
    const auto found = std::ranges::find(all, name, &Course::name);
    if (found == all.end())
        throw platform::Error(u"There is no course "_s + name);
    return *found;
}

Sweep::Sweep(Course course) : course_(course)
{
    // Otherwise the engine is embedded, so that its own writes are among the steps.
    if (course.mishap == Mishap::ServerStopped)
        server_ = std::make_unique<servers::FirebirdServer>();
}

Sweep::~Sweep() = default;

QStringList Sweep::survey()
{
    const Outcome outcome = strikeAt(0);
    if (!outcome.faults.isEmpty())
        throw platform::Error(course_.name() + u" fails undisturbed: "_s + describe(outcome));
    return outcome.steps;
}

Outcome Sweep::strikeAt(int step)
{
    return run(step, {});
}

Outcome Sweep::trace(const QString& file)
{
    return run(0, file);
}

Outcome Sweep::run(int step, const QString& traceFile)
{
    const QTemporaryDir folder;
    const QDir root(QDir(folder.path()).canonicalPath());
    const auto restoreRoot = qScopeGuard([previous = qgetenv("ZOZ_ROOT")] { qputenv("ZOZ_ROOT", previous); });
    qputenv("ZOZ_ROOT", QFile::encodeName(root.path()));

    demo::ShopOptions options{.sat = course_.scenario->isSat};
    if (server_) {
        options.server = server_->address({}).server;
        options.login = server_->login();
    }
    demo::createShop(options);
    if (!newShop_)
        newShop_ = std::make_unique<Ledger>(readLedger());
    Outcome outcome = Run(course_, server_.get(), root, step, traceFile).play(*newShop_);
    outcome.root = root.path();
    return outcome;
}

QString describe(const Outcome& outcome)
{
    const QString step = outcome.hasStruck ? outcome.steps.last() : u"not reached"_s;
    const QString text = u"(%1) %2\n%3"_s.arg(step, outcome.faults.join(u"; "_s), outcome.transcript);
    return text.trimmed().replace(u'\n', u"\n    "_s);
}

} // namespace sweep
