// What the sale screen does with the SAT device itself.
#pragma once

#include "platform/error.h"

namespace sale {

struct Checkout;

/// Reads the device's operational status and lists it on the screen. False when it cannot issue.
bool ConsultaStatusSAT(Checkout& checkout);

/// Finds the station identifier when it is not known yet; in SAT mode that takes the device, and `Abort` without it.
void requireIdentifiedStation(Checkout& checkout);

/// Both are refused while a sale is open. The first gives the text for the footer, or nothing after a failure.
QString startSat(Checkout& checkout);
void activateSat(Checkout& checkout);

/// Saves the device's own log beside the program, in place of the last one, and returns the file.
QString extractSatLog(Checkout& checkout);

} // namespace sale
