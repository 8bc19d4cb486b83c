// What the stand-in authority has received and what it remembers.
#pragma once

#include <QByteArray>
#include <QString>

namespace authority {

enum class Service { Status, Authorisation, Receipt, Query, Event, Voiding };

struct Request {
    Service service = Service::Status;
    QByteArray contentType;
    QByteArray body;   ///< the whole SOAP envelope
    QByteArray answer; ///< also when it was withheld; empty when the request was not processed
    int cStat = 0;     ///< the answer's innermost status: 100 rather than 104, 135 rather than 128
    QString xMotivo;
};

enum class NumberState { Unused, Authorised, Denied, Cancelled, Voided };

/// A document that took its number. A rejected one leaves no trace but its `Request`.
struct Document {
    QString key;
    int series = 0;
    int number = 0;
    int tpEmis = 1;
    QString vNF; ///< as written, "40.00"
    NumberState state = NumberState::Authorised;
    QString protocol;
    QString cancellationProtocol;
    QString substituteKey; ///< of a cancellation by substitution
    QByteArray xml;        ///< the NFe element
};

} // namespace authority
