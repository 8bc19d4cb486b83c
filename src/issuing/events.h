// What the station does when its fiscal components report their progress or ask for a setting.
#pragma once

#include "platform/error.h"

namespace station {
class TG;
}

namespace issuing {

/// Has the status window follow the exchanges of `g.NFe`, except in one-screen mode. `ConfiguraNFCe` calls it.
void bindNFeEvents(station::TG& g);

/// Gives `g.SAT` its activation code and signature, and has its log lines kept in the station's SAT log and in
/// `g.fiscal`. `ConfiguraPdvSAT` calls it.
void bindSatEvents(station::TG& g);
/// The station's SAT log holds the lines since the last sale began to be issued.
QString satLogPath();
void clearSatLog();

/// Leaves the last XML received beside the program, as "<name>-temp.xml". A failure is only logged.
void ExibeXML(station::TG& g, const QString& xml, const QString& name = u"mRecebido"_s);

} // namespace issuing
