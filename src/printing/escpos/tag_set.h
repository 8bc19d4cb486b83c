// The tags of the receipt printer and what each does to it.
#pragma once

#include "printing/escpos/tag_processor.h"
#include "printing/printer_settings.h"

namespace printing {

class TPdvPosPrinter;
struct PrinterState;

const TPdvTags& printerTags();
/// The fifteen blocks of one-dimensional codes.
QStringList barcodeTags();

/// The printer's bytes for a text. With `pcNone`, printable ASCII.
QByteArray toCodePage(const QString& text, TPdvPosPaginaCodigo);

/// The model's bytes for one of `printerTags`; the tag takes effect on the state and the settings.
QByteArray TraduzirTag(TPdvPosPrinter&, PrinterState&, const QString& tag);
QByteArray TraduzirTagBloco(TPdvPosPrinter&, const QString& tag, const QByteArray& content);

} // namespace printing
