// The fuel data of an item.
#include "nfe/writer/output.h"

namespace nfe::writer {
namespace {

// The only ANP product code for which the gas shares are written.
constexpr int liquefiedPetroleumGas = 210203001;

void writeGasShares(Output& out, const TComb& comb)
{
    // "100.0000" would not fit the element.
    const auto share = [&](QStringView id, QStringView tag, Currency value, QStringView description) {
        // Exactly 100 gets two decimals, "100.00", which is 6 characters. Smaller shares keep four
        // and fill at most the 7 allowed, as "33.3333" does.
        out.required(id, tag, {value == 100_brl ? tcDec2 : tcDec4, 1, 7}, value, description);
    };
    share(u"LA03a", u"pGLP", comb.pGLP, u"Percentual do GLP derivado do petróleo no produto GLP");
    share(u"LA03b", u"pGNn", comb.pGNn, u"Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
    share(u"LA03c", u"pGNi", comb.pGNi, u"Percentual de Gás Natural Importado – GLGNi para o produto GLP");
    out.required(u"LA03d", u"vPart", money, comb.vPart, u"Valor de partida");
}

void writeConsumptionState(Output& out, const QString& uf)
{
    constexpr QStringView description = u"Sigla da UF de consumo";
    // The element is written before the state is tested, so an unknown state stays in the document
    // and raises an alert besides.
    out.required(u"L120", u"UFCons", text(2), uf, description);
    if (!ValidarUF(uf))
        out.gerador.wAlerta(u"L120", u"UFcons", description, ERR_MSG_INVALIDO);
}

void GerarCIDE(Output& out, const TCIDE& CIDE)
{
    // Without a positive amount the group is left out, so no empty `CIDE` appears.
    if (anyPositive(CIDE, cideAmounts))
        out.group(u"CIDE", u"L105", [&] { out.amounts(CIDE, cideAmounts); });
}

// Called only for a nozzle number above zero, so the first required element has a value.
void GerarEncerrante(Output& out, const Tencerrante& pump)
{
    constexpr Format reading{tcDec3, 1, 15};
    constexpr Format share{tcDec4, 1, 5};
    out.required(u"LA12", u"nBico", integer(1, 3), pump.nBico, u"Número de identificação do bico");
    out.optional(u"LA13", u"nBomba", integer(1, 3), pump.nBomba, u"Número de identificação da bomba");
    out.required(u"LA14", u"nTanque", integer(1, 3), pump.nTanque, u"Número de identificação do tanque");
    out.required(u"LA15", u"vEncIni", reading, pump.vEncIni, u"Valor do Encerrante no início do abastecimento");
    out.required(u"LA16", u"vEncFin", reading, pump.vEncFin, u"Valor do Encerrante no final do abastecimento");
    out.optional(u"LA17", u"pBio", share, pump.pBio, u"Percentual do índice de mistura do Biodiesel");
    // The origins are nested in the pump's group, so a fuel without pump data has its origins left
    // out as well.
    out.groups(u"origComb", u"LA18", pump.origComb, [&](const TorigCombCollectionItem& origin) {
        out.required(u"LA19", u"indImport", text(1), origin.indImport, u"indicador de importação");
        out.required(u"LA20", u"cUFOrig", integer(2), origin.cUFOrig, descCodigoUF);
        out.required(u"LA21", u"pOrig", share, origin.pOrig, u"Percentual originário para a UF");
    });
    out.gerador.wAlertaMaximo(u"LA18", u"origComb", descItem, pump.origComb.size(), 30);
}

/// Before layout 2.00 the fuel group carried ICMS values of its own.
void writeOldTaxes(Output& out, const TComb& comb)
{
    // Needs no test of its own amounts: the caller comes here when any of the three old groups has
    // one, and this group is then written even if its own are zero.
    out.group(u"ICMSComb", u"L110", [&] { out.amounts(comb.ICMSComb, fuelIcmsAmounts); });
    if (anyPositive(comb.ICMSInter, fuelDestinationAmounts))
        out.group(u"ICMSInter", u"L114", [&] { out.amounts(comb.ICMSInter, fuelDestinationAmounts); });
    // The state alone is enough here, unlike in the condition that leads to this function, which
    // looks at amounts only.
    if (anyPositive(comb.ICMSCons, fuelConsumptionAmounts) || !isBlank(comb.ICMSCons.UFcons)) {
        out.group(u"ICMSCons", u"L117", [&] {
            out.amounts(comb.ICMSCons, fuelConsumptionAmounts);
            writeConsumptionState(out, comb.ICMSCons.UFcons);
        });
    }
}

} // namespace

// Writes one item's fuel data in the order of its elements, choosing by layout between the
// description with gas shares and the older natural gas percentage.
void GerarComb(Output& out, const TComb& comb)
{
    out.required(u"L102", u"cProdANP", integer(9), comb.cProdANP, u"Código do produto ANP");
    if (out.since(4)) {
        out.required(u"LA03", u"descANP", text(2, 95), comb.descANP, u"Descrição do produto conforme ANP");
        // The shares need both layout 4.00 and this product; for any other product they are passed
        // over even if filled.
        if (comb.cProdANP == liquefiedPetroleumGas)
            writeGasShares(out, comb);
    } else {
        out.optional(u"L102a", u"pMixGN", {tcDec4, 0, 6}, comb.pMixGN, u"Percentual de Gás Natural");
    }
    if (!isBlank(comb.CODIF))
        out.required(u"L103", u"CODIF", {tcDigitos, 0, 21}, comb.CODIF, u"Código de autorização / registro do CODIF");
    out.optional(u"L104", u"qTemp", quantity, comb.qTemp,
                 u"Quantidade de combustível faturada à temperatura ambiente.");

    // Worked out before anything depends on it, because it decides two separate places: the state
    // before `CIDE` and the taxes after it.
    const bool hasOldTaxes = !out.since(2) && (anyPositive(comb.ICMSComb, fuelIcmsAmounts) ||
                                               anyPositive(comb.ICMSInter, fuelDestinationAmounts) ||
                                               anyPositive(comb.ICMSCons, fuelConsumptionAmounts));
    // With old taxes the state is written inside `ICMSCons` instead, from that group's own member,
    // so `UFCons` is not read.
    if (!hasOldTaxes)
        writeConsumptionState(out, comb.UFCons);
    GerarCIDE(out, comb.CIDE);
    // Pump data and old taxes exclude each other. The pump branch doesn't test the layout itself:
    // a nozzle number above zero is what opens it.
    if (hasOldTaxes)
        writeOldTaxes(out, comb);
    else if (comb.encerrante.nBico > 0)
        out.group(u"encerrante", u"LA11", [&] { GerarEncerrante(out, comb.encerrante); });
}

} // namespace nfe::writer
