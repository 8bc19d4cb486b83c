/*
 * Fills a TNFe from the XML text held in a TLeitor. LerXml prepares the text, then reads the Id
 * and the layout version first, because the version decides which elements the later steps look
 * for. An Input pairs the TLeitor with that version and is handed down through the helpers, most
 * of which fill one struct for one group. The header comes before the items, since reading an item
 * needs tpNF from ide, and the footer, signature and protocol follow. A missing Id or version ends
 * the reading with an exception; the helpers shown here make no further checks of the content.
 */
#include "nfe/document_reader.h"

#include "nfe/access_key.h"
#include "nfe/error.h"
#include "nfe/reader/input.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"

#include <cmath>

namespace nfe {
namespace {

using namespace reader;

// Both values are required, and either failure throws EPdvDFeException. The Id is stored before it
// is tested, so after a throw infNFe may already hold the new Id beside the old version.
void readInfNFe(const TLeitor& whole, TInfNFe& infNFe)
{
    infNFe.Id = whole.rAtributo(u"Id=", u"infNFe");
    // The Id is kept whole with its prefix; only the test looks at the digits. An Id of "NFe" with
    // nothing behind it counts as missing.
    if (platform::SomenteNumeros(infNFe.Id).isEmpty())
        throw EPdvDFeException(u"Não encontrei o atributo: Id"_s);
    bool isNumber = false;
    // A decimal comma is accepted too: "4,00" becomes "4.00" and then 4. An absent attribute fails
    // here as well, since empty text is not a number.
    const double version = whole.rAtributo(u"versao=", u"infNFe").replace(u',', u'.').toDouble(&isNumber);
    if (!isNumber || !std::isfinite(version))
        throw EPdvDFeException(u"Não encontrei o atributo: versao"_s);
    infNFe.Versao = version;
}

void readReference(const Input& in, TNFrefCollectionItem& ref)
{
    in.read(u"refNFe", ref.refNFe, u"refNFeSig", ref.refNFeSig, u"refCTe", ref.refCTe);
    TRefECF& coupon = ref.refECF;
    in.read(u"mod", coupon.mod, u"nECF", coupon.nECF, u"nCOO", coupon.nCOO);
    if (TRefNF& paper = ref.refNF; in.has(u"refNF"))
        in.read(u"cUF", paper.cUF, u"AAMM", paper.AAMM, u"CNPJ", paper.CNPJ, u"mod", paper.mod, u"serie", paper.serie,
                u"nNF", paper.nNF);
    if (TRefNFP& rural = ref.refNFP; in.has(u"refNFP")) {
        in.read(u"cUF", rural.cUF, u"AAMM", rural.AAMM, u"IE", rural.IE, u"mod", rural.mod, u"serie", rural.serie,
                u"nNF", rural.nNF);
        // The rural producer may be identified by a CNPJ or a CPF, so this field does not fit the
        // pairs of one name and one target above.
        rural.CNPJCPF = in->rCampoCNPJCPF();
    }
}

void readIde(const Input& in, TIde& ide)
{
    in.read(u"cUF", ide.cUF, u"cNF", ide.cNF, u"natOp", ide.natOp, u"indPag", ide.indPag, u"mod", ide.mod, u"serie",
            ide.serie, u"nNF", ide.nNF, u"tpNF", ide.tpNF, u"cMunFG", ide.cMunFG, u"tpImp", ide.tpImp, u"tpEmis",
            ide.tpEmis, u"cDV", ide.cDV, u"tpAmb", ide.tpAmb, u"finNFe", ide.finNFe, u"procEmi", ide.procEmi,
            u"verProc", ide.verProc, u"xJust", ide.xJust);
    // In TIde a 0 asks the writer to draw a new code. Without this step, a document read with
    // 00000000 would get another code when written again, and with it another access key, as cNF
    // is part of the key.
    if (ide.cNF == 0)
        ide.cNF = codigoZero;
    // Layout 3.00 joined date and time: a 3.10 file has dhEmi and dhSaiEnt with time and offset,
    // while a 2.00 file has dEmi, dSaiEnt and a separate hSaiEnt. Only one set of names is looked
    // for.
    if (in.since(3)) {
        ide.dEmi = in->rCampo<tcDataHora>(u"dhEmi");
        ide.dhEmiOffset = in->rOffset(u"dhEmi");
        ide.dSaiEnt = in->rCampo<tcDataHora>(u"dhSaiEnt");
        in.read(u"idDest", ide.idDest, u"indFinal", ide.indFinal, u"indPres", ide.indPres);
    } else {
        in.read(u"dEmi", ide.dEmi, u"dSaiEnt", ide.dSaiEnt);
        ide.hSaiEnt = in->rCampo<tcHora>(u"hSaiEnt");
    }
    if (in.since(4))
        in.read(u"indIntermed", ide.indIntermed);
    ide.dhCont = in->rCampo<tcDataHora>(u"dhCont");
    in.groups(u"NFref", ide.NFref, readReference);
}

void readAddress(const Input& in, TEndereco& place)
{
    in.read(u"xLgr", place.xLgr, u"nro", place.nro, u"xCpl", place.xCpl, u"xBairro", place.xBairro, u"cMun", place.cMun,
            u"xMun", place.xMun, u"UF", place.UF, u"CEP", place.CEP, u"cPais", place.cPais, u"xPais", place.xPais,
            u"fone", place.fone);
}

// Reading can leave the country at 0 or empty when the XML omits it, which would undo what the
// constructor of TenderEmit set. A fresh TenderEmit supplies the values again, so the default
// country stays defined in one place. It serves issuer and recipient alike, as TenderDest is the
// same type.
void readPartyAddress(const Input& in, TenderEmit& address)
{
    readAddress(in, address);
    const TenderEmit defaults;
    if (address.cPais == 0)
        address.cPais = defaults.cPais;
    if (address.xPais.isEmpty())
        address.xPais = defaults.xPais;
}

void readIssuer(const Input& in, TEmit& emit)
{
    emit.CNPJCPF = in->rCampoCNPJCPF();
    in.read(u"xNome", emit.xNome, u"xFant", emit.xFant, u"IE", emit.IE, u"IEST", emit.IEST, u"IM", emit.IM, u"CNAE",
            emit.CNAE, u"CRT", emit.CRT);
    in.group(u"enderEmit", emit.enderEmit, readPartyAddress);
}

void readRecipient(const Input& in, TDest& dest)
{
    dest.CNPJCPF = in->rCampoCNPJCPF();
    in.read(u"xNome", dest.xNome, u"IE", dest.IE, u"ISUF", dest.ISUF, u"email", dest.email);
    // These three are looked for only from layout 3.00 on; in an older file they keep what the
    // struct held before.
    if (in.since(3))
        in.read(u"idEstrangeiro", dest.idEstrangeiro, u"indIEDest", dest.indIEDest, u"IM", dest.IM);
    in.group(u"enderDest", dest.enderDest, readPartyAddress);
}

// Reads both retirada and entrega. It calls readAddress directly, so no default country is filled
// in, unlike for the issuer and the recipient.
void readPlace(const Input& in, TRetirada& place)
{
    place.CNPJCPF = in->rCampoCNPJCPF();
    in.read(u"xNome", place.xNome, u"email", place.email, u"IE", place.IE);
    readAddress(in, place);
}

void readHeader(const Input& in, TNFe& document)
{
    in.group(u"ide", document.ide, readIde);
    in.group(u"emit", document.emit, readIssuer);
    if (TAvulsa& office = document.avulsa; in.has(u"avulsa"))
        in.read(u"CNPJ", office.CNPJ, u"xOrgao", office.xOrgao, u"matr", office.matr, u"xAgente", office.xAgente,
                u"fone", office.fone, u"UF", office.UF, u"nDAR", office.nDAR, u"dEmi", office.dEmi, u"vDAR",
                office.vDAR, u"repEmi", office.repEmi, u"dPag", office.dPag);
    // An NFC-e may leave out the recipient. Such a buyer is recorded as a non-contributor, because
    // the zero value of the indicator would otherwise remain.
    if (!in.has(u"dest"))
        document.dest.indIEDest = inNaoContribuinte;
    in.group(u"dest", document.dest, readRecipient);
    in.group(u"retirada", document.retirada, readPlace);
    in.group(u"entrega", document.entrega, readPlace);
    in.groups(u"autXML", document.autXML,
              [](const Input& in, TautXMLCollectionItem& party) { party.CNPJCPF = in->rCampoCNPJCPF(); });
}

void readTotals(const Input& in, TTotal& total)
{
    in.amountsGroup(u"ICMSTot", total.ICMSTot, icmsTotals);
    if (TISSQNtot& services = total.ISSQNtot; in.has(u"ISSQNtot")) {
        in.readAmounts(services, serviceTotals);
        // The older layouts get only the amounts in serviceTotals; the deductions, the date and
        // the regime are added from 3.00 on.
        if (in.since(3)) {
            in.readAmounts(services, serviceDeductionTotals);
            in.read(u"dCompet", services.dCompet, u"cRegTrib", services.cRegTrib);
        }
    }
    in.amountsGroup(u"retTrib", total.retTrib, withheldTotals);
}

// Used for the towing vehicle and for each trailer, which share one type.
void readVehicle(const Input& in, TveicTransp& vehicle)
{
    in.read(u"placa", vehicle.placa, u"UF", vehicle.UF, u"RNTC", vehicle.RNTC);
}

void readVolume(const Input& in, TVolCollectionItem& vol)
{
    in.read(u"qVol", vol.qVol, u"esp", vol.esp, u"marca", vol.marca, u"nVol", vol.nVol, u"pesoL", vol.pesoL, u"pesoB",
            vol.pesoB);
    in.groups(u"lacres", vol.lacres,
              [](const Input& in, TLacresCollectionItem& seal) { in.read(u"nLacre", seal.nLacre); });
}

void readTransport(const Input& in, TTransp& transp)
{
    in.read(u"modFrete", transp.modFrete, u"vagao", transp.vagao, u"balsa", transp.balsa);
    if (TTransporta& carrier = transp.transporta; in.has(u"transporta")) {
        carrier.CNPJCPF = in->rCampoCNPJCPF();
        in.read(u"xNome", carrier.xNome, u"IE", carrier.IE, u"xEnder", carrier.xEnder, u"xMun", carrier.xMun, u"UF",
                carrier.UF);
    }
    if (TretTransp& tax = transp.retTransp; in.has(u"retTransp")) {
        in.readAmounts(tax, freightTaxAmounts);
        in.read(u"CFOP", tax.CFOP, u"cMunFG", tax.cMunFG);
    }
    in.group(u"veicTransp", transp.veicTransp, readVehicle);
    in.groups(u"reboque", transp.reboque, readVehicle);
    in.groups(u"vol", transp.vol, readVolume);
}

void readBilling(const Input& in, TCobr& cobr)
{
    // Leaves cobr untouched when the group is absent, so the invoice and its instalments are
    // looked for only in a document that has billing.
    if (!in.has(u"cobr"))
        return;
    if (TFat& fat = cobr.fat; in.has(u"fat"))
        in.read(u"nFat", fat.nFat, u"vOrig", fat.vOrig, u"vDesc", fat.vDesc, u"vLiq", fat.vLiq);
    in.groups(u"dup", cobr.dup, [](const Input& in, TDupCollectionItem& dup) {
        in.read(u"nDup", dup.nDup, u"dVenc", dup.dVenc, u"vDup", dup.vDup);
    });
}

void readPayment(const Input& in, TpagCollectionItem& payment)
{
    in.read(u"indPag", payment.indPag, u"tPag", payment.tPag, u"xPag", payment.xPag, u"vPag", payment.vPag);
    // The acquirer's details are looked for only when there is a card group, so a cash payment
    // keeps bcNenhuma as its brand.
    if (in.has(u"card"))
        in.read(u"tpIntegra", payment.tpIntegra, u"CNPJ", payment.CNPJ, u"tBand", payment.tBand, u"cAut", payment.cAut);
}

void readPayments(const Input& in, TpagCollection& pag)
{
    if (in.since(4) && in.has(u"pag"))
        in.read(u"vTroco", pag.vTroco);
    if (in.since(3))
        in.groups(in.since(4) ? u"detPag" : u"pag", pag, readPayment);
}

void readAdditionalData(const Input& in, TInfAdic& extra)
{
    in.read(u"infAdFisco", extra.infAdFisco, u"infCpl", extra.infCpl);
    in.groups(u"obsCont", extra.obsCont, readObservation);
    in.groups(u"obsFisco", extra.obsFisco, readObservation);
    in.groups(u"procRef", extra.procRef, [](const Input& in, TprocRefCollectionItem& process) {
        in.read(u"nProc", process.nProc, u"indProc", process.indProc, u"tpAto", process.tpAto);
    });
}

void readSugarCane(const Input& in, TCana& cana)
{
    in.read(u"safra", cana.safra, u"ref", cana.ref, u"qTotMes", cana.qTotMes, u"qTotAnt", cana.qTotAnt, u"qTotGer",
            cana.qTotGer, u"vFor", cana.vFor, u"vTotDed", cana.vTotDed, u"vLiqFor", cana.vLiqFor);
    in.groups(u"forDia", cana.forDia, [](const Input& in, TForDiaCollectionItem& day) {
        // The day is an attribute of forDia and not an element, so it needs its own call; toInt
        // gives 0 for missing or malformed text.
        day.dia = in->rAtributo(u"dia").toInt();
        in.read(u"qtde", day.qtde);
    });
    in.groups(u"deduc", cana.deduc, [](const Input& in, TDeducCollectionItem& deduction) {
        in.read(u"xDed", deduction.xDed, u"vDed", deduction.vDed);
    });
}

// The second decoding depends on finding the CDATA mark in the value already read. A qrCode
// without the mark is left as it is, so text that was escaped once is not decoded again here.
void readSupplement(const Input& in, TinfNFeSupl& supplement)
{
    in.read(u"qrCode", supplement.qrCode, u"urlChave", supplement.urlChave);
    // Some software escapes the marks of the CDATA section along with its text.
    if (supplement.qrCode.contains(u"<![CDATA["))
        supplement.qrCode = DecodificarTextoXML(supplement.qrCode);
}

void readFooter(const Input& in, TNFe& document)
{
    in.group(u"total", document.total, readTotals);
    in.group(u"transp", document.transp, readTransport);
    readBilling(in, document.cobr);
    readPayments(in, document.pag);
    if (TinfIntermed& broker = document.infIntermed; in.has(u"infIntermed"))
        in.read(u"CNPJ", broker.CNPJ, u"idCadIntTran", broker.idCadIntTran);
    in.group(u"infAdic", document.infAdic, readAdditionalData);
    // Both the older and the newer element names are asked for without a version test, and each
    // has its own field.
    if (TExporta& port = document.exporta; in.has(u"exporta"))
        in.read(u"UFEmbarq", port.UFEmbarq, u"xLocEmbarq", port.xLocEmbarq, u"UFSaidaPais", port.UFSaidaPais,
                u"xLocExporta", port.xLocExporta, u"xLocDespacho", port.xLocDespacho);
    if (TCompra& order = document.compra; in.has(u"compra"))
        in.read(u"xNEmp", order.xNEmp, u"xPed", order.xPed, u"xCont", order.xCont);
    in.group(u"cana", document.cana, readSugarCane);
    if (TinfRespTec& maker = document.infRespTec; in.has(u"infRespTec"))
        in.read(u"CNPJ", maker.CNPJ, u"xContato", maker.xContato, u"email", maker.email, u"fone", maker.fone, u"idCSRT",
                maker.idCSRT, u"hashCSRT", maker.hashCSRT);
    in.group(u"infNFeSupl", document.infNFeSupl, readSupplement);
}

} // namespace

// Fills the NFe member from Leitor.Arquivo. The order of the calls matters: version, header,
// items, footer.
void TNFeR::LerXml()
{
    // Replaces both the full text and the current group with the prepared text, so the lookups
    // that follow start from the whole document.
    Leitor.Grupo = Leitor.Arquivo = withoutLiteralSections(Leitor.Arquivo);
    readInfNFe(Leitor, NFe.infNFe);
    // Can be built only after readInfNFe, which supplies the version that since compares.
    const Input whole(Leitor, NFe.infNFe.Versao);
    readHeader(whole, NFe);
    // The items below are appended, so reading twice into the same object would otherwise keep the
    // items of the first document.
    NFe.det.clear();
    Leitor.forEachItem([this](int nItem) {
        TDetCollectionItem& item = NFe.det.New();
        // The number comes from the callback and not from the position in the list.
        item.prod.nItem = nItem;
        readItem({Leitor, NFe.infNFe.Versao, 1}, NFe.ide.tpNF, item);
    });
    readFooter(whole, NFe);
    // Works on the full text, independent of the group the earlier steps left the reader in.
    NFe.Signature.readFrom(Leitor.Arquivo);
    // The protocol is present only in a file that was stored together with the tax authority's
    // answer; a document not yet authorised has none.
    if (whole.has(u"protNFe"))
        NFe.procNFe.readFrom(Leitor);
}

} // namespace nfe
