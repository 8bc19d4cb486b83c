// The functions that the card network's client library exports, playing a scripted dialogue.

#include "card_library/network.h"

#include <QDateTime>
#include <QFile>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <thread>
#include <utility>

using namespace Qt::StringLiterals;
using namespace card_library;

namespace {

// Tells the program to go on calling ContinuaFuncaoSiTefInterativo; after another result the run
// is over.
constexpr int more = 10000;

/// A step that charges the card and starts polling until the program cancels.
constexpr int chargeAndPoll = -1;
/// A step that charges the card and reports the approval.
constexpr int chargeAndReport = -2;
/// A step that cancels the card that the answers name, and reports the cancellation.
constexpr int cancelAndReport = -3;
/// The network's refusal of a cancellation that names no confirmed card.
constexpr int notCancellable = -40;

// The modality that the program starts with picks the turn of the script: these two have their
// own, and other values play the administrative one.
constexpr int modalityOfPayment = 0;
constexpr int modalityOfCancellation = 200;

// One run of the dialogue. IniciaFuncaoSiTefInterativo replaces it whole and lines up the steps;
// each ContinuaFuncaoSiTefInterativo takes the answer to the last step and gives the next. The
// steps can still grow on the way, because an approval's fields are appended only once the card is
// charged or cancelled.
struct Session {
    bool active = false;
    bool payment = false;
    Turn run;
    std::vector<Step> steps;
    size_t next = 0;
    // Stays set until another run starts, so no further step is given and only the program's
    // cancelling ends the run.
    bool polling = false;
    bool firstMessage = true;
    QString document;
    QString value;
    /// The last step given was a menu, whose answer comes with the next call.
    bool choosing = false;
    /// Field 100 of the approval, as the menu's answer chose: credit "0200", debit "0100"; none without a menu.
    QString modality;
    /// The field of the last step given, whose answer comes with the next call.
    int asked = 0;
    // Keyed by field: when a question is given again, its new answer replaces the old one.
    std::map<int, QString> answers;
};

// Shared by the exported functions and guarded by no lock: one run at a time for each loaded
// library.
Session session;

/// Adds the time spent in an exported function, which the program's own time leaves out, to the executable's count,
/// which outlives this library's unloading; nowhere when the executable does not export one.
class OwnTime {
public:
    ~OwnTime()
    {
        // Looked up once for each load of the library. The cast is unchecked, so the executable's
        // counter must have this very type.
        static auto* const host = static_cast<std::atomic<long long>*>(dlsym(RTLD_DEFAULT, "CardLibraryTimeOfHost"));
        if (host)
            *host += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    // Counts from construction, so the exported functions declare their OwnTime first: it is then
    // destroyed last, after the rest of their work.
    Clock::time_point start_ = Clock::now();
};

// Null becomes an empty text, so such arguments can be recorded and compared like the others.
QString text(const char* bytes)
{
    return bytes ? QString::fromLatin1(bytes) : QString();
}

QString folder()
{
    return folderOfRoot();
}

// Callers note themselves before they act, so a call that then hangs or is killed is on record all
// the same. The arguments 0, "10,00" and "77" become "0|10,00|77".
void note(const char* function, const QStringList& arguments)
{
    record(folder(), {QString::fromLatin1(function), arguments.join(u'|')});
}

// The count lives in a file, so it goes on in the next process. A missing or unreadable file
// counts as 0: the first payment gets 0 and leaves 1 for the second.
int nextPayment()
{
    QFile file(folder() + u"/payments.txt"_s);
    int started = 0;
    if (file.open(QIODevice::ReadOnly))
        started = file.readAll().trimmed().toInt();
    file.close();
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(started + 1));
    return started;
}

/// A number of its own, as the network gives each transaction: cancellations take them too.
QString nextNsu()
{
    QFile file(folder() + u"/nsu.txt"_s);
    int last = 0;
    if (file.open(QIODevice::ReadOnly))
        last = file.readAll().trimmed().toInt();
    file.close();
    // The larger of the two counts is the base: with no nsu.txt and three transactions on file,
    // the next number is 4, returned as "000004".
    last = std::max<int>(last, int(readTransactions(folder()).size())) + 1;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(last));
    return QString::number(last).rightJustified(6, u'0');
}

// The charge is on disk as "pendente" before this returns, so it outlives a process killed during
// the wait that follows. FinalizaFuncaoSiTefInterativo later finds it by the document of the run.
QString charge()
{
    std::vector<Transaction> list = readTransactions(folder());
    const QString nsu = nextNsu();
    list.push_back({session.document, session.value, nsu, u"pendente"_s, QDate::currentDate().toString(u"ddMMyyyy"_s)});
    writeTransactions(folder(), list);
    return nsu;
}

/// The call that charged the card goes on as the script says: at once, late, or never.
void afterCharge()
{
    if (session.run.hangAfterCharge) {
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }
    std::this_thread::sleep_for(session.run.delayAfterCharge);
}

// Makes amounts comparable however they are punctuated: "1.234,56" and "1234,56" both give
// "123456".
QString digits(const QString& text)
{
    QString only;
    for (const QChar c : text) {
        if (c.isDigit())
            only += c;
    }
    return only;
}

/// The confirmed card that the cancellation's answers name, by its NSU, its value twice and its date.
std::optional<QString> cancellable()
{
    const auto answer = [](int field) {
        const auto found = session.answers.find(field);
        return found == session.answers.end() ? QString() : found->second;
    };
    const QString nsu = answer(516).trimmed();
    // The two values are compared as texts of digits, so "10,00" matches "1000" but not "010,00".
    // The comparison with the transaction below is by number, where leading zeros don't count.
    if (nsu.isEmpty() || digits(answer(146)) != digits(answer(147)))
        return std::nullopt;
    for (const Transaction& t : readTransactions(folder())) {
        if (t.nsu == nsu && t.state == u"confirmada" &&
            digits(t.value).toLongLong() == digits(answer(146)).toLongLong() && t.date == answer(515).trimmed())
            return nsu;
    }
    return std::nullopt;
}

/// Pending until the program finalises the cancellation's own run.
void cancel(const QString& nsu)
{
    // The card itself stays "confirmada" for now. The document stored is that of the cancelling
    // run, not the one under which the card was charged, because the program finalises by the
    // former.
    std::vector<PendingCancellation> list = readCancellations(folder());
    list.push_back({session.document, nsu});
    writeCancellations(folder(), list);
}

// Only appends: the loop in ContinuaFuncaoSiTefInterativo then gives these fields to the program,
// one for each call. Fields without content, such as the modality when no menu was answered or
// instalments of 0, are left out.
void stepsOfApproval(const QString& nsu)
{
    const Turn& run = session.run;
    auto& steps = session.steps;
    if (!session.modality.isEmpty())
        steps.push_back({0, 100, session.modality});
    steps.push_back({0, 156, run.network});
    steps.push_back({0, 134, nsu});
    steps.push_back({0, 135, run.authorisation});
    steps.push_back({0, 950, run.cnpj});
    steps.push_back({0, 953, run.brand});
    steps.push_back({0, 105, QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss")});
    if (run.instalments > 0)
        steps.push_back({0, 505, QString::number(run.instalments)});
    if (!run.receipt.isEmpty())
        steps.push_back({0, 121, run.receipt.join(u'\n')});
    if (!run.customerReceipt.isEmpty())
        steps.push_back({0, 122, run.customerReceipt.join(u'\n')});
    steps.push_back({0, 133, run.authorisation});
}

void give(const Step& step, int* command, int* field, short* minimum, short* maximum, char* buffer, int size)
{
    *command = step.command;
    *field = step.field;
    *minimum = static_cast<short>(step.minimum);
    *maximum = static_cast<short>(step.maximum);
    // One byte is kept for the terminator: with a size of 10, at most 9 characters of the text are
    // given.
    const QByteArray bytes = step.text.toLatin1().left(size - 1);
    const bool message = step.command >= 1 && step.command <= 3;
    // Spaces fill the buffer to its last byte, so a program that looks for a terminator instead of
    // respecting the size reads past the end. Later messages of the run are terminated again.
    if (message && session.firstMessage && session.run.unterminatedMessage) {
        std::memset(buffer, ' ', static_cast<size_t>(size));
        std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    } else {
        std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
        buffer[bytes.size()] = '\0';
    }
    if (message)
        session.firstMessage = false;
}

// After this, ContinuaFuncaoSiTefInterativo answers -9 until a new run starts.
int end(int result)
{
    session.active = false;
    return result;
}

} // namespace

extern "C" {
// The script is read afresh here, so a result set by another process counts from the next call.
int ConfiguraIntSiTefInterativoEx(const char* address, const char* store, const char* terminal, short reserved,
                                  const char* parameters)
{
    const OwnTime own;
    note(__func__, {text(address), text(store), text(terminal), QString::number(reserved), text(parameters)});
    return readScript(folder()).configureResult;
}

int IniciaFuncaoSiTefInterativo(int modality, const char* value, const char* document, const char* date,
                                const char* time, const char* cashier, const char* restrictions)
{
    const OwnTime own;
    note(__func__, {QString::number(modality), text(value), text(document), text(date), text(time), text(cashier),
                    text(restrictions)});
    const Script script = readScript(folder());
    // Drops what an earlier run left behind, such as its answers, its chosen modality or its
    // polling, even when that run was never ended.
    session = Session();
    session.active = true;
    session.payment = modality == modalityOfPayment;
    session.document = text(document);
    session.value = text(value);
    if (session.payment) {
        const int index = nextPayment();
        // With two payments scripted, indexes 0 and 1 take their own and index 2 takes the second
        // again. This relies on the script holding at least one payment, which readScript sees to.
        session.run = script.payments[std::min<size_t>(size_t(index), script.payments.size() - 1)];
    } else if (modality == modalityOfCancellation) {
        session.run = script.cancellation;
    } else {
        session.run = script.administrative;
    }
    // A copy, to which the steps that follow from the modality and the outcome are added. A
    // refusal adds no closing step: the dialogue runs out and the result is given at its end.
    session.steps = session.run.dialogue;
    if (modality == modalityOfCancellation) {
        // Asked after the scripted dialogue. The answers are collected by field, and cancellable()
        // looks them up under these same numbers.
        session.steps.insert(session.steps.end(), {{34, 146, u"Valor da transacao original"_s, 1, 12},
                                                   {34, 147, u"Confirme o valor"_s, 1, 12},
                                                   {30, 515, u"Data da transacao (DDMMAAAA)"_s, 8, 8},
                                                   {30, 516, u"NSU da transacao original"_s, 1, 12}});
        if (session.run.outcome == Outcome::Approve)
            session.steps.push_back({cancelAndReport, 0, {}});
    } else if (session.run.outcome == Outcome::NeverReport)
        session.steps.push_back({chargeAndPoll, 0, {}});
    else if (session.run.outcome == Outcome::Approve && session.payment)
        session.steps.push_back({chargeAndReport, 0, {}});
    else if (session.run.outcome == Outcome::Approve)
        session.steps.insert(session.steps.end(),
                             {{0, 121, session.run.receipt.join(u'\n')}, {0, 133, session.run.authorisation}});
    return more;
}

// The buffer works both ways: on entry it holds the program's answer to the last step, on return
// the text of the next. The answer must therefore be recorded and stored before give() overwrites
// it.
int ContinuaFuncaoSiTefInterativo(int* command, int* field, short* minimum, short* maximum, char* buffer, int size,
                                  int proceed)
{
    const OwnTime own;
    note(__func__, {QString::number(proceed), QString::fromLatin1(buffer, qstrnlen(buffer, size_t(size)))});
    if (!session.active)
        return -9;
    // Comes before the polling below, which has no other way out. A card already charged stays
    // "pendente" until the program finalises its document.
    if (proceed == -1)
        return end(-2);
    // The flag is cleared whatever the program answers, so a later answer is not taken for the
    // menu's. An answer that starts with "2" means debit, and others count as credit.
    if (std::exchange(session.choosing, false) && proceed == 0)
        session.modality = buffer[0] == '2' ? u"0100"_s : u"0200"_s;
    if (const int field = std::exchange(session.asked, 0); field > 0 && proceed == 0)
        session.answers[field] = QString::fromLatin1(buffer, qstrnlen(buffer, size_t(size)));
    if (proceed == 1) {
        // Back to the menu before the step just given.
        size_t back = session.next > 0 ? session.next - 1 : 0;
        // `next` is already past the step just given. In the dialogue of dialogue(), after the
        // question at index 2 `next` is 3: the search starts at 2, finds the menu at 1 and gives
        // it again. Without a menu it ends at 0, the start.
        while (back > 0 && session.steps[back].command != 21)
            --back;
        session.next = back;
    }
    if (session.polling) {
        give({3, 0, u"Aguardando resposta do autorizador..."_s}, command, field, minimum, maximum, buffer, size);
        return more;
    }
    // Steps with negative commands are the library's own: they are carried out here and the loop
    // goes on, or the call returns, without the program seeing them.
    while (session.next < session.steps.size()) {
        // A copy, which stays valid when an approval's fields are appended and the vector moves
        // its elements.
        const Step step = session.steps[session.next++];
        if (step.command == chargeAndPoll) {
            // The charge is stored before the wait and before the program hears of it, so a kill
            // in between leaves a pending card that the program was never told about.
            charge();
            afterCharge();
            session.polling = true;
            give({0, 107, u"1"_s}, command, field, minimum, maximum, buffer, size);
            return more;
        }
        if (step.command == chargeAndReport) {
            // The wait comes within this same call, which then goes on to give the first field of
            // the approval.
            stepsOfApproval(charge());
            afterCharge();
            continue;
        }
        if (step.command == cancelAndReport) {
            const std::optional<QString> nsu = cancellable();
            if (!nsu)
                return end(notCancellable);
            cancel(*nsu);
            // The cancellation reports a number of its own; the card's NSU is kept only in the
            // pending cancellation.
            stepsOfApproval(nextNsu());
            continue;
        }
        give(step, command, field, minimum, maximum, buffer, size);
        session.choosing = step.command == 21;
        // Only commands 30 and 34 ask for a field whose answer is kept. With 0, the next call
        // stores nothing.
        session.asked = step.command == 30 || step.command == 34 ? step.field : 0;
        return more;
    }
    // The steps have run out. An approved charge is still "pendente" here, as only the
    // finalisation settles it.
    return end(session.run.outcome == Outcome::Refuse ? session.run.result : 0);
}

// Works from the files and not from the session, so a new process can settle what a killed one
// left pending. Every pending charge of the document is settled: confirmed when `confirm` is not
// 0, undone otherwise.
void FinalizaFuncaoSiTefInterativo(short confirm, const char* document, const char* date, const char* time,
                                   const char* parameters)
{
    const OwnTime own;
    note(__func__, {QString::number(confirm), text(document), text(date), text(time), text(parameters)});
    std::vector<Transaction> list = readTransactions(folder());
    std::vector<PendingCancellation> cancellations = readCancellations(folder());
    bool changed = false;
    for (Transaction& t : list) {
        if (t.document == text(document) && t.state == u"pendente") {
            t.state = confirm ? u"confirmada"_s : u"desfeita"_s;
            changed = true;
        }
    }
    const auto finalised = std::ranges::remove_if(
        cancellations, [&](const PendingCancellation& c) { return c.document == text(document); });
    for (auto c = finalised.begin(); confirm && c != finalised.end(); ++c) {
        for (Transaction& t : list) {
            if (t.nsu == c->nsu && t.state == u"confirmada") {
                t.state = u"cancelada"_s;
                changed = true;
            }
        }
    }
    if (changed)
        writeTransactions(folder(), list);
    // The document's pending cancellations are dropped whether confirmed or not; without a
    // confirmation their cards stay "confirmada".
    if (!finalised.empty()) {
        cancellations.erase(finalised.begin(), finalised.end());
        writeCancellations(folder(), cancellations);
    }
}

int EscreveMensagemPermanentePinPad(const char* message)
{
    const OwnTime own;
    note(__func__, {text(message)});
    return 0;
}

int ObtemDadoPinPadDiretoEx(const char* key, const char* identifier, const char* definition, char* output)
{
    const OwnTime own;
    note(__func__, {text(key), text(identifier), text(definition)});
    const Script script = readScript(folder());
    // Shorter areas are padded with spaces and longer ones cut, so exactly 23 bytes are copied and
    // `output` must have room for them. The default area of 18 characters gets 5 spaces. It is
    // written whatever the result.
    const QByteArray area = script.pinPadArea.toLatin1().leftJustified(23, ' ', true);
    std::memcpy(output, area.constData(), 23); // the area has no terminator of its own
    return script.pinPadResult;
}

// A fixed answer that doesn't look at the stored transactions and, like the functions after it,
// leaves no record of the call.
int ObtemQuantidadeTransacoesPendentes(const char*, const char*)
{
    const OwnTime own;
    return 0;
}

int ValidaCampoCodigoEmBarras(const char*, short*)
{
    const OwnTime own;
    return 0;
}

int EnviaRecebeSiTefDireto(short, short, short, const char*, short, char*, short, short, const char*, short, short)
{
    const OwnTime own;
    return 0;
}

int VerificaPresencaPinPad()
{
    const OwnTime own;
    return 1;
}

#ifndef WITHOUT_LEDIGITOPINPAD
// Left out of the library when WITHOUT_LEDIGITOPINPAD is defined, so that a program can be tried
// against a library that lacks this symbol.
int LeDigitoPinPad(const char*, char*)
{
    const OwnTime own;
    return 0;
}
#endif
}
