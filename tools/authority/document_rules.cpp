/*
 * Judges one note by its own contents and the options, without asking which numbers are already
 * taken. checkDocument runs the stages in a fixed order and the first broken rule throws its
 * status, so that order decides which code a note with several faults gets. Decimal text is turned
 * into integers, never floating point: cents for sums, 128-bit products for prices and taxes.
 * AccessKey cuts the key by position, and the ledger and the services rely on the same cuts to
 * find a number's holder.
 */
#include "authority/document_rules.h"

#include "authority/authority.h"
#include "authority/signature.h"
#include "authority/status.h"

#include <QCryptographicHash>

#include <algorithm>

namespace authority {
namespace {

using Wide = __int128;

/// The element's decimal number in units of its `places`-th decimal place; zero when the element is absent.
Wide scaled(Element element, int places)
{
    // With 4 places, "12.5" becomes "12" and "5000", hence 125000. An absent element leaves an
    // empty first part and a fraction of zeros, hence 0.
    const QByteArrayList parts = element.text().split('.');
    const QByteArray digits = parts.first() + parts.value(1).leftJustified(places, '0');
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Signs, exponents and a second point are refused, and so are more decimals than places, since
    // cutting them off would change the value. With at most 13 integer digits, an amount in cents
    // has at most 15 and fits a qint64.
    rejectIf(parts.size() > 2 || parts.first().size() > 13 || parts.value(1).size() > places ||
                 !std::ranges::all_of(digits, isDigit),
             225, element.name());
    Wide value = 0;
    for (const char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

qint64 cents(Element element)
{
    return qint64(scaled(element, 2));
}

QByteArray expected(qint64 cents)
{
    // Adding 100 and dropping the leading 1 keeps the zero of a small fraction: 4005 gives 40 and
    // 105, hence "calculado:40.05".
    return "calculado:" + QByteArray::number(cents / 100) + '.' + QByteArray::number(100 + qAbs(cents) % 100).mid(1);
}

/// Whether `amount` is within a cent of `product` rounded to cents; a cent is `unit` of the product's units.
bool withinACent(Element amount, Wide product, Wide unit)
{
    // Half a unit is added before the division to round. For 1.5 at 3.333 the product is 499.95
    // units, which rounds to 500, so amounts from 4.99 to 5.01 pass.
    const Wide difference = (product + unit / 2) / unit - cents(amount);
    return difference >= -1 && difference <= 1;
}

void checkIdentification(Element info, const AccessKey& key)
{
    const Element ide = info["ide"];
    const QByteArray issued = ide["dhEmi"].text();
    // The key is rebuilt in its own order, with year and month cut from the date: "2024-03-..."
    // gives "24" and "03". Series, number and CNPJ need their leading zeros back, or the later
    // digits would shift.
    const QByteArray fields = ide["cUF"].text() + issued.mid(2, 2) + issued.mid(5, 2) + padded(info["emit/CNPJ"], 14) +
                              ide["mod"].text() + padded(ide["serie"], 3) + padded(ide["nNF"], 9) +
                              ide["tpEmis"].text() + ide["cNF"].text() + ide["cDV"].text();
    rejectIf(key.digits != fields, 502);
    // The comparison above ties cDV to the key's last digit; this one asks whether that digit is
    // itself right.
    rejectIf(!key.hasRightDigit(), 253);
    rejectIf(key.model() != "65", 775);
    // A normal emission may carry neither contingency field, an offline one must carry both. Other
    // emission types pass both rules.
    rejectIf(key.tpEmis() == normalEmission && (ide["dhCont"] || ide["xJust"]), 556);
    rejectIf(key.tpEmis() == offlineEmission && !(ide["dhCont"] && ide["xJust"]), 557);
    rejectIf(ide["tpAmb"].number() == 2 &&
                 info["det/prod/xProd"].text() != "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
             373);
}

void checkQrHash(const QByteArray& parameters, const QByteArray& cscId, const QByteArray& hash, const Options& options)
{
    // Compared as numbers, so "000001" in the QR code matches 1.
    rejectIf(cscId.toInt() != options.cscId, 462);
    const QByteArray right = QCryptographicHash::hash(parameters + options.csc.toUtf8(), QCryptographicHash::Sha1);
    rejectIf(hash.toLower() != right.toHex(), 464);
}

void checkQrCode(Element nfe, const AccessKey& key, const Options& options)
{
    const QByteArray text = nfe["infNFeSupl/qrCode"].text();
    rejectIf(text.isEmpty(), 394);

    // This form names its parameters. The hash covers the text from chNFe= up to the hash
    // parameter; its last 6 characters are the CSC id, and the 40 at the end of the whole text are
    // the SHA-1 in hex.
    if (const auto start = text.indexOf("chNFe="); start >= 0) {
        const QByteArray parameters = text.mid(start, text.indexOf("&cHashQRCode=") - start);
        rejectIf(!parameters.startsWith("chNFe=" + key.digits + '&'), 397);
        checkQrHash(parameters, parameters.right(6), text.right(40), options);
        return;
    }

    const Element info = nfe["infNFe"];
    // The form without names lists values split by bars. An offline note adds the day of issue,
    // the total and the digest, whose Base64 characters are themselves written as hex.
    QByteArrayList facts = {key.digits, "2", info["ide/tpAmb"].text()};
    if (key.tpEmis() == offlineEmission)
        facts << info["ide/dhEmi"].text().mid(8, 2) << info["total/ICMSTot/vNF"].text()
              << nfe["Signature/SignedInfo/Reference/DigestValue"].text().toHex();

    QByteArrayList given = text.mid(text.indexOf("?p=") + 3).split('|');
    const QByteArray hash = given.takeLast();
    // The extra field is the CSC id, left over once the hash is taken. The size is compared first
    // because first() needs that many fields.
    rejectIf(given.size() != facts.size() + 1 || given.first(facts.size()).join('|').toLower() != facts.join('|'), 397);
    checkQrHash(given.join('|'), given.last(), hash, options);
}

void checkItem(Element item, int position)
{
    // Quantity has 4 decimals and price 10, so the product has 14 and a cent is 10^12 of its
    // units.
    constexpr Wide centOfQuantityByPrice = 1'000'000'000'000;
    // Base in cents times a percentage with 4 decimals: 100.00 at 18% is 10000 * 180000 = 1.8 *
    // 10^9, or 1800 cents.
    constexpr Wide centOfBaseByPercentage = 1'000'000;
    const QByteArray where = "nItem:" + QByteArray::number(position);
    const Element prod = item["prod"];
    const auto valueMatches = [&](const char* quantity, const char* price) {
        return withinACent(prod["vProd"], scaled(prod[quantity], 4) * scaled(prod[price], 10), centOfQuantityByPrice);
    };
    rejectIf(item.attribute("nItem").toInt() != position, 927, where);
    rejectIf(!valueMatches("qCom", "vUnCom"), 629, where);
    rejectIf(!valueMatches("qTrib", "vUnTrib"), 630, where);
    rejectIf(cents(prod["vDesc"]) > cents(prod["vProd"]), 483, where);

    const Element icms = item["imposto/ICMS/*"];
    // An ICMS group with another CST, or with none, is not recomputed.
    if (QByteArrayList{"00", "10", "20", "70"}.contains(icms["CST"].text()))
        rejectIf(!withinACent(icms["vICMS"], cents(icms["vBC"]) * scaled(icms["pICMS"], 4), centOfBaseByPercentage),
                 528, where);
}

// An item counts as a service when it has an ISSQN group, otherwise as goods.
enum class Items { All, Goods, Services };

struct Total {
    const char* path;
    const char* itemPath;
    int cStat;
    Items items = Items::All;
};

// Each row compares one total with the sum of one item field. Absent elements count as zero on
// both sides, so a note without services can omit the ISSQNtot group.
constexpr Total totals[] = {
    {"ICMSTot/vProd", "prod/vProd", 564, Items::Goods},
    {"ICMSTot/vDesc", "prod/vDesc", 537},
    {"ICMSTot/vOutro", "prod/vOutro", 604},
    {"ICMSTot/vFrete", "prod/vFrete", 535},
    {"ICMSTot/vSeg", "prod/vSeg", 536},
    {"ICMSTot/vBC", "imposto/ICMS/*/vBC", 531},
    {"ICMSTot/vICMS", "imposto/ICMS/*/vICMS", 532},
    {"ICMSTot/vICMSDeson", "imposto/ICMS/*/vICMSDeson", 795},
    {"ICMSTot/vFCP", "imposto/ICMS/*/vFCP", 861},
    {"ICMSTot/vBCST", "imposto/ICMS/*/vBCST", 533},
    {"ICMSTot/vST", "imposto/ICMS/*/vICMSST", 534},
    {"ICMSTot/vPIS", "imposto/PIS/*/vPIS", 602, Items::Goods},
    {"ICMSTot/vCOFINS", "imposto/COFINS/*/vCOFINS", 603, Items::Goods},
    {"ICMSTot/vTotTrib", "imposto/vTotTrib", 685},
    {"ISSQNtot/vServ", "prod/vProd", 605, Items::Services},
    {"ISSQNtot/vBC", "imposto/ISSQN/vBC", 606},
    {"ISSQNtot/vISS", "imposto/ISSQN/vISSQN", 607},
};

bool countsIn(const Total& total, Element item)
{
    // indTot 0 keeps an item's price out of the goods and services totals, but not its discount,
    // freight or taxes.
    if (QByteArray(total.itemPath) == "prod/vProd" && item["prod/indTot"].text() == "0")
        return false;
    return total.items == Items::All || (total.items == Items::Services) == bool(item["imposto/ISSQN"]);
}

void checkTotals(Element group, const std::vector<Element>& items)
{
    for (const Total& total : totals) {
        qint64 sum = 0;
        for (const Element item : items)
            sum += countsIn(total, item) ? cents(item[total.itemPath]) : 0;
        // No tolerance here, unlike in the items: both sides are sums of written cents.
        rejectIf(cents(group[total.path]) != sum, total.cStat, expected(sum));
    }

    const Element icms = group["ICMSTot"];
    // Goods of 50.00, freight of 5.00 and a discount of 15.00 must give 40.00. With 2.00 of
    // vICMSDeson, 38.00 passes too.
    qint64 sum = cents(group["ISSQNtot/vServ"]) - cents(icms["vDesc"]);
    for (const char* part : {"vProd", "vST", "vFCPST", "vFrete", "vSeg", "vOutro", "vII", "vIPI", "vIPIDevol"})
        sum += cents(icms[part]);
    // The issuer chooses whether the ICMS that it was relieved of lowers the price.
    const qint64 vNF = cents(icms["vNF"]);
    rejectIf(vNF != sum && vNF != sum - cents(icms["vICMSDeson"]), 610, expected(sum));
}

void checkPayments(Element pag, qint64 vNF)
{
    qint64 paid = 0;
    for (const Element payment : pag.children("detPag"))
        paid += cents(payment["vPag"]);
    // Too little is refused first, so the change computed below cannot be negative. For a note of
    // 40.00 paid with 50.00, vTroco must be 10.00; with exact payment it may be absent.
    rejectIf(paid < vNF, 865);
    rejectIf(paid > vNF && !pag["vTroco"], 866);
    rejectIf(cents(pag["vTroco"]) != paid - vNF, 869, expected(paid - vNF));
}

} // namespace

bool AccessKey::hasRightDigit() const
{
    // The length is tested first because checkDigit reads 43 positions without looking at the
    // size.
    return digits.size() == 44 && digits.back() == checkDigit();
}

char AccessKey::checkDigit() const
{
    int sum = 0;
    // Weights run 2 to 9 from the right and start over. A sum that leaves 3 when divided by 11
    // gives the digit 8; remainders 0 and 1 give 0.
    for (int fromRight = 0; fromRight < 43; ++fromRight)
        sum += (digits[42 - fromRight] - '0') * (2 + fromRight % 8);
    return static_cast<char>('0' + (sum % 11 < 2 ? 0 : 11 - sum % 11));
}

AccessKey AccessKey::withNumber(int number) const
{
    // The final '0' only makes room: checkDigit does not read that position, and its result
    // replaces it.
    AccessKey other{digits.left(25) + QByteArray::number(number).rightJustified(9, '0') + digits.mid(34, 9) + '0'};
    other.digits.back() = other.checkDigit();
    return other;
}

QByteArray padded(Element element, int width)
{
    // Longer text is not cut, so an oversized field makes a rebuilt key or Id differ instead of
    // matching by accident.
    return element.text().rightJustified(width, '0');
}

void checkDocument(const XmlDocument& nfe, const Options& options)
{
    const Element info = nfe.root()["infNFe"];
    // The Id attribute has a three-letter prefix before the 44 digits.
    const AccessKey key{info.attribute("Id").mid(3)};
    checkSignature(nfe, "infNFe", info["emit/CNPJ"].text());
    checkIdentification(info, key);

    const std::vector<Element> items = info.children("det");
    for (int position = 1; const Element item : items)
        checkItem(item, position++);
    checkTotals(info["total"], items);
    checkPayments(info["pag"], cents(info["total/ICMSTot/vNF"]));
    checkQrCode(nfe.root(), key, options);
}

} // namespace authority
