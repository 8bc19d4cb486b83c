// How a list of sales marks one. The two histories and the two cash summaries draw the same five marks, each list by
// its own rule; the windows give each mark its colour.
#pragma once

#include "data/row.h"
#include "data/schema/sale_header.h"

namespace data {

enum class SaleLook {
    Normal,
    PreDocument, ///< a document that the authority or the device never had
    Cancelled,   ///< cancelled, or its number voided
    Courtesy,
    Highlighted, ///< not sent to the authority, or finished with a difference
};

/// The lists that mark sales. Each rule is tried in order, and the first that holds marks the sale.
enum class SaleList {
    /// The series of a cancelled sale; a document with a key that was cancelled or voided; a courtesy; a key without
    /// a protocol of authorisation.
    NfceHistory,
    /// No key; cancelled; a courtesy; a total that differs from the device's in its cents.
    SatHistory,
    /// A courtesy.
    NfceSummary,
    /// Cancelled, with a key; a courtesy.
    SatSummary,
};

SaleLook saleLook(const Venda& row, SaleList list);

} // namespace data
