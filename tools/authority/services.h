// The six web services: from a request's message to its answer's, without the SOAP envelope.
#pragma once

#include "authority/authority.h"
#include "authority/ledger.h"
#include "authority/status.h"
#include "authority/xml.h"

#include <optional>

namespace authority {

struct Answer {
    QByteArray xml;
    Status status; ///< the innermost one
};

class Services {
public:
    Services(const Options&, Ledger&);

    /// `fault` takes effect here when it is Refuse, Deny or Queue.
    Answer answer(Service, const XmlDocument& message, const std::optional<Fault>& fault);

private:
    struct Call;

    Answer status(const Call&);
    Answer authorisation(const Call&);
    Answer receipt(const Call&);
    Answer query(const Call&);
    Answer events(const Call&);
    Answer voiding(const Call&);

    Answer authorise(const Call&, const XmlDocument& nfe);
    Answer cancel(const Call&, const XmlDocument& evento);
    const Entry& checkCancellation(const XmlDocument& evento);
    void checkNumberIsFree(const QByteArray& tpAmb, const QByteArray& key) const;
    void checkSubstitute(const Entry& cancelled, const QByteArray& substituteKey) const;
    void checkSchema(const XmlDocument&, const QByteArray& schemaName, int cStat);
    const Entry* entryOf(const QByteArray& tpAmb, const QByteArray& key) const;

    const Options& options_;
    Ledger& ledger_;
    SchemaFolder schemas_;
    std::map<QByteArray, Answer> protocolsByReceipt_;
};

} // namespace authority
