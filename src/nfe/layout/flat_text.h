// The records of an NF-e's flat text form, which the element writer fills while it writes the XML.
#pragma once

#include <QStringList>

namespace nfe {

/// Rows such as "<C01> C02|CNPJ¨": the id of the group that fills the record, its name, and its placeholders.
/// Empty unless the version is "1.10", "2.00", "3.10" or "4.00".
QStringList LayOutTXT(QStringView versao);

} // namespace nfe
