// The authority's memory of documents and voided numbers, kept as a journal of one JSON object a line.
#pragma once

#include "authority/records.h"

#include <QFile>

#include <vector>

class QJsonObject;

namespace authority {

/// Numbers run apart for each environment, issuer, model and series.
struct NumberRange {
    QByteArray owner; ///< environment, CNPJ and model
    int series = 0;
    int first = 0;
    int last = 0;

    bool operator==(const NumberRange&) const = default;
    bool overlaps(const NumberRange&) const;
};

struct Entry : Document {
    QByteArray tpAmb;
    QByteArray protNFe;
    QByteArray procEventoNFe;
};

struct Voiding {
    NumberRange range;
    QByteArray protocol;
};

class Ledger {
public:
    explicit Ledger(const QString& journalFile);

    const std::vector<Entry>& entries() const { return entries_; }
    const Entry* entryIn(const NumberRange&) const;
    const Voiding* voidingIn(const NumberRange&) const;
    NumberState stateOf(int series, int number) const;

    /// Changes with each thing that is recorded.
    QByteArray nextProtocol(const QByteArray& cUF, int year) const;

    /// Replaces the entry that holds the same number.
    void record(const Entry&);
    void record(const Voiding&);

private:
    void append(const QJsonObject&);
    void apply(const QJsonObject&);

    QFile journal_;
    std::vector<Entry> entries_;
    std::vector<NumberRange> ranges_; ///< of `entries_`, in the same order
    std::vector<Voiding> voidings_;
    int recorded_ = 0;
};

/// The number that an access key takes in an environment.
NumberRange rangeOf(const QByteArray& tpAmb, const QByteArray& key);

} // namespace authority
