// What the authority checks in an NFC-e before it looks at its own records. A rule that is broken throws its `Status`.
#pragma once

#include "authority/xml.h"

namespace authority {

struct Options;

/// The 44 digits of an access key.
struct AccessKey {
    QByteArray digits;

    QByteArray cUF() const { return digits.left(2); }
    QByteArray cnpj() const { return digits.mid(6, 14); }
    QByteArray model() const { return digits.mid(20, 2); }
    int series() const { return digits.mid(22, 3).toInt(); }
    int number() const { return digits.mid(25, 9).toInt(); }
    int tpEmis() const { return digits.mid(34, 1).toInt(); }
    QByteArray cNF() const { return digits.mid(35, 8); }
    bool hasRightDigit() const;
    /// The key of the same issuer's document under `number`, with its own check digit.
    AccessKey withNumber(int number) const;

private:
    char checkDigit() const;
};

inline constexpr int normalEmission = 1;
inline constexpr int offlineEmission = 9;

/// The element's text with leading zeros up to `width`.
QByteArray padded(Element, int width);

/// Signature, key, QR code, items, totals and payments of an NFe element that its schema has accepted.
void checkDocument(const XmlDocument& nfe, const Options&);

} // namespace authority
