// The driver as tests use it.
#pragma once

#include "driver/driver.h"

namespace support {

/// Fails the test when it ends with a dialog open that it did not expect.
class Operator : public driver::Driver {
public:
    Operator();

    /// Saves `name`.png of the front window into $ZOZ_SCREENSHOTS, when that is set, resized to `size` unless
    /// $ZOZ_SCREEN chose the screen.
    void snapshot(const QString& name, QSize size = {});
    /// `name`_light_1024.png and the rest: the front window in both skins, at 1024x768 and at 1920x1080.
    void snapshotAtBothEnds(const QString& name);
};

} // namespace support
