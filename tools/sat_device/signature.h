// The device's enveloped XML signature of the documents that it issues, under a key and a certificate that the build
// made, as a real device signs with the one that its maker installed.
#pragma once

#include "sat_device/node.h"

namespace sat_device {

/// `rootName` holding `info` and, after it, the signature of `info` by its "Id".
Node withSignature(const QString& rootName, const Node& info);

} // namespace sat_device
