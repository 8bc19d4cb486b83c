#include "demo/station_log.h"

#include "data/schema/records.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "station/tg.h"

#include <map>

namespace demo {

QStringList logTexts(station::TG& g)
{
    std::map<QString, QString> lines;
    try {
        for (const data::Log& line : g.DMXML.CDS_LOG.select())
            lines[line[LOG_IDENTIFICADOR]] = line[LOG_OPERACAO_REALIZADA];
    } catch (const platform::Error&) {
        // A test that wrecked the local folder finds its lines in the database.
    }
    if (g.DM.isOnline()) {
        for (const data::Log& line : g.DM.read().select<data::Log>())
            lines[line[LOG_IDENTIFICADOR]] = line[LOG_OPERACAO_REALIZADA];
    }
    QStringList texts;
    for (const auto& [identifier, text] : lines)
        texts << text;
    return texts;
}

} // namespace demo
