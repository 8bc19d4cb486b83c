// The items and their products.
#include "nfe/access_key.h"
#include "nfe/writer/output.h"
#include "platform/documents.h"

namespace nfe::writer {
namespace {

// Local to this file: the constant of the same name in the header writer is a different text, and
// the unnamed namespaces keep them apart.
constexpr QStringView descSerie = u"Número de série";

// Takes the code by mutable reference because it may fill it in. From layout 4 on a blank code
// becomes SEM GTIN in the document itself, so later readers of the product see that text too.
void writeBarcode(Output& out, QStringView id, QStringView tag, QString& code, QStringView description)
{
    const QString none = u"SEM GTIN"_s;
    if (out.since(4) && isBlank(code))
        code = none;
    out.required(id, tag, text(0, 14), code, description);
    // The barcode check is skipped for an empty code, possible in earlier layouts, and for SEM
    // GTIN, as neither is a number to verify.
    if (!code.isEmpty() && code != none)
        out.gerador.wAlerta(id, tag, description, platform::gtinError(code));
}

// Shared by the import additions and the export details, which differ only in the id. A blank
// number passes; a filled one is validated with today's date.
void writeDrawback(Output& out, QStringView id, const QString& nDraw)
{
    out.optional(id, u"nDraw", text(1, 20), nDraw, u"Número do Drawback")
        .check(isBlank(nDraw) || ValidarNumeroDrawback(nDraw, out.today()));
}

void writeClassification(Output& out, const TProd& prod)
{
    // The check counts digits, not characters: 84713012 has 8 and passes, 84 has 2 and passes,
    // 8471 has 4 and fails.
    const qsizetype ncmDigits = SomenteNumeros(prod.NCM).size();
    out.element(out.since(2), u"I05", u"NCM", text(2, 8), prod.NCM, u"Código NCM")
        .check(ncmDigits == 2 || ncmDigits == 8);
    // Each entry has a single member, which the binding unpacks. Every code is written and
    // validated on its own, and the count is compared with 8 afterwards.
    for (const auto& [NVE] : prod.NVE)
        out.optionalRecord(u"I05a", u"NVE", text(6), NVE, u"Nomenclatura de Valor Aduaneiro e Estatística")
            .check(ValidarNVE(NVE));
    out.gerador.wAlertaMaximo(u"I05a", u"NVE", descItem, prod.NVE.size(), 8);

    // Reduced to digits once, since the result is both written and used as the condition below:
    // 28.038.00 becomes 2803800, which fills the 7 characters.
    const QString CEST = SomenteNumeros(prod.CEST);
    out.optionalRecord(out.since(4) ? Label(u"I05c") : Label(u"I05w"), u"CEST", text(7), CEST,
                       u"Código Identificador da Substitução Tributária");
    if (out.since(4)) {
        // Scale indicator and manufacturer belong to the CEST and are left out without it, even if
        // they are filled. The benefit code below does not depend on it.
        if (!CEST.isEmpty()) {
            out.optional(u"I05d", u"indEscala", text(1), prod.indEscala, u"Indicador de Escala de Produção");
            out.optional(u"I05e", u"CNPJFab", text(14), prod.CNPJFab, u"CNPJ do Fabricante da Mercadoria");
        }
        out.optional(u"I05f", u"cBenef", text(8, 10), prod.cBenef,
                     u"Código de Benefício Fiscal na UF aplicado ao item");
    }
    out.optional(u"I06", u"EXTIPI", text(2, 3), prod.EXTIPI, u"EX_TIPI");
    out.required(u"I08", u"CFOP", digits(4), SomenteNumeros(prod.CFOP), u"CFOP");
}

// Needs a mutable product because writeBarcode may store SEM GTIN in cEANTrib.
void writeQuantitiesAndValues(Output& out, TProd& prod)
{
    // Unit prices have up to ten decimals from layout 2 on and four before. Both prices below
    // share this format, so the commercial and the taxable unit keep the same precision.
    const Format price{out.since(2) ? tcDec10 : tcDec4, 0, 21};
    out.required(u"I09", u"uCom", text(1, 6), prod.uCom, u"Unidade Comercial");
    out.required(u"I10", u"qCom", {tcDec4, 0, 15}, prod.qCom, u"Quantidade Comercial");
    out.required(u"I10a", u"vUnCom", price, prod.vUnCom, u"Valor Unitário de Comercialização");
    out.required(u"I11", u"vProd", money, prod.vProd, u"Valor Total Bruto dos Produtos ou Serviços");
    writeBarcode(out, u"I12", u"cEANTrib", prod.cEANTrib, u"Código de Barra do Item Tributação");
    out.optional(u"I12a", u"cBarraTrib", text(3, 30), prod.cBarraTrib,
                 u"Código de Barras próprio ou de terceiros (Tributação)");
    out.required(u"I13", u"uTrib", text(1, 6), prod.uTrib, u"Unidade Tributável");
    out.required(u"I14", u"qTrib", {tcDec4, 0, 15}, prod.qTrib, u"Quantidade Tributável");
    out.required(u"I14a", u"vUnTrib", price, prod.vUnTrib, u"Valor unitário de Tributação");
    out.optional(u"I15", u"vFrete", money, prod.vFrete, u"Valor Total do Frete");
    out.optional(u"I16", u"vSeg", money, prod.vSeg, u"Valor Total do Seguro");
    out.optional(u"I17", u"vDesc", money, prod.vDesc, u"Valor do desconto");
    out.optional(u"I17a", u"vOutro", money, prod.vOutro, u"Outras Despesas Acessórias");
    if (out.since(2))
        out.required(u"I17b", u"indTot", text(1), prod.indTot, u"Indicador de soma no total da NFe");
}

// Writes one import declaration with its additions. The fields about transport and intermediation
// exist from layout 3 on and stand between the customs clearance date and the exporter.
void GerarDI(Output& out, const TDICollectionItem& DI)
{
    out.required(u"I19", u"nDI", text(1, 15), DI.nDI, u"Numero do Documento de Importação DI/DSI/DA");
    out.required(u"I20", u"dDI", date, DI.dDI, u"Data de registro da DI/DSI/DA");
    out.required(u"I21", u"xLocDesemb", text(1, 60), DI.xLocDesemb, u"Local de Desembaraço");
    out.required(u"I22", u"UFDesemb", text(2), DI.UFDesemb, u"Sigla da UF onde ocorreu o Desembaraço Aduaneiro")
        .check(ValidarUF(DI.UFDesemb));
    out.required(u"I23", u"dDesemb", date, DI.dDesemb, u"Data do Desembaraço Aduaneiro");
    if (out.since(3)) {
        out.required(u"I23a", u"tpViaTransp", text(1, 2), DI.tpViaTransp, u"Via de Transporte Internacional");
        // The freight surcharge is required for sea transport and optional for the other ways, so
        // a maritime import shows the element as a required one even at zero.
        out.element(DI.tpViaTransp == tvMaritima, u"I23b", u"vAFRMM", money, DI.vAFRMM, u"Valor da AFRMM");
        out.required(u"I23c", u"tpIntermedio", text(1), DI.tpIntermedio, u"Forma de Importação");
        // The reader keeps a buyer's CPF in the same field.
        if (DI.CNPJ.size() == 11)
            out.gerador.wCampoCNPJCPF(u"I23d", u"I23d1", DI.CNPJ);
        else
            out.optional(u"I23d", u"CNPJ", text(14), DI.CNPJ, descCNPJ);
        // The state is optional, so an empty one passes the check and only a filled one is
        // validated.
        out.optional(u"I23e", u"UFTerceiro", text(2), DI.UFTerceiro, descUF)
            .check(DI.UFTerceiro.isEmpty() || ValidarUF(DI.UFTerceiro));
    }
    out.required(u"I24", u"cExportador", text(1, 60), DI.cExportador, u"Código do exportador");
    out.groups(u"adi", u"I25", DI.adi, [&](const TAdiCollectionItem& adi) {
        out.optional(u"I26", u"nAdicao", integer(1, 3), adi.nAdicao, u"Numero da Adição");
        out.required(u"I27", u"nSeqAdic", integer(1, 5), adi.nSeqAdic, u"Numero seqüencial do item dentro da adição");
        out.required(u"I28", u"cFabricante", text(1, 60), adi.cFabricante, u"Fabricante");
        out.optional(u"I29", u"vDescDI", money, adi.vDescDI, u"Valor do desconto do item da DI – adição");
        writeDrawback(out, u"I29a", adi.nDraw);
    });
    out.gerador.wAlertaMaximo(u"I25", u"adi", descItem, DI.adi.size(), 999);
}

// The drawback number stands alone; the indirect export group follows only if a registration
// number or an access key is given. A quantity by itself does not open it.
void GerarDetExport(Output& out, const TdetExportCollectionItem& detail)
{
    writeDrawback(out, u"I51", detail.nDraw);
    if (detail.nRE.isEmpty() && detail.chNFe.isEmpty())
        return;
    out.group(u"exportInd", u"I52", [&] {
        // The minimum length of 0 lets the registration be empty when the group was opened by the
        // access key alone.
        out.required(u"I53", u"nRE", text(0, 12), detail.nRE, u"Número do Registro de Exportação")
            .check(ValidarNRE(detail.nRE, out.today()));
        out.required(u"I54", u"chNFe", digits(44), SomenteNumeros(detail.chNFe), descChave)
            .check(ValidarChave(detail.chNFe));
        out.required(u"I55", u"qExport", {tcDec4, 0, 15}, detail.qExport, u"Qtde Exportada");
    });
}

// Writes the four batch elements for two callers: the tracking group with I81 to I84 and, before
// layout 4, the medicine group with K02 to K05. The ids must come in the order batch number,
// quantity, manufacture, expiry, since they are matched by position.
void writeBatch(Output& out, std::array<QStringView, 4> ids, const TLote& batch)
{
    out.required(ids[0], u"nLote", text(1, 20), batch.nLote, u"Número do Lote do medicamento");
    out.required(ids[1], u"qLote", {tcDec3, 0, 11}, batch.qLote, u"Quantidade de produto no Lote do medicamento");
    out.required(ids[2], u"dFab", date, batch.dFab, u"Data de fabricação");
    out.required(ids[3], u"dVal", date, batch.dVal, u"Data de validade");
}

void GerarRastro(Output& out, const TRastroCollectionItem& batch)
{
    writeBatch(out, {u"I81", u"I82", u"I83", u"I84"}, batch);
    out.optional(u"I85", u"cAgreg", text(1, 20), batch.cAgreg, u"Código de Agregação");
}

void GerarVeicProd(Output& out, const TveicProd& vehicle)
{
    // Layouts before 2 use other tag names for two elements, CM3 and CMKG, require their full
    // length and end the group earlier.
    const bool isOld = !out.since(2);
    out.required(u"J02", u"tpOp", text(1), vehicle.tpOp, u"Tipo da operação");
    out.required(u"J03", u"chassi", text(17), vehicle.chassi, u"Número do chassi");
    out.required(u"J04", u"cCor", text(1, 4), vehicle.cCor, u"Cor do Veículo");
    out.required(u"J05", u"xCor", text(1, 40), vehicle.xCor, u"Descrição da Cor");
    out.required(u"J06", u"pot", text(1, 4), vehicle.pot, u"Potência Motor");
    // The old tag takes exactly 4 characters, the newer one 1 to 4. The traction capacity below
    // follows the same pattern with 9.
    out.required(u"J07", isOld ? u"CM3" : u"cilin", text(isOld ? 4 : 1, 4), vehicle.cilin, u"Cilindradas");
    out.required(u"J08", u"pesoL", text(0, 9), vehicle.pesoL, u"Peso Líquido (em kg)");
    out.required(u"J09", u"pesoB", text(0, 9), vehicle.pesoB, u"Peso Bruto (em kg)");
    out.required(u"J10", u"nSerie", text(0, 9), vehicle.nSerie, descSerie);
    out.required(u"J11", u"tpComb", text(1, 2), vehicle.tpComb, u"Tipo de combustível");
    out.required(u"J12", u"nMotor", text(0, 21), vehicle.nMotor, u"Número de Motor");
    out.required(u"J13", isOld ? u"CMKG" : u"CMT", text(isOld ? 9 : 1, 9), vehicle.CMT, u"Capacidade Máxima de Tração");
    out.required(u"J14", u"dist", text(0, 4), vehicle.dist, u"Distância entre os eixos");
    out.required(u"J16", u"anoMod", integer(0, 4), vehicle.anoMod, u"Ano do Modelo de Fabricação");
    out.required(u"J17", u"anoFab", integer(0, 4), vehicle.anoFab, u"Ano de Fabricação");
    out.required(u"J18", u"tpPint", text(0, 1), vehicle.tpPint, u"Tipo de Pintura");
    out.required(u"J19", u"tpVeic", integer(0, 2), vehicle.tpVeic, u"Tipo de Veículo");
    out.required(u"J20", u"espVeic", integer(0, 1), vehicle.espVeic, u"Espécie de veículo");
    out.required(u"J21", u"VIN", text(0, 1), vehicle.VIN, u"Condição do VIN");
    out.required(u"J22", u"condVeic", text(0, 1), vehicle.condVeic, u"Condições do Veículo");
    out.required(u"J23", u"cMod", text(0, 6), vehicle.cMod, u"Modelo do Veículo");
    // The three elements after this point begin with layout 2.
    if (isOld)
        return;
    out.required(u"J24", u"cCorDENATRAN", text(0, 2), vehicle.cCorDENATRAN, u"Código da Cor DENATRAN");
    out.required(u"J25", u"lota", integer(1, 3), vehicle.lota, u"Indicador de lotação");
    out.required(u"J26", u"tpRest", integer(1), vehicle.tpRest, u"Restrição");
}

// The layouts describe a medicine in different ways: from version 4 on by its ANVISA code, before
// that by its batch, which has since moved to the product's tracking group. The maximum price is
// common to both.
void GerarMed(Output& out, const TmedCollectionItem& med)
{
    if (out.since(4)) {
        // A text of six characters must be the word ISENTO: 123456 fails, while a 13-character
        // code passes this check. Other lengths are left to the format's range of 6 to 13.
        out.required(u"K01a", u"cProdANVISA", text(6, 13), med.cProdANVISA, u"Código de Produto da ANVISA")
            .check(med.cProdANVISA.size() != 6 || med.cProdANVISA == u"ISENTO", u"Valor inválido.");
        out.optional(u"K01b", u"xMotivoIsencao", text(1, 255), med.xMotivoIsencao, u"Motivo da isenção da ANVISA");
    } else {
        writeBatch(out, {u"K02", u"K03", u"K04", u"K05"}, med);
    }
    out.required(u"K06", u"vPMC", money, med.vPMC, u"Preço Máximo ao Consumidor");
}

void GerarArma(Output& out, const TarmaCollectionItem& weapon)
{
    out.required(u"L02", u"tpArma", text(1), weapon.tpArma, u"Indicador do tipo de arma de fogo");
    out.required(u"L03", u"nSerie", text(1, 15), weapon.nSerie, descSerie);
    out.required(u"L04", u"nCano", text(1, 15), weapon.nCano, u"Numero de série do cano");
    out.required(u"L05", u"descr", text(1, 256), weapon.descr, u"Descrição completa");
}

// Writes a repeated group by handing each item to the given function and then compares the count
// with the limit. The limit does not shorten the list; it only feeds the alert. The item type must
// agree between the collection and the function, so a mismatched pair does not compile.
template <class Item>
void writeList(Output& out, QStringView tag, QStringView id, const Collection<Item>& items, size_t max,
               void (&write)(Output&, const Item&))
{
    out.groups(tag, id, items, [&](const Item& item) { write(out, item); });
    out.gerador.wAlertaMaximo(id, tag, descItem, items.size(), max);
}

// The calls follow the position of the elements in the XML and not the numbers of their ids: the
// export details, I50, come before the order number, I30. The product is mutable because blank
// barcodes may be filled in.
void GerarProd(Output& out, TProd& prod)
{
    // The test notice replaces the description of item 1 alone, and only on an NFC-e in the test
    // environment. The stored description is not touched.
    const bool carriesNotice = prod.nItem == 1 && out.isNFCe() && out.isHomologation();
    out.required(u"I02", u"cProd", text(1, 60), prod.cProd, u"Código do produto ou serviço");
    writeBarcode(out, u"I03", u"cEAN", prod.cEAN, u"Código de Barra do Item");
    out.optional(u"I03a", u"cBarra", text(3, 30), prod.cBarra, u"Código de Barras próprio ou de terceiros");
    out.required(u"I04", u"xProd", text(1, 120),
                 carriesNotice ? u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s : prod.xProd,
                 u"Descrição do Produto ou Serviço");
    writeClassification(out, prod);
    writeQuantitiesAndValues(out, prod);
    writeList(out, u"DI", u"I18", prod.DI, 100, GerarDI);
    writeList(out, u"detExport", u"I50", prod.detExport, 500, GerarDetExport);
    out.optional(u"I30", u"xPed", text(1, 15), prod.xPed, u"Pedido");
    out.optional(u"I31", u"nItemPed", text(1, 6), SomenteNumeros(prod.nItemPed),
                 u"Item do Pedido de Compra da DI – adição");
    out.optional(u"I70", u"nFCI", text(36), prod.nFCI, u"Número de Controle da FCI");
    // Batch tracking begins with layout 4, the version from which GerarMed no longer writes the
    // batch itself.
    if (out.since(4))
        writeList(out, u"rastro", u"I80", prod.rastro, 500, GerarRastro);
    // The chassis number marks a vehicle; without it the other vehicle fields are ignored.
    if (!isBlank(prod.veicProd.chassi))
        out.group(u"veicProd", u"J01", [&] { GerarVeicProd(out, prod.veicProd); });
    // From layout 4 on a product has one medicine entry at most, as batches are listed in rastro;
    // before, each batch was an entry of its own and 500 were allowed.
    writeList(out, u"med", u"K01", prod.med, out.since(4) ? 1 : 500, GerarMed);
    writeList(out, u"arma", u"L01", prod.arma, 500, GerarArma);
    // Fuel data is recognised by a positive ANP product code; with 0 the group is skipped.
    if (prod.comb.cProdANP > 0)
        out.group(u"comb", u"L101", [&] { GerarComb(out, prod.comb); });
    // A blank number passes the check, which keeps products without a RECOPI number from failing.
    out.optionalRecord(u"L109", u"nRECOPI", text(20), prod.nRECOPI, u"Número do RECOPI")
        .check(isBlank(prod.nRECOPI) || ValidarRECOPI(prod.nRECOPI));
}

// Writes the returned share and the IPI that goes with it. GerarDet calls this only for a positive
// share, so no test for zero is needed here.
void GerarImpostoDevol(Output& out, const TDetCollectionItem& item)
{
    out.required(u"U51", u"pDevol", shortRate, item.pDevol, u"Percentual da Mercadoria Devolvida");
    out.group(u"IPI", u"U60", [&] {
        // Before layout 4.00 the flat text has both values in one record.
        if (!out.since(4))
            out.gerador.IDNivel = u"U50"_s;
        out.required(u"U61", u"vIPIDevol", money, item.vIPIDevol, u"Valor do IPI Devolvido");
    });
}

// An observation counts as present if its text is filled; a field name without text is ignored.
// The group is opened only when at least one of the two will be written, so it never ends up
// empty.
void GerarObsItem(Output& out, const TDetCollectionItem& item)
{
    if (item.obsCont.xTexto.isEmpty() && item.obsFisco.xTexto.isEmpty())
        return;
    out.group(u"obsItem", u"VA01", [&] {
        if (!item.obsCont.xTexto.isEmpty())
            out.observation(u"obsCont", {u"VA02", u"VA03", u"VA04"}, item.obsCont);
        if (!item.obsFisco.xTexto.isEmpty())
            out.observation(u"obsFisco", {u"VA05", u"VA06", u"VA07"}, item.obsFisco);
    });
}

} // namespace

// Writes the items in the order of the collection, taking the number from the product and not from
// the position. The loop uses mutable references since writing a product can fill in its barcodes.
void GerarDet(Output& out)
{
    for (TDetCollectionItem& item : out.document.det) {
        // The attribute is part of the tag text, so item 3 opens with det nItem="3".
        out.group(u"det nItem=\"%1\""_s.arg(item.prod.nItem), u"H01", [&] {
            out.group(u"prod", u"I01", [&] { GerarProd(out, item.prod); });
            out.group(u"imposto", u"M01", [&] { GerarImposto(out, item); });
            // The share decides on its own: a returned IPI value with a share of 0 is not written.
            if (item.pDevol.isPositive())
                out.group(u"impostoDevol", u"U50", [&] { GerarImpostoDevol(out, item); });
            out.optional(u"V01", u"infAdProd", text(1, 500), item.infAdProd, u"Informações adicionais do Produto");
            GerarObsItem(out, item);
        });
    }
    // The limit of 990 is compared once, after the loop, so items beyond it have been written as
    // well.
    out.gerador.wAlertaMaximo(u"H02", u"nItem", descItem, out.document.det.size(), 990);
}

} // namespace nfe::writer
