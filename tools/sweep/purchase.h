// What the sweep and the station that it watches agree on: the sale to make, and what the cashier says on the line.
#pragma once

#include "demo/names.h"
#include "platform/clock.h"

#include <QElapsedTimer>

namespace sweep {

/// It has a row in every table that the windows fill, and moves stock, the customer's balance and the cash.
namespace purchase {
inline const demo::Customer& customer = demo::cliente::ana;
inline const std::vector<demo::Product> items{demo::produto::arroz, demo::produto::camiseta};
inline constexpr Currency cash = 20.00_brl;
/// In one promissory note.
inline constexpr Currency credit = 29.90_brl;
/// Where the station pays by card through the card network's library, the card takes the promissory note's part.
inline constexpr Currency card = credit;
} // namespace purchase

/// Set for the station when the manager cancels the sale in the history.
inline constexpr char cancelsVariable[] = "ZOZ_SWEEP_CANCELS";

/// How far the cashier had got, which a person remembers when the screen goes dark.
struct Recollection {
    int itemsEntered = 0;
    bool hasPressedClose = false;
};

namespace remark {
/// The sale screen is up, and idle.
inline constexpr std::string_view ready = "ready";
/// The screen lists one more item.
inline constexpr std::string_view entered = "entered";
/// The closing key comes next.
inline constexpr std::string_view closing = "closing";
/// Something did not work: whatever is broken is to be repaired.
inline constexpr std::string_view stuck = "stuck";
/// The customer has left, and the contingency pass comes next.
inline constexpr std::string_view sold = "sold";
/// The manager is about to cancel the CF-e in the history.
inline constexpr std::string_view cancelling = "cancelling";
/// That pass has ended.
inline constexpr std::string_view passed = "passed";
} // namespace remark

/// Runs from ten in the morning, so that no sale straddles midnight.
class MorningClock : public platform::Clock {
public:
    explicit MorningClock(std::chrono::minutes later = {}) : start_(DateTime(2027, 3, 5, 10) + later)
    {
        watch_.start();
    }

    DateTime now() const override { return start_ + std::chrono::milliseconds(watch_.elapsed()); }
    std::chrono::minutes utcOffset() const override { return std::chrono::hours(-3); }

private:
    DateTime start_;
    QElapsedTimer watch_;
};

} // namespace sweep
