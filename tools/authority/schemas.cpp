/*
 * Chooses the folder of XSD files, the official set if present and otherwise the reduced one, and
 * notes which it was.
 */
#include "authority/schemas.h"

#include <QDir>

namespace authority {

using namespace Qt::StringLiterals;

Schemas schemasInUse()
{
    const QString data = qEnvironmentVariable("ZOZ_FISCAL_DATA", QString::fromUtf8(ZOZ_SOURCE_DIR "/../shared/fiscal"));
    const QDir official(data + u"/schemas"_s);
    // canonicalPath is empty for a missing folder, hence the test first.
    return official.exists() ? Schemas{official.canonicalPath(), true} : reducedSchemas();
}

Schemas reducedSchemas()
{
    return {QString::fromUtf8(ZOZ_SOURCE_DIR "/tools/authority/schemas"), false};
}

} // namespace authority
