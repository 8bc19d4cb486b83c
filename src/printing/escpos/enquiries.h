// Asking a printer for its status and its information, in each dialect.
#pragma once

#include "printing/escpos/command_set.h"

namespace printing::enquiries {

void epsonStatus(TPdvPosPrinter&, TPdvPosPrinterStatus&);
void starStatus(TPdvPosPrinter&, TPdvPosPrinterStatus&);
void bematechStatus(TPdvPosPrinter&, TPdvPosPrinterStatus&);
void voxStatus(TPdvPosPrinter&, TPdvPosPrinterStatus&);
void darumaStatus(TPdvPosPrinter&, TPdvPosPrinterStatus&);

QStringList epsonInformation(TPdvPosPrinter&);
QStringList starInformation(TPdvPosPrinter&);
QStringList sunmiInformation(TPdvPosPrinter&);
QStringList datecsInformation(TPdvPosPrinter&);
QStringList customInformation(TPdvPosPrinter&);
QStringList bematechInformation(TPdvPosPrinter&);
QStringList darumaInformation(TPdvPosPrinter&);

/// The value of a "name=value" line; empty when there is none.
QString valueOf(const QStringList& information, const QString& name);

} // namespace printing::enquiries
