// What the tax authority answers of one NFC-e, as the fiscal modes' back ends give it to the screens and the
// contingency thread. Nothing here knows the station.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/error.h"
#include "platform/date_time.h"
#include "platform/text.h"

#include <optional>

namespace station {

enum class FiscalOutcome {
    Authorised, ///< 100 or 150, for this very content.
    Cancelled,  ///< It was authorised, and then cancelled.
    Denied,     ///< 110 or 301 to 303: the number is spent, and the sale has no document.
    Duplicate,  ///< Of a send: the key or the number is taken. A query tells whether by this document.
    Foreign,    ///< Of a query: other content holds the key.
    Rejected,   ///< The authority does not hold it: it refused the send, or the query found no such key.
    Undecided,  ///< An answer that settles nothing, such as a queued batch or a refused query.
    NoAnswer,   ///< Out of reach, or the answer was lost.
    NotSent,    ///< The request did not leave, or the connection was refused for the certificate: see `failure`.
};

struct FiscalAnswer {
    FiscalOutcome outcome = FiscalOutcome::NoAnswer;
    /// 0 when no answer came.
    int cStat = 0;
    QString xMotivo;
    QString versao;
    /// As the authority gave it, also for a denial: only `outcome` says whether it authorises.
    QString protocol;
    /// The service's answer.
    QString xml;

    struct Cancellation {
        QString protocol;
        int cStat = 0;
        QString xMotivo;
        /// The registered event, or else the query's answer.
        QString xml;
    } cancellation;

    /// Set when the component threw. A `FileWrite` may come with any outcome.
    std::optional<nfe::Failure> failure;
    QString errorText;
    /// The answer named another key, range of numbers or environment: it says nothing of this document, and
    /// `errorText` says what it named.
    bool isForeign = false;
    /// Of a query: an authorisation that gives no digest, while the station holds the signed document. Two sales of
    /// one day under one number have one key, so it proves nothing, and the outcome is `Undecided`.
    bool lacksDigest = false;
    /// Of a send: the reason that the component's query service still holds from its last query, if any, which the
    /// history gives for a send authorised without a protocol.
    QString lastQueryReason;
};

/// What the authority's status service answered, as the history shows it.
struct ServiceStatus {
    nfe::TTipoAmbiente tpAmb{};
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    DateTime dhRecbto;
    /// The authority's average time, in seconds.
    int tMed = 0;
    /// When a service out of operation expects to be back.
    DateTime dhRetorno;
    QString xObs;
};

/// A first attempt cancelled in favour of the copy that re-issued it.
struct Substitution {
    QString cnpj;
    int cOrgaoAutor = 0;
    /// Of the authorised re-issue.
    QString number;
    QString key;
    /// The event's xJust and batch number when given; else the contingency pass's, and the replaced note's number.
    QString justification;
    qint64 lote = 0;
};

} // namespace station
