// Bringing the SAT device up. A routine with a result is false after its message, and does not throw.
#pragma once

namespace station {
class TG;
}

namespace issuing {

/// Copies the settings and `g.emitente` into `g.SAT`.
bool ConfiguraPdvSAT(station::TG& g);
/// `ConfiguraSAT` and `ConfiguraPdvSAT`; then binds the device's library, unless it is bound.
bool InicializaSAT(station::TG& g);
/// Whatever the device answers counts as success: one that is active already answers with an error code.
bool AtivaSAT(station::TG& g);
/// Whether the device says that it is in operation. Sets `g.fiscal.StatusSAT`.
bool VerificaSATOperacao(station::TG& g);

/// Fills `g.SAT.Status`. An answer without it is refused with `Abort`, because the former status would pass for new.
void requireSatStatus(station::TG& g);
/// Copies the device's network, as of the last status answer, into `g.config`; the next save of the settings keeps it.
void CopiaRedeSAT(station::TG& g);

} // namespace issuing
