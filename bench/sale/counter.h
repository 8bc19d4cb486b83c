// The demo shop in $ZOZ_ROOT with its sale screen up, and a cashier whose keys can be timed.
#pragma once

#include "demo/shop.h"
#include "demo/stand_ins.h"
#include "dialogs/window_prompts.h"
#include "driver/driver.h"
#include "sale/screen/sale_screen.h"
#include "station/tg.h"

namespace bench {

/// `demo::createShop` comes first. A step that fails throws.
class Counter {
public:
    Counter();

    /// F5, past the warning of the homologation.
    void startSale();
    /// F9, past its question and its message.
    void cancelSale();
    /// The time from pressing a key in the front window until its work is done and painted.
    double millisecondsOfKey(Qt::Key key);

    demo::StandIns standIns;
    dialogs::WindowPrompts prompts{g};
    station::TG g{prompts};
    std::optional<sale::Tfrm_Venda> screen;
    driver::Driver cashier;
};

} // namespace bench
