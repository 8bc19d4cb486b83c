#include "support/operator.h"

#include "support/support.h"

namespace support {

Operator::Operator() : Driver([](const QString& problem) { ADD_FAILURE() << problem; }) {}

void Operator::snapshot(const QString& name, QSize size)
{
    // On a screen chosen for the look, each window keeps the size that it takes there.
    if (const QString folder = qEnvironmentVariable("ZOZ_SCREENSHOTS"); !folder.isEmpty())
        screenshot(folder + u'/' + name + u".png"_s, qEnvironmentVariableIsSet("ZOZ_SCREEN") ? QSize() : size);
}

} // namespace support
