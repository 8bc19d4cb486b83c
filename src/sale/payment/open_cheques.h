// The cheques of a CPF or CNPJ that the back office has not received yet.
#pragma once

#include "platform/currency.h"
#include "platform/date_time.h"

#include <vector>

namespace station {
class TG;
}

namespace sale {

struct OpenCheque {
    QString company, document, instalment, bank, account, issuer;
    DateTime issued, due;
    Currency value;
    bool isReturned = false;
};

struct ChequeTally {
    int count = 0;
    Currency value;
};

struct ChequeSummary {
    QString issuer;
    /// A returned cheque is also among those to receive or the overdue.
    ChequeTally toReceive, overdue, returned, total;
};

/// By due date. Throws when the back office's database fails, as `chequeLimit` does.
std::vector<OpenCheque> openCheques(station::TG& g, const QString& document);
/// The most that the shop takes in cheques of one CPF or CNPJ.
Currency chequeLimit(station::TG& g);

ChequeSummary summarise(const std::vector<OpenCheque>& cheques, DateTime today);

} // namespace sale
