/*
 * Reads the columns of a sale into the typed values that a fiscal document takes, and picks out
 * the customer, card and cheque data that count. Tax codes pass through one shared lookup; for PIS
 * and COFINS its conversion errors become a `Refusal` with a text for the operator. Nothing is
 * kept between calls. The cleaning functions change the sale they are given, while the others only
 * read it.
 */
#include "issuing/document_rules.h"

#include "nfe/xml/xml_text.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <QFileInfo>

namespace issuing {

using platform::isBlank;

namespace {

/// The member that is written as the number in `code`, unless it comes after `last`.
template <class Enum>
Enum memberOf(const QString& code, int width, Enum last)
{
    // The number is padded to the width of the table's codes before the lookup: "7" with width 2
    // is sought as "07". Text that is not a number throws in `toInteger`.
    bool isKnown = false;
    const Enum member = nfe::fromCode<Enum>(platform::IntToStrZero(platform::toInteger(code), width), &isKnown);
    // The comparison relies on the enum being declared in the order of its codes. Whatever lies
    // after `last` gives the same first member as an unknown code.
    return isKnown && member <= last ? member : Enum();
}

template <class Enum>
Enum contributionCst(const QString& code, Enum last, const QString& complaint)
{
    // A blank never reaches the lookup, where it would throw, and so keeps the first member.
    Enum member{};
    if (!isBlank(code))
        refusingAs(complaint, [&] { member = memberOf(code, 2, last); });
    return member;
}

} // namespace

void refusingAs(const QString& prefix, const std::function<void()>& fill)
{
    try {
        fill();
    } catch (const platform::ConversionError& error) {
        // Only conversion errors are turned; any other exception leaves `fill` as it is.
        throw Refusal(prefix + error.message());
    }
}

void cleanTexts(data::Record& row)
{
    for (int position = 0; position < row.values().size(); ++position) {
        // Values of other types are skipped, so only text columns are rewritten.
        if (const QString* text = std::get_if<QString>(&row.values()[position]))
            row.setValue(position, nfe::schemaText(*text));
    }
}

void cleanSaleTexts(data::RegistroVenda& sale)
{
    cleanTexts(sale.header);
    std::ranges::for_each(sale.items, cleanTexts);
    std::ranges::for_each(sale.grid, cleanTexts);
    std::ranges::for_each(sale.cards, cleanTexts);
    std::ranges::for_each(sale.tef, cleanTexts);
}

nfe::TOrig origemOf(const QString& code)
{
    return memberOf(code, 1, nfe::oe8);
}

nfe::TCSTIcms cstIcmsOf(const QString& code)
{
    return memberOf(code, 2, nfe::cst90);
}

nfe::TCSOSN csosnOf(const QString& code)
{
    return memberOf(code, 3, nfe::csosn900);
}

nfe::TCSTPis cstPisOf(const data::ItemVenda& item)
{
    return contributionCst(item[ITV_Q07_CST_PIS], nfe::pis99,
                           uR"(PIS inválido as tag "ITV_Q08_VBC_PIS", "ITV_Q07_CST_PIS" devem ser informadas)"_s);
}

nfe::TCSTCofins cstCofinsOf(const data::ItemVenda& item)
{
    return contributionCst(item[ITV_S07_CST_COFINS], nfe::cof99,
                           u"COFINS inválido, tag ITV_S07_CST_COFINS, ITV_S09_PCOFINS deve ser informadas. "_s);
}

nfe::TRegTribISSQN regimeIssqnOf(int regime)
{
    // Checked first, so that the conversion below gets a single digit from 1 to 5.
    if (regime < 1 || regime > 5)
        throw Refusal(u"Regime Tributário do ISSQN incorreto. Deve ser informado 1,2,3,4,5"_s);
    return nfe::StrToRegTribISSQN(QString::number(regime));
}

QString municipalServiceCode(const data::ItemVenda& item, const std::function<void(const QString&)>& warn)
{
    const QString code = item[ITV_U08_CSERVTRIBMUN_ISSQN].trimmed();
    // Zeros are added on the left: "1401" becomes sixteen zeros and 1401. A blank column draws no
    // warning.
    if (platform::isDigits(code))
        return platform::PreencheZerosEsquerda(code, 20);
    if (!code.isEmpty())
        warn(u"Erro ao formatar a tag Imposto.ISSQN.cServTribMun"_s);
    return {};
}

bool hasCustomerDocument(const data::Venda& header)
{
    const QString document = header[VEN_CNPJ_CIC].trimmed();
    // A column filled with zeros counts as no customer.
    return !document.isEmpty() && document != u"000000000000000000";
}

bool EhCartaoCredito(const QString& kind)
{
    return kind.trimmed() == u"CR";
}

std::vector<data::TransacaoTEF> liveTransactions(const data::RegistroVenda& sale)
{
    // Works on a copy, so the sale itself keeps its undone transactions.
    std::vector<data::TransacaoTEF> live = sale.tef;
    std::erase_if(live, data::isUndone);
    return live;
}

bool hasDialUpTef()
{
    // One of the three folders is enough; a plain file of that name does not count.
    const auto exists = [](const QString& folder) { return QFileInfo(platform::mapPath(folder)).isDir(); };
    return exists(uR"(C:\TEF_DISC)"_s) || exists(uR"(C:\TEF_DIAL)"_s) || exists(uR"(C:\HIPERTEF)"_s);
}

std::vector<Currency> chequeValues(const data::Venda& header, bool dialUpTef)
{
    const Currency cash = header[VEN_VLR_CH_VISTA], postDated = header[VEN_VLR_CH_PRE];
    // Cheques of 30 and 20 give one value of 50 with the manager, and 30 and 20 without it. Zeros
    // are dropped afterwards, so 30 and 0 give just 30, and no cheques give an empty list.
    std::vector<Currency> values = dialUpTef ? std::vector{cash + postDated} : std::vector{cash, postDated};
    std::erase(values, Currency());
    return values;
}

} // namespace issuing
