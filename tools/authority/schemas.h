// Which XSD files the stand-in authority, the tests and the demo validate against.
#pragma once

#include <QString>

namespace authority {

struct Schemas {
    QString folder;
    bool official = false;
};

/// The official set in $ZOZ_FISCAL_DATA/schemas (by default in ../shared/fiscal beside the checkout) or, where that
/// folder is absent, the reduced one.
Schemas schemasInUse();

/// The project's own few schemas: they check a message's outline and its main fields, and let the rest pass.
Schemas reducedSchemas();

} // namespace authority
