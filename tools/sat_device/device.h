// A stand-in for the SAT device, as tests and the demo see it from outside. The program reaches it only through the
// shared library at `libraryPath()` (target sat_device_libraries), which shares no code with the program. Switches and
// memory are files, so they outlive a killed process and another process can set and read them.
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace sat_device {

enum class Library { Complete, WithoutConsultarUltimaSessaoFiscal, WithoutBloquearSAT };

QString libraryPath(Library = Library::Complete);

enum class Block { None, Sefaz, Taxpayer, Autonomous, Deactivated };

/// What goes wrong with a sale or a cancellation.
enum class Fault {
    SilentAfterIssuing,  ///< issues, and answers nothing
    SilentBeforeIssuing, ///< never gets the request
    ForeignSession,      ///< issues, and answers as to a ConsultarSAT of another session
    AnswersLate,         ///< issues, and answers `lateAnswer` later
};

inline constexpr std::chrono::seconds lateAnswer{5};

struct Switches {
    QString activationCode = QStringLiteral("12345678");
    QString serial = QStringLiteral("900000001");
    QString cnpj;        ///< of the only issuer that it accepts; any when empty
    int firstNumber = 1; ///< of the first coupon; sales and cancellations share the numbering
    bool homologation = true;

    bool unplugged = false; ///< every function answers a null pointer
    Block block = Block::None;
    bool lanConnected = true;
    int daysWithoutContact = 0;

    QDateTime stoppedClock; ///< the local time that it shows; the machine's when invalid
    int clockOffsetSeconds = 0;

    Fault fault = Fault::SilentAfterIssuing;
    int faultTimes = 0; ///< for how many more sales and cancellations `fault` holds
    QString nextAnswer; ///< given once, as it stands, in place of running the next function
};

struct Coupon {
    QString key; ///< 44 digits
    int number = 0;
    int session = 0;
    QString vCFe;            ///< as written, "40.00"
    QByteArray xml;          ///< as it was answered; its signatures have the right shape and prove nothing
    QString cancellationKey; ///< empty while the sale stands
};

struct Call {
    QString function;
    int session = 0;
    QString data; ///< the other arguments, joined by "|", without activation codes
};

/// Throws std::runtime_error when it cannot write its files.
class Device {
public:
    /// The device of the station at `root`, in its subfolder "sat_device". By default the root is $ZOZ_ROOT, as it is
    /// for the library.
    explicit Device(const QString& root = {});

    Switches switches() const;
    void set(const Switches&) const;
    /// `device.change([](auto& s) { s.block = Block::Sefaz; })`
    void change(const std::function<void(Switches&)>& edit) const;
    void misbehave(Fault, int times = 1) const;

    /// The sales issued, oldest first, with those that were cancelled.
    std::vector<Coupon> coupons() const;
    std::vector<Coupon> liveCoupons() const;
    std::vector<Call> calls() const;

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

} // namespace sat_device
