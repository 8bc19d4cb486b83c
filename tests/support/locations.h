// Files that tests need from the checkout, the build and the fiscal reference data.
#pragma once

#include "platform/error.h"

namespace support {

QString sourcePath(const QString& relative);

/// A program or shared library of this build, by its file name.
QString builtPath(const QString& name);

/// A path in the official schemas and samples: $ZOZ_FISCAL_DATA, by default ../shared/fiscal beside the checkout.
QString fiscalDataPath(const QString& relative = {});
bool hasFiscalData();

} // namespace support

#define SKIP_WITHOUT_FISCAL_DATA()                                                                                     \
    if (!support::hasFiscalData())                                                                                     \
    GTEST_SKIP() << "The official schemas and samples are not here; set ZOZ_FISCAL_DATA to their folder."
