// The two kinds of fiscal document share the sale and payment screens. What they do differently is the station's
// fiscal mode (`TG::fiscalMode`); what they only word differently is a `station::Twin`.
#pragma once

#include "platform/error.h"
#include "station/twin.h"

#include <functional>

namespace station {
class TG;
}

namespace sale {

/// "NFC-e" or "CF-e".
QString documentOf(const station::TG& g);

/// `RegistraLogVenda`: a rule tells its screen the step that it has reached. See `Footer::RegistraLogVenda`.
using StepHook = std::function<void(const QString& text)>;

} // namespace sale
