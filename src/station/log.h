// The numbered log. Every text opens with its class: "001 - ERRO:", "022 - AVISO:" and so on.
#pragma once

#include "platform/error.h"

namespace station {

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

/// Into the database, or into the local file until that answers. Before the login it writes nothing and is true.
/// Never throws: a failure is shown and gives false.
bool GravaLog(TG& g, const QString& text, const LogDetails& details = {});

} // namespace station
