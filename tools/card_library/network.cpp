/*
 * Keeps the state of the scripted card network in the files of one folder, through which a test
 * and the process that loads the library work together. Network stores the script as JSON, and the
 * library's functions read it back with readScript. In the other direction the library writes its
 * transactions, pending cancellations and calls, and Network reads the transactions and calls.
 * JSON files are replaced whole, while calls are appended one line at a time; both are synced to
 * disk before the writer goes on.
 */
#include "card_library/network.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

/// The library's time, kept where unloading the library leaves it: it adds to this when the executable exports it.
extern "C" {
// Has an unmangled name and default visibility because the library finds it with dlsym. It is
// atomic, so calls on several threads can add to it.
__attribute__((visibility("default"))) std::atomic<long long> CardLibraryTimeOfHost{0};
}

namespace card_library {
namespace {

using namespace Qt::StringLiterals;

// A missing file reads as empty, which parses to an empty JSON document: the readers below then
// return an empty list or the default script.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A rename is sure to survive a crash of the system only once the folder that holds the name is
// synced too. A folder that can't be opened is passed over.
void syncFolder(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

/// Durably: the old content or the new survives a kill.
void replaceFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // The order matters: flush() hands Qt's buffer to the system, fsync() puts it on disk, and
    // only then does commit() rename the temporary file over the old one. If a step fails, the old
    // file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
        ::fsync(file.handle()) != 0 || !file.commit())
        throw std::runtime_error("card_library: cannot write " + path.toStdString());
    syncFolder(QFileInfo(path).path());
}

// The keys must match those that turnOf() reads. The outcome is stored as its number, so
// reordering the enum changes the meaning of scripts already written.
QJsonObject toJson(const Turn& run)
{
    QJsonArray steps;
    for (const Step& step : run.dialogue)
        steps.append(QJsonObject{{u"command"_s, step.command},
                                 {u"field"_s, step.field},
                                 {u"text"_s, step.text},
                                 {u"minimum"_s, step.minimum},
                                 {u"maximum"_s, step.maximum}});
    return {{u"dialogue"_s, steps},
            {u"outcome"_s, int(run.outcome)},
            {u"result"_s, run.result},
            {u"authorisation"_s, run.authorisation},
            {u"network"_s, run.network},
            {u"brand"_s, run.brand},
            {u"cnpj"_s, run.cnpj},
            {u"instalments"_s, run.instalments},
            {u"receipt"_s, QJsonArray::fromStringList(run.receipt)},
            {u"customerReceipt"_s, QJsonArray::fromStringList(run.customerReceipt)},
            {u"unterminatedMessage"_s, run.unterminatedMessage},
            {u"delayAfterCharge"_s, qint64(run.delayAfterCharge.count())},
            {u"hangAfterCharge"_s, run.hangAfterCharge}};
}

QStringList strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list += item.toString();
    return list;
}

// A key that is absent gives an empty text, 0 or false, not the default of Turn: a turn without
// "receipt" has no receipt, and one without "outcome" approves, as Approve is 0.
Turn turnOf(const QJsonObject& json)
{
    Turn run;
    for (const QJsonValue& value : json[u"dialogue"].toArray()) {
        const QJsonObject step = value.toObject();
        run.dialogue.push_back({step[u"command"].toInt(), step[u"field"].toInt(), step[u"text"].toString(),
                                step[u"minimum"].toInt(), step[u"maximum"].toInt()});
    }
    run.outcome = Outcome(json[u"outcome"].toInt());
    run.result = json[u"result"].toInt();
    run.authorisation = json[u"authorisation"].toString();
    run.network = json[u"network"].toString();
    run.brand = json[u"brand"].toString();
    run.cnpj = json[u"cnpj"].toString();
    run.instalments = json[u"instalments"].toInt();
    run.receipt = strings(json[u"receipt"]);
    run.customerReceipt = strings(json[u"customerReceipt"]);
    run.unterminatedMessage = json[u"unterminatedMessage"].toBool();
    run.delayAfterCharge = std::chrono::milliseconds(json[u"delayAfterCharge"].toInteger());
    run.hangAfterCharge = json[u"hangAfterCharge"].toBool();
    return run;
}

} // namespace

QString libraryPath(Library library)
{
    // In the order of the enum Library, whose value is the index.
    constexpr const char* variants[] = {"complete", "without_LeDigitoPinPad"};
    return QString::fromUtf8(ZOZ_LIBRARY_DIR "/libcard_"_ba + variants[int(library)] + ".so");
}

std::chrono::nanoseconds ownTimeInProcess()
{
    return std::chrono::nanoseconds(CardLibraryTimeOfHost.load());
}

// Holds only the scripted part; the library appends the steps of the outcome when a run starts.
// The menu's answer picks credit or debit, and field 512 takes exactly four characters.
Turn dialogue(Outcome outcome)
{
    Turn run;
    run.outcome = outcome;
    run.dialogue = {
        {4, 0, u"Selecione a forma de pagamento"_s, 0, 0},
        {21, 0, u"1:Crédito;2:Débito"_s, 0, 0},
        {30, 512, u"Digite os 4 ultimos digitos do cartao"_s, 4, 4},
        {1, 0, u"Processando@Aguarde..."_s, 0, 0},
        {2, 0, u"Digite a senha no PinPad"_s, 0, 0},
        {50, 0, u"00020101021226800014br.gov.bcb.pix"_s, 0, 0},
        {51, 0, {}, 0, 0},
        {13, 0, {}, 0, 0},
    };
    return run;
}

// Read from the environment at each call. An empty ZOZ_ROOT counts as unset.
QString folderOfRoot()
{
    QString root = qEnvironmentVariable("ZOZ_ROOT");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/zoz"_s;
    return root + u"/card_library"_s;
}

Network::Network(const QString& root) : folder_(root.isEmpty() ? folderOfRoot() : root + u"/card_library"_s) {}

Script readScript(const QString& folder)
{
    const QJsonObject json = QJsonDocument::fromJson(readFile(folder + u"/script.json"_s)).object();
    Script script;
    // Without a usable script.json the defaults apply, so each payment is approved.
    if (json.isEmpty())
        return script;
    script.configureResult = json[u"configureResult"].toInt();
    // The default script already holds one payment, which would otherwise be played before those
    // of the file.
    script.payments.clear();
    for (const QJsonValue& run : json[u"payments"].toArray())
        script.payments.push_back(turnOf(run.toObject()));
    // Keeps the list from being empty, since the library takes its last payment by size() - 1.
    if (script.payments.empty())
        script.payments.push_back(Turn{});
    script.administrative = turnOf(json[u"administrative"].toObject());
    script.cancellation = turnOf(json[u"cancellation"].toObject());
    script.pinPadArea = json[u"pinPadArea"].toString();
    script.pinPadResult = json[u"pinPadResult"].toInt();
    return script;
}

Script Network::script() const
{
    return readScript(folder_);
}

// Takes effect when the library next reads the script; a run already started keeps the turn that
// it copied.
void Network::set(const Script& script) const
{
    QJsonArray payments;
    for (const Turn& run : script.payments)
        payments.append(toJson(run));
    const QJsonObject json{{u"configureResult"_s, script.configureResult},
                           {u"payments"_s, payments},
                           {u"administrative"_s, toJson(script.administrative)},
                           {u"cancellation"_s, toJson(script.cancellation)},
                           {u"pinPadArea"_s, script.pinPadArea},
                           {u"pinPadResult"_s, script.pinPadResult}};
    replaceFile(folder_ + u"/script.json"_s, QJsonDocument(json).toJson());
}

// Starts from the defaults when there is no script yet. If `edit` throws, the file is not touched.
void Network::change(const std::function<void(Script&)>& edit) const
{
    Script changed = script();
    edit(changed);
    set(changed);
}

// Keeps the order of the file, which is the order of the charges, as charge() appends to the end.
std::vector<Transaction> readTransactions(const QString& folder)
{
    std::vector<Transaction> list;
    for (const QJsonValue& value : QJsonDocument::fromJson(readFile(folder + u"/transactions.json"_s)).array()) {
        const QJsonObject t = value.toObject();
        list.push_back({t[u"document"].toString(), t[u"value"].toString(), t[u"nsu"].toString(), t[u"state"].toString(),
                        t[u"date"].toString()});
    }
    return list;
}

void writeTransactions(const QString& folder, const std::vector<Transaction>& list)
{
    QJsonArray json;
    for (const Transaction& t : list)
        json.append(QJsonObject{{u"document"_s, t.document},
                                {u"value"_s, t.value},
                                {u"nsu"_s, t.nsu},
                                {u"state"_s, t.state},
                                {u"date"_s, t.date}});
    replaceFile(folder + u"/transactions.json"_s, QJsonDocument(json).toJson());
}

std::vector<PendingCancellation> readCancellations(const QString& folder)
{
    std::vector<PendingCancellation> list;
    for (const QJsonValue& value : QJsonDocument::fromJson(readFile(folder + u"/cancellations.json"_s)).array())
        list.push_back({value[u"document"].toString(), value[u"nsu"].toString()});
    return list;
}

// An empty list is written as an empty array; the file is not removed.
void writeCancellations(const QString& folder, const std::vector<PendingCancellation>& list)
{
    QJsonArray json;
    for (const PendingCancellation& c : list)
        json.append(QJsonObject{{u"document"_s, c.document}, {u"nsu"_s, c.nsu}});
    replaceFile(folder + u"/cancellations.json"_s, QJsonDocument(json).toJson());
}

std::vector<Transaction> Network::transactions() const
{
    return readTransactions(folder_);
}

void record(const QString& folder, const Call& call)
{
    QDir().mkpath(folder);
    QFile file(folder + u"/calls.txt"_s);
    if (!file.open(QIODevice::Append))
        throw std::runtime_error("card_library: cannot record a call");
    QString data = call.data;
    // A line break in the arguments would split the record, so it is written as a backslash and an
    // "n"; calls() turns it back.
    data.replace(u'\n', u"\\n"_s);
    file.write((call.function + u'\t' + data + u'\n').toUtf8());
    // Both are needed: flush() empties Qt's buffer, and fsync() the system's.
    file.flush();
    ::fsync(file.handle());
}

std::vector<Call> Network::calls() const
{
    std::vector<Call> list;
    // The line break after the last record leaves an empty piece, which is skipped.
    for (const QByteArray& line : readFile(folder_ + u"/calls.txt"_s).split('\n')) {
        if (line.isEmpty())
            continue;
        const QString text = QString::fromUtf8(line);
        // Everything after the first tab, so tabs within the arguments survive: "F", tab, "a",
        // tab, "b" gives the function "F" and the data "a", tab, "b".
        QString data = text.section(u'\t', 1);
        data.replace(u"\\n"_s, u"\n"_s);
        list.push_back({text.section(u'\t', 0, 0), data});
    }
    return list;
}

// The next record() creates the file again; the script and the transactions stay.
void Network::forgetCalls() const
{
    QFile::remove(folder_ + u"/calls.txt"_s);
}

} // namespace card_library
