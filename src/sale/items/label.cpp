/*
 * Splits a scale label by position into the barcode its product is registered under and a number,
 * which becomes a quantity directly or by way of a unit price.
 */
#include "sale/items/label.h"

#include "platform/text.h"

namespace sale {
namespace {

constexpr qsizetype productWidth = 7;

Currency numberOn(const QString& label)
{
    // Label 2001234015005 gives 01500: 1.5 in thousandths, or 1.5 when it is a price at 10.00.
    const QString digits = label.mid(productWidth, 5);
    return Currency(platform::isDigits(digits) ? platform::toInteger(digits) : 0);
}

} // namespace

bool isLabel(QStringView code)
{
    return code.size() == 13 && code.startsWith(u'2');
}

QString labelBarcode(const QString& label)
{
    return label.left(productWidth) + u"000000"_s;
}

std::optional<Currency> labelQuantity(const QString& label, bool inThousandths)
{
    const Currency number = numberOn(label);
    if (number.isZero())
        return {};
    return inThousandths ? number.dividedBy(1000_brl) : number;
}

Currency labelQuantityAt(const QString& label, Currency unitPrice, int decimals)
{
    return numberOn(label).dividedBy(unitPrice, decimals).dividedBy(100_brl);
}

} // namespace sale
