// The programs that ZOZ starts and does not wait for.
#pragma once

namespace station {
class TG;
}

namespace shell {

/// Starts the synchronisation program when it is installed and not running. A failure is shown.
void startCaixanet(station::TG& g);

enum class CustodioTask { Backup, Manutencao };

/// Writes ZOZ's part of CUSTODIO.INI and starts Custodio. Throws when either fails.
void startCustodio(station::TG& g, CustodioTask task);

} // namespace shell
