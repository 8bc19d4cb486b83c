// The command line by which another program opens one screen. See docs/launcher.md.
#pragma once

#include "station/access.h"
#include "station/screens.h"

#include <QStringList>

#include <optional>

namespace shell {

struct Launch {
    QString token;
    station::Identidade who;
    /// Nothing leaves the choice to the settings.
    std::optional<int> skin;
    station::CodigoTela screen;

    /// Throws `platform::Error`, which explains the arguments and never repeats them.
    static Launch parse(const QStringList& arguments);
};

} // namespace shell
