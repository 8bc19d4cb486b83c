// The world around the demo shop, on loopback: the tax authority, a receipt printer, the SAT device and the card
// network.
#pragma once

#include "authority/authority.h"
#include "card_library/network.h"
#include "dialup_manager/manager.h"
#include "platform/clock.h"
#include "sat_device/device.h"
#include "servers/devices.h"

#include <array>

namespace platform {
struct MailAccount;
}

namespace station {
struct ConfiguracaoPDV;
}

namespace demo {

/// Serves the shop in $ZOZ_ROOT while it lives, and points that shop's ZOZ.INI at itself. What the authority and the
/// device remember is kept under the root, from one run to the next.
class StandIns {
public:
    explicit StandIns(const platform::Clock& clock = platform::systemClock());

    authority::Authority authority;
    /// An Epson on a TCP port, with code page 850. `paper::toText` reads what it gets.
    servers::Device printer;
    /// Unless the clock is the system's, the device's own stands still: see `setDeviceClock`.
    sat_device::Device device;
    /// The card network's library. Card payments stay off until "TEF DLL" is turned on.
    card_library::Network network;

    void setDeviceClock(DateTime now) const;
};

/// The three dial-up card managers that the program knows, installed in their folders under $ZOZ_ROOT, and stopped
/// when this ends. They approve whatever they are asked, unless scripted otherwise.
class DialUpManagers {
public:
    /// Starts them too, unless told not to.
    explicit DialUpManagers(bool start = true);
    ~DialUpManagers();
    DialUpManagers(const DialUpManagers&) = delete;
    DialUpManagers& operator=(const DialUpManagers&) = delete;

    /// TEF_DIAL, TEF_DISC and HIPERTEF, in the order of the card screen's keys.
    const dialup_manager::Manager& operator[](int index) const { return managers_.at(size_t(index)); }

private:
    std::array<dialup_manager::Manager, 3> managers_;
};

/// Has the shop's three mail accounts send through `server`, such as a `servers::MailServer`'s account.
void useMailServer(station::ConfiguracaoPDV& config, const platform::MailAccount& server);
/// The same in the ZOZ.INI of $ZOZ_ROOT, for the programs that start there from now on.
void useMailServer(const platform::MailAccount& server);

} // namespace demo
