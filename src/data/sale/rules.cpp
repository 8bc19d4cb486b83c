/*
 * Builds new sale headers and items, and works out the amounts derived from them. `computeItem`
 * fixes an item's total and then its taxes, using tax options that `copyEmitter` put in the
 * header. `computeHeader` sums the live items into the header, so it has to run after items
 * change. The release functions at the end repair totals and payments and then set the export
 * marks. Only `RunningTotals` keeps state between calls.
 */
#include "data/sale/rules.h"

#include "data/sale/apportionment.h"
#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "platform/one_of.h"
#include "platform/text.h"

namespace data {

using platform::Arredonda;

namespace {

using ItemAmount = Column<ItemVenda, Currency>;

// Compares numbers, so "07" matches 7. A text that yields no integer matches nothing, rather than
// passing for CST 0.
bool codeIsOneOf(const QString& code, std::initializer_list<qint64> numbers)
{
    const std::optional<qint64> number = platform::parseInteger(code);
    return number && platform::isOneOf(*number, numbers);
}

Currency reducedBy(Currency base, Currency percentage)
{
    return base.percent(100_brl - percentage, 2);
}

// The tax rules read these copies, so a later change to the establishment does not by itself reach
// a sale already begun. Blank options differ: ESR_DESPESA_SOMA_BASE_PISCOFINS counts as yes unless
// it is "N", the other two as no unless they are "S".
void copyEmitter(Venda& header, const Estabelecimento& establishment)
{
    const auto number = [&](auto column) { return platform::parseInteger(establishment[column]).value_or(0); };
    header.set(VEN_B02_CUF, number(ESR_CUF))
        .set(VEN_C02_CNPJ, platform::SomenteNumeros(establishment[ESR_CNPJ]))
        .set(VEN_C03_XNOME, establishment[ESR_DESCRICAO])
        .set(VEN_C12_IE, establishment[ESR_INSCRICAO_ESTADUAL])
        .set(VEN_C13_IM, establishment[ESR_INSCRICAO_MUNICIPAL])
        .set(VEN_C14_CREGTRIB, number(ESR_CREGTRIB))
        .set(VEN_C15_CREGTRIBISSQN, number(ESR_CREGTRIBISSQN))
        .set(VEN_C16_INDRATISSQN, establishment[ESR_INDRATISSQN])
        .set(VEN_ALIQUOTA_ICMS_UF, establishment[ESR_ALIQUOTA_ICMS_UF])
        .set(VEN_DEDUZ_ICMSDESON_TOTALNF, yesNo(establishment[ESR_DEDUZ_ICMSDESON_TOTALNF] == u"S"))
        .set(VEN_DESPESA_SOMA_BASE_PISCOFINS, yesNo(establishment[ESR_DESPESA_SOMA_BASE_PISCOFINS] != u"N"))
        .set(VEN_ICMS_DEDUZ_BASE_PISCOFINS, yesNo(establishment[ESR_ICMS_DEDUZ_BASE_PISCOFINS] == u"S"));
}

// Callers set VEN_VLR_ITENS first. Items of 100.00, a surcharge of 5.00, a VEN_VLR_ENTRADA of
// 20.00 and a discount of 10.00 give 75.00.
Currency totalOf(const Venda& header)
{
    return header[VEN_VLR_ITENS] + header[VEN_VLR_ACRESCIMO] - header[VEN_VLR_ENTRADA] - header[VEN_VLR_DESCONTO];
}

constexpr std::pair<Column<ItemVenda, QString>, Column<Produto, QString>> productTexts[] = {
    {ITV_CODIGO, ITR_CODIGO},
    {ITV_NR_PRODUTO, ITR_CODIGO},
    {ITV_DESCRICAO, ITR_DESCRICAO},
    {ITV_CODIGO_CFOP, ITR_CODIGO_CFOP},
    {ITV_CODIGO_ICMS, ITR_CODIGO_ICMS},
    {ITV_I05_NCM, ITR_I05_NCM},
    {ITV_I05W_CEST, ITR_I05W_CEST},
    {ITV_N06_ORIG, ITR_N06_ORIG},
    {ITV_N07_CST, ITR_N07_CST},
    {ITV_N10_CSOSN, ITR_N10_CSOSN},
    {ITV_Q07_CST_PIS, ITR_Q07_CST_PIS},
    {ITV_S07_CST_COFINS, ITR_S07_CST_COFINS},
    {ITV_U06_CMUNFG_ISSQN, ITR_U06_CMUNFG_ISSQN},
    {ITV_U07_CLISTSERV_ISSQN, ITR_U07_CLISTSERV_ISSQN},
    {ITV_U08_CSERVTRIBMUN_ISSQN, ITR_U08_CSERVTRIBMUN_ISSQN},
    {ITV_U09_CNATOP_ISSQN, ITR_U09_CNATOP_ISSQN},
    {ITV_U10_INDINCFISC_ISSQN, ITR_U10_INDINCFISC_ISSQN},
    {ITV_V01_INFADDPROD, ITR_V01_INFADPROD},
    {ITV_CODIF, ITR_CODIF},
    {ITV_DESCANP, ITR_DESCANP},
    {ITV_CPRODANP, ITR_CPRODANP},
    {ITV_CPRODANVISA, ITR_CPRODANVISA},
    {ITV_MOTIVO_ISENCAO_ANVISA, ITR_MOTIVO_ISENCAO_ANVISA},
    {ITV_DESONERACAO_ICMS_MOTIVO, ITR_DESONERACAO_ICMS_MOTIVO},
    {ITV_CODIGO_BENEFICIO_FISCAL, ITR_CODIGO_BENEFICIO_FISCAL},
};

constexpr std::pair<ItemAmount, Column<Produto, Currency>> productAmounts[] = {
    {ITV_VLR_UNITARIO, ITR_VLR_VENDA},
    {ITV_VLR_APRAZO_BICO, ITR_VLR_VENDA},
    {ITV_ALIQUOTA, ITR_ALIQUOTA_ICMS},
    {ITV_ALIQUOTA_TRIBUTOS, ITR_ALIQUOTA_TRIBUTOS},
    {ITV_ALIQUOTA_TRIBUTOS_ESTADUAL, ITR_ALIQUOTA_TRIBUTOS_ESTADUAL},
    {ITV_ALIQUOTA_TRIBUTOS_MUNICIPAL, ITR_ALIQUOTA_TRIBUTOS_MUNICIPAL},
    {ITV_N08_PICMS, ITR_N08_PICMS},
    {ITV_Q12_VALIQPROD, ITR_Q12_VALIQPROD_PIS},
    {ITV_R05_VALIQPROD_PISST, ITR_R05_VALIQPROD_PISST},
    {ITV_S12_VALIQPROD_COFINS, ITR_S12_VALIQPROD_COFINS},
    {ITV_T05_VALIQPROD_COFINSST, ITR_T05_VALIQPROD_COFINSST},
    {ITV_U04_VALIQ_ISSQN, ITR_U04_VALIQ_ISSQN},
    {ITV_ICMS_PREDBCEFET, ITR_ICMS_PREDBCEFET},
    {ITV_ICMS_PICMSEFET, ITR_ICMS_PICMSEFET},
    {ITV_QTEMP, ITR_QTEMP},
    {ITV_VPART, ITR_VPART},
    {ITV_PGNI, ITR_PGNI},
    {ITV_PGNN, ITR_PGNN},
    {ITV_PGLP, ITR_PGLP},
    {ITV_VPMC, ITR_VPMC},
};

// `newItem` scales these: 0.0165 becomes 1.65 on an NFC-e and stays 0.0165 on a CF-e.
// `reductionOf` evens out the difference for the two base reductions.
constexpr std::pair<ItemAmount, Column<Produto, Currency>> productFractions[] = {
    {ITV_Q09_PPIS, ITR_Q09_PPIS},
    {ITV_R03_PPIS_PISST, ITR_R03_PPIS_PISST},
    {ITV_S09_PCOFINS, ITR_S09_PCOFINS},
    {ITV_T03_PCOFINS_COFINSST, ITR_T03_PCOFINS_COFINSST},
    {ITV_PIS_PERC_REDUCAOBASE, ITR_PIS_PERC_REDUCAOBASE},
    {ITV_ICMS_PERC_REDUCAOBASE, ITR_ICMS_PERC_REDUCAOBASE},
};

/// PIS or COFINS, or the part of either that is paid by substitution, which has no CST of its own.
struct Contribution {
    std::optional<Column<ItemVenda, QString>> cst;
    ItemAmount base, rate, quantity, ratePerUnit, value;
};

// The entries follow the member order of `Contribution`. The amount columns share one type, so a
// swapped pair would still compile and fill the wrong column.
constexpr Contribution contributions[] = {
    {ITV_Q07_CST_PIS, ITV_Q08_VBC_PIS, ITV_Q09_PPIS, ITV_Q11_QBCPROD, ITV_Q12_VALIQPROD, ITV_Q10_VPIS},
    {ITV_S07_CST_COFINS, ITV_S08_VBC_COFINS, ITV_S09_PCOFINS, ITV_S11_QBCPROD_COFINS, ITV_S12_VALIQPROD_COFINS,
     ITV_S10_VCOFINS},
    {{}, ITV_R02_VBC_PISST, ITV_R03_PPIS_PISST, ITV_R04_QBCPROD_PISST, ITV_R05_VALIQPROD_PISST, ITV_R06_VPIS_PISST},
    {{},
     ITV_T02_VBC_COFINS_COFINSST,
     ITV_T03_PCOFINS_COFINSST,
     ITV_T04_QBCPROD_COFINSST,
     ITV_T05_VALIQPROD_COFINSST,
     ITV_T06_VCOFINS_COFINSST},
};

/// A base reduction as a percentage, which a CF-e's item holds as a fraction.
Currency reductionOf(const ItemVenda& item, ItemAmount column, const Venda& header)
{
    return item[column] * (isSatDocument(header) ? 100 : 1);
}

// ITV_VLR_ICMS has to be current before this runs. Of 110.00 charged, with a surcharge share of
// 10.00 and an ICMS of 18.00, leaving out both keeps 82.00; a reduction of 50 then makes it 41.00.
Currency contributionBase(const ItemVenda& item, const Venda& header)
{
    Currency base = chargedFor(item);
    if (header[VEN_DESPESA_SOMA_BASE_PISCOFINS] == u"N")
        base -= item[ITV_VLR_ACRESCIMO_RATEIO];
    if (header[VEN_ICMS_DEDUZ_BASE_PISCOFINS] == u"S")
        base -= item[ITV_VLR_ICMS];
    return reducedBy(base, reductionOf(item, ITV_PIS_PERC_REDUCAOBASE, header));
}

/// The ICMS that a reduced base or an exemption spares, for a product that gives the reason for it.
Currency exemptedIcms(const ItemVenda& item, const Venda& header)
{
    if (isSatDocument(header) || platform::isBlank(item[ITV_DESONERACAO_ICMS_MOTIVO]) ||
        !codeIsOneOf(item[ITV_N07_CST], {20, 40, 41}))
        return {};
    // An item without a rate is measured by the state's. For 100.00 at 18, a CST 40 item with no
    // ICMS spares 18.00; a CST 20 item with its base halved bears 9.00 and spares the other 9.00.
    const Currency rate = item[ITV_ALIQUOTA].isZero() ? header[VEN_ALIQUOTA_ICMS_UF] : item[ITV_ALIQUOTA];
    return chargedFor(item).percent(rate, 2) - item[ITV_VLR_ICMS];
}

bool hasNoPayment(const Venda& header)
{
    const auto payments = {VEN_VLR_DINHEIRO,    VEN_VLR_CH_VISTA, VEN_VLR_CH_PRE,     VEN_VLR_CARTAO,
                           VEN_VLR_CARTAO_POS,  VEN_VLR_TICKET,   VEN_VLR_VALE_FRETE, VEN_VLR_CONTA_CORRENTE,
                           VEN_VLR_PROMISSORIA, VEN_VLR_BOLETO};
    return std::ranges::all_of(payments, [&](auto column) { return header[column].isZero(); });
}

template <class R>
void setAll(std::vector<R>& rows, Column<R, QString> column, const QString& value)
{
    for (R& row : rows)
        row.set(column, value);
}

} // namespace

Venda newHeader(const QString& number, const StationValues& station, const Estabelecimento& establishment, DateTime now)
{
    // Without both the station's setting and a tip product the percentage is zero, and `newItem`
    // copies it into the items.
    const bool hasTip = station.takesTip && !platform::isBlank(establishment[ESR_CODIGO_PRODUTO_GORJETA]);
    // The station's fiscal model, whatever "Modelo ECF" held.
    const QString model = station.documentModel;
    Venda header;
    header.set(VEN_CODIGO_EMPRESA, station.company)
        .set(VEN_CODIGO_ESTAB, station.establishment)
        .set(VEN_NUMERO, number)
        .set(VEN_SERIE, station.registerNumber)
        .set(VEN_DT_EMISSAO, now.dateOnly())
        .set(VEN_HR_EMISSAO, now.timeOnly())
        .set(VEN_NR_IF, station.identifier)
        .set(VEN_NR_SERIE_IMPRESSORA_FISCAL, station.identifier)
        .set(VEN_CODIGO_OPERADOR, station.operatorCode)
        .set(VEN_CODIGO_CLIENTE, finalConsumerCode)
        .set(VEN_NOME_CLIENTE, finalConsumerName)
        .set(VEN_TIPO, station.documentType)
        .set(VEN_B04_MOD, model)
        .set(VEN_MODELO_ECF, model)
        .set(VEN_B10_TPAMB, station.fiscalEnvironment)
        .set(VEN_B11_CNPJ, station.softwareHouseCnpj)
        .set(VEN_B12_SIGNAC, station.signAC)
        .set(VEN_B14_NUMEROCAIXA, station.registerNumber)
        .set(VEN_NUMERO_PREVENDA, 0)
        .set(VEN_GORJETA, yesNo(hasTip))
        .set(VEN_PERCENTUAL_GORJETA, hasTip ? establishment[ESR_PERCENTUAL_GORJETA] : Currency());
    for (const auto marker : {VEN_TEF, VEN_PENDENTE, VEN_CORTESIA})
        header.set(marker, u"N"_s);
    copyEmitter(header, establishment);
    return changes::begun(header);
}

void RunningTotals::Sums::add(const ItemVenda& item, bool isSat)
{
    const Currency share = item[ITV_VLR_ACRESCIMO_RATEIO] - item[ITV_VLR_DESCONTO_RATEIO];
    // Leaves out the shares of the sale's surcharge and discount, because `totalOf` applies the
    // header's own amounts; adding them here would count them twice.
    items += netOf(item);
    icmsBase += item[ITV_VLR_BASE_ICMS];
    icms += item[ITV_VLR_ICMS];
    exemptedIcms += item[ITV_VLR_ICMS_DESONERADO];
    // An item without ISS adds no base. A service of 100.00 with a discount share of 5.00 counts
    // as 95.00 on a CF-e and 100.00 otherwise.
    issBase += item[ITV_VLR_ISS].isZero() ? Currency() : item[ITV_VLR_TOTAL] + (isSat ? share : Currency());
    iss += item[ITV_VLR_ISS];
    federal += item[ITV_VLR_TRIBUTOS];
    state += item[ITV_VLR_TRIBUTOS_ESTADUAL];
    municipal += item[ITV_VLR_TRIBUTOS_MUNICIPAL];
    auto& contributions = isService(item) ? services : goods;
    contributions.pis += item[ITV_Q10_VPIS];
    contributions.cofins += item[ITV_S10_VCOFINS];
}

const RunningTotals::Sums& RunningTotals::sumsOf(const RegistroVenda& sale)
{
    // True just when the summed items are still an unchanged beginning of the list. After A and B,
    // a list of A, B, C adds C alone; an edited or removed B starts the sums again. So does a
    // change of document kind, on which the ISS base depends.
    const bool hasOnlyGrown = std::ranges::mismatch(summed_, sale.items).in1 == summed_.end();
    if (!hasOnlyGrown || isSat_ != isSatDocument(sale.header)) {
        *this = {};
        isSat_ = isSatDocument(sale.header);
    }
    for (const ItemVenda& item : std::span(sale.items).subspan(summed_.size())) {
        // Aside, so that an overflow leaves no item half counted.
        Sums sums = sums_;
        // A cancelled item adds nothing but is still remembered, or the next comparison with the
        // sale's list would be out of step.
        if (item[ITV_CANCELADO] != u"S")
            sums.add(item, isSat_);
        // Recorded before the sums are replaced: if the list cannot grow, neither has changed and
        // the two still agree.
        summed_.push_back(item);
        sums_ = sums;
    }
    return sums_;
}

void computeHeader(RegistroVenda& sale)
{
    RunningTotals().computeHeader(sale);
}

void RunningTotals::computeHeader(RegistroVenda& sale)
{
    const Sums& totals = sumsOf(sale);
    Venda& header = sale.header;
    header.set(VEN_VLR_ITENS, totals.items)
        .set(VEN_VLR_BASE_ICMS, totals.icmsBase)
        .set(VEN_VLR_TOTAL_ICMS, totals.icms)
        .set(VEN_DESONERACAO_ICMS_VALOR, totals.exemptedIcms)
        .set(VEN_VLR_BASE_ISS, totals.issBase)
        .set(VEN_VLR_ISS, totals.iss)
        .set(VEN_VLR_TOTAL_TRIBUTOS, totals.federal)
        .set(VEN_VLR_TOTAL_TRIBUTOS_ESTAD, totals.state)
        .set(VEN_VLR_TOTAL_TRIBUTOS_MUNIC, totals.municipal);
    // `totalOf` reads the VEN_VLR_ITENS set just above. Items of 100.00 with 9.00 of exempted ICMS
    // to deduct, and no other header amounts, give 91.00.
    const Currency total =
        totalOf(header) - (header[VEN_DEDUZ_ICMSDESON_TOTALNF] == u"S" ? totals.exemptedIcms : Currency());
    // VEN_VLR_CONTA_CORRENTE is overwritten on each call: the whole total for nature "03", zero
    // for the others.
    header.set(VEN_VLR_TOTAL, total)
        .set(VEN_VLR_CONTA_CORRENTE, header[VEN_NATUREZA_OP] == u"03" ? Arredonda(total) : Currency());

    // Once the sale is closed, these hold the values of its document.
    if (isFinished(header))
        return;
    header.set(VEN_W06_VPIS, totals.goods.pis)
        .set(VEN_W07_VCOFINS, totals.goods.cofins)
        .set(VEN_W15_VPIS, totals.services.pis)
        .set(VEN_W16_VCOFINS, totals.services.cofins)
        .set(VEN_W20_VDESCSUBTOT, header[VEN_VLR_DESCONTO])
        .set(VEN_W21_VACRESSUBTOT, header[VEN_VLR_ACRESCIMO])
        .set(VEN_W22_VCFELEI12741, totals.federal + totals.state + totals.municipal);
}

// Leaves the total and taxes to `computeItem`, which needs the quantity, price and rates set here.
// The header must already have its document kind, courtesy mark and tip percentage, since the item
// takes after them.
ItemVenda newItem(const Venda& header, const Produto& product, Currency quantity)
{
    ItemVenda item;
    for (const auto& [to, from] : productTexts)
        item.set(to, product[from]);
    for (const auto& [to, from] : productAmounts)
        item.set(to, product[from]);
    for (const auto& [to, from] : productFractions)
        item.set(to, product[from] * (isSatDocument(header) ? 1 : 100));
    for (const auto zero : {ITV_VLR_DESCONTO, ITV_VLR_ACRESCIMO, ITV_VLR_DESCONTO_RATEIO, ITV_VLR_ACRESCIMO_RATEIO})
        item.set(zero, {});

    // CST 60 and CSOSN 500 mark goods whose ICMS was collected earlier by substitution; these ask
    // for the effective ICMS.
    const bool wasTaxedEarlier = codeIsOneOf(product[ITR_N07_CST], {60}) || codeIsOneOf(product[ITR_N10_CSOSN], {500});
    // ITR_QTD_TICKET is kept only above 1, and the unit is cut to two characters, so "UNID"
    // becomes "UN".
    return item.set(ITV_QTD, quantity)
        .set(ITV_QTD_TICKET, product[ITR_QTD_TICKET] > 1_brl ? product[ITR_QTD_TICKET] : Currency())
        .set(ITV_UNIDADE, product[ITR_UNIDADE].left(2))
        .set(ITV_PRODUCAO_PROPRIA_TERCEIRO, platform::orIfBlank(product[ITR_PRODUCAO_PROPRIA_TERCEIRO], u"T"_s))
        .set(ITV_ICMS_CALCULA_ICMS_EFETIVO, yesNo(wasTaxedEarlier))
        .set(ITV_ARREDONDA_TRUNCA, u"A"_s)
        .set(ITV_ENTREGUE, u"S"_s)
        .set(ITV_PERMITE_CANCELAR, u"S"_s)
        .set(ITV_PROMOCAO_UM_CENTAVO, u"N"_s)
        .set(ITV_CORTESIA, yesNo(isCourtesy(header)))
        .set(ITV_PERCENTUAL_GORJETA, header[VEN_PERCENTUAL_GORJETA]);
}

// The addend may be negative: 2 × 10.00 with -1.50 gives 18.50. `Calcula_ICMS_Efetivo` passes a
// discount this way.
Currency CalculaTotalItem(Currency quantity, Currency price, Currency addend)
{
    return Arredonda(quantity.times(price, 2) + addend);
}

Currency netOf(const ItemVenda& item)
{
    return item[ITV_VLR_TOTAL] + item[ITV_VLR_ACRESCIMO] - item[ITV_VLR_DESCONTO];
}

// A net of 18.00 with a surcharge share of 0.50 and a discount share of 0.20 gives 18.30. The tax
// bases start here, so after the shares change they are stale until `computeItem` runs again.
Currency chargedFor(const ItemVenda& item)
{
    return Arredonda(netOf(item) + item[ITV_VLR_ACRESCIMO_RATEIO] - item[ITV_VLR_DESCONTO_RATEIO]);
}

// The order matters: `netOf` and `chargedFor` read the total set first, and the PIS and COFINS
// base may deduct the ICMS, which therefore comes before it.
void computeItem(ItemVenda& item, const Venda& header)
{
    item.set(ITV_VLR_TOTAL, CalculaTotalItem(item[ITV_QTD], item[ITV_VLR_UNITARIO]));

    Currency approximateTaxes;
    for (const auto& [value, rate] : {std::pair(ITV_VLR_TRIBUTOS, ITV_ALIQUOTA_TRIBUTOS),
                                      std::pair(ITV_VLR_TRIBUTOS_ESTADUAL, ITV_ALIQUOTA_TRIBUTOS_ESTADUAL),
                                      std::pair(ITV_VLR_TRIBUTOS_MUNICIPAL, ITV_ALIQUOTA_TRIBUTOS_MUNICIPAL)}) {
        // A discount larger than the total makes the net negative, and the tax then stops at zero.
        // A net of 200.00 at 13.45 gives 26.90.
        item.set(value, std::max(netOf(item).percent(Arredonda(item[rate]), 2), Currency()));
        approximateTaxes += item[value];
    }
    item.set(ITV_M02_VITEM12741, approximateTaxes);

    CalculaImpostosItem(item, header);
    Calcula_PIS_COFINS(item, header);
    Calcula_ICMS_Efetivo(item, header);
}

void CalculaImpostosItem(ItemVenda& item, const Venda& header)
{
    const Currency rate = Arredonda(item[ITV_ALIQUOTA]);
    const bool paysIcms = !isService(item) && header[VEN_C14_CREGTRIB] != simplesNacional;
    Currency base = paysIcms && codeIsOneOf(item[ITV_N07_CST], {0, 20, 102}) ? chargedFor(item) : Currency();
    // 100.00 with a reduction of 40 leaves a base of 60.00, and at 18 an ICMS of 10.80. An item
    // that pays no ICMS has a base of zero already.
    if (codeIsOneOf(item[ITV_N07_CST], {20}))
        base = reducedBy(base, reductionOf(item, ITV_ICMS_PERC_REDUCAOBASE, header));

    // Stored before the next statement because `exemptedIcms` subtracts the item's ITV_VLR_ICMS;
    // in the other order it would use the previous calculation's.
    item.set(ITV_VLR_BASE_ICMS, base).set(ITV_VLR_ICMS, base.percent(rate, 2));
    item.set(ITV_VLR_ICMS_DESONERADO, paysIcms ? exemptedIcms(item, header) : Currency())
        .set(ITV_VLR_ISS, isService(item) ? item[ITV_VLR_TOTAL].percent(rate, 2) : Currency());
}

void Calcula_PIS_COFINS(ItemVenda& item, const Venda& header)
{
    for (const Contribution& tax : contributions) {
        const QString cst = tax.cst ? item[*tax.cst] : QString();
        // The CST limits how the tax is charged: 4 to 9 not at all, 1 and 2 only by value, 3 only
        // by unit. Under other codes a positive percentage takes precedence over a rate per unit.
        const bool isDue = !codeIsOneOf(cst, {4, 5, 6, 7, 8, 9});
        const bool isByValue = isDue && !codeIsOneOf(cst, {3}) && item[tax.rate].isPositive();
        const bool isByUnit = isDue && !isByValue && !codeIsOneOf(cst, {1, 2}) && item[tax.ratePerUnit].isPositive();
        const Currency base = isByValue ? contributionBase(item, header) : Currency();
        const Currency quantity = isByUnit ? item[ITV_QTD] : Currency();

        // Written even when zero, so that nothing lingers from an earlier CST or rate.
        item.set(tax.base, base).set(tax.quantity, quantity);
        // At most one of base and quantity is other than zero, so the sum is a single charge:
        // 100.00 at 1.65 gives 1.65, or 10 units at 0.05 give 0.50. A CF-e's percentage is still a
        // fraction here and would not suit this formula.
        if (!isSatDocument(header))
            item.set(tax.value, base.percent(item[tax.rate], 2) + quantity.times(item[tax.ratePerUnit], 2));
    }
}

void Calcula_ICMS_Efetivo(ItemVenda& item, const Venda& header)
{
    if (isSatDocument(header))
        return;
    const Currency rate = item[ITV_ICMS_PICMSEFET];
    const Currency price = item[ITV_VLR_UNITARIO];
    const bool isAsked = item[ITV_ICMS_CALCULA_ICMS_EFETIVO] == u"S" && rate.isPositive() && price.isPositive();
    const Currency base = isAsked ? CalculaTotalItem(item[ITV_QTD], price, -item[ITV_VLR_DESCONTO_RATEIO]) : Currency();
    item.set(ITV_ICMS_VBCEFET, base).set(ITV_ICMS_VICMSEFET, base.percent(rate, 2));
    // Clearing the rate as well leaves all four columns at zero, and a further call keeps them so
    // until a rate is set again.
    if (!isAsked)
        item.set(ITV_ICMS_PICMSEFET, {}).set(ITV_ICMS_PREDBCEFET, {});
}

bool Verifica_Desconto_Itens(const RegistroVenda& sale)
{
    return !sale.sum(ITV_VLR_DESCONTO).isZero();
}

bool Liberar_Venda_Retaguarda(RegistroVenda& sale, const QString& flag)
{
    if (isSatDocument(sale.header) && isFinished(sale.header)) {
        // Comes before `computeHeader`, since a CF-e's ISS base includes the shares, and both come
        // before `LiberarVendaBanco`, which tests the resulting totals.
        RateiaDescontoAcrescimo(sale);
        computeHeader(sale);
    }
    const bool lacksTotals = LiberarVendaBanco(sale, flag);
    setAll(sale.grid, GIV_EXPORTOU_BD_CENTRALIZADO, u"S"_s);
    return lacksTotals;
}

namespace {

// One zero is enough, so a sale discounted down to 0.00 counts too, and its header gets the flag
// in place of "S".
bool lacksTotals(const Venda& header)
{
    return header[VEN_VLR_ITENS].isZero() || header[VEN_VLR_TOTAL].isZero();
}

} // namespace

// Mirrors the conditions in `LiberarVendaBanco`, so the two have to change together. A header with
// both totals, a payment amount and the mark "S" needs nothing.
bool headerNeedsRelease(const Venda& header, const QString& flag)
{
    const bool recomputed = lacksTotals(header);
    return recomputed || (wasPaidByTef(header) && hasNoPayment(header)) ||
           header[VEN_EXPORTOU_BD_CENTRALIZADO] != (recomputed ? flag : u"S"_s);
}

bool LiberarVendaBanco(RegistroVenda& sale, const QString& flag)
{
    Venda& header = sale.header;
    // Taken before the repair, which can remove the evidence. The `data::` is needed because the
    // variable hides the function of the same name.
    const bool lacksTotals = data::lacksTotals(header);
    if (lacksTotals) {
        header.set(VEN_VLR_ITENS, sale.itemsTotal());
        header.set(VEN_VLR_TOTAL, totalOf(header));
    }
    // Once an amount other than zero is entered, `hasNoPayment` is false and a second run leaves
    // it alone.
    if (wasPaidByTef(header) && hasNoPayment(header))
        header.set(VEN_VLR_CARTAO, sale.tefTotal());

    // Given "N", a sale with its totals intact gets "S" in the header but "N" in its items,
    // instalments and cards; a repaired one gets "N" in the header too.
    header.set(VEN_EXPORTOU_BD_CENTRALIZADO, lacksTotals ? flag : u"S"_s);
    setAll(sale.items, ITV_EXPORTOU_BD_CENTRALIZADO, flag);
    setAll(sale.instalments, PAR_EXPORTOU_BD_CENTRALIZADO, flag);
    setAll(sale.cards, MCA_EXPORTOU_BD_CENTRALIZADO, flag);
    return lacksTotals;
}

} // namespace data
