/*
 * Completes a sale's amounts inside its element tree, counting in whole cents. completeAmounts has
 * completeItems price the items, share out the discount and surcharge on the subtotal and work out
 * the taxes; only then can totals add up the fields so written, and the change comes last. A sum
 * that does not hold is thrown as a Rejection, which leaves the tree partly filled.
 */
#include "sat_device/coupon.h"

#include <algorithm>
#include <numeric>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;
using Wide = __int128;
using Cents = qint64;

/// The element's number in ten-thousandths; zero when it is absent.
Wide tenThousandths(const Node& node)
{
    const QStringList parts = node.text.split(u'.');
    // "9.9" becomes "9" + "9000", so 99000; digits past the fourth decimal are cut, not rounded.
    // Empty text ends up as "0000".
    return (parts.first() + parts.value(1).leftJustified(4, u'0', true)).toLongLong();
}

Cents cents(const Node& node)
{
    // Drops what is below a cent: "1.239" is 12390 and gives 123.
    return Cents(tenThousandths(node) / 100);
}

Node money(QStringView name, Cents value)
{
    // The value must not be negative, or the sign would turn up again after the point. 1205 gives
    // "12.05".
    return {name.toString(), u"%1.%2"_s.arg(value / 100).arg(value % 100, 2, 10, QChar(u'0'))};
}

/// By ABNT NBR 5891: an exact half goes to the even neighbour.
Cents roundedQuotient(Wide dividend, Wide divisor)
{
    const Wide quotient = dividend / divisor;
    // Doubling the rest finds the half without fractions: 5 / 2 is an exact half and stays at 2,
    // while 7 / 2 goes to 4. The dividend must not be negative.
    const Wide twiceRest = dividend % divisor * 2;
    return Cents(quotient + (twiceRest > divisor || (twiceRest == divisor && quotient % 2 == 1)));
}

// Two factors in ten-thousandths multiply to hundred-millionths, and a cent holds a million of
// those.
constexpr Wide centOfAProduct = 1'000'000;

Cents productValue(const Node& prod)
{
    const Wide product = tenThousandths(prod[u"qCom"]) * tenThousandths(prod[u"vUnCom"]);
    // 1.5 at 3.33 makes 499.5 cents: "T" cuts it to 4.99, and any other rule, or none, rounds it
    // to 5.00.
    return prod[u"indRegra"].text == u"T" ? Cents(product / centOfAProduct) : roundedQuotient(product, centOfAProduct);
}

Cents percentage(Cents base, const Node& rate)
{
    // The divisor takes out both the ten-thousandths and the percent: 1000 cents at "18.00" is
    // 1000 * 180000 / 1'000'000 = 180.
    return roundedQuotient(base * tenThousandths(rate), 1'000'000);
}

/// Shares by value; the cents left over go one each to the items with the largest remainders.
std::vector<Cents> apportion(Cents amount, const std::vector<Cents>& values)
{
    const Cents whole = std::reduce(values.begin(), values.end());
    // An amount of zero passes even when the values add up to zero, as the loop below then skips
    // the division.
    if (amount > 0 && whole == 0)
        throw Rejection{1084, u"Não há valor sobre o qual ratear o desconto ou o acréscimo"_s};
    std::vector<Cents> shares(values.size());
    std::vector<Wide> remainders(values.size());
    for (size_t i = 0; amount > 0 && i < values.size(); ++i) {
        shares[i] = Cents(Wide(amount) * values[i] / whole);
        remainders[i] = Wide(amount) * values[i] % whole;
    }
    // 100 over three equal values gives 33 each, and the cent left goes to the first, the earliest
    // of equals. Fewer cents are left than there are non-zero remainders, so an item marked -1 is
    // not picked again.
    for (Cents left = amount - std::reduce(shares.begin(), shares.end()); left > 0; --left) {
        const auto largest = std::ranges::max_element(remainders);
        ++shares[largest - remainders.begin()];
        *largest = -1;
    }
    return shares;
}

/// Unlike those of ICMS and ISSQN, these rates are fractions and not percentages.
void completeContribution(Node* group, QStringView rate, QStringView value)
{
    if (!group || !((*group)[rate] || (*group)[u"vAliqProd"]))
        return;
    const Node& g = *group;
    // Absent fields count as zero, so whichever pair is not given, value or quantity, drops out. A
    // vBC of 10.00 at 0.0165 makes 16.5 cents, written as 0.16.
    const Wide product = tenThousandths(g[u"vBC"]) * tenThousandths(g[rate]) +
                         tenThousandths(g[u"qBCProd"]) * tenThousandths(g[u"vAliqProd"]);
    group->children.push_back(money(value, roundedQuotient(product, centOfAProduct)));
}

// `vItem` must already carry the item's shares of discount and surcharge, since ICMS and ISSQN are
// taken from it. PIS and COFINS use the base in their own group.
void completeTaxes(Node& item, Cents vItem)
{
    if (Node* icms = item.find(u"imposto/ICMS/*"); icms && (*icms)[u"pICMS"])
        icms->children.push_back(money(u"vICMS", percentage(vItem, (*icms)[u"pICMS"])));
    if (Node* issqn = item.find(u"imposto/ISSQN")) {
        const Cents base = vItem - cents((*issqn)[u"vDeducISSQN"]);
        if (base < 0)
            throw Rejection{1503, u"Deduções para ISSQN maiores que o valor do item"_s};
        issqn->insertAfter({u"vDeducISSQN"}, {money(u"vBC", base)});
        issqn->insertAfter({u"vAliq"}, {money(u"vISSQN", percentage(base, (*issqn)[u"vAliq"]))});
    }
    completeContribution(item.find(u"imposto/PIS/*"), u"pPIS", u"vPIS");
    completeContribution(item.find(u"imposto/PISST"), u"pPIS", u"vPIS");
    completeContribution(item.find(u"imposto/COFINS/*"), u"pCOFINS", u"vCOFINS");
    completeContribution(item.find(u"imposto/COFINSST"), u"pCOFINS", u"vCOFINS");
}

/// Returns the coupon's total.
Cents completeItems(const std::vector<Node*>& items, const Node& subtotalChange)
{
    std::vector<Cents> values;
    for (Node* item : items) {
        Node& prod = *item->find(u"prod");
        // vProd has to be in the tree before the lines below read it back.
        prod.insertAfter({u"vUnCom"}, {money(u"vProd", productValue(prod))});
        if (cents(prod[u"vDesc"]) > cents(prod[u"vProd"]))
            throw Rejection{1468, u"Valor do desconto maior que o valor do item"_s};
        values.push_back(cents(prod[u"vProd"]) - cents(prod[u"vDesc"]) + cents(prod[u"vOutro"]));
    }

    const Cents subtotal = std::reduce(values.begin(), values.end());
    const Cents discount = cents(subtotalChange[u"vDescSubtot"]);
    const Cents surcharge = cents(subtotalChange[u"vAcresSubtot"]);
    if (discount > subtotal)
        throw Rejection{1073, u"Valor do desconto sobre o subtotal maior que o subtotal"_s};
    // Both are shared by the values before either change, so neither affects how the other is
    // split.
    const std::vector<Cents> discounts = apportion(discount, values);
    const std::vector<Cents> surcharges = apportion(surcharge, values);
    for (size_t i = 0; i < items.size(); ++i) {
        const Cents vItem = values[i] - discounts[i] + surcharges[i];
        // The new fields go behind whichever of these names comes last in the item.
        items[i]->find(u"prod")->insertAfter(
            {u"indRegra", u"vDesc", u"vOutro"},
            {money(u"vItem", vItem), money(u"vRatDesc", discounts[i]), money(u"vRatAcr", surcharges[i])});
        completeTaxes(*items[i], vItem);
    }
    // Equals the sum of the vItem fields, because the shares add up to their amounts exactly.
    return subtotal - discount + surcharge;
}

// A field of a totals group, and the path in an item of what it adds up; an item without that path
// adds zero.
struct Sum {
    QStringView name;
    QStringView itemPath;
};

constexpr Sum pis{u"vPIS", u"imposto/PIS/*/vPIS"};
constexpr Sum cofins{u"vCOFINS", u"imposto/COFINS/*/vCOFINS"};
constexpr Sum pisSt{u"vPISST", u"imposto/PISST/vPIS"};
constexpr Sum cofinsSt{u"vCOFINSST", u"imposto/COFINSST/vCOFINS"};

Node totalGroup(const QString& name, const std::vector<Node*>& items, std::initializer_list<Sum> sums)
{
    Node group{name};
    for (const Sum& sum : sums) {
        Cents total = 0;
        for (const Node* item : items)
            total += cents((*item)[sum.itemPath]);
        group.children.push_back(money(sum.name, total));
    }
    return group;
}

std::vector<Node> totals(const std::vector<Node*>& items, Cents vCFe)
{
    // Items with ISSQN count twice over: in ICMSTot, which takes all items, and in ISSQNtot, which
    // is left out when there are none.
    std::vector<Node*> services;
    std::ranges::copy_if(items, std::back_inserter(services), [](Node* item) { return item->find(u"imposto/ISSQN"); });
    std::vector<Node> groups = {totalGroup(u"ICMSTot"_s, items,
                                           {{u"vICMS", u"imposto/ICMS/*/vICMS"},
                                            {u"vProd", u"prod/vProd"},
                                            {u"vDesc", u"prod/vDesc"},
                                            pis,
                                            cofins,
                                            pisSt,
                                            cofinsSt,
                                            {u"vOutro", u"prod/vOutro"}}),
                                money(u"vCFe", vCFe)};
    if (!services.empty())
        groups.push_back(totalGroup(
            u"ISSQNtot"_s, services,
            {{u"vBC", u"imposto/ISSQN/vBC"}, {u"vISS", u"imposto/ISSQN/vISSQN"}, pis, cofins, pisSt, cofinsSt}));
    return groups;
}

} // namespace

void completeAmounts(Node& infCFe)
{
    // These pointers stay good because nothing is added to infCFe's own children from here on,
    // only deeper down.
    std::vector<Node*> items;
    for (Node& child : infCFe.children)
        if (child.name == u"det")
            items.push_back(&child);
    const Cents vCFe = completeItems(items, infCFe[u"total/DescAcrEntr"]);
    // With no name to follow, the groups go to the front of the element, ahead of DescAcrEntr.
    infCFe.find(u"total")->insertAfter({}, totals(items, vCFe));

    Cents paid = 0;
    for (const Node& payment : infCFe[u"pgto"].children)
        paid += cents(payment[u"vMP"]);
    // Keeps the change from being negative; an exact payment passes and gives "0.00".
    if (paid < vCFe)
        throw Rejection{1408, u"Valor total do CF-e-SAT maior que o somatório dos valores de Meio de Pagamento"_s};
    infCFe.find(u"pgto")->children.push_back(money(u"vTroco", paid - vCFe));
}

} // namespace sat_device
