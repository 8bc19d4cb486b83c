// The checks of the fiscal back end and of the station's clock that come before selling, voiding or querying.
#pragma once

namespace station {
class TG;
}

namespace issuing {

/// Asks the back end how it stands, and leaves the answer in `g.fiscal`.
/// SAT mode: brings the device up, fills `g.SAT.Status` and makes its serial number `g.sessao.Identificador`. False,
/// after a message, for a device that is silent, blocked or on another date or time. Never throws.
/// NFC-e mode: whether the authority's service is in operation. A missing setting is refused with `Abort`, and a
/// request that fails throws `nfe::EPdvDFeException`, unshown.
bool StatusSAT(station::TG& g);
/// Those of the two modes.
bool deviceStatus(station::TG& g);
bool serviceStatus(station::TG& g);

/// False, after a message, when the station's date is earlier than the establishment's latest sale; false also, with
/// a log line, when that cannot be read. Off line nothing is checked.
bool VerificaDataUltimaVenda(station::TG& g);

} // namespace issuing
