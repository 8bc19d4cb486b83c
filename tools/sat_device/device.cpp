/*
 * Gives tests and other processes their view of the device, all of it through files in one folder.
 * The switches go to and from a JSON file by way of forEachSwitch, while coupons and calls are
 * rebuilt from what Memory has kept. A Device holds nothing but the folder's path, so two of them
 * on the same folder see the same state, and each question reads the files anew.
 */
#include "sat_device/device.h"

#include "sat_device/memory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;

const QString switchesName = u"/switches.json"_s;

// The one list behind both reading and writing: a switch missing here would be neither stored nor
// restored. The names are the keys in the file, and `s` may be const or not.
void forEachSwitch(auto& s, const auto& visit)
{
    visit(u"activationCode", s.activationCode);
    visit(u"serial", s.serial);
    visit(u"cnpj", s.cnpj);
    visit(u"firstNumber", s.firstNumber);
    visit(u"homologation", s.homologation);
    visit(u"unplugged", s.unplugged);
    visit(u"block", s.block);
    visit(u"lanConnected", s.lanConnected);
    visit(u"daysWithoutContact", s.daysWithoutContact);
    visit(u"stoppedClock", s.stoppedClock);
    visit(u"clockOffsetSeconds", s.clockOffsetSeconds);
    visit(u"fault", s.fault);
    visit(u"faultTimes", s.faultTimes);
    visit(u"nextAnswer", s.nextAnswer);
}

/// Enumerations are stored as their ordinals.
template <class T>
using Stored = std::conditional_t<std::is_enum_v<T>, int, T>;

QString stationRoot()
{
    // An empty variable counts as an unset one.
    const QString root = qEnvironmentVariable("ZOZ_ROOT");
    return root.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/zoz"_s : root;
}

} // namespace

QString libraryPath(Library library)
{
    // Indexed by the ordinal of Library, so the order must follow the enumerators.
    constexpr const char* variants[] = {"complete", "without_ConsultarUltimaSessaoFiscal", "without_BloquearSAT"};
    return QString::fromUtf8(ZOZ_LIBRARY_DIR "/libsat_"_ba + variants[int(library)] + ".so");
}

Device::Device(const QString& root) : folder_((root.isEmpty() ? stationRoot() : root) + u"/sat_device"_s) {}

Switches Device::switches() const
{
    // An absent or unreadable file parses to an empty object, which leaves the defaults standing.
    const QJsonObject stored = QJsonDocument::fromJson(readFile(folder_ + switchesName)).object();
    Switches switches;
    forEachSwitch(switches, [&]<class T>(QStringView name, T& value) {
        // A key that the file lacks keeps its default, so a file may name just a few switches.
        if (stored.contains(name))
            value = T(stored[name].toVariant().value<Stored<T>>());
    });
    return switches;
}

void Device::set(const Switches& switches) const
{
    QJsonObject stored;
    forEachSwitch(switches, [&]<class T>(QStringView name, const T& value) {
        stored[name] = QJsonValue::fromVariant(QVariant::fromValue(Stored<T>(value)));
    });
    replaceFile(folder_ + switchesName, QJsonDocument(stored).toJson());
}

void Device::change(const std::function<void(Switches&)>& edit) const
{
    // Starts from the file and not from defaults, so the switches that `edit` leaves alone keep
    // their values. If `edit` throws, nothing is written.
    Switches changed = switches();
    edit(changed);
    set(changed);
}

void Device::misbehave(Fault fault, int times) const
{
    // Both go in with one write, so no reader finds the new fault with the old count.
    change([&](Switches& s) {
        s.fault = fault;
        s.faultTimes = times;
    });
}

std::vector<Coupon> Device::coupons() const
{
    std::vector<Coupon> sales;
    for (const QByteArray& answer : Memory(*this).issued()) {
        const QByteArrayList fields = answer.split('|');
        // The last 44 characters are the digits, without the "CFe" in front.
        const QString key = QString::fromLatin1(fields[KeyField].right(44));
        // A cancellation belongs to the sale just before it, as checkCancellation accepts only the
        // latest coupon. This relies on the answers coming oldest first.
        if (fields[CodeField].toInt() == saleCancelled)
            sales.back().cancellationKey = key;
        else
            sales.push_back({key, key.mid(31, 6).toInt(), fields[SessionField].toInt(),
                             QString::fromLatin1(fields[TotalField]), QByteArray::fromBase64(fields[XmlField])});
    }
    return sales;
}

std::vector<Coupon> Device::liveCoupons() const
{
    std::vector<Coupon> sales = coupons();
    std::erase_if(sales, [](const Coupon& sale) { return !sale.cancellationKey.isEmpty(); });
    return sales;
}

std::vector<Call> Device::calls() const
{
    std::vector<Call> calls;
    // A blank or torn line does not parse to an array and is passed over.
    for (const QByteArray& line : Memory(*this).logText().split('\n'))
        if (const QJsonArray call = QJsonDocument::fromJson(line).array(); !call.isEmpty())
            calls.push_back({call[0].toString(), call[1].toInt(), call[2].toString()});
    return calls;
}

} // namespace sat_device
