/*
 * Keeps a manager's script, ledger and received requests as JSON arrays in its folder, and
 * installs, starts and stops the process that works on them. Manager is the outside handle: it
 * holds only the folder and program name and reads the files afresh on each call, so it sees what
 * the running process wrote last. The process uses the free functions on the same files, taking
 * script entries and adding transactions and requests. Install has to come before start, and the
 * process id file ties start, stop and isRunning together.
 */
#include "dialup_manager/manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QThread>

#include <csignal>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace dialup_manager {
namespace {

QString scriptFile(const QString& folder)
{
    return folder + QStringLiteral("/manager_script.json");
}

QString ledgerFile(const QString& folder)
{
    return folder + QStringLiteral("/manager_ledger.json");
}

QString requestsFile(const QString& folder)
{
    return folder + QStringLiteral("/manager_requests.json");
}

// A missing file, one that cannot be opened and one that is not a JSON array all read as empty, so
// a new folder needs no files prepared.
QJsonArray readArray(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).array();
}

// QSaveFile writes beside the target and swaps it in at commit, so a reader sees the old array or
// the new one, and a failed write leaves the old one in place. Failure throws, because a lost
// script or ledger would mislead whoever reads it next.
void writeArray(const QString& path, const QJsonArray& array)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(array).toJson()) < 0 || !file.commit())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

// Asks /proc, so it works for processes that are not children of the caller. Zero and negative ids
// count as not running, which lets callers pass the 0 that stands for no recorded id.
bool processRuns(qint64 pid)
{
    if (pid <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // A zombie has ended.
    const QByteArray text = stat.readAll();
    // The state letter follows the program name in parentheses, and the name may itself hold a
    // parenthesis. In "412 (a) b) Z 1" the last one is the right one, and two characters further
    // on stands the Z.
    const qsizetype close = text.lastIndexOf(')');
    return close < 0 || text.mid(close + 2, 1) != "Z";
}

namespace {

// Gives 0 when there is no file or no number in it, which processRuns answers with false.
qint64 recordedPid(const QString& folder)
{
    QFile file(pidFile(folder));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().trimmed().toLongLong();
}

} // namespace

QString ownerFile(const QString& folder)
{
    return folder + QStringLiteral("/manager.owner");
}

// The path is fixed when this file is compiled; the program must exist there by the time install
// copies it.
QString programPath()
{
    return QStringLiteral(ZOZ_MANAGER_PROGRAM);
}

QString pidFile(const QString& folder)
{
    return folder + QStringLiteral("/manager.pid");
}

Manager::Manager(const QString& folder, const QString& program) : folder_(folder), program_(program) {}

QString Manager::executable() const
{
    return folder_ + u'/' + program_;
}

// Can be repeated on a folder in use: existing subfolders are kept, and so are the script, ledger
// and requests. It starts nothing.
void Manager::install() const
{
    QDir().mkpath(folder_ + QStringLiteral("/REQ"));
    QDir().mkpath(folder_ + QStringLiteral("/Resp"));
    // QFile::copy refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(executable());
    if (!QFile::copy(programPath(), executable()))
        throw std::runtime_error("cannot install the manager in " + folder_.toStdString());
    // The copy must be executable whatever permissions the built program had.
    QFile(executable()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Whoever installed it outlives it: a test that crashes leaves no manager behind, whoever started it.
    QSaveFile owner(ownerFile(folder_));
    if (!owner.open(QIODevice::WriteOnly) || owner.write(QByteArray::number(QCoreApplication::applicationPid())) < 0 ||
        !owner.commit())
        throw std::runtime_error("cannot record the owner of the manager in " + folder_.toStdString());
}

qint64 Manager::start() const
{
    // An id left from an earlier run must not be there while the loop below waits for the new one.
    QFile::remove(pidFile(folder_));
    qint64 pid = 0;
    if (!QProcess::startDetached(executable(), {}, folder_, &pid))
        throw std::runtime_error("cannot start " + executable().toStdString());
    // The process writes its id before it begins to watch for requests. The wait is 500 rounds of
    // 10 ms, about five seconds; after that the id is returned even if the file never showed it.
    for (int i = 0; i < 500 && recordedPid(folder_) != pid; ++i)
        QThread::msleep(10);
    return pid;
}

// Does nothing when no id is recorded or its process has ended. After the signal it waits up to
// about five seconds. The id file stays, so isRunning relies on the process itself and not on the
// file's presence.
void Manager::stop() const
{
    const qint64 pid = recordedPid(folder_);
    if (!processRuns(pid))
        return;
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    for (int i = 0; i < 500 && processRuns(pid); ++i)
        QThread::msleep(10);
}

bool Manager::isRunning() const
{
    return processRuns(recordedPid(folder_));
}

// Replaces whatever is left of the earlier script; it does not add to it.
void Manager::script(const std::vector<Answer>& answers) const
{
    writeScript(folder_, answers);
}

std::vector<Transaction> Manager::ledger() const
{
    return readLedger(folder_);
}

// Lines come back as they were sent, with their blanks, in the order in which recordRequest
// appended them.
std::vector<Request> Manager::requests() const
{
    std::vector<Request> requests;
    for (const QJsonValue& value : readArray(requestsFile(folder_))) {
        const QJsonObject o = value.toObject();
        Request request{o[u"operation"].toString(), o[u"identification"].toString(), {}};
        for (const QJsonValue& line : o[u"lines"].toArray())
            request.lines += line.toString();
        requests.push_back(request);
    }
    return requests;
}

// Keys absent from the file keep the defaults of Answer: an entry with only "status" set to "P1"
// still has four voucher lines. The key names must match those in writeScript.
std::vector<Answer> readScript(const QString& folder)
{
    std::vector<Answer> answers;
    for (const QJsonValue& value : readArray(scriptFile(folder))) {
        const QJsonObject o = value.toObject();
        Answer a;
        a.status = o[u"status"].toString(a.status);
        a.voucherLines = o[u"voucherLines"].toInt(a.voucherLines);
        for (const QJsonValue& line : o[u"voucher"].toArray())
            a.voucher += line.toString();
        a.operatorText = o[u"operatorText"].toString();
        a.transactionType = o[u"transactionType"].toString();
        // The key's presence matters, not its text: absent means the manager numbers the
        // transaction itself, while an empty string is a chosen NSU.
        if (o.contains(u"nsu"))
            a.nsu = o[u"nsu"].toString();
        a.otherIdentification = o[u"otherIdentification"].toBool();
        a.statusOperation = o[u"statusOperation"].toString();
        a.statusDelayMs = o[u"statusDelayMs"].toInt();
        a.answerDelayMs = o[u"answerDelayMs"].toInt();
        a.noStatus = o[u"noStatus"].toBool();
        a.noAnswer = o[u"noAnswer"].toBool();
        a.cut = o[u"cut"].toBool();
        a.secondHalfDelayMs = o[u"secondHalfDelayMs"].toInt();
        a.earlierAnswer = o[u"earlierAnswer"].toBool();
        a.layout = o[u"layout"].toString();
        a.rewriteDelayMs = o[u"rewriteDelayMs"].toInt();
        answers.push_back(a);
    }
    return answers;
}

void writeScript(const QString& folder, const std::vector<Answer>& answers)
{
    QJsonArray array;
    for (const Answer& a : answers) {
        QJsonObject o{{u"status"_s, a.status},
                      {u"voucherLines"_s, a.voucherLines},
                      {u"voucher"_s, QJsonArray::fromStringList(a.voucher)},
                      {u"operatorText"_s, a.operatorText},
                      {u"transactionType"_s, a.transactionType},
                      {u"otherIdentification"_s, a.otherIdentification},
                      {u"statusOperation"_s, a.statusOperation},
                      {u"statusDelayMs"_s, a.statusDelayMs},
                      {u"answerDelayMs"_s, a.answerDelayMs},
                      {u"noStatus"_s, a.noStatus},
                      {u"noAnswer"_s, a.noAnswer},
                      {u"cut"_s, a.cut},
                      {u"secondHalfDelayMs"_s, a.secondHalfDelayMs},
                      {u"earlierAnswer"_s, a.earlierAnswer},
                      {u"layout"_s, a.layout},
                      {u"rewriteDelayMs"_s, a.rewriteDelayMs}};
        // Left out when unset, so that reading it back gives an unset value again and not an empty
        // one.
        if (a.nsu)
            o[u"nsu"_s] = *a.nsu;
        array.append(o);
    }
    writeArray(scriptFile(folder), array);
}

std::vector<Transaction> readLedger(const QString& folder)
{
    std::vector<Transaction> ledger;
    for (const QJsonValue& value : readArray(ledgerFile(folder))) {
        const QJsonObject o = value.toObject();
        // The values fill Transaction by position, so their order must follow the order of its
        // fields; a field inserted there has to be inserted here at the same place.
        ledger.push_back({o[u"operation"].toString(), o[u"identification"].toString(), o[u"document"].toString(),
                          o[u"value"].toString(), o[u"network"].toString(), o[u"nsu"].toString(),
                          o[u"state"].toString(), o[u"confirmations"].toInt(), o[u"cancels"].toString()});
    }
    return ledger;
}

void writeLedger(const QString& folder, const std::vector<Transaction>& ledger)
{
    QJsonArray array;
    for (const Transaction& t : ledger)
        array.append(QJsonObject{{u"operation"_s, t.operation},
                                 {u"identification"_s, t.identification},
                                 {u"document"_s, t.document},
                                 {u"value"_s, t.value},
                                 {u"network"_s, t.network},
                                 {u"nsu"_s, t.nsu},
                                 {u"state"_s, t.state},
                                 {u"confirmations"_s, t.confirmations},
                                 {u"cancels"_s, t.cancels}});
    writeArray(ledgerFile(folder), array);
}

// Reads the whole array, adds one entry and writes it back, so the requests of earlier runs in
// this folder stay in front.
void recordRequest(const QString& folder, const Request& request)
{
    QJsonArray array = readArray(requestsFile(folder));
    array.append(QJsonObject{{u"operation"_s, request.operation},
                             {u"identification"_s, request.identification},
                             {u"lines"_s, QJsonArray::fromStringList(request.lines)}});
    writeArray(requestsFile(folder), array);
}

} // namespace dialup_manager
