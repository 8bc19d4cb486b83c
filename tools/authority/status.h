// The authority's status codes and their texts.
#pragma once

#include <QByteArray>

namespace authority {

/// A check that fails throws its status.
struct Status {
    int cStat = 0;
    QByteArray xMotivo;

    /// The code's usual text, followed by `detail` in square brackets.
    static Status of(int cStat, const QByteArray& detail = {});
};

void rejectIf(bool wrong, int cStat, const QByteArray& detail = {});

} // namespace authority
