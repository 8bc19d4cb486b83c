// `fillCFe`: the data that the device is sent.
#include "issuing/document_rules.h"
#include "issuing/sat/document.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sat/cfe/cfe.h"

namespace issuing {
namespace {

using data::ItemVenda;
using data::Venda;
using platform::isBlank;
using platform::orIfBlank;

/// Zero for a blank text.
int integerOf(const QString& text)
{
    return isBlank(text) ? 0 : int(platform::toInteger(text));
}

// Without a customer document neither `dest` nor `entrega` is filled, so a delivery address alone
// does not reach the document.
void fillParties(sat::TCFe& cfe, const Venda& header)
{
    // A sale opened before the identity was loaded keeps that of the settings.
    cfe.ide.CNPJ = orIfBlank(header[VEN_B11_CNPJ], cfe.ide.CNPJ);
    cfe.ide.signAC = orIfBlank(header[VEN_B12_SIGNAC], cfe.ide.signAC);
    cfe.ide.numeroCaixa = integerOf(header[VEN_B14_NUMEROCAIXA]);
    if (!hasCustomerDocument(header))
        return;
    // The 60 characters include the code and the hyphen: with the code "123", 56 are left for the
    // name.
    cfe.dest = {header[VEN_CNPJ_CIC], QString(header[VEN_CODIGO_CLIENTE] + u'-' + header[VEN_NOME_CLIENTE]).left(60)};
    cfe.entrega = {header[VEN_ENTREGA_ENDERECO], header[VEN_ENTREGA_NUMERO], header[VEN_ENTREGA_REFERENCIA],
                   header[VEN_ENTREGA_BAIRRO],   header[VEN_ENTREGA_CIDADE], header[VEN_ENTREGA_UF]};
}

void fillTotal(sat::TTotal& total, const Venda& header)
{
    // The layout takes a discount or a surcharge, never both.
    const Currency discount = header[VEN_W20_VDESCSUBTOT] - header[VEN_W21_VACRESSUBTOT];
    // The sign of the net value picks the side. A discount of 5.00 with a surcharge of 2.00 gives
    // 3.00 and 0; with the two amounts swapped, the net is -3.00 and the result is 0 and 3.00.
    total.DescAcrEntr = {std::max(discount, Currency()), std::max(-discount, Currency())};
    total.vCFeLei12741 = header[VEN_W22_VCFELEI12741];
}

void fillProduct(sat::TProd& prod, const ItemVenda& item)
{
    prod.cProd = item[ITV_CODIGO];
    prod.xProd = item[ITV_DESCRICAO];
    prod.NCM = item[ITV_I05_NCM];
    prod.CEST = item[ITV_I05W_CEST].trimmed();
    prod.CFOP = item[ITV_CODIGO_CFOP];
    prod.uCom = item[ITV_UNIDADE];
    prod.qCom = item[ITV_QTD];
    // Only "T" truncates; any other value, blank included, rounds.
    prod.indRegra = item[ITV_ARREDONDA_TRUNCA] == u"T" ? nfe::irgTruncamento : nfe::irgArredondamento;

    // The device multiplies by a price in whole cents. What that adds to the item's total, or takes from it, is made
    // good here, so that the coupon is worth what the customer pays.
    const Currency price = platform::Arredonda(item[ITV_VLR_UNITARIO]);
    // Ten units at 1.234 have a total of 12.34, but at 1.23 the device reaches 12.30: the excess
    // is -0.04, and 0.04 goes to `vOutro`. At 1.236 the total is 12.36 and the device reaches
    // 12.40, so 0.04 goes to `vDesc`. At most one of the two receives a correction, on top of the
    // item's own discount or surcharge.
    const Currency excess = prod.qCom.times(price, 2) - item[ITV_VLR_TOTAL];
    prod.vUnCom = price.toDouble();
    prod.vDesc = item[ITV_VLR_DESCONTO] + std::max(excess, Currency());
    prod.vOutro = item[ITV_VLR_ACRESCIMO] + std::max(-excess, Currency());
}

// The regime decides which code is used. The normal regime takes the CST and lets it be blank; the
// others need a CSOSN and refuse the item without one. A service outside the normal regime gets
// nothing but its origin.
void fillIcms(sat::TICMS& icms, const ItemVenda& item, nfe::TRegTrib regime)
{
    refusingAs(u"Origem da Mercadoria inválida. "_s, [&] { icms.Orig = origemOf(item[ITV_N06_ORIG]); });
    if (regime == nfe::RTRegimeNormal) {
        icms.pICMS = item[ITV_N08_PICMS];
        if (!isBlank(item[ITV_N07_CST]))
            refusingAs(u"CST inválido, tag \"N07_CST\" "_s, [&] { icms.CST = cstIcmsOf(item[ITV_N07_CST]); });
    } else if (!data::isService(item)) {
        icms.pICMS = item[ITV_N08_PICMS];
        if (isBlank(item[ITV_N10_CSOSN]))
            throw Refusal(u"O CSOSN deve ser informado para o Item: "_s + item[ITV_CODIGO]);
        refusingAs(u"CSOSN inválido, tag \"N10_CSOSN\" "_s, [&] { icms.CSOSN = csosnOf(item[ITV_N10_CSOSN]); });
    }
}

// PIS gets its base and rate even when they are zero, while COFINS gets them only with a rate.
// Both get a CST in either case. The `PISST` and `COFINSST` groups are left untouched unless their
// own rate is other than zero.
void fillContributions(sat::TImposto& taxes, const ItemVenda& item)
{
    taxes.PIS.vBC = item[ITV_Q08_VBC_PIS];
    taxes.PIS.pPIS = item[ITV_Q09_PPIS];
    taxes.PIS.CST = cstPisOf(item);
    if (!item[ITV_R03_PPIS_PISST].isZero())
        taxes.PISST = {.vBC = item[ITV_R02_VBC_PISST], .pPIS = item[ITV_R03_PPIS_PISST]};

    if (!item[ITV_S09_PCOFINS].isZero()) {
        taxes.COFINS.vBC = item[ITV_S08_VBC_COFINS];
        taxes.COFINS.pCOFINS = item[ITV_S09_PCOFINS];
    }
    taxes.COFINS.CST = cstCofinsOf(item);
    if (!item[ITV_T03_PCOFINS_COFINSST].isZero())
        taxes.COFINSST = {.vBC = item[ITV_T02_VBC_COFINS_COFINSST], .pCOFINS = item[ITV_T03_PCOFINS_COFINSST]};
}

void fillIssqn(sat::TISSQN& issqn, const ItemVenda& item, const CFeOptions& options)
{
    // "1" and "S" both mean yes; anything else, blank included, means no.
    const QString incentive = item[ITV_U10_INDINCFISC_ISSQN].trimmed();
    issqn.vAliq = item[ITV_U04_VALIQ_ISSQN];
    issqn.vDeducISSQN = item[ITV_U02_VDEDUCISSQN];
    issqn.cMunFG = integerOf(item[ITV_U06_CMUNFG_ISSQN]);
    issqn.cServTribMun = municipalServiceCode(item, options.warn);
    issqn.indIncFisc = incentive == u"1" || incentive == u"S" ? nfe::iiSim : nfe::iiNao;
    issqn.cNatOp = integerOf(item[ITV_U09_CNATOP_ISSQN]);
}

void addItem(sat::TCFe& cfe, const ItemVenda& item, const CFeOptions& options)
{
    sat::TDetCollectionItem& det = cfe.det.New();
    // The list already holds the new item, so its size is the item's number: the first gets 1.
    // `renumberItems` counts the live items of the sale in the same way, which keeps the two in
    // step.
    det.nItem = int(cfe.det.size());
    fillProduct(det.prod, item);
    fillIcms(det.imposto.ICMS, item, cfe.emit.cRegTrib);
    fillContributions(det.imposto, item);
    // The ISSQN rate is what marks an item as having this group; with a rate of zero the other
    // ISSQN fields of the item are not read.
    if (!item[ITV_U04_VALIQ_ISSQN].isZero())
        refusingAs(u"Erro ao validar os dados do ISSQN "_s, [&] { fillIssqn(det.imposto.ISSQN, item, options); });
    det.infAdProd = item[ITV_V01_INFADDPROD];
    det.imposto.vItem12741 = item[ITV_M02_VITEM12741];
}

using Payment = sat::TMPCollectionItem;

// Whatever `EhCartaoCredito` does not take for credit is sent as debit. A blank administrator
// becomes 0 here; the refusal of a blank code belongs to `ownCard`.
Payment cardPayment(const QString& kind, Currency value, const QString& administrator)
{
    Payment payment{EhCartaoCredito(kind) ? nfe::mpCartaodeCredito : nfe::mpCartaodeDebito, value};
    refusingAs(u"Código do Cartão SAT inválido, verifique no Varesso a Tabela de Operadora de Cartão. "_s,
               [&] { payment.cAdmC = integerOf(administrator); });
    return payment;
}

// The two sources are alternatives and are never added together. The sale's own card rows are used
// when `tefDll` is off, and also when it is on but there is no live transaction.
std::vector<Payment> listedCards(const data::RegistroVenda& sale, bool tefDll)
{
    std::vector<Payment> cards;
    if (tefDll) {
        for (const data::TransacaoTEF& row : liveTransactions(sale))
            cards.push_back(cardPayment(row[TEF_DEBITO_CREDITO], row[TEF_003_VLR_TOTAL], row[TEF_CODIGO_CARTAO_SAT]));
    }
    if (cards.empty()) {
        for (const data::MultiploCartao& row : sale.cards)
            cards.push_back(cardPayment(row[MCA_DEBITO_CREDITO], row[MCA_VALOR], row[MCA_OPERACAO_CARTAO]));
    }
    return cards;
}

Payment ownCard(const Venda& header, Currency value)
{
    if (isBlank(header[VEN_WA05_CADMC])) {
        throw Refusal(u"Para Venda com Cartão, o Código do Cartão SAT deve ser informado no Varesso. Tabela de "
                      "Operadora de Cartão."_s);
    }
    return cardPayment(header[VEN_OPERACAO_CARTAO], value, header[VEN_WA05_CADMC]);
}

std::vector<Payment> paymentsOf(const data::RegistroVenda& sale, const CFeOptions& options)
{
    const Venda& header = sale.header;
    const bool hasCards = !header[VEN_VLR_CARTAO].isZero() || !header[VEN_VLR_CARTAO_POS].isZero();
    // The card rows count only when the header has a card value; with both card totals at zero
    // they are ignored.
    std::vector<Payment> payments = hasCards ? listedCards(sale, options.tefDll) : std::vector<Payment>();
    // Taken before other means are added, so it speaks of cards alone. When it is true the
    // header's totals are skipped below: a total of 100.00 listed as 60.00 and 40.00 gives two
    // payments, not a third one of 100.00.
    const bool areCardsListed = !payments.empty();
    const auto add = [&](nfe::TCodigoMP means, Currency value) {
        if (!value.isZero())
            payments.push_back({means, value});
    };

    add(nfe::mpOutros, header[VEN_VLR_TICKET]);
    add(nfe::mpCreditoLoja, header[VEN_VLR_CONTA_CORRENTE]);
    add(nfe::mpOutros, header[VEN_VLR_PROMISSORIA]);
    add(nfe::mpOutros, header[VEN_VLR_BOLETO]);
    // Each cheque becomes a payment of its own, and `add` drops those worth zero.
    for (const Currency cheque : chequeValues(header, options.dialUpTef))
        add(nfe::mpCheque, cheque);
    // Without a list, each total other than zero becomes one payment, and both take the kind and
    // the code of the header's single card. `VEN_VLR_CARTAO` of 30.00 and `VEN_VLR_CARTAO_POS` of
    // 20.00 give two payments.
    for (const Currency card : {header[VEN_VLR_CARTAO], header[VEN_VLR_CARTAO_POS]}) {
        if (!areCardsListed && !card.isZero())
            payments.push_back(ownCard(header, card));
    }
    add(nfe::mpValeCombustivel, header[VEN_VLR_VALE_FRETE]);
    add(nfe::mpDinheiro, header[VEN_VLR_DINHEIRO]);

    // A courtesy may be worth nothing, and the device still wants a means of payment.
    if (payments.empty())
        payments.push_back({nfe::mpDinheiro, Currency()});
    return payments;
}

} // namespace

// The sale comes by value because `cleanSaleTexts` changes it: the caller's record keeps its texts
// as they were. The cleaning runs first, since everything after it copies texts into the document.
// The document must already have its emitter, as `cRegTrib` decides how each item's ICMS is
// filled.
void fillCFe(sat::TCFe& cfe, data::RegistroVenda sale, const CFeOptions& options)
{
    cleanSaleTexts(sale);
    fillParties(cfe, sale.header);
    fillTotal(cfe.total, sale.header);
    for (const ItemVenda& item : sale.liveItems())
        addItem(cfe, item, options);
    for (const Payment& payment : paymentsOf(sale, options))
        cfe.pgto.New() = payment;
    cfe.infAdic.infCpl = nfe::schemaText(options.mensagem);
}

} // namespace issuing
