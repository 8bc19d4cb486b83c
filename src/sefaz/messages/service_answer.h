// What nearly every answer of the tax authority begins with.
#pragma once

#include "nfe/codes/document.h"

#include <functional>

namespace nfe {
class TLeitor;
}

namespace sefaz {

struct ServiceAnswer {
    QString versao;
    nfe::TTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    /// Whether the answer named its environment in `tpAmb`.
    bool namesEnvironment = false;

    /// From the reader's current group.
    void readFrom(const nfe::TLeitor&);

protected:
    /// Reads these fields from the `root` group and then the `rest`. False when the root is absent or a value is
    /// malformed; what was read until then stays.
    bool read(const QString& xml, QStringView root, const std::function<void(nfe::TLeitor&)>& rest);
};

} // namespace sefaz
