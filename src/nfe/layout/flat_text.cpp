/*
 * Builds the template of the flat-text form of a note for one layout version: a list of lines,
 * each naming a group of the XML writer, the record it becomes and a placeholder for each field. A
 * single table serves all four versions, with the differences noted on the words themselves.
 * LayOutTXT walks the table, nameIn drops what the version lacks, and placeholders expands the
 * field words, calling itself for shared blocks. Nothing is filled in here, and no state is kept
 * between calls.
 */
#include "nfe/layout/flat_text.h"

#include "platform/error.h"

namespace nfe {
namespace {

// Each row is the id of the writer's group, the record's name and its fields. After a record or a field, ":34" keeps
// it to the layouts whose numbers start with those digits. A word with "@" stands for a block of fields.
constexpr QStringView rows[] = {
    u"B01 B cUF cNF natOp indPag:123 mod serie nNF dEmi:12 dSaiEnt:12 hSaiEnt:2 dhEmi:34 dhSaiEnt:34 tpNF idDest:34 "
    u"cMunFG tpImp tpEmis cDV tpAmb finNFe indFinal:34 indPres:34 procEmi verProc dhCont:234 xJust:234",
    u"B12a B13:12 refNFe",
    u"B12a BA02:34 refNFe refCTe",
    u"B14 B14:12 cUF AAMM CNPJ mod serie nNF",
    u"B14 BA03:34 cUF AAMM CNPJ mod serie nNF",
    u"B20a B20a:2 cUF AAMM IE mod serie nNF",
    u"B20a B20d:2 CNPJ",
    u"B20a B20e:2 CPF",
    u"B12a B20i:2 refCTe",
    u"B20j B20j:2 mod nECF nCOO",
    u"B20a BA10:34 cUF AAMM IE mod serie nNF",
    u"B20a BA13:34 CNPJ",
    u"B20a BA14:34 CPF",
    u"B20j BA20:34 mod nECF nCOO",
    u"C01 C xNome xFant IE IEST IM CNAE CRT:234",
    u"C01 C02 CNPJ",
    u"C01 C02a CPF",
    u"C05 C05 @address",
    u"D01 D CNPJ xOrgao matr xAgente fone UF nDAR dEmi vDAR repEmi dPag",
    u"E01 E xNome indIEDest:34 IE ISUF IM:34 email:234",
    u"E01 E02 CNPJ",
    u"E01 E03 CPF",
    u"E01 E03a:34 idEstrangeiro",
    u"E05 E05 @address",
    u"F01 F @place",
    u"F01 F02:234 CNPJ",
    u"F01 F02a:234 CPF",
    u"F01 F02b:4 xNome",
    u"G01 G @place",
    u"G01 G02:234 CNPJ",
    u"G01 G02a:234 CPF",
    u"G01 G02b:4 xNome",
    u"G50 GA02:34 CNPJ",
    u"G50 GA03:34 CPF",
    u"H01 H nItem infAdProd",
    u"I01 I cProd cEAN xProd NCM EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib vFrete vSeg vDesc "
    u"vOutro:234 indTot:234 xPed:234 nItemPed:234 nFCI:34 indEscala:4 CNPJFab:4 cBenef:4",
    u"I05a I05a:34 NVE",
    u"I05w I05c:3 CEST",
    u"I05c I05c:4 CEST",
    u"I18 I18 nDI dDI xLocDesemb UFDesemb dDesemb tpViaTransp:34 vAFRMM:34 tpIntermedio:34 CNPJ:34 UFTerceiro:34 "
    u"cExportador",
    u"I25 I25 nAdicao nSeqAdic cFabricante vDescDI nDraw:34",
    u"I50 I50:34 nDraw",
    u"I52 I52:34 nRE chNFe qExport",
    u"I80 I80:4 nLote qLote dFab dVal cAgreg",
    u"J01 J:12 @vehicle",
    u"J01 JA:34 @vehicle",
    u"K01 K cProdANVISA:4 xMotivoIsencao:4 nLote:123 qLote:123 dFab:123 dVal:123 vPMC",
    u"L01 L tpArma nSerie nCano descr",
    u"L101 L01:12 cProdANP CODIF qTemp UFCons",
    u"L101 LA:34 cProdANP pMixGN:123 descANP:4 pGLP:4 pGNn:4 pGNi:4 vPart:4 CODIF qTemp UFCons",
    u"L105 L105:12 qBCProd vAliqProd vCIDE",
    u"L105 LA07:34 qBCProd vAliqProd vCIDE",
    u"LA11 LA11:4 nBico nBomba nTanque vEncIni vEncFin",
    u"L110 L109:12 vBCICMS vICMS vBCICMSST vICMSST",
    u"L114 L114:12 vBCICMSSTDest vICMSSTDest",
    u"L117 L117:12 vBCICMSSTCons vICMSSTCons UFCons",
    u"L109 LB:34 nRECOPI",
    u"M01 M vTotTrib:234",
    u"N01 N",
    u"N02 N02 orig CST modBC vBC pICMS vICMS pFCP:4 vFCP:4",
    u"N03 N03 orig CST modBC vBC pICMS vICMS @fcp @substitution @substitutionRelief",
    u"N04 N04 orig CST modBC pRedBC vBC pICMS vICMS @fcp @relief",
    u"N05 N05 orig CST @substitution @relief",
    u"N06 N06 orig CST vICMS:2 vICMSDeson:34 motDesICMS:234",
    u"N07 N07 orig CST modBC pRedBC vBC pICMS vICMSOp:34 pDif:34 vICMSDif:34 vICMS @fcp pFCPDif:4 vFCPDif:4 vFCPEfet:4",
    u"N08 N08 orig CST vBCST:1 vICMSST:1 @retained @effective",
    u"N09 N09 orig CST modBC pRedBC vBC pICMS vICMS @fcp @substitution @relief @substitutionRelief",
    u"N12 N10 orig CST modBC vBC pRedBC pICMS vICMS @fcp @substitution @relief @substitutionRelief",
    u"N10a N10a:234 orig CST modBC vBC pRedBC pICMS vICMS @substitution pBCOp UFST",
    u"N10b N10b:234 orig CST @retained vBCSTDest vICMSSTDest @effective",
    u"N10c N10c:234 orig CSOSN pCredSN vCredICMSSN",
    u"N10d N10d:234 orig CSOSN",
    u"N10e N10e:234 orig CSOSN @substitution pCredSN vCredICMSSN",
    u"N10f N10f:234 orig CSOSN @substitution",
    u"N10g N10g:234 orig CSOSN @retained @effective",
    u"N10h N10h:234 orig CSOSN modBC vBC pRedBC pICMS vICMS @substitution pCredSN vCredICMSSN",
    u"NA01 NA:34 vBCUFDest vBCFCPUFDest:4 pFCPUFDest pICMSUFDest pICMSInter pICMSInterPart vFCPUFDest vICMSUFDest "
    u"vICMSUFRemet",
    u"O01 O clEnq:123 CNPJProd cSelo qSelo cEnq",
    u"O07 O07 CST vIPI",
    u"O07 O10 vBC pIPI",
    u"O07 O11 qUnid vUnid",
    u"O08 O08 CST",
    u"P01 P vBC vDespAdu vII vIOF",
    u"Q01 Q",
    u"Q02 Q02 CST vBC pPIS vPIS",
    u"Q03 Q03 CST qBCProd vAliqProd vPIS",
    u"Q04 Q04 CST",
    u"Q05 Q05 CST vPIS",
    u"Q05 Q07 vBC pPIS",
    u"Q05 Q10 qBCProd vAliqProd",
    u"R01 R vPIS indSomaPISST:4",
    u"R01 R02 vBC pPIS",
    u"R01 R04 qBCProd vAliqProd",
    u"S01 S",
    u"S02 S02 CST vBC pCOFINS vCOFINS",
    u"S03 S03 CST qBCProd vAliqProd vCOFINS",
    u"S04 S04 CST",
    u"S05 S05 CST vCOFINS",
    u"S05 S07 vBC pCOFINS",
    u"S05 S09 qBCProd vAliqProd",
    u"T01 T vCOFINS indSomaCOFINSST:4",
    u"T01 T02 vBC pCOFINS",
    u"T01 T04 qBCProd vAliqProd",
    u"U01 U vBC vAliq vISSQN cMunFG cListServ cSitTrib:2 @deductions indISS:34 cServico:34 cMun:34 cPais:34 "
    u"nProcesso:34 indIncentivo:34",
    u"U50 UA:34 pDevol vIPIDevol:123",
    u"U60 UA3:4 vIPIDevol",
    u"W01 W",
    u"W02 W02 vBC vICMS vICMSDeson:34 vFCP:4 vBCST vST vFCPST:4 vFCPSTRet:4 vProd vFrete vSeg vDesc vII vIPI "
    u"vIPIDevol:4 vPIS vCOFINS vOutro vNF vTotTrib:234",
    u"W04c W04c:34 vFCPUFDest",
    u"W04e W04e:34 vICMSUFDest",
    u"W04g W04g:34 vICMSUFRemet",
    u"W17 W17 vServ vBC vISS vPIS vCOFINS dCompet:34 @deductions cRegTrib:34",
    u"W23 W23 vRetPIS vRetCOFINS vRetCSLL vBCIRRF vIRRF vBCRetPrev vRetPrev",
    u"X01 X modFrete",
    u"X03 X03 xNome IE xEnder xMun UF",
    u"X03 X04 CNPJ",
    u"X03 X05 CPF",
    u"X11 X11 vServ vBCRet pICMSRet vICMSRet CFOP cMunFG",
    u"X18 X18 placa UF RNTC",
    u"X22 X22 placa UF RNTC",
    u"X25a X25a:4 vagao",
    u"X25b X25b:4 balsa",
    u"X26 X26 qVol esp marca nVol pesoL pesoB",
    u"X33 X33 nLacre",
    u"Y01 Y",
    u"Y02 Y02 nFat vOrig vDesc vLiq",
    u"Y07 Y07 nDup dVenc vDup",
    u"YA01 YA:34 tPag:123 vPag:123 CNPJ:123 tBand:123 cAut:123",
    u"YA01a YA01:4 indPag tPag vPag",
    u"YA04 YA04:4 CNPJ tBand cAut",
    u"YA09 YA09:4 vTroco",
    u"Z01 Z infAdFisco infCpl",
    u"Z04 Z04 xCampo xTexto",
    u"Z07 Z07:234 xCampo xTexto",
    u"Z10 Z10 nProc indProc tpAto:4",
    u"ZA01 ZA UFEmbarq:12 xLocEmbarq:12 UFSaidaPais:34 xLocExporta:34 xLocDespacho:34",
    u"ZB01 ZB xNEmp xPed xCont",
    u"ZC01 ZB:34 safra ref qTotMes qTotAnt qTotGer vFor vTotDed vLiqFor",
    u"ZC04 ZC04:34 dia qtde",
    u"ZC10 ZC10:34 xDed vDed",
    u"#081 ZD01:4 CNPJ xContato email fone",
    u"#086 ZD07:4 idCSRT hashCSRT",
};

// Runs of fields that several records share, or that are too long for a row. Layout limits stand
// on the fields inside, so one block can give different results: in layout 1 "@vehicle" has CM3
// and CMKG, and from layout 2 on cilin and CMT instead. A record that deviates lists its fields
// itself, as N06 does, because its motDesICMS starts with layout 2 and that of "@relief" with 3.
constexpr std::pair<QStringView, QStringView> blocks[] = {
    {u"@address", u"xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {u"@place", u"CNPJ:1 xLgr nro xCpl xBairro cMun xMun UF CEP:4 cPais:4 xPais:4 fone:4 email:4 IE:4"},
    {u"@vehicle", u"tpOp chassi cCor xCor pot CM3:1 cilin:234 pesoL pesoB nSerie tpComb nMotor CMKG:1 CMT:234 dist "
                  u"anoMod anoFab tpPint tpVeic espVeic VIN condVeic cMod cCorDENATRAN:234 lota:234 tpRest:234"},
    {u"@fcp", u"vBCFCP:4 pFCP:4 vFCP:4"},
    {u"@substitution", u"modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST:4 pFCPST:4 vFCPST:4"},
    {u"@relief", u"vICMSDeson:34 motDesICMS:34"},
    {u"@substitutionRelief", u"vICMSSTDeson:4 motDesICMSST:4"},
    {u"@retained", u"vBCSTRet:234 pST:4 vICMSSubstituto:4 vICMSSTRet:234 vBCFCPSTRet:4 pFCPSTRet:4 vFCPSTRet:4"},
    {u"@effective", u"pRedBCEfet:4 vBCEfet:4 pICMSEfet:4 vICMSEfet:4"},
    {u"@deductions", u"vDeducao:34 vOutro:34 vDescIncond:34 vDescCond:34 vISSRet:34"},
};

/// Empty when the word is not for that layout.
QString nameIn(QChar layout, const QString& word)
{
    // Only the part behind the colon is searched for the digit, so "CM3:1" is not taken for a
    // field of layout 3. A word without a colon belongs to every layout. "dEmi:12" gives "dEmi"
    // for layout 2 and an empty string for layout 4.
    return !word.contains(u':') || word.section(u':', 1).contains(layout) ? word.section(u':', 0, 0) : QString();
}

// Joins the fields as "|name¨" in the order of the words, which is the order of the columns in the
// record. For layout 4, "CEST" gives "|CEST¨".
QString placeholders(QChar layout, const QStringList& words)
{
    QString text;
    for (const QString& word : words) {
        // The whole word is compared, so a block name cannot take a limit: "@fcp:4" would not be
        // found and would come out as a field. The limit belongs on the words inside the block. A
        // block may name another block, but one that led back to itself would never stop
        // expanding.
        const auto block = std::ranges::find(blocks, QStringView(word), &std::pair<QStringView, QStringView>::first);
        if (block != std::end(blocks))
            text += placeholders(layout, block->second.toString().split(u' '));
        else if (const QString field = nameIn(layout, word); !field.isEmpty())
            text += u'|' + field + u'¨';
    }
    // Empty when no word applies to the layout, as with "@fcp" alone in layout 3.
    return text;
}

} // namespace

// Expects the version with two decimals, as "4.00". Its first character then selects the fields,
// which works because the four versions differ in that digit.
QStringList LayOutTXT(QStringView versao)
{
    // An unknown or empty version gives an empty list, not an error. The check also guarantees
    // that versao.front() below has a character to read.
    if (!QStringList{u"1.10"_s, u"2.00"_s, u"3.10"_s, u"4.00"_s}.contains(versao))
        return {};
    // These two lines precede the table in every layout. The "^ID^" mark stays in the text as it
    // is, since the note's Id is not known here.
    QStringList table{u"<B01> NOTA FISCAL|1"_s, u"<B01> A|%1|^ID^"_s.arg(versao)};
    for (const QStringView row : rows) {
        // Every row needs at least an id and a record name, parted by single spaces. A double
        // space would produce an empty word and shift what follows.
        const QStringList words = row.toString().split(u' ');
        // The same id may occur in several rows, and the limit on the record picks among them: for
        // B12a, layout 1 keeps B13, layout 2 keeps B13 and B20i, and layouts 3 and 4 keep BA02.
        // The reverse occurs too, as CEST goes to record I05c under the id I05w in layout 3 and
        // I05c in layout 4.
        const QString record = nameIn(versao.front(), words[1]);
        if (record.isEmpty())
            continue;
        // Skips the id and the record name. For "N01 N" nothing remains, which is allowed and
        // gives no fields.
        const QString fields = placeholders(versao.front(), words.sliced(2));
        // A record without fields still gets its closing bar, so "N01 N" becomes "<N01> N|". The
        // whole line is put in capitals, id and field names alike: for layout 4, "B12a BA02:34
        // refNFe refCTe" becomes "<B12A> BA02|REFNFE¨|REFCTE¨". A lookup by the id or tag in its
        // XML spelling therefore has to ignore case.
        table += u"<%1> %2%3"_s.arg(words[0], record, fields.isEmpty() ? u"|"_s : fields).toUpper();
    }
    return table;
}

} // namespace nfe
