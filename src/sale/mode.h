// The two kinds of fiscal document share the sale and payment screens. This is what tells them apart.
#pragma once

#include "platform/error.h"

#include <functional>

namespace station {
class TG;
}

namespace sale {

struct Mode {
    bool isSat = false;
    /// "NFC-e" or "CF-e".
    QString documento;
    /// What an unissued sale is called when it is cancelled: "Pré NFC-e" or "Venda".
    QString venda;
};

const Mode& modeOf(const station::TG& g);

/// `RegistraLogVenda`: a rule tells its screen the step that it has reached. See `Footer::RegistraLogVenda`.
using StepHook = std::function<void(const QString& text)>;

} // namespace sale
