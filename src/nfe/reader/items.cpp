// The items, with their products and taxes.
#include "nfe/reader/input.h"

namespace nfe::reader {
namespace {

// The declaration's own fields are all read before the adi groups, because entering those moves
// the reader into a deeper group.
void readImportDeclaration(const Input& in, TDICollectionItem& DI)
{
    // read takes a tag and its target and then calls itself with the rest, so the arguments must
    // stay in pairs; an odd number of them does not compile.
    in.read(u"nDI", DI.nDI, u"dDI", DI.dDI, u"xLocDesemb", DI.xLocDesemb, u"UFDesemb", DI.UFDesemb, u"dDesemb",
            DI.dDesemb, u"vAFRMM", DI.vAFRMM, u"UFTerceiro", DI.UFTerceiro, u"cExportador", DI.cExportador);
    // The code passes through a number, so "01" and "1" both end as "1" before the enum is looked
    // up.
    in.readNumeric(u"tpViaTransp", DI.tpViaTransp);
    in.readNumeric(u"tpIntermedio", DI.tpIntermedio);
    DI.CNPJ = in->rCampoCNPJCPF();
    in.groups(u"adi", DI.adi, [](const Input& in, TAdiCollectionItem& adi) {
        in.read(u"nAdicao", adi.nAdicao, u"nSeqAdic", adi.nSeqAdic, u"cFabricante", adi.cFabricante, u"vDescDI",
                adi.vDescDI, u"nDraw", adi.nDraw);
    });
}

// has does more than test: it makes exportInd the group that the reader holds, so the three reads
// after it take that group's fields. nDraw belongs to the outer group and is therefore read first.
void readExportDetail(const Input& in, TdetExportCollectionItem& detail)
{
    in.read(u"nDraw", detail.nDraw);
    if (in.has(u"exportInd"))
        in.read(u"nRE", detail.nRE, u"chNFe", detail.chNFe, u"qExport", detail.qExport);
}

// Serves both rastro and med. Their items pass as a TLote here, and the callers then read what is
// particular to each from the same group.
void readBatch(const Input& in, TLote& batch)
{
    in.read(u"nLote", batch.nLote, u"qLote", batch.qLote, u"dFab", batch.dFab, u"dVal", batch.dVal);
}

// A flat group with no inner ones, so the order of the pairs has no effect on the result.
void readVehicle(const Input& in, TveicProd& car)
{
    in.read(u"tpOp", car.tpOp, u"chassi", car.chassi, u"cCor", car.cCor, u"xCor", car.xCor, u"pot", car.pot, u"cilin",
            car.cilin, u"pesoL", car.pesoL, u"pesoB", car.pesoB, u"nSerie", car.nSerie, u"tpComb", car.tpComb,
            u"nMotor", car.nMotor, u"CMT", car.CMT, u"dist", car.dist, u"anoMod", car.anoMod, u"anoFab", car.anoFab,
            u"tpPint", car.tpPint, u"tpVeic", car.tpVeic, u"espVeic", car.espVeic, u"VIN", car.VIN, u"condVeic",
            car.condVeic, u"cMod", car.cMod, u"cCorDENATRAN", car.cCorDENATRAN, u"lota", car.lota, u"tpRest",
            car.tpRest);
}

void readPump(const Input& in, Tencerrante& pump)
{
    in.read(u"nBico", pump.nBico, u"nBomba", pump.nBomba, u"nTanque", pump.nTanque, u"vEncIni", pump.vEncIni,
            u"vEncFin", pump.vEncFin, u"pBio", pump.pBio);
    in.groups(u"origComb", pump.origComb, [](const Input& in, TorigCombCollectionItem& origin) {
        in.read(u"indImport", origin.indImport, u"cUFOrig", origin.cUFOrig, u"pOrig", origin.pOrig);
    });
}

// The fields of comb itself come first, then its inner groups one after another. Groups made up of
// amounts alone need no function: a table that pairs tags with members describes them.
void readFuel(const Input& in, TComb& comb)
{
    in.read(u"cProdANP", comb.cProdANP, u"pMixGN", comb.pMixGN, u"descANP", comb.descANP, u"pGLP", comb.pGLP, u"pGNn",
            comb.pGNn, u"pGNi", comb.pGNi, u"vPart", comb.vPart, u"CODIF", comb.CODIF, u"qTemp", comb.qTemp, u"UFCons",
            comb.UFCons);
    in.amountsGroup(u"CIDE", comb.CIDE, cideAmounts);
    in.group(u"encerrante", comb.encerrante, readPump);
    in.amountsGroup(u"ICMSComb", comb.ICMSComb, fuelIcmsAmounts);
    in.amountsGroup(u"ICMSInter", comb.ICMSInter, fuelDestinationAmounts);
    // The tag UFCons is read at two levels: above into comb.UFCons, and here, once ICMSCons has
    // been entered, into that group's own UFcons. This extra field beside the amounts is why
    // amountsGroup is not enough.
    if (in.has(u"ICMSCons")) {
        in.readAmounts(comb.ICMSCons, fuelConsumptionAmounts);
        in.read(u"UFCons", comb.ICMSCons.UFcons);
    }
}

// Flat fields are read before any group is entered. Lists and single groups differ when the XML
// lacks them: groups clears its list in any case, while group leaves its target as it was. Pass a
// fresh product if old vehicle or fuel data must not remain.
void readProduct(const Input& in, TProd& prod)
{
    in.read(u"cProd", prod.cProd, u"cEAN", prod.cEAN, u"cBarra", prod.cBarra, u"xProd", prod.xProd, u"NCM", prod.NCM,
            u"CEST", prod.CEST, u"EXTIPI", prod.EXTIPI, u"CFOP", prod.CFOP);
    // Below version 4 these three targets keep the values they had before the call.
    if (in.since(4))
        in.read(u"indEscala", prod.indEscala, u"CNPJFab", prod.CNPJFab, u"cBenef", prod.cBenef);
    in.read(u"uCom", prod.uCom, u"qCom", prod.qCom, u"vUnCom", prod.vUnCom, u"vProd", prod.vProd);
    in.read(u"cEANTrib", prod.cEANTrib, u"cBarraTrib", prod.cBarraTrib, u"uTrib", prod.uTrib, u"qTrib", prod.qTrib,
            u"vUnTrib", prod.vUnTrib);
    in.read(u"vFrete", prod.vFrete, u"vSeg", prod.vSeg, u"vDesc", prod.vDesc, u"vOutro", prod.vOutro);
    in.readNumeric(u"indTot", prod.indTot);
    in.read(u"xPed", prod.xPed, u"nItemPed", prod.nItemPed, u"nRECOPI", prod.nRECOPI, u"nFCI", prod.nFCI);

    // Each NVE is a bare value without inner elements. The group that the reader holds includes
    // its own tags, so the same name is read once more inside it to get the text.
    in.groups(u"NVE", prod.NVE, [](const Input& in, TNVECollectionItem& code) { in.read(u"NVE", code.NVE); });
    in.groups(u"DI", prod.DI, readImportDeclaration);
    in.groups(u"detExport", prod.detExport, readExportDetail);
    in.groups(u"rastro", prod.rastro, [](const Input& in, TRastroCollectionItem& batch) {
        readBatch(in, batch);
        in.read(u"cAgreg", batch.cAgreg);
    });
    in.group(u"veicProd", prod.veicProd, readVehicle);
    in.groups(u"med", prod.med, [](const Input& in, TmedCollectionItem& med) {
        readBatch(in, med);
        in.read(u"cProdANVISA", med.cProdANVISA, u"xMotivoIsencao", med.xMotivoIsencao, u"vPMC", med.vPMC);
    });
    in.groups(u"arma", prod.arma, [](const Input& in, TarmaCollectionItem& weapon) {
        in.read(u"tpArma", weapon.tpArma, u"nSerie", weapon.nSerie, u"nCano", weapon.nCano, u"descr", weapon.descr);
    });
    in.group(u"comb", prod.comb, readFuel);
}

// In the XML these fields sit one level down, in a group named after the tax code, such as ICMS00
// or ICMS10. They are read from ICMS as a whole, so no list of those names is needed. Only
// ICMSPart and ICMSST are told apart, after CST is read: code 10 inside ICMSPart becomes cstPart10
// and code 41 inside ICMSST becomes cstRep41, while a code without such a counterpart stays as
// read.
void readIcms(const Input& in, TICMS& icms)
{
    in.read(u"orig", icms.orig, u"CST", icms.CST, u"modBC", icms.modBC, u"modBCST", icms.modBCST, u"UFST", icms.UFST,
            u"motDesICMS", icms.motDesICMS, u"motDesICMSST", icms.motDesICMSST);
    in.readNumeric(u"CSOSN", icms.CSOSN);
    // Stays ahead of the has calls below, which move the reader into an inner group.
    in.readAmounts(icms, icmsAmounts);

    // These groups share their codes with the plain ones.
    if (in.has(u"ICMSPart"))
        icms.CST = icms.CST == cst10 ? cstPart10 : icms.CST == cst90 ? cstPart90 : icms.CST;
    else if (in.has(u"ICMSST"))
        icms.CST = icms.CST == cst41 ? cstRep41 : icms.CST == cst60 ? cstRep60 : icms.CST;
}

// The direction of the document matters just for the code to assume when the XML gives none.
void readIpi(const Input& in, TTpNF direction, TIPI& ipi)
{
    in.read(u"clEnq", ipi.clEnq, u"CNPJProd", ipi.CNPJProd, u"cSelo", ipi.cSelo, u"qSelo", ipi.qSelo, u"cEnq",
            ipi.cEnq);
    // Set before the groups are tried, so that it survives when neither IPITrib nor IPINT is
    // there: 53 for an incoming document, 03 for an outgoing one.
    ipi.CST = direction == tnEntrada ? ipi53 : ipi03;
    if (in.has(u"IPITrib"))
        in.read(u"CST", ipi.CST, u"vBC", ipi.vBC, u"qUnid", ipi.qUnid, u"vUnid", ipi.vUnid, u"pIPI", ipi.pIPI, u"vIPI",
                ipi.vIPI);
    // The non-taxed form carries a code and no amounts, so the amounts are left untouched here.
    if (in.has(u"IPINT"))
        in.read(u"CST", ipi.CST);
}

// The deductions and similar amounts come from a table of tags and members, so a new one of that
// kind belongs in the table and not in this list.
void readServiceTax(const Input& in, TISSQN& iss)
{
    in.read(u"vBC", iss.vBC, u"vAliq", iss.vAliq, u"vISSQN", iss.vISSQN, u"cMunFG", iss.cMunFG, u"cListServ",
            iss.cListServ, u"cSitTrib", iss.cSitTrib, u"indISS", iss.indISS, u"cServico", iss.cServico, u"cMun",
            iss.cMun, u"cPais", iss.cPais, u"nProcesso", iss.nProcesso, u"indIncentivo", iss.indIncentivo);
    in.readAmounts(iss, serviceDeductions);
}

// The four groups reuse tags such as vBC and pPIS. Each is therefore entered and read to its end
// before the next one is entered; mixing the steps would put one tax's values into another.
void readContributions(const Input& in, TImposto& taxes)
{
    // Reads the fields that all four taxes inherit and tells whether the group was there. The
    // reader still holds that group on return, so the caller's read goes on with the fields of its
    // own tax.
    const auto enter = [&in](QStringView tag, TBaseContribuicao& base) {
        const bool isThere = in.has(tag);
        if (isThere)
            in.read(u"vBC", base.vBC, u"qBCProd", base.qBCProd, u"vAliqProd", base.vAliqProd);
        return isThere;
    };
    if (TPIS& tax = taxes.PIS; enter(u"PIS", tax))
        in.read(u"CST", tax.CST, u"pPIS", tax.pPIS, u"vPIS", tax.vPIS);
    if (TPISST& tax = taxes.PISST; enter(u"PISST", tax))
        in.read(u"pPIS", tax.pPIS, u"vPIS", tax.vPIS, u"indSomaPISST", tax.indSomaPISST);
    if (TCOFINS& tax = taxes.COFINS; enter(u"COFINS", tax))
        in.read(u"CST", tax.CST, u"pCOFINS", tax.pCOFINS, u"vCOFINS", tax.vCOFINS);
    if (TCOFINSST& tax = taxes.COFINSST; enter(u"COFINSST", tax))
        in.read(u"pCOFINS", tax.pCOFINS, u"vCOFINS", tax.vCOFINS, u"indSomaCOFINSST", tax.indSomaCOFINSST);
}

} // namespace

// xCampo is an attribute of the group's tag and not an element, so it is fetched by a different
// call from the text.
void readObservation(const Input& in, TobsItem& note)
{
    note.xCampo = in->rAtributo(u"xCampo");
    in.read(u"xTexto", note.xTexto);
}

// infAdProd lies beside prod and imposto, so it is read before either is entered.
void readItem(const Input& in, TTpNF direction, TDetCollectionItem& item)
{
    in.read(u"infAdProd", item.infAdProd);
    in.group(u"prod", item.prod, readProduct);
    in.group(u"imposto", item.imposto, [direction](const Input& in, TImposto& taxes) {
        in.read(u"vTotTrib", taxes.vTotTrib);
        in.group(u"ICMS", taxes.ICMS, readIcms);
        in.amountsGroup(u"ICMSUFDest", taxes.ICMSUFDest, destinationShareAmounts);
        // group calls its content with an input and a target, so the direction has to travel in
        // the lambda's capture, here and in the enclosing one.
        in.group(u"IPI", taxes.IPI, [direction](const Input& in, TIPI& ipi) { readIpi(in, direction, ipi); });
        in.amountsGroup(u"II", taxes.II, importTaxAmounts);
        readContributions(in, taxes);
        in.group(u"ISSQN", taxes.ISSQN, readServiceTax);
    });
    // The two values have no struct of their own and go straight into the item. vIPIDevol lies
    // deeper, in an IPI group inside impostoDevol, and is read from the outer group.
    if (in.has(u"impostoDevol"))
        in.read(u"pDevol", item.pDevol, u"vIPIDevol", item.vIPIDevol);
    // obsItem also has no struct, so the item is passed as its own target. The step is still
    // needed: it gives the lambda an input one level down, where obsCont and obsFisco are found.
    in.group(u"obsItem", item, [](const Input& in, TDetCollectionItem& item) {
        in.group(u"obsCont", item.obsCont, readObservation);
        in.group(u"obsFisco", item.obsFisco, readObservation);
    });
}

} // namespace nfe::reader
