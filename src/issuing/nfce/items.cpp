/*
 * Turns the live items of a sale into the entries of the NFC-e document, and those entries into
 * its totals. `fillItems` comes first and gives an entry its product, fuel, medicine and tax
 * groups as far as the item's columns call for them. `fillTotals` then adds up the finished
 * entries, not the sale's items, so what a helper leaves out of an entry is missing from the
 * totals too. Data that cannot be put into the document stops the work with a `Refusal`. The last
 * step holds the sum against the total of the sale's header.
 */
#include "data/sale/rules.h"
#include "issuing/document_rules.h"
#include "issuing/nfce/document.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/prompts.h"
#include "station/session.h"
#include "station/settings.h"

namespace issuing {

using data::ItemVenda;
using platform::Arredonda;
using platform::isBlank;

namespace {

void fillProduct(nfe::TProd& product, const ItemVenda& item)
{
    // The commercial and the taxable unit, quantity and price are always set as pairs from the
    // same columns.
    product.cProd = item[ITV_CODIGO];
    product.cEAN = product.cEANTrib = u"SEM GTIN"_s;
    product.xProd = item[ITV_DESCRICAO];
    product.NCM = item[ITV_I05_NCM];
    product.CEST = item[ITV_I05W_CEST].trimmed();
    product.cBenef = item[ITV_CODIGO_BENEFICIO_FISCAL].trimmed();
    product.CFOP = item[ITV_CODIGO_CFOP];
    product.uCom = product.uTrib = item[ITV_UNIDADE];
    product.qCom = product.qTrib = item[ITV_QTD];
    product.vUnCom = product.vUnTrib = item[ITV_VLR_UNITARIO].toDouble();
    product.vProd = Arredonda(item[ITV_VLR_TOTAL]);
    // The item's own discount and its apportioned share of the sale's discount make one figure.
    // They are added before rounding, since rounding each part could shift the sum. The surcharge
    // below works alike.
    product.vDesc = Arredonda(item[ITV_VLR_DESCONTO] + item[ITV_VLR_DESCONTO_RATEIO]);
    product.vOutro = Arredonda(item[ITV_VLR_ACRESCIMO] + item[ITV_VLR_ACRESCIMO_RATEIO]);
}

void fillFuel(nfe::TComb& fuel, const ItemVenda& item, const QString& state)
{
    refusingAs(u"Código ANP inválido para o Item: %1 "_s.arg(item[ITV_CODIGO]),
               [&] { fuel.cProdANP = static_cast<int>(platform::toInteger(item[ITV_CPRODANP])); });
    fuel.descANP = item[ITV_DESCANP];
    fuel.vPart = item[ITV_VPART];
    fuel.pGLP = item[ITV_PGLP];
    fuel.pGNn = item[ITV_PGNN];
    fuel.pGNi = item[ITV_PGNI];
    fuel.CODIF = item[ITV_CODIF];
    fuel.qTemp = item[ITV_QTEMP];
    // The place of consumption is the state handed in by `fillItems`, which is the establishment's
    // and not the customer's.
    fuel.UFCons = fuel.ICMSCons.UFcons = state;
}

// An item without a grid row arrives here with an empty `grid`. It still gets its medicine entry,
// but no tracing entry, because that one depends on a lot number.
void fillMedicine(nfe::TProd& product, const ItemVenda& item, const data::GradeItemVenda& grid)
{
    const nfe::TLote lot{grid[GIV_NUMERACAO].left(20), grid[GIV_QTD], grid[GIV_DFAB], grid[GIV_DVAL]};
    // The exemption is recognised in any case and with blanks around it, then written in one form:
    // " isento " becomes "ISENTO". Only an exempt item carries the reason for its exemption.
    const bool isExempt = platform::equalsIgnoringCase(item[ITV_CPRODANVISA].trimmed(), u"ISENTO");
    product.med.push_back({lot, isExempt ? u"ISENTO"_s : item[ITV_CPRODANVISA],
                           isExempt ? item[ITV_MOTIVO_ISENCAO_ANVISA] : QString(), item[ITV_VPMC]});
    if (!isBlank(lot.nLote))
        product.rastro.push_back({lot, grid[GIV_CAGREG]});
}

// Sets either the CSOSN or the CST, by the establishment's regime. The regime is checked before
// services are let through, so even a sale of services alone is refused when it is out of range.
void fillSituation(nfe::TICMS& icms, const ItemVenda& item, int regime)
{
    if (regime < 1 || regime > 3)
        throw Refusal(u"Regime Tributário inválido. Deve ser informado 1-Simples Nacional, 2-Simples Excesso de "
                      "Receita ou 3-Regime Normal no Cadastro de Estabelecimento"_s);
    // A service is taxed by ISSQN and needs no ICMS situation, so a blank CSOSN must not refuse
    // it.
    if (data::isService(item))
        return;
    // Regime 2 goes by the CST, like regime 3. A blank CSOSN is refused here, while a blank CST
    // leaves the field as the entry was created.
    if (regime == data::simplesNacional) {
        if (isBlank(item[ITV_N10_CSOSN]))
            throw Refusal(u"O CSOSN deve ser informado para o Item: "_s + item[ITV_CODIGO]);
        refusingAs(uR"(CSOSN inválido, tag "Imposto.ICMS.CSOSN" )"_s,
                   [&] { icms.CSOSN = csosnOf(item[ITV_N10_CSOSN]); });
    } else if (!isBlank(item[ITV_N07_CST])) {
        refusingAs(uR"(CST inválido, tag "Imposto.ICMS.CST" )"_s, [&] { icms.CST = cstIcmsOf(item[ITV_N07_CST]); });
    }
}

void fillRelief(nfe::TICMS& icms, const ItemVenda& item)
{
    const std::optional<qint64> reason = platform::parseInteger(item[ITV_DESONERACAO_ICMS_MOTIVO]);
    if (!reason)
        throw Refusal(u"Para CST: 20,40 ou 41 o Motivo da Desoneração do ICMS deve ser informado."_s);
    icms.vICMSDeson = Arredonda(item[ITV_VLR_ICMS_DESONERADO]);
    // Only the reasons 1 to 11 and 16 are passed on. With another number, such as 12, the relieved
    // value is still written and the reason stays unset.
    if ((*reason >= 1 && *reason <= 11) || *reason == 16)
        icms.motDesICMS = nfe::StrToMotDesICMS(QString::number(*reason));
}

void fillIcms(nfe::TICMS& icms, const ItemVenda& item, const NFCeSources& sources)
{
    const int regime = sources.emitente.RegimeTributario;
    refusingAs(u"Origem da Mercadoria inválida. [Imposto.ICMS.orig]"_s,
               [&] { icms.orig = origemOf(item[ITV_N06_ORIG]); });
    // This has to come before the tests below, which read the CST and the CSOSN that it sets.
    fillSituation(icms, item, regime);
    icms.modBC = nfe::dbiMargemValorAgregado;
    icms.modBCST = nfe::dbisMargemValorAgregado;

    // Both codes mean that the ICMS was already collected through tax substitution, so the
    // effective rate and base are informed instead.
    if (icms.CST == nfe::cst60 || icms.CSOSN == nfe::csosn500) {
        icms.pRedBCEfet = item[ITV_ICMS_PREDBCEFET];
        icms.vBCEfet = item[ITV_ICMS_VBCEFET];
        icms.pICMSEfet = item[ITV_ICMS_PICMSEFET];
        icms.vICMSEfet = item[ITV_ICMS_VICMSEFET];
    }
    // Under Simples Nacional the item's base, rate and value are left out, and so add nothing to
    // the document's ICMS totals.
    if (regime != data::simplesNacional) {
        icms.pICMS = item[ITV_N08_PICMS];
        icms.vBC = Arredonda(item[ITV_VLR_BASE_ICMS]);
        icms.pRedBC = item[ITV_ICMS_PERC_REDUCAOBASE];
        icms.vICMS = Arredonda(item[ITV_VLR_ICMS]);
    }
    const bool isRelieved = icms.CST == nfe::cst20 || icms.CST == nfe::cst40 || icms.CST == nfe::cst41;
    // A relief that came off the customer's total has to show, or the items would not add up to it.
    const bool isDeducted =
        sources.sale.header[VEN_DEDUZ_ICMSDESON_TOTALNF] == u"S" && !item[ITV_VLR_ICMS_DESONERADO].isZero();
    // `fillTotals` deducts the relief from what is written here. If a deducted relief were left
    // out because the setting is off, the document's total would exceed the sale's by that amount.
    if (isRelieved && (sources.config.Estabelecimento.ValidaDesoneracao || isDeducted))
        fillRelief(icms, item);
}

// Each contribution is stated by percentage over a base or by quantity, never both. An item with
// neither still gets its CST and its value. The values come from the item's columns and are not
// recalculated here.
void fillContributions(nfe::TPIS& pis, nfe::TCOFINS& cofins, const ItemVenda& item)
{
    pis.CST = cstPisOf(item);
    if (!item[ITV_Q08_VBC_PIS].isZero()) {
        pis.vBC = item[ITV_Q08_VBC_PIS];
        pis.pPIS = item[ITV_Q09_PPIS];
    } else if (!item[ITV_Q11_QBCPROD].isZero()) {
        pis.qBCProd = item[ITV_Q11_QBCPROD];
        pis.vAliqProd = item[ITV_Q12_VALIQPROD];
    }
    pis.vPIS = Arredonda(item[ITV_Q10_VPIS]);

    cofins.CST = cstCofinsOf(item);
    if (!item[ITV_S11_QBCPROD_COFINS].isZero()) {
        cofins.qBCProd = item[ITV_S11_QBCPROD_COFINS];
        cofins.vAliqProd = item[ITV_S12_VALIQPROD_COFINS];
    } else if (!item[ITV_S09_PCOFINS].isZero()) {
        cofins.vBC = item[ITV_S08_VBC_COFINS];
        cofins.pCOFINS = item[ITV_S09_PCOFINS];
    }
    cofins.vCOFINS = Arredonda(item[ITV_S10_VCOFINS]);
}

// Called only for an item with an ISSQN rate other than zero. `addToTotals` sorts by that same
// rate, so the two conditions must change together.
void fillIssqn(nfe::TISSQN& issqn, const ItemVenda& item, station::Prompts& prompts)
{
    issqn.vAliq = item[ITV_U04_VALIQ_ISSQN];
    issqn.vBC = Arredonda(item[ITV_VLR_TOTAL]);
    issqn.vISSQN = Arredonda(item[ITV_VLR_ISS]);
    refusingAs(u"Erro ao validar os dados do ISSQN "_s,
               [&] { issqn.cMunFG = static_cast<int>(platform::toInteger(item[ITV_U06_CMUNFG_ISSQN])); });
    issqn.cServico = municipalServiceCode(item, [&](const QString& text) { prompts.ExibeMensagemSimples(text); });

    const std::optional<qint64> listed = platform::parseInteger(item[ITV_U07_CLISTSERV_ISSQN]);
    if (!listed)
        throw Refusal(u"Código do Serviço inválido: "_s + item[ITV_U07_CLISTSERV_ISSQN]);
    // The number is padded to four digits before the point goes in, which restores a lost leading
    // zero: 702 becomes "0702" and then "07.02".
    const QString digits = platform::IntToStrZero(*listed, 4);
    issqn.cListServ = digits.left(2) + u'.' + digits.right(2);
}

// Adds one entry to the running totals. Discount, surcharge and approximate taxes go to the ICMS
// group for goods and services alike; the value, the base and the contributions go to the group
// that the item belongs to.
void addToTotals(nfe::TTotal& total, const nfe::TDetCollectionItem& item)
{
    const nfe::TImposto& taxes = item.imposto;
    nfe::TICMSTot& goods = total.ICMSTot;
    goods.vDesc += item.prod.vDesc;
    goods.vOutro += item.prod.vOutro;
    goods.vTotTrib += taxes.vTotTrib;
    if (taxes.ISSQN.vAliq.isZero()) {
        goods.vProd += item.prod.vProd;
        goods.vBC += taxes.ICMS.vBC;
        goods.vICMS += taxes.ICMS.vICMS;
        goods.vICMSDeson += taxes.ICMS.vICMSDeson;
        goods.vPIS += taxes.PIS.vPIS;
        goods.vCOFINS += taxes.COFINS.vCOFINS;
    } else {
        nfe::TISSQNtot& services = total.ISSQNtot;
        services.vServ += item.prod.vProd;
        services.vBC += taxes.ISSQN.vBC;
        services.vISS += taxes.ISSQN.vISSQN;
        services.vPIS += taxes.PIS.vPIS;
        services.vCOFINS += taxes.COFINS.vCOFINS;
    }
}

} // namespace

void fillItems(nfe::TNFe& document, const NFCeSources& sources)
{
    for (const ItemVenda& item : sources.sale.liveItems()) {
        nfe::TDetCollectionItem& entry = document.det.New();
        // The size is read after `New`, so the numbering starts at 1 and has no gaps, even where
        // the sale has items that are not live.
        entry.prod.nItem = static_cast<int>(document.det.size());
        entry.infAdProd = item[ITV_V01_INFADDPROD];
        fillProduct(entry.prod, item);
        if (!isBlank(item[ITV_CPRODANP]))
            fillFuel(entry.prod.comb, item, sources.emitente.UF);
        if (!isBlank(item[ITV_CPRODANVISA]))
            fillMedicine(entry.prod, item, sources.sale.gridOf(item).value_or(data::GradeItemVenda()));

        entry.imposto.vTotTrib = Arredonda(item[ITV_M02_VITEM12741]);
        fillIcms(entry.imposto.ICMS, item, sources);
        fillContributions(entry.imposto.PIS, entry.imposto.COFINS, item);
        if (!item[ITV_U04_VALIQ_ISSQN].isZero())
            fillIssqn(entry.imposto.ISSQN, item, sources.prompts);
    }
}

// Adds to what `document.total` already holds, so it must run once for each document, after
// `fillItems`.
void fillTotals(nfe::TNFe& document, const NFCeSources& sources)
{
    for (const nfe::TDetCollectionItem& item : document.det)
        addToTotals(document.total, item);
    nfe::TICMSTot& goods = document.total.ICMSTot;
    nfe::TISSQNtot& services = document.total.ISSQNtot;
    // The service regime and the date of the service are filled only when the document has
    // services.
    if (!services.vServ.isZero()) {
        services.cRegTrib = regimeIssqnOf(sources.emitente.RegimeISSQN);
        services.dCompet = sources.now.dateOnly();
    }

    const data::Venda& header = sources.sale.header;
    // Goods of 100.00, services of 50.00, a surcharge of 5.00 and a discount of 10.00 give 145.00.
    // If the header deducts a relief of 18.00, 127.00 remains. The comparison below is exact: a
    // difference of one cent refuses the sale.
    goods.vNF = goods.vProd + services.vServ + goods.vOutro - goods.vDesc;
    if (header[VEN_DEDUZ_ICMSDESON_TOTALNF] == u"S")
        goods.vNF -= goods.vICMSDeson;
    // Off line nobody would refuse such a document until the customer is long gone.
    if (goods.vNF != Arredonda(header[VEN_VLR_TOTAL]))
        throw Refusal(u"O Total da Venda (R$ %1) difere da soma dos Itens (R$ %2). [Total.ICMSTot.vNF]"_s.arg(
            platform::formatDecimal(header[VEN_VLR_TOTAL]), platform::formatDecimal(goods.vNF)));
}

} // namespace issuing
