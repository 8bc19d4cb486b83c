// A stand-in for the dial-up card managers, as tests, the demo and the crash sweep see it from outside. The program
// reaches it only through the files of one manager folder: it writes a request in "REQ", the manager answers in
// "RESP". The stand-in keeps its script, its transactions and its process id in files beside it, so that they outlive
// a killed process and another process can set and read them. It shares no code with the program.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace dialup_manager {

/// The built program, which `install` copies under a manager's name.
QString programPath();

/// What the manager does with one request that gets an answer (ADM, CHQ, CRT or CNC), in turn.
struct Answer {
    QString status = QStringLiteral("0"); ///< "0" approves, "P1", anything else refuses
    int voucherLines = 4;                 ///< 0 writes the count "0"
    QStringList voucher;                  ///< the voucher's lines, in place of the numbered ones
    QString operatorText;                 ///< key 030
    QString transactionType;              ///< key 011
    std::optional<QString> nsu;           ///< by default the next of its own
    bool otherIdentification = false;     ///< its answer names another request
    QString statusOperation;              ///< the operation named in the status, by default the request's
    int statusDelayMs = 0;
    int answerDelayMs = 0;
    bool noStatus = false;     ///< takes the request and never writes its status
    bool noAnswer = false;     ///< writes the status and never the answer
    bool cut = false;          ///< the answer stops after its status line ("009-000") for good
    int secondHalfDelayMs = 0; ///< above 0, the answer is written up to its status line, and the rest this late
    /// Before its own answer, an approved answer of the request before it waits in "RESP"; its own comes once that one
    /// is taken away.
    bool earlierAnswer = false;
    /// How the answer's lines are written: "" plain, "leadingBlank", "trailingBlanks" or "lf" (LF without CR).
    QString layout;
    /// Above 0, an approved answer still waiting this late is rewritten with another NSU.
    int rewriteDelayMs = 0;
};

/// A transaction as the manager's ledger holds it.
struct Transaction {
    QString operation; ///< CRT, CHQ, ADM or CNC
    QString identification;
    QString document;
    QString value; ///< whole cents, as requested
    QString network;
    QString nsu;
    QString state;         ///< "aprovada", "confirmada", "desfeita", "cancelada" or "recusada"
    int confirmations = 0; ///< the CNFs that reached it
    QString cancels;       ///< for a CNC, the NSU that it cancels
};

struct Request {
    QString operation;
    QString identification;
    QStringList lines;
};

class Manager {
public:
    /// The manager of `folder`, the mapped "C:\TEF_DIAL" for instance, whose program is named `program`.
    Manager(const QString& folder, const QString& program);

    /// Copies the program into the folder under its name and makes "REQ" and "Resp".
    void install() const;
    /// Starts it now, as the program would, and waits until it has written its process id.
    qint64 start() const;
    /// Stops the process whose id it recorded, if it runs, and waits for its end.
    void stop() const;
    bool isRunning() const;

    void script(const std::vector<Answer>& answers) const;
    std::vector<Transaction> ledger() const;
    /// Every request taken, in order.
    std::vector<Request> requests() const;

    const QString& folder() const { return folder_; }
    QString executable() const;

private:
    QString folder_, program_;
};

// What the program itself uses.
std::vector<Answer> readScript(const QString& folder);
void writeScript(const QString& folder, const std::vector<Answer>&);
std::vector<Transaction> readLedger(const QString& folder);
void writeLedger(const QString& folder, const std::vector<Transaction>&);
void recordRequest(const QString& folder, const Request&);
QString pidFile(const QString& folder);
/// The process id of whoever installed the manager, which it ends with.
QString ownerFile(const QString& folder);
/// Whether the process runs and has not ended as a zombie.
bool processRuns(qint64 pid);

} // namespace dialup_manager
