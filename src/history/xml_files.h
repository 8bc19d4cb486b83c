// Where the history finds a stored note's XML, and the operations that need the file: its e-mail to the customer.
#pragma once

#include "history/cancellation.h"

namespace history {

/// The received XML of the row: its recorded path, or, when none was recorded and the row has a key, where this
/// month's received files go. Empty when neither is known.
QString CaminhoXMLNFCe(station::TG& g, const data::Venda& row);
/// A file that holds the row's XML, written from the row's received or generated text into the extraction folder.
/// Empty when the row holds neither; the file is overwritten without asking.
QString SelecionarXMLNFCe(station::TG& g, const data::Venda& row);
/// The row's key as it names a file. One that cannot name a file is refused, after its message, with `Abort`.
QString fileKeyOf(station::TG& g, const data::Venda& row);

/// Mails the note's XML and receipt to the address that the operator gives. Refusals throw `Abort`.
data::Venda EnviarEmailNFCe(station::TG& g, Historico& historico, const data::Venda& selected);

} // namespace history
