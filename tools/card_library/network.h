// A stand-in for the card network's client library, as tests and the demo see it from outside. The program reaches
// it only through the shared library at `libraryPath()` (target card_library_libraries), which shares no code with
// the program. Its script, its transactions and its record of calls are files under the station's root, so they
// outlive a killed process and another process can set and read them.
#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <vector>

namespace card_library {

enum class Library { Complete, WithoutLeDigitoPinPad };

QString libraryPath(Library = Library::Complete);

/// The time that the library spent in its functions in this process, over every load of it: the program loads it for
/// each card session and unloads it after. Zero in an executable that does not export `CardLibraryTimeOfHost`
/// (`LINKER:--export-dynamic-symbol=CardLibraryTimeOfHost`), to which the library adds it.
std::chrono::nanoseconds ownTimeInProcess();

/// One command that the library gives the program.
struct Step {
    int command = 0;
    int field = 0;
    QString text;
    int minimum = 0;
    int maximum = 0;
};

enum class Outcome {
    Approve,     ///< charges and reports the approval's fields
    Refuse,      ///< ends with `result` and charges nothing
    NeverReport, ///< charges, then polls (field 107, then command 3) until the program cancels
};

/// What one function run does.
struct Turn {
    std::vector<Step> dialogue;
    Outcome outcome = Outcome::Approve;
    int result = -40; ///< the end of a refusal
    QString authorisation = QStringLiteral("A1B2C3");
    QString network = QStringLiteral("REDE TESTE");
    QString brand = QStringLiteral("01");
    QString cnpj = QStringLiteral("01027058000191");
    int instalments = 0;
    QStringList receipt = {QStringLiteral("COMPROVANTE TEF"), QStringLiteral("VIA ESTABELECIMENTO")};
    QStringList customerReceipt = {QStringLiteral("COMPROVANTE TEF"), QStringLiteral("VIA CLIENTE")};
    /// The first message fills the whole buffer, without a terminator.
    bool unterminatedMessage = false;
    /// The call that continues the dialogue after the card is charged takes that long before it returns.
    std::chrono::milliseconds delayAfterCharge{0};
    /// That call never returns: the process must be killed.
    bool hangAfterCharge = false;
};

struct Script {
    int configureResult = 0;
    /// One for each payment started, in turn; the last one repeats.
    std::vector<Turn> payments = {Turn{}};
    Turn administrative;
    /// What a cancellation (modality 200) does: `Outcome::Approve` cancels the confirmed card whose NSU, value and date
    /// the program answers, once the program confirms the cancellation; `Outcome::Refuse` refuses with `result`. A
    /// card that is not confirmed, or answers that name none, are refused as the network refuses them.
    Turn cancellation;
    /// The 23 characters that the PIN pad gives: four of its own, then the data.
    QString pinPadArea = QStringLiteral("    123.456.789-09");
    int pinPadResult = 0;
};

/// A card charged: pending until the program confirms or undoes its document.
struct Transaction {
    QString document;
    QString value; ///< as the program passed it, "1.234,56"
    QString nsu;
    QString state; ///< "pendente", "confirmada", "desfeita" or "cancelada"
    QString date;  ///< of the charge, "DDMMYYYY"
};

struct Call {
    QString function;
    QString data; ///< the arguments, joined by "|"
};

/// A dialogue with a menu, a field and messages that ends in `outcome`.
Turn dialogue(Outcome = Outcome::Approve);

/// Throws std::runtime_error when it cannot write its files.
class Network {
public:
    /// The network of the station at `root`, in its subfolder "card_library". By default the root is $ZOZ_ROOT, as
    /// it is for the library.
    explicit Network(const QString& root = {});

    Script script() const;
    void set(const Script&) const;
    void change(const std::function<void(Script&)>& edit) const;

    std::vector<Transaction> transactions() const;
    std::vector<Call> calls() const;
    void forgetCalls() const;

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

// What the library itself uses.
QString folderOfRoot();
Script readScript(const QString& folder);
std::vector<Transaction> readTransactions(const QString& folder);
void writeTransactions(const QString& folder, const std::vector<Transaction>&);
void record(const QString& folder, const Call&);
/// A cancellation approved and not yet finalised: the document of its run, and the NSU of the card that it cancels.
struct PendingCancellation {
    QString document;
    QString nsu;
};
std::vector<PendingCancellation> readCancellations(const QString& folder);
void writeCancellations(const QString& folder, const std::vector<PendingCancellation>&);

} // namespace card_library
