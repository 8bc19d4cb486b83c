// Shows the step of an exchange with the tax authority.
#pragma once

#include "widgets/wait_window.h"

namespace dialogs {

/// A window of its own, because the wait window may be up at the same time: this one stands just below it.
class Tfrm_Status : public widgets::Tfrm_Aguarde {
public:
    Tfrm_Status() : Tfrm_Aguarde(Place::BelowCentre) { setWindowTitle(u"Aguarde..."_s); }
};

} // namespace dialogs
