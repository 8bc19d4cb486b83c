// The dial-up card manager stand-in. Installed under a manager's program name in its folder, it watches "REQ" for a
// request, answers in "Resp" as its script says, and keeps a ledger of what it charged, confirmed, undid and
// cancelled. Run with no arguments: its folder is the one it was started from.
#include "dialup_manager/manager.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <unistd.h>

#include <optional>

using namespace dialup_manager;

namespace {

// Set once at the start of main, before anything else runs; the helpers below read it and none of
// them changes it.
QString folder;

/// The entry of `name` in `dir`, in whatever case it exists; empty when none.
QString findAnyCase(const QString& dir, const QString& name)
{
    // Both files and folders are looked at, since the same search finds "REQ" and "RESP" as well
    // as the request and answer inside them. On a file system that tells case apart, several names
    // may match and the first one listed wins.
    for (const QFileInfo& entry : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.absoluteFilePath();
    }
    return {};
}

// Looks the folder up on each call, so one that was removed meanwhile is made again. An existing
// folder keeps its spelling; "Resp" is used only when there is none in any case.
QString respFolder()
{
    QString resp = findAnyCase(folder, QStringLiteral("RESP"));
    if (resp.isEmpty()) {
        resp = folder + QStringLiteral("/Resp");
        QDir().mkpath(resp);
    }
    return resp;
}

struct Lines {
    QStringList lines;

    // Gives the value of the first line with this key, or an empty string both when the key is
    // missing and when it has no value. Keys must be seven characters long: "012-000 = 001001" has
    // its value from position 10 on, after the key and " = ". A bare "012-000 =" is nine
    // characters long and gives an empty value.
    QString value(const QString& key) const
    {
        for (const QString& line : lines) {
            const QString trimmed = line.trimmed();
            if (trimmed.startsWith(key + QStringLiteral(" =")))
                return trimmed.mid(10).trimmed();
        }
        return {};
    }
};

// A file that cannot be opened gives no lines, just as an empty one does, and serve ignores both.
// Lines end at LF with an optional CR before it; empty lines are dropped, but blanks around the
// others stay, so the recorded request shows them as they were sent.
Lines readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto decode = QStringDecoder("windows-1252");
    const QString text = decode(file.readAll());
    Lines read;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (!line.isEmpty())
            read.lines += line;
    }
    return read;
}

/// The text of lines as a manager lays them out: plain, each after a blank, each before blanks, or ended by LF alone.
QByteArray layOut(QStringList lines, const QString& layout = {})
{
    const QString end = layout == u"lf" ? QStringLiteral("\n") : QStringLiteral("\r\n");
    for (QString& line : lines) {
        if (layout == u"leadingBlank")
            line.prepend(u' ');
        else if (layout == u"trailingBlanks")
            line.append(QStringLiteral("   "));
    }
    auto encode = QStringEncoder("windows-1252");
    // The last line gets its line end too, so a half written by appendLines can be continued by a
    // second call without two lines running together.
    return encode(lines.join(end) + end);
}

/// Whole, then renamed, so that the program never reads half of it.
void writeLines(const QString& path, const QStringList& lines, const QString& layout = {})
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(layOut(lines, layout));
    file.commit();
}

// Searches again after each removal because "IntPos.001" and "INTPOS.001" can exist side by side
// where case matters; one left behind could be taken for the new answer.
void removeAnyCase(const QString& dir, const QString& name)
{
    for (QString found = findAnyCase(dir, name); !found.isEmpty(); found = findAnyCase(dir, name))
        QFile::remove(found);
}

// Used when a request names no network in 010-000. The manager's folder name decides, compared in
// upper case, so "Tef_Disc" gives TECBAN as "TEF_DISC" does; any other folder gives REDECARD.
QString defaultNetwork()
{
    const QString name = QFileInfo(folder).fileName().toUpper();
    if (name == u"TEF_DISC")
        return QStringLiteral("TECBAN");
    if (name == u"HIPERTEF")
        return QStringLiteral("HIPERCARD");
    return QStringLiteral("REDECARD");
}

// Derived from the ledger's size, so the number goes on across restarts: an empty ledger gives
// "001001", one of three entries "001004". Entries must therefore stay in the ledger when their
// state changes.
QString nextNsu(const std::vector<Transaction>& ledger)
{
    return QStringLiteral("%1").arg(ledger.size() + 1001, 6, 10, QChar(u'0'));
}

// Takes the front entry and writes the rest back at once, so each entry serves one request even if
// the process is killed afterwards. With no script left, the default Answer approves.
Answer takeAnswer()
{
    std::vector<Answer> script = readScript(folder);
    if (script.empty())
        return {};
    Answer next = script.front();
    script.erase(script.begin());
    writeScript(folder, script);
    return next;
}

// Searches from the newest entry back, so a repeated NSU means the latest transaction. An empty
// network matches any. The result points into the vector and holds only until the vector grows or
// goes away.
Transaction* find(std::vector<Transaction>& ledger, const QString& nsu, const QString& network)
{
    for (auto it = ledger.rbegin(); it != ledger.rend(); ++it) {
        if (it->nsu == nsu && (network.isEmpty() || it->network == network))
            return &*it;
    }
    return nullptr;
}

// Applies a CNF or NCN to the ledger. Only "aprovada" moves on, to "confirmada" or "desfeita", so
// a late NCN does not undo what was confirmed. When no transaction is found the ledger file stays
// untouched.
void settle(const Lines& request, const QString& operation)
{
    std::vector<Transaction> ledger = readLedger(folder);
    const QString nsu = request.value(QStringLiteral("012-000"));
    Transaction* t = find(ledger, nsu, request.value(QStringLiteral("010-000")));
    // An NCN that names no transaction undoes the one still waiting for its confirmation; a CNF must name it.
    if (!t && nsu.isEmpty() && operation == u"NCN") {
        for (auto it = ledger.rbegin(); it != ledger.rend() && !t; ++it) {
            if (it->state == u"aprovada")
                t = &*it;
        }
    }
    if (!t)
        return;
    if (operation == u"CNF") {
        // Counted before the state is looked at, so a repeated CNF shows in the ledger: two for
        // the same sale leave it "confirmada" with confirmations at 2.
        ++t->confirmations;
        if (t->state == u"aprovada") {
            t->state = QStringLiteral("confirmada");
            // A cancellation takes effect on the original sale only here, at its confirmation;
            // until then, or if it is undone, the sale keeps its state.
            if (t->operation == u"CNC") {
                if (Transaction* original = find(ledger, t->cancels, t->network))
                    original->state = QStringLiteral("cancelada");
            }
        }
    } else if (t->state == u"aprovada") {
        t->state = QStringLiteral("desfeita");
    }
    writeLedger(folder, ledger);
}

/// An answer that waits until the one before it has been taken away.
std::optional<QStringList> deferred;

/// An approved answer that the manager rewrites, with another NSU, if it still waits when its time comes.
struct Rewrite {
    QStringList lines;
    QString layout;
    QDateTime due;
};
std::optional<Rewrite> rewrite;

// Acts once. If the answer was taken away before the due time, the rewrite is dropped, so no
// answer appears that nobody asked for. The file is replaced under the name it was found with.
void rewriteWhenDue()
{
    if (!rewrite || QDateTime::currentDateTime() < rewrite->due)
        return;
    const QString answer = findAnyCase(respFolder(), QStringLiteral("IntPos.001"));
    if (!answer.isEmpty())
        writeLines(answer, rewrite->lines, rewrite->layout);
    rewrite.reset();
}

QStringList answerLines(const Transaction& t, const Answer& script, const QString& shownIdentification)
{
    const bool approved = t.state == u"aprovada";
    const QDateTime now = QDateTime::currentDateTime();
    QStringList lines{QStringLiteral("000-000 = ") + t.operation, QStringLiteral("001-000 = ") + shownIdentification};
    if (!t.document.isEmpty())
        lines += QStringLiteral("002-000 = ") + t.document;
    if (!t.value.isEmpty())
        lines += QStringLiteral("003-000 = ") + t.value;
    const bool scriptApproves = script.status == u"0" || script.status == u"P1";
    // A cancellation of nothing that it charged is refused whatever the script says.
    lines += QStringLiteral("009-000 = ") + (approved || !scriptApproves ? script.status : QStringLiteral("5"));
    lines += QStringLiteral("010-000 = ") + t.network;
    if (!script.transactionType.isEmpty())
        lines += QStringLiteral("011-000 = ") + script.transactionType;
    lines += QStringLiteral("012-000 = ") + t.nsu;
    lines += QStringLiteral("013-000 = ") + (approved ? QStringLiteral("A%1").arg(t.nsu) : QString());
    lines += QStringLiteral("017-000 = 0");
    lines += QStringLiteral("018-000 = 0");
    lines += QStringLiteral("022-000 = ") + now.toString(QStringLiteral("ddMMyyyy"));
    lines += QStringLiteral("023-000 = ") + now.toString(QStringLiteral("HHmmss"));
    lines += QStringLiteral("027-000 = C") + t.nsu;
    // A refused transaction has no voucher. Otherwise the script's own lines count, and
    // voucherLines only when there are none: a voucher of two lines gives "028-000 = 2" with
    // 029-001 and 029-002, even if voucherLines is 4.
    const int count = !approved ? 0 : script.voucher.isEmpty() ? script.voucherLines : int(script.voucher.size());
    lines += QStringLiteral("028-000 = ") + QString::number(count);
    for (int i = 1; i <= count; ++i)
        lines += QStringLiteral("029-%1 = \"%2\"")
                     .arg(i, 3, 10, QChar(u'0'))
                     .arg(!script.voucher.isEmpty() ? script.voucher[i - 1]
                          : i == 1                  ? t.network + QStringLiteral(" ") + t.operation
                                                    : QStringLiteral("LINHA %1 NSU %2").arg(i).arg(t.nsu));
    const QString operatorText = !script.operatorText.isEmpty() ? script.operatorText
                                 : approved                     ? QStringLiteral("TRANSACAO APROVADA")
                                                                : QStringLiteral("TRANSACAO NAO AUTORIZADA");
    lines += QStringLiteral("030-000 = ") + operatorText;
    lines += QStringLiteral("040-000 = ") + t.network;
    return lines;
}

// Writes straight into the file under its final name, unlike writeLines, so that a reader can meet
// it half done. The flush hands Qt's buffer to the system, which must happen before fsync can put
// it on disk.
void appendLines(const QString& path, const QStringList& lines, QIODevice::OpenMode mode, const QString& layout)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode))
        return;
    file.write(layOut(lines, layout));
    file.flush();
    ::fsync(file.handle());
}

/// Whole at once, or as a manager that writes as it goes: up to its status line, then the rest.
void writeAnswer(const QString& resp, const QStringList& lines, const Answer& script)
{
    // The old answer goes first, in whatever case it was written, so the folder holds one answer
    // at a time.
    removeAnyCase(resp, QStringLiteral("IntPos.001"));
    const QString path = resp + QStringLiteral("/INTPOS.001");
    if (!script.cut && script.secondHalfDelayMs <= 0) {
        writeLines(path, lines, script.layout);
        return;
    }
    // Finds the status line, which belongs to the first half. With document and value present the
    // lines begin 000, 001, 002, 003, 009, so half is 4 and five lines are written first; without
    // them it is 2 and three lines go first.
    qsizetype half = 0;
    while (half < lines.size() && !lines[half].startsWith(QStringLiteral("009-000")))
        ++half;
    appendLines(path, lines.mid(0, half + 1), QIODevice::Truncate, script.layout);
    if (script.cut)
        return;
    QThread::msleep(script.secondHalfDelayMs);
    appendLines(path, lines.mid(half + 1), QIODevice::Append, script.layout);
}

// Takes a request through status, ledger and answer in that order, as the next script entry says.
// Its delays hold up the main loop, so no other request is served meanwhile.
void answer(const Lines& request, const QString& operation, const QString& identification)
{
    // Taken before any early return, so a request left without status or answer uses up its script
    // entry too.
    const Answer script = takeAnswer();
    if (script.noStatus)
        return;
    QThread::msleep(script.statusDelayMs);
    const QString resp = respFolder();
    // Only the answer shows the changed number, 7 becoming 1007; the status file always names the
    // real request.
    const QString shownIdentification =
        script.otherIdentification ? QString::number(identification.toLongLong() + 1000) : identification;
    writeLines(resp + QStringLiteral("/INTPOS.STS"),
               {QStringLiteral("000-000 = ") + (script.statusOperation.isEmpty() ? operation : script.statusOperation),
                QStringLiteral("001-000 = ") + identification});
    // Leaves before the ledger is read, so a request that gets no answer records no transaction.
    if (script.noAnswer)
        return;
    QThread::msleep(script.answerDelayMs);

    std::vector<Transaction> ledger = readLedger(folder);
    const QString network = request.value(QStringLiteral("010-000")).isEmpty()
                                ? defaultNetwork()
                                : request.value(QStringLiteral("010-000"));
    std::optional<Transaction> earlier;
    // The earlier transaction is numbered one below the request and enters the ledger first, so
    // the two get different NSUs: with an empty ledger it takes "001001" and the request's own
    // "001002".
    if (script.earlierAnswer) {
        const QString before = QString::number(identification.toLongLong() - 1);
        earlier = Transaction{operation,
                              before,
                              request.value(QStringLiteral("002-000")),
                              request.value(QStringLiteral("003-000")),
                              network,
                              nextNsu(ledger),
                              QStringLiteral("aprovada"),
                              0,
                              {}};
        ledger.push_back(*earlier);
    }
    Transaction t{operation,
                  identification,
                  request.value(QStringLiteral("002-000")),
                  request.value(QStringLiteral("003-000")),
                  network,
                  script.nsu.value_or(nextNsu(ledger)),
                  script.status == u"0" || script.status == u"P1" ? QStringLiteral("aprovada")
                                                                  : QStringLiteral("recusada"),
                  0,
                  operation == u"CNC" ? request.value(QStringLiteral("012-000")) : QString()};
    // A cancellation needs a sale of the same network that is confirmed or still waiting. One that
    // is unknown, undone, refused or already cancelled turns the approval into "recusada", which
    // answerLines then shows with status 5.
    if (operation == u"CNC" && t.state == u"aprovada") {
        const Transaction* original = find(ledger, t.cancels, network);
        if (!original || (original->state != u"confirmada" && original->state != u"aprovada"))
            t.state = QStringLiteral("recusada");
    }
    // Administrative functions move no money.
    if (operation != u"ADM")
        ledger.push_back(t);
    // Saved before the answer is written, so whoever sees the answer already finds its transaction
    // in the ledger.
    writeLedger(folder, ledger);

    const QStringList lines = answerLines(t, script, shownIdentification);
    if (earlier) {
        // The earlier answer goes out with default settings, whole and plain. The request's own
        // lines wait in deferred until the main loop finds no answer in the folder.
        writeAnswer(resp, answerLines(*earlier, Answer{}, earlier->identification), Answer{});
        deferred = lines;
        return;
    }
    writeAnswer(resp, lines, script);
    if (script.rewriteDelayMs > 0 && t.state == u"aprovada") {
        // Only the 012-000 line changes, "001001" becoming "9001001"; the ledger keeps the first
        // number. The delay counts from the moment the answer has been written.
        QStringList other = lines;
        for (QString& line : other) {
            if (line.startsWith(QStringLiteral("012-000")))
                line = QStringLiteral("012-000 = 9") + t.nsu;
        }
        rewrite = Rewrite{other, script.layout, QDateTime::currentDateTime().addMSecs(script.rewriteDelayMs)};
    }
}

// Removes the request once it is read, so the loop does not serve it twice. It is recorded before
// being acted on, so one that gets no status still appears among the requests.
void serve(const QString& path)
{
    const Lines request = readLines(path);
    QFile::remove(path);
    if (request.lines.isEmpty())
        return;
    const QString operation = request.value(QStringLiteral("000-000"));
    const QString identification = request.value(QStringLiteral("001-000"));
    recordRequest(folder, {operation, identification, request.lines});
    if (operation == u"ADM" || operation == u"CHQ" || operation == u"CRT" || operation == u"CNC") {
        answer(request, operation, identification);
        return;
    }
    // The status follows the settling, so by the time it appears the ledger holds the new state.
    // Any other operation gets the status alone.
    if (operation == u"CNF" || operation == u"NCN")
        settle(request, operation);
    writeLines(respFolder() + QStringLiteral("/INTPOS.STS"),
               {QStringLiteral("000-000 = ") + operation, QStringLiteral("001-000 = ") + identification});
}

} // namespace

int main(int, char** argv)
{
    // The program's own path gives the folder, which is why it has to be copied into the folder it
    // serves.
    folder = QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath();
    // One manager serves a folder: one started again while it runs leaves at once.
    {
        QFile running(pidFile(folder));
        if (running.open(QIODevice::ReadOnly)) {
            const qint64 pid = running.readAll().trimmed().toLongLong();
            // An old file may hold the very number this process now has; without the first test it
            // would take itself for another manager and leave.
            if (pid != qint64(::getpid()) && processRuns(pid))
                return 0;
        }
    }
    {
        // Replaced in one step, so a starter that polls the file never reads part of a number.
        QSaveFile pid(pidFile(folder));
        if (pid.open(QIODevice::WriteOnly)) {
            pid.write(QByteArray::number(qint64(::getpid())));
            pid.commit();
        }
    }
    // Stays 0 when no owner is recorded, and the loop then runs until its folder disappears.
    qint64 owner = 0;
    {
        QFile file(ownerFile(folder));
        if (file.open(QIODevice::ReadOnly))
            owner = file.readAll().trimmed().toLongLong();
    }
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    // A folder taken away, as a test's root is, ends it, and so does the end of whoever installed it.
    while (QFileInfo(folder).isDir()) {
        if (owner > 0 && sinceCheck.elapsed() > 200) {
            if (!processRuns(owner))
                break;
            sinceCheck.restart();
        }
        const QString req = findAnyCase(folder, QStringLiteral("REQ"));
        const QString request = req.isEmpty() ? QString() : findAnyCase(req, QStringLiteral("IntPos.001"));
        // Presence of any answer file holds the deferred one back, so the reader must take the
        // earlier answer away to get the next.
        if (deferred && findAnyCase(respFolder(), QStringLiteral("IntPos.001")).isEmpty()) {
            writeLines(respFolder() + QStringLiteral("/INTPOS.001"), *deferred);
            deferred.reset();
        }
        rewriteWhenDue();
        if (!request.isEmpty())
            serve(request);
        else
            QThread::msleep(20);
    }
    return 0;
}
