/*
 * Checks a sale's XML by matching the text of listed elements against tables of patterns.
 * `checkSale` goes from the root and layout version to the rules for the whole sale, then to the
 * delivery address, the items and the payments. The first breach throws a Rejection with a code
 * and a reason, so the order of tables and steps decides which fault is reported.
 */
#include "sat_device/coupon.h"

#include <QRegularExpression>

#include <span>

namespace sat_device {
namespace {

using namespace Qt::StringLiterals;

/// An absent element counts as an empty text, so a pattern that accepts one makes the element optional.
struct Rule {
    QStringView path;
    // Has to match the whole text, because `check` anchors it.
    QStringView pattern;
    int code = 1999;
};

// Accepts "10.00" and an empty text, but neither "10" nor "10.0".
constexpr QStringView optionalMoney = uR"((\d{1,13}\.\d\d)?)";
constexpr QStringView filledByDevice = u"";

// Paths start at `infCFe`. The rules for `det/prod/cProd` and `pgto/MP/cMP` see one element only
// and so demand that there is an item and a payment; the loops in `checkSale` look at each of
// them.
constexpr Rule saleRules[] = {
    {u"ide/CNPJ", uR"(\d{14})", 1224},
    {u"ide/signAC", u".{1,344}", 1085},
    {u"ide/numeroCaixa", uR"(\d{3})", 1223},
    {u"ide/nCFe", filledByDevice},
    {u"emit/CNPJ", uR"(\d{14})", 1207},
    {u"emit/IE", uR"(\d{2,14})", 1229},
    {u"emit/indRatISSQN", u"[SN]", 1507},
    {u"dest/CNPJ", uR"((\d{14})?)", 1235},
    {u"dest/CPF", uR"((\d{11})?)", 1237},
    {u"dest/xNome", u".{0,60}"},
    {u"det/prod/cProd", u".+"},
    {u"total/DescAcrEntr/vDescSubtot", optionalMoney, 1073},
    {u"total/DescAcrEntr/vAcresSubtot", optionalMoney, 1074},
    {u"total/vCFeLei12741", optionalMoney, 1533},
    {u"total/vCFe", filledByDevice},
    {u"pgto/MP/cMP", u".+", 1527},
    {u"pgto/vTroco", filledByDevice},
};

constexpr Rule deliveryRules[] = {
    {u"xLgr", u".{2,60}"}, {u"nro", u".{1,60}"}, {u"xBairro", u".{1,60}"}, {u"xMun", u".{2,60}"}, {u"UF", u"[A-Z]{2}"},
};

// In `prod/qCom` the lookahead turns down 0.0000, while 0.5000 passes. `prod/NCM` may have two
// digits, eight or none.
constexpr Rule itemRules[] = {
    {u"prod/cProd", u".{1,60}", 1459},
    {u"prod/xProd", u".{1,120}", 1461},
    {u"prod/NCM", uR"((\d\d|\d{8})?)", 1470},
    {u"prod/CFOP", uR"(5\d{3})", 1462},
    {u"prod/uCom", u".{1,6}", 1463},
    {u"prod/qCom", uR"((?!0\.0000)\d{1,8}\.\d{4})", 1464},
    {u"prod/vUnCom", uR"(\d{1,6}\.\d{2,3})", 1465},
    {u"prod/vProd", filledByDevice},
    {u"prod/indRegra", u"[AT]", 1467},
    {u"prod/vDesc", optionalMoney, 1468},
    {u"prod/vOutro", optionalMoney, 1469},
    {u"imposto/vItem12741", optionalMoney, 1534},
    {u"imposto/PIS/*/CST", uR"(\d\d)", 1478},
    {u"imposto/COFINS/*/CST", uR"(\d\d)", 1490},
};

constexpr Rule icmsRules[] = {
    {u"Orig", u"[0-8]", 1471},
    {u"CST", u"(00|20|90|40|41|50|60)?", 1472},
    {u"CSOSN", u"(102|300|400|500|900)?", 1476},
    {u"pICMS", uR"((\d{1,3}\.\d\d)?)", 1473},
};

// `cMP` takes 01 to 05, 10 to 13, 15 to 19 and 99, so 14 is rejected.
constexpr Rule paymentRules[] = {
    {u"cMP", u"0[1-5]|1[0-35-9]|99", 1527},
    {u"vMP", uR"(\d{1,13}\.\d\d)", 1528},
    {u"cAdmC", uR"((\d{3})?)", 1535},
};

void check(const Node& group, std::span<const Rule> rules, const QString& where = {})
{
    for (const Rule& rule : rules) {
        // Anchoring wraps the pattern in a group, so it holds for every alternative of `cMP`;
        // without it "010" would pass by containing "01".
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(rule.pattern));
        if (!pattern.match(group[rule.path].text).hasMatch())
            throw Rejection{rule.code, u"Conteúdo inválido em "_s + where + rule.path.toString()};
    }
}

void checkItem(const Node& item, int position)
{
    const QString where = u"det[%1]/"_s.arg(position);
    // A missing or non-numeric `nItem` converts to 0, which never equals a position, as these
    // start at 1.
    if (item.attribute(u"nItem").toInt() != position || position > 500)
        throw Rejection{1019, u"Numeração dos itens não é sequencial crescente"_s};
    check(item, itemRules, where);
    // An item with neither ISSQN nor an ICMS group fails here on `Orig` with 1471, since the
    // absent group reads as empty texts.
    if (!item[u"imposto/ISSQN"])
        check(item[u"imposto/ICMS/*"], icmsRules, where + u"imposto/ICMS/"_s);
}

} // namespace

void checkSale(const Node& saleData, const Switches& switches)
{
    const Node& info = saleData[u"infCFe"];
    // Text that did not parse has no name, and a missing `infCFe` has no `total`, so one test
    // covers both.
    if (saleData.name != u"CFe" || !info[u"total"])
        throw Rejection{1999, u"Os dados da venda não são um CF-e em XML bem formado"_s};
    if (!QStringList{u"0.06"_s, u"0.07"_s, u"0.08"_s}.contains(info.attribute(u"versaoDadosEnt")))
        throw Rejection{1004, u"Versão do leiaute do arquivo de entrada do SAT não é válida"_s};
    check(info, saleRules);
    if (!switches.cnpj.isEmpty() && info[u"emit/CNPJ"].text != switches.cnpj)
        throw Rejection{1203, u"Emitente não autorizado para uso do SAT"_s};
    if (info[u"entrega"])
        check(info[u"entrega"], deliveryRules, u"entrega/"_s);
    if (info[u"total/DescAcrEntr"].children.size() > 1)
        throw Rejection{1999, u"Desconto e acréscimo sobre o subtotal não podem ser informados juntos"_s};

    // Only `det` elements advance the position, so other children between them do not disturb the
    // numbering.
    for (int position = 1; const Node& item : info.children)
        if (item.name == u"det")
            checkItem(item, position++);
    if (info[u"pgto"].children.size() > 10)
        throw Rejection{1999, u"Mais de 10 meios de pagamento"_s};
    // Every child of `pgto` is checked as a payment whatever its name, so one without a `cMP` is
    // rejected with 1527.
    for (const Node& payment : info[u"pgto"].children)
        check(payment, paymentRules, u"pgto/MP/"_s);
}

} // namespace sat_device
