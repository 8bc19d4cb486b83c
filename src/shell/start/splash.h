// What is on screen while the station starts.
#pragma once

#include "shell/brand.h"

namespace shell {

class Tfrm_Splash : public BrandPanel {
public:
    Tfrm_Splash();

    /// Shows and paints it at once, since the event loop does not run until the start ends.
    void present();
};

} // namespace shell
