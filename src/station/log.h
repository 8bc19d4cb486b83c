// The numbered log. Every text opens with its class: "001 - ERRO:", "022 - AVISO:" and so on.
#pragma once

#include "platform/date_time.h"

namespace data {
struct Log;
} // namespace data

namespace station {

struct SessaoPDV;
class TG;

/// `GravaLog(g, text, {.item = code})`.
struct LogDetails {
    QString cliente = {};
    QString item = {};
    /// Blank for the sale in progress.
    QString cupom = {};
    /// Appends the station and the user to the text.
    bool comEstacao = true;
};

/// Into the local file, which the next delivery takes to the database. Before the login it writes nothing and is
/// true. Never throws: a failure is shown and gives false.
bool GravaLog(TG& g, const QString& text, const LogDetails& details = {});

/// The row that `GravaLog` writes, for a thread that has only copies of the station's values.
data::Log logLine(const SessaoPDV& sessao, const QString& numeroCupom, DateTime now, const QString& text,
                  const LogDetails& details);

} // namespace station
