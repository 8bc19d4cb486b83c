// A text that the two fiscal modes word differently. What they do differently is `TG::fiscalMode`.
#pragma once

#include "platform/error.h"

namespace station {

class TG;

struct Twin {
    QStringView nfce, sat;

    QString operator()(const TG& g) const;
};

} // namespace station
