#include "sweep/sweep.h"

#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "platform/files.h"
#include "platform/firebird/address.h"
#include "platform/firebird/connection.h"
#include "servers/firebird_server.h"
#include "station/settings.h"
#include "sweep/books.h"
#include "sweep/judge.h"
#include "sweep/power_cut.h"
#include "sweep/purchase.h"
#include "sweep/scenarios.h"
#include "sweep/second_opinion.h"
#include "sweep/station_process.h"
#include "tripwire/line.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QScopeGuard>

namespace sweep {
namespace {

namespace verb = tripwire::verb;

const QStringList mishapNames{u"kill"_s,     u"server-stopped"_s, u"disk-full"_s, u"cut"_s,
                              u"torn-cut"_s, u"second-kill"_s,    u"second-cut"_s};

/// Of every course, the whole sweep tries one point in so many more, to end within half an hour on eight cores.
constexpr int wholeRunShare = 5;

/// A station that reports nothing for so long after the card library wrote is frozen in it.
constexpr std::chrono::seconds frozenAfter{20};

/// Of a second mishap, the first points that the sweep tries: so many spread over the sale.
constexpr int firstPointsOfSecondMishaps = 4;

/// What the stand-ins and the engine keep under the root stands for other machines, and for memory: the card network's
/// library keeps its transactions where the network would, and so do the dial-up managers in their folders.
const QStringList sparedByCuts =
    QStringList{u"authority"_s, u"sat_device"_s, u"card_library"_s, u"firebird"_s, u"transcript"_s} + dialUpManagers;

/// Has `server` take the login of another, as the station has one for all its databases.
void shareLogin(servers::FirebirdServer& server, const platform::firebird::Login& login)
{
    const QTemporaryDir folder;
    platform::firebird::Connection database =
        platform::firebird::Connection::create(server.address(folder.filePath(u"login.fdb"_s)), server.login());
    platform::firebird::Transaction transaction = database.begin();
    // A user's password cannot be a parameter; this one is the other server's own, of letters and digits.
    transaction.execute(u"ALTER USER %1 PASSWORD '%2'"_s.arg(login.user, login.password));
    transaction.commit();
}

/// What strikes each time.
Mishap strokeOf(Mishap mishap)
{
    return mishap == Mishap::SecondKill ? Mishap::Kill : mishap == Mishap::SecondCut ? Mishap::Cut : mishap;
}

bool isCut(Mishap mishap)
{
    return strokeOf(mishap) == Mishap::Cut || mishap == Mishap::TornCut;
}

/// Its mark among the mishaps that a step may be one of. A torn cut strikes where a cut does.
int bitOf(Mishap stroke)
{
    return 1 << static_cast<int>(stroke == Mishap::TornCut ? Mishap::Cut : stroke);
}

bool isWrite(const Report& call)
{
    return call.verb == verb::extend || call.verb == verb::overwrite;
}

/// One sale in the shop of $ZOZ_ROOT, from the program's start to the next customer.
class Run {
public:
    Run(Course, servers::FirebirdServer* server, servers::FirebirdServer* outageServer, const QDir& root,
        const Shop& shop, Point target, QString traceFile, bool cutsAtTheEnd);

    Outcome play(const Books& before);

private:
    void stageScenario();
    /// To the transcript, with each sale's class, for a point that fails.
    void appendLog(const Books&);
    /// False when it killed the station.
    bool watch(int start);
    /// Whether the call is the step at which to strike.
    bool isTarget(const Report& call, int start);
    void hear(const Report& remark);
    /// Of which mishaps the call is a step, as `bitOf` them.
    int mishapsStepping(const Report& call);
    bool isChangeHere(const Report& call) const;
    bool needsRoom(const Report& call) const;
    bool isToServer(const Report& call) const;
    bool isToOutageServer(const Report& call) const;
    /// The scenario's outage begins at the closing key, and ends once the sale has left the local files, or the
    /// cashier is stuck.
    void beginOutage();
    void endOutage();
    QString placeOf(const Report& call) const;
    void strike();
    void cutPower();
    int verdictOn(const Report& call) const;
    void repair();

    const Course course_;
    servers::FirebirdServer* server_;
    servers::FirebirdServer* outageServer_;
    /// The database apart goes down at the closing and comes back at `endOutage`, once.
    enum class OutageState { Ahead, Down, Over };
    OutageState outageState_ = OutageState::Ahead;
    const QDir root_;
    const Shop shop_;
    const Point target_;
    const Mishap stroke_;
    const QString traceFile_;
    const bool cutsAtTheEnd_;
    const Purchase& purchase_;
    MorningClock clock_;
    demo::StandIns standIns_{clock_};

    Outcome outcome_;
    Recollection recollection_;
    Circumstances circumstances_;
    std::optional<PowerCut> powerCut_;
    /// Which files a cut would take back, for the steps of a run that no cut strikes.
    const PowerCut cutModel_;
    Report lastCall_;
    bool isCounting_ = false;
    bool isBroken_ = false;
    bool isCommitting_ = false;
    bool hasRetried_ = false;
    /// The card library was the last to write, in a scenario whose library may freeze.
    bool isWatchingFreeze_ = false;
    bool hasFrozen_ = false;
    bool hasPassed_ = false;
    /// Counting the steps of the restart, for a second mishap.
    bool isRecovering_ = false;
    int strikes_ = 0;
};

Run::Run(Course course, servers::FirebirdServer* server, servers::FirebirdServer* outageServer, const QDir& root,
         const Shop& shop, Point target, QString traceFile, bool cutsAtTheEnd)
    : course_(course), server_(server), outageServer_(outageServer), root_(root), shop_(shop), target_(target),
      stroke_(strokeOf(course.mishap)), traceFile_(std::move(traceFile)), cutsAtTheEnd_(cutsAtTheEnd),
      purchase_(purchaseNamed(course.scenario->purchase)), clock_({}, purchase_.opensAt), cutModel_(root, sparedByCuts)
{
}

Outcome Run::play(const Books& before)
{
    // The station learns from its environment that its manager cancels the sale.
    const auto restore = qScopeGuard([cancels = qgetenv(cancelsVariable), settles = qgetenv(settlesVariable),
                                      queryDown = qgetenv(queryDownVariable)] {
        qputenv(cancelsVariable, cancels);
        qputenv(settlesVariable, settles);
        qputenv(queryDownVariable, queryDown);
    });
    qputenv(cancelsVariable, course_.scenario->cancelsInHistory ? "1" : "");
    qputenv(queryDownVariable, course_.scenario->isQueryDown ? "1" : "");
    const Settling settling = course_.scenario->settlesInHistory;
    qputenv(settlesVariable, settling == Settling::Voiding     ? "voiding"
                             : settling == Settling::Automatic ? "automatic"
                                                               : "");
    circumstances_.cancelsInHistory = course_.scenario->cancelsInHistory;
    circumstances_.isDenied = course_.scenario->isDenied;
    circumstances_.isQueryDown = course_.scenario->isQueryDown;
    try {
        stageScenario();
        if (isCut(course_.mishap))
            powerCut_.emplace(root_, sparedByCuts);
        for (int start = 1; !watch(start); ++start) {
        }
        if (target_.second > 0)
            outcome_.hasStruck = strikes_ == 2;
        endOutage();
        circumstances_.printed = standIns_.printer.received();
        circumstances_.transcript = QString::fromUtf8(platform::readFile(root_.filePath(u"transcript"_s)));
        circumstances_.toldWriteBackFailed =
            circumstances_.transcript.contains(u"Não foi possível atualizar a Pré Venda/DAV desta venda"_s);
        const Books after = readBooks(shop_, &standIns_);
        outcome_.faults += judge(purchase_, before, after, circumstances_);
        outcome_.faults += secondOpinion(after);
        if (!outcome_.faults.isEmpty())
            appendLog(after);
    } catch (const std::exception& error) {
        outcome_.faults += messageOf(error);
        // What the station got to: a cashier who could not finish has the log to show why.
        try {
            endOutage();
            appendLog(readBooks(shop_, &standIns_));
        } catch (const std::exception&) {
        }
    }
    repair();
    outcome_.transcript = QString::fromUtf8(platform::readFile(root_.filePath(u"transcript"_s)));
    return outcome_;
}

void Run::appendLog(const Books& books)
{
    QStringList lines = books.log;
    for (const SaleBook& sale : books.sales)
        lines += u"sale %1 %2: %3"_s.arg(sale.header[VEN_NUMERO], sale.header[VEN_SERIE], nameOf(classOf(sale.header)));
    platform::appendToFile(root_.filePath(u"transcript"_s),
                           (u"*** the station's log\n"_s + lines.join(u'\n') + u'\n').toUtf8());
}

void Run::stageScenario()
{
    // F6 brings a comanda of the back office, not a pre-sale.
    if (purchase_.isCourtesy()) {
        station::ConfiguracaoPDV config = station::loadSettings().settings;
        config.Comanda = true;
        station::saveSettings(config);
    }
    if (course_.scenario->stage)
        course_.scenario->stage(standIns_);
}

bool Run::watch(int start)
{
    const QStringList arguments =
        start == 1
            ? QStringList()
            : QStringList{QString::number(recollection_.itemsEntered), QString::number(recollection_.hasPressedClose),
                          QString::number(start), QString::number(recollection_.hasConfirmedWithdrawal)};
    if (start > 1) {
        clock_.leap(restartLeap);
        standIns_.setDeviceClock(clock_.now());
    }
    qputenv(clockVariable, QByteArray::number(qint64(clock_.sinceOpening().count())));
    StationProcess station(arguments, root_.filePath(u"transcript"_s), traceFile_);
    isRecovering_ = start == 2 && (course_.mishap == Mishap::SecondKill || course_.mishap == Mishap::SecondCut);
    if (powerCut_)
        powerCut_.emplace(root_, sparedByCuts);
    while (true) {
        // A frozen station is ended as a cashier would, once: that is no point.
        if (isWatchingFreeze_ && !station.waitForReport(frozenAfter)) {
            isWatchingFreeze_ = false;
            hasFrozen_ = true;
            platform::appendToFile(root_.filePath(u"transcript"_s), "*** the station froze, and is ended\n");
            station.kill();
            // Started again on a stopped server, it could not reach its login: the cashier is as stuck as one whose
            // screen stopped, and the server is mended before the start.
            repair();
            return false;
        }
        const std::optional<Report> report = station.nextReport();
        if (!report)
            break;
        isWatchingFreeze_ =
            course_.scenario->killsWhenFrozen && !hasFrozen_ && report->subject.startsWith(standIns_.network.folder());
        hear(*report);
        if (isChangeHere(*report))
            outcome_.calls += QString::fromStdString(report->verb) + u' ' + root_.relativeFilePath(report->subject);
        if (isTarget(*report, start)) {
            strike();
            if (stroke_ == Mishap::Kill || isCut(stroke_)) {
                station.kill();
                cutPower();
                return false;
            }
        }
        if (powerCut_)
            powerCut_->hear(*report);
        station.answer(verdictOn(*report));
    }
    if (!station.hasSucceeded())
        throw platform::Error(u"the station did not end its shift"_s);
    if (cutsAtTheEnd_ && powerCut_)
        outcome_.lostAtTheEnd = powerCut_->strike(false);
    return true;
}

bool Run::isTarget(const Report& call, int start)
{
    const bool isFirstStep = start == 1 && isCounting_ && !outcome_.hasStruck;
    if (!(isFirstStep || isRecovering_))
        return false;
    const int mishaps = mishapsStepping(call);
    const QString step = QString::fromStdString(call.verb) + u' ' + placeOf(call);
    if (isFirstStep && target_.first == 0 && mishaps != 0)
        outcome_.everyStep += QString::number(mishaps) + u' ' + step;
    if ((mishaps & bitOf(stroke_)) == 0)
        return false;
    QStringList& steps = isFirstStep ? outcome_.steps : outcome_.recoverySteps;
    steps += step;
    return steps.size() == (isFirstStep ? target_.first : target_.second);
}

void Run::hear(const Report& report)
{
    // The next customer's sale, once the pass has ended, has no points, and its remarks change nothing.
    if (hasPassed_)
        return;
    const bool worksInHistory =
        course_.scenario->cancelsInHistory || course_.scenario->settlesInHistory != Settling::None;
    const std::string_view firstStep = worksInHistory                      ? remark::cancelling
                                       : course_.scenario->beginsAtClosing ? remark::closing
                                                                           : remark::ready;
    // A withdrawal's steps are those up to the sale screen.
    if (report.verb == remark::withdrawing)
        isCounting_ = true;
    else if (report.verb == firstStep)
        isCounting_ = purchase_.withdrawal == Currency();

    if (report.verb == remark::entered) {
        recollection_.itemsEntered = report.subject.toInt();
    } else if (report.verb == remark::closing) {
        recollection_.hasPressedClose = true;
        beginOutage();
        // The device's clock, which the sweep keeps, goes along with the station's.
        if (purchase_.closesAfterMidnight) {
            clock_.passMidnight();
            standIns_.setDeviceClock(clock_.now());
        }
    } else if (report.verb == remark::confirming) {
        recollection_.hasConfirmedWithdrawal = true;
    } else if (report.verb == remark::stuck) {
        const bool isAsked = course_.scenario->asksToRetry && !std::exchange(hasRetried_, true);
        if (!outcome_.hasStruck && !isAsked && outageState_ != OutageState::Down)
            outcome_.faults += u"the cashier got stuck with nothing broken"_s;
        repair();
        endOutage();
    } else if (report.verb == remark::sold) {
        endOutage();
        if (course_.scenario->afterSale)
            course_.scenario->afterSale(standIns_);
    } else if (report.verb == remark::passed) {
        isCounting_ = isRecovering_ = false;
        hasPassed_ = true;
        repair();
    }
}

/// A mishap at any other call would meet the program as one at the next step does.
int Run::mishapsStepping(const Report& call)
{
    const bool answersCommit = call.verb == verb::receive && std::exchange(isCommitting_, false);
    isCommitting_ |= call.verb == verb::commit;
    // Consecutive writes to one file are one step.
    const bool repeats = isWrite(call) && call.verb == lastCall_.verb && call.subject == lastCall_.subject;
    lastCall_ = call;

    const bool isSend = call.verb == verb::send;
    int mishaps = 0;
    const auto mark = [&](Mishap mishap, bool isStep) { mishaps |= isStep ? bitOf(mishap) : 0; };
    mark(Mishap::Kill, isSend || (isChangeHere(call) && call.verb != verb::sync && !repeats));
    mark(Mishap::ServerStopped, isToServer(call) && (isSend || answersCommit));
    mark(Mishap::DiskFull, needsRoom(call) && !repeats);
    mark(Mishap::Cut, isSend || (isChangeHere(call) && cutModel_.isModelled(call.subject) && !repeats));
    return mishaps;
}

bool Run::isChangeHere(const Report& call) const
{
    return call.verb != verb::send && call.verb != verb::receive && call.subject.startsWith(root_.path());
}

bool Run::needsRoom(const Report& call) const
{
    // The device's files stand for its own memory, and the card library's for the card network's.
    return (call.verb == verb::create || call.verb == verb::extend) && call.subject.startsWith(root_.path()) &&
           !call.subject.startsWith(standIns_.device.folder()) && !call.subject.startsWith(standIns_.network.folder());
}

bool Run::isToServer(const Report& call) const
{
    return server_ && call.subject == QString::number(server_->port());
}

bool Run::isToOutageServer(const Report& call) const
{
    return outageServer_ && call.subject == QString::number(outageServer_->port());
}

void Run::beginOutage()
{
    if (!outageServer_ || outageState_ == OutageState::Over)
        return;
    outageServer_->stop();
    outageState_ = OutageState::Down;
    platform::appendToFile(root_.filePath(u"transcript"_s), "*** the database apart goes down\n");
}

void Run::endOutage()
{
    // A mishap that stopped the sale before its closing leaves the outage to the restart's closing.
    if (outageState_ != OutageState::Down)
        return;
    outageState_ = OutageState::Over;
    outageServer_->start();
    platform::appendToFile(root_.filePath(u"transcript"_s), "*** the database apart is back\n");
}

QString Run::placeOf(const Report& call) const
{
    if (call.subject.startsWith(root_.path()))
        return root_.relativeFilePath(call.subject);
    if (isToServer(call))
        return u"database"_s;
    if (isToOutageServer(call))
        return course_.scenario->outage == Outage::Central ? u"central database"_s : u"back office"_s;
    return call.subject.toInt() == standIns_.authority.port() ? u"authority"_s : u"printer"_s;
}

void Run::cutPower()
{
    if (!powerCut_)
        return;
    const QStringList lost = powerCut_->strike(stroke_ == Mishap::TornCut);
    platform::appendToFile(root_.filePath(u"transcript"_s),
                           (u"*** the cut takes back "_s + lost.join(u", "_s) + u'\n').toUtf8());
}

void Run::strike()
{
    outcome_.hasStruck = true;
    ++strikes_;
    circumstances_.struckAfterClosing |= recollection_.hasPressedClose;
    isBroken_ = stroke_ != Mishap::Kill && !isCut(stroke_);
    if (server_)
        server_->stop();
    platform::appendToFile(root_.filePath(u"transcript"_s), "*** the mishap strikes\n");
}

int Run::verdictOn(const Report& call) const
{
    if (!isBroken_)
        return 0;
    if (stroke_ == Mishap::DiskFull)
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
    const bool isSecond = mishap == Mishap::SecondKill || mishap == Mishap::SecondCut;
    return wholeRunShare * scenario->every *
           (mishap == Mishap::Cut                   ? 4
            : mishap == Mishap::TornCut || isSecond ? 8
                                                    : 1);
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

Sweep::Sweep(Course course, QString sharedSurveys) : course_(course), sharedSurveys_(std::move(sharedSurveys))
{
    // Otherwise the engine is embedded, so that its own writes are among the steps.
    if (course.mishap == Mishap::ServerStopped)
        server_ = std::make_unique<servers::FirebirdServer>();
    if (course.scenario->outage != Outage::None) {
        outageServer_ = std::make_unique<servers::FirebirdServer>();
        if (server_)
            shareLogin(*outageServer_, server_->login());
    }
}

Sweep::~Sweep() = default;

QStringList Sweep::survey()
{
    const QStringList steps = undisturbedSteps();
    QStringList points;
    if (course_.mishap != Mishap::SecondKill && course_.mishap != Mishap::SecondCut) {
        for (int step = 1; step <= steps.size(); ++step)
            points += QString::number(step) + u' ' + steps[step - 1];
        return points;
    }
    for (int part = 0; part < firstPointsOfSecondMishaps; ++part) {
        const int first = 1 + static_cast<int>(steps.size()) * (2 * part + 1) / (2 * firstPointsOfSecondMishaps);
        const QStringList recovery = undisturbed({first, 0}).recoverySteps;
        for (int step = 1; step <= recovery.size(); ++step)
            points += Point{first, step}.name() + u' ' + recovery[step - 1];
    }
    return points;
}

Outcome Sweep::undisturbed(Point point)
{
    Outcome outcome = strikeAt(point);
    if (!outcome.faults.isEmpty())
        throw platform::Error(course_.name() + u" fails undisturbed: "_s + describe(outcome));
    return outcome;
}

QStringList Sweep::undisturbedSteps()
{
    if (sharedSurveys_.isEmpty() || server_)
        return undisturbed({}).steps;
    const int mine = bitOf(strokeOf(course_.mishap));
    QStringList steps;
    for (const QString& line : sharedSurvey()) {
        if (line.section(u' ', 0, 0).toInt() & mine)
            steps += line.section(u' ', 1);
    }
    return steps;
}

QStringList Sweep::sharedSurvey()
{
    // The programs that ran the sale name its record, so that a new build surveys again.
    QCryptographicHash programs(QCryptographicHash::Sha1);
    const QStringList ran = stationPrograms() << QCoreApplication::applicationFilePath();
    for (const QString& program : ran) {
        const QFileInfo file(program);
        programs.addData(u"%1 %2 %3\n"_s.arg(file.canonicalFilePath())
                             .arg(file.size())
                             .arg(file.lastModified().toMSecsSinceEpoch())
                             .toUtf8());
    }
    QDir folder(sharedSurveys_);
    folder.mkpath(u"."_s);
    const QString name = course_.scenario->name + u'-' + QString::fromLatin1(programs.result().toHex().left(16));
    const QString path = folder.filePath(name + u".steps"_s);
    // The first course of the scenario surveys it; the others wait for its record.
    QLockFile lock(path + u".lock"_s);
    lock.setStaleLockTime(0);
    if (!lock.lock())
        throw platform::Error(u"could not lock "_s + path);
    if (QFileInfo::exists(path))
        return QString::fromUtf8(platform::readFile(path)).split(u'\n', Qt::SkipEmptyParts);
    const QStringList record = undisturbed({}).everyStep;
    for (const QString& earlier : folder.entryList({course_.scenario->name + u'-' + QString(16, u'?') + u".steps"_s}))
        folder.remove(earlier);
    platform::writeFile(path, (record.join(u'\n') + u'\n').toUtf8());
    return record;
}

Outcome Sweep::strikeAt(Point point)
{
    return run(point, {});
}

Outcome Sweep::trace(const QString& file)
{
    return run({}, file);
}

Outcome Sweep::cutAtTheEnd()
{
    return run({}, {}, true);
}

Outcome Sweep::run(Point point, const QString& traceFile, bool cutsAtTheEnd)
{
    const QTemporaryDir folder;
    const QDir root(QDir(folder.path()).canonicalPath());
    const auto restoreRoot = qScopeGuard([previous = qgetenv("ZOZ_ROOT")] { qputenv("ZOZ_ROOT", previous); });
    qputenv("ZOZ_ROOT", QFile::encodeName(root.path()));
    qputenv(purchaseVariable, course_.scenario->purchase.toUtf8());

    demo::ShopOptions options{.sat = course_.scenario->isSat};
    if (server_) {
        options.server = server_->address({}).server;
        options.login = server_->login();
    } else if (outageServer_) {
        // The embedded engine takes any password.
        options.login = outageServer_->login();
    }
    if (outageServer_) {
        const QString server = outageServer_->address({}).server;
        options.centralApart = course_.scenario->outage == Outage::Central;
        (options.centralApart ? options.centralServer : options.backOfficeServer) = server;
    }
    demo::createShop(options);
    // The judge is told where the databases are, and how the card is paid: it reads no setting of the station.
    const demo::DatabaseSettings settings = demo::databaseSettings(options);
    using platform::firebird::Address;
    const Shop shop{.station = Address::parse(settings.station),
                    .central = Address::parse(settings.central),
                    .backOffice = Address::parse(settings.backOffice),
                    .login = options.login,
                    .isSat = course_.scenario->isSat,
                    .cards = course_.scenario->cards};
    if (!newShop_)
        newShop_ = std::make_unique<Books>(readBooks(shop));
    Outcome outcome =
        Run(course_, server_.get(), outageServer_.get(), root, shop, point, traceFile, cutsAtTheEnd).play(*newShop_);
    outcome.root = root.path();
    // The station's engine kept its lock files in memory, where a kill leaves them to outlive the root.
    if (const QString lock = platform::firebird::memoryLockFolder(root.path()); !lock.isEmpty())
        QDir(lock).removeRecursively();
    return outcome;
}

Point Point::parse(const QString& text)
{
    return {text.section(u'/', 0, 0).toInt(), text.section(u'/', 1, 1).toInt()};
}

QString Point::name() const
{
    return second > 0 ? u"%1/%2"_s.arg(first).arg(second) : QString::number(first);
}

QString describe(const Outcome& outcome)
{
    const QString step = !outcome.hasStruck ? u"not reached"_s
                         : outcome.recoverySteps.size()
                             ? outcome.steps.last() + u", then "_s + outcome.recoverySteps.last()
                             : outcome.steps.last();
    const QString text = u"(%1) %2\n%3"_s.arg(step, outcome.faults.join(u"; "_s), outcome.transcript);
    return text.trimmed().replace(u'\n', u"\n    "_s);
}

} // namespace sweep
