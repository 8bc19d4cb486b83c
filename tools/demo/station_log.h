// The station's log as its programs' checks read it.
#pragma once

#include <QStringList>

namespace station {
class TG;
}

namespace demo {

/// The texts of the station's log lines, in the order of their identifiers: those that wait in the local file for
/// the next delivery and those in the database, a line sent before the local file let it go counted once. A local
/// file that cannot be read, or a database out of reach, adds nothing.
QStringList logTexts(station::TG& g);

} // namespace demo
