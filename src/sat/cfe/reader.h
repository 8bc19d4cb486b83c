// Fills the SAT documents from XML by a tolerant text search: what is missing reads as empty or zero.
#pragma once

#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"

namespace sat {

/// Clears the document first only when the text is a signed coupon.
void LerXml(const QString& xml, TCFe& cfe);
void LerXml(const QString& xml, TCFeCanc& cancellation);

} // namespace sat
