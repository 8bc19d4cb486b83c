// Documents for the tests to start from, and ways to write, read and judge them.
#pragma once

#include "nfe/document_writer.h"
#include "support/support.h"

namespace nfe::tests {

inline const QString saleKey = u"35270311222333000181650010000001231050320278"_s;

/// A valid NFC-e 4.00 of one item, paid in cash.
TNFe sale();
/// The same as an NF-e, with its recipient.
TNFe invoice();
/// An NF-e in which every group is filled.
TNFe fullInvoice();
TDetCollectionItem& addItem(TNFe&, int nItem);
/// Fills the signature with values that only look right.
void sign(TNFe&);

struct Result {
    QString xml;
    QStringList alerts;
    QString flatText;

    /// The first group of that name, tersely: "<a>1</a><b><c>2</c></b>" gives "a=1 b(c=2)".
    QString outline(QStringView tag) const;
};

/// In March 2027, in Brasília time, with accents kept.
Result write(TNFe&, const TNFeWOpcoes& = {});
TNFe read(const QString& xml);

/// What libxml2 finds wrong with a signed document by the official schemas; empty when it is valid.
QString schemaErrors(const QString& xml);

} // namespace nfe::tests
