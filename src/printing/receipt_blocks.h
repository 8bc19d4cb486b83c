// Pieces of tag text that the NFC-e receipt, the SAT receipt and the shop's own receipts have in common.
// The texts given here are already `literal`.
#pragma once

#include "platform/error.h"

#include <QStringList>

namespace printing {

class TPdvPosPrinter;

struct ItemLine {
    QString number;
    QString code;
    QString description;
    QString quantity;
    QString unit;
    QString unitPrice;
    QString total;
    /// What stands just before the total, blanks included, such as " (1,20) " for the item's taxes.
    QString beforeTotal = {};
};

/// One line that fills the width: the description is cut or padded to the room that the rest leaves, if any.
/// Its further lines follow, the first of them under its start.
QString itemOnOneLine(const ItemLine& item, int width);
/// Number, code and description; then the amounts, in columns from a width of 48.
QStringList itemOnTwoLines(const ItemLine& item, int width);

/// Street, number, complement and district, each only when given, then "city-UF". The values are made `literal` here.
struct Address {
    QString xLgr, nro, xCpl, xBairro, xMun, UF;
};
QString addressLine(const Address& address);

/// The tags of a model 2 QR code at error level L. Without a module width the printer keeps its own.
/// The text is made `literal` here.
QString qrCodeTags(const QString& text, int moduleWidth = 0);

/// Two lines that put the stored logo on the left and `text` from the dot `split` on.
QStringList lateralLogo(const TPdvPosPrinter& printer, const QString& text, int split, int minimumHeight);
/// Two lines that put the QR code of `qrText` on the left and `text` from the dot `split` on.
QStringList lateralQrCode(const TPdvPosPrinter& printer, const QString& qrText, const QString& text, int split,
                          int moduleWidth = 0);

/// "</corte>", or "</pular_linhas>" on a printer that does not cut.
QString receiptEnd(const TPdvPosPrinter& printer);

} // namespace printing
