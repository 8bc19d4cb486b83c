// A client of the stand-in authority that owes nothing to the program: hand-written messages, signed by xmlsec.
#pragma once

#include "authority/authority.h"

#include <atomic>

namespace taxpayer {

/// Each first text is replaced by its second.
using Edits = std::vector<std::pair<QByteArray, QByteArray>>;

QByteArray edited(QByteArray text, const Edits&);

/// The text of the first element of that name.
QByteArray field(const QByteArray& xml, const QByteArray& name);

/// Two items, a discount, and change from 50.00 on 38.34.
struct Nfce {
    int number = 1;
    int tpEmis = 1;
    QByteArray cNF = "05032027";
    Edits beforeSigning;
    authority::ClientCertificate signer;
    QByteArray csc = authority::Options().csc.toUtf8();

    QByteArray key() const;
    QByteArray xml() const;
};

QByteArray batch(const QByteArray& documents, bool synchronous = true);
QByteArray statusRequest();
QByteArray receiptQuery(const QByteArray& nRec);
QByteArray query(const QByteArray& key);
/// By substitution when `substitute` is given.
QByteArray cancellation(const QByteArray& key, const QString& protocol, const QByteArray& substitute = {});
QByteArray voiding(int first, int last);

struct Reply {
    int httpStatus = 0; ///< 0 when nothing came back
    QByteArray body;

    /// Every cStat, outermost first.
    std::vector<int> statuses() const;
};

/// The stand-in's options with its clock at the notes' emission, moved on by `*later` seconds where given.
authority::Options onTheDay(authority::Options options = {}, const std::atomic<int>* later = nullptr);

Reply send(const authority::Authority&, authority::Service, const QByteArray& message,
           const QByteArray& chainPem = authority::ClientCertificate().chainPem());

} // namespace taxpayer
