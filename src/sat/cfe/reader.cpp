/*
 * Fills a CF-e or its cancellation from XML. `LerXml` strips the literal sections, then moves one
 * `TLeitor` from group to group: `enter` and `forEach` take the nesting level and the element
 * name, and the helpers read the fields of the group where the reader stands. A group's own fields
 * are therefore read before any group inside it is entered. The header comes first because the
 * layout version found there decides how items and notes are read.
 */
#include "sat/cfe/reader.h"

#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sat/cfe/xml_text.h"

namespace sat {
namespace {

using nfe::TLeitor;
using enum nfe::TTipoCampo;

// Upper case comes first so that the prefix goes in whatever case it was written: both "CFe35" and
// "cfe35" give "35".
QString readKey(const TLeitor& in)
{
    return in.rAtributo(u"Id").toUpper().remove(u"CFE"_s);
}

// Date and time are separate elements and are joined into one moment. The result depends on the
// group the reader is in: in a cancellation, `infCFe` gives the cancelled sale's moment and `ide`
// that of the cancellation itself.
DateTime readEmission(const TLeitor& in)
{
    return in.rCampo<tcDataCompacta>(u"dEmi").atTimeOf(in.rCampo<tcHoraCompacta>(u"hEmi"));
}

void readIdentification(const TLeitor& in, Identification& ide)
{
    in.read(u"cUF", ide.cUF);
    in.read(u"cNF", ide.cNF);
    in.read(u"mod", ide.mod);
    in.read(u"nserieSAT", ide.nserieSAT);
    in.read(u"nCFe", ide.nCFe);
    ide.DataHoraEmissao = readEmission(in);
    in.read(u"cDV", ide.cDV);
    ide.CNPJ = in.rCampo<tcDigitos>(u"CNPJ");
    in.read(u"signAC", ide.signAC);
    in.read(u"assinaturaQRCODE", ide.assinaturaQRCODE);
    in.read(u"numeroCaixa", ide.numeroCaixa);
}

// Serves the issuer's and the delivery address alike, which share these five names. The callers
// read what differs, `CEP` or `UF`.
void readAddress(const TLeitor& in, auto& address)
{
    in.read(u"xLgr", address.xLgr);
    in.read(u"nro", address.nro);
    in.read(u"xCpl", address.xCpl);
    in.read(u"xBairro", address.xBairro);
    in.read(u"xMun", address.xMun);
}

/// Sale data has only part of the issuer, so an element that is blank or absent keeps what the document holds.
void readIfGiven(const TLeitor& in, QStringView tag, auto& target)
{
    if (!in.rCampo<tcTexto>(tag).isEmpty())
        in.read(tag, target);
}

void readIssuer(TLeitor& in, Issuer& emit)
{
    // Follows the same rule as `readIfGiven`: a blank number keeps the one the document holds.
    emit.CNPJ = platform::orIfBlank(in.rCampoCNPJCPF(), emit.CNPJ);
    readIfGiven(in, u"xNome", emit.xNome);
    readIfGiven(in, u"xFant", emit.xFant);
    readIfGiven(in, u"IE", emit.IE);
    readIfGiven(in, u"IM", emit.IM);
    if (in.enter(2, u"enderEmit")) {
        readAddress(in, emit.enderEmit);
        in.read(u"CEP", emit.enderEmit.CEP);
    }
}

// `level` is where the notes stand, which depends on the layout; see `readObservations`.
TobsFiscoCollection readNotes(TLeitor& in, int level)
{
    TobsFiscoCollection notes;
    in.forEach(level, u"obsFisco", [&] { notes.push_back({in.rAtributo(u"xCampo"), in.rCampo<tcTexto>(u"xTexto")}); });
    return notes;
}

void readHeader(TLeitor& in, TCFe& cfe)
{
    if (in.enter(1, u"infCFe")) {
        TInfCFe& info = cfe.infCFe;
        info.Id = readKey(in);
        // An attribute that is absent or unreadable keeps the document's version, so sale data
        // without the coupon's version is read by the one already set.
        info.versao = readVersion(in.rAtributo(u"versao")).value_or(info.versao);
        info.versaoSB = static_cast<int>(platform::parseInteger(in.rAtributo(u"versaoSB")).value_or(info.versaoSB));
        info.versaoDadosEnt = readVersion(in.rAtributo(u"versaoDadosEnt")).value_or(info.versaoDadosEnt);
    }
    if (in.enter(1, u"ide")) {
        readIdentification(in, cfe.ide);
        in.read(u"tpAmb", cfe.ide.tpAmb);
    }
    if (in.enter(1, u"emit")) {
        // Guarded like the issuer's texts: sale data without these codes must not put the
        // document's tax regime back to a default.
        readIfGiven(in, u"cRegTrib", cfe.emit.cRegTrib);
        readIfGiven(in, u"cRegTribISSQN", cfe.emit.cRegTribISSQN);
        readIfGiven(in, u"indRatISSQN", cfe.emit.indRatISSQN);
        readIssuer(in, cfe.emit);
    }
    if (in.enter(1, u"dest"))
        cfe.dest = {in.rCampoCNPJCPF(), in.rCampo<tcTexto>(u"xNome")};
    if (in.enter(1, u"entrega")) {
        readAddress(in, cfe.entrega);
        in.read(u"UF", cfe.entrega.UF);
    }
}

void readProduct(TLeitor& in, TProd& prod, Currency versao)
{
    in.read(u"cProd", prod.cProd);
    in.read(u"cEAN", prod.cEAN);
    in.read(u"xProd", prod.xProd);
    in.read(u"NCM", prod.NCM);
    // `versao` is the version of the signed coupon: at 0.07 the element is skipped, from 0.08 on
    // it is read.
    if (versao >= 0.08_brl)
        in.read(u"CEST", prod.CEST);
    prod.CFOP = in.rCampo<tcDigitos>(u"CFOP");
    in.read(u"uCom", prod.uCom);
    in.read(u"qCom", prod.qCom);
    in.read(u"vUnCom", prod.vUnCom);
    in.read(u"vProd", prod.vProd);
    in.read(u"indRegra", prod.indRegra);
    in.read(u"vDesc", prod.vDesc);
    in.read(u"vOutro", prod.vOutro);
    in.read(u"vItem", prod.vItem);
    in.read(u"vRatDesc", prod.vRatDesc);
    in.read(u"vRatAcr", prod.vRatAcr);
    // The reverse of writing, which derives the rule from this flag; without it a coupon read and
    // written again would lose its truncation.
    prod.ItemCombustivel = prod.indRegra == nfe::irgTruncamento;
    in.forEach(3, u"obsFiscoDet", [&] {
        prod.obsFiscoDet.push_back({in.rAtributo(u"xCampoDet"), in.rCampo<tcTexto>(u"xTextoDet")});
    });
}

/// PIS or COFINS, which differ in the names of the rate and of the value.
void readContribution(const TLeitor& in, const QString& name, auto& group)
{
    // The binding goes by position, not by name: base, rate, quantity, rate per unit, value.
    // `TPISST` and `TCOFINSST` must keep their five members in that order, or values would land in
    // the wrong fields without a compile error. For "PIS" the two names built below are "pPIS" and
    // "vPIS".
    auto& [vBC, rate, qBCProd, vAliqProd, value] = group;
    in.read(u"vBC", vBC);
    in.read(QString(u'p' + name), rate);
    in.read(u"qBCProd", qBCProd);
    in.read(u"vAliqProd", vAliqProd);
    in.read(QString(u'v' + name), value);
}

// Reading the code as a number drops leading zeros before the lookup, so "0102" is looked up as
// "102".
template <class Enum>
Enum readNumericCode(const TLeitor& in, QStringView tag)
{
    return nfe::fromCode<Enum>(QString::number(in.rCampo<tcInteiro>(tag)));
}

void readServiceTax(const TLeitor& in, TISSQN& issqn)
{
    in.read(u"vDeducISSQN", issqn.vDeducISSQN);
    in.read(u"vBC", issqn.vBC);
    in.read(u"vAliq", issqn.vAliq);
    in.read(u"vISSQN", issqn.vISSQN);
    in.read(u"cMunFG", issqn.cMunFG);
    in.read(u"cListServ", issqn.cListServ);
    in.read(u"cServTribMun", issqn.cServTribMun);
    in.read(u"cNatOp", issqn.cNatOp);
    issqn.indIncFisc = readNumericCode<nfe::TIndIncentivo>(in, u"indIncFisc");
}

void readTaxes(TLeitor& in, TImposto& taxes)
{
    in.read(u"vItem12741", taxes.vItem12741);
    // `CST` occurs in the ICMS, PIS and COFINS groups, so each is read only after its own group
    // was entered.
    if (in.enter(3, u"ICMS")) {
        in.read(u"Orig", taxes.ICMS.Orig);
        in.read(u"CST", taxes.ICMS.CST);
        taxes.ICMS.CSOSN = readNumericCode<nfe::TCSOSN>(in, u"CSOSN");
        in.read(u"pICMS", taxes.ICMS.pICMS);
        in.read(u"vICMS", taxes.ICMS.vICMS);
    }
    if (in.enter(3, u"PIS")) {
        in.read(u"CST", taxes.PIS.CST);
        // The cast to the base is needed: `TPIS` adds `CST` to the inherited members, and a
        // structured binding cannot span members of two classes. COFINS below needs it for the
        // same reason.
        readContribution(in, u"PIS"_s, static_cast<TPISST&>(taxes.PIS));
    }
    if (in.enter(3, u"PISST"))
        readContribution(in, u"PIS"_s, taxes.PISST);
    if (in.enter(3, u"COFINS")) {
        in.read(u"CST", taxes.COFINS.CST);
        readContribution(in, u"COFINS"_s, static_cast<TCOFINSST&>(taxes.COFINS));
    }
    if (in.enter(3, u"COFINSST"))
        readContribution(in, u"COFINS"_s, taxes.COFINSST);
    if (in.enter(3, u"ISSQN"))
        readServiceTax(in, taxes.ISSQN);
}

void readItem(TLeitor& in, TDetCollectionItem& item, Currency versao)
{
    // Read while the reader is still on the item, before it moves into `prod` and `imposto`.
    in.read(u"infAdProd", item.infAdProd);
    if (in.enter(2, u"prod"))
        readProduct(in, item.prod, versao);
    if (in.enter(2, u"imposto"))
        readTaxes(in, item.imposto);
}

// Works for both total groups, ICMS and ISSQN, since they name these four values alike.
void readContributionTotals(const TLeitor& in, auto& totals)
{
    in.read(u"vPIS", totals.vPIS);
    in.read(u"vCOFINS", totals.vCOFINS);
    in.read(u"vPISST", totals.vPISST);
    in.read(u"vCOFINSST", totals.vCOFINSST);
}

void readTotal(TLeitor& in, TTotal& total)
{
    // These two belong to `total` itself and are read before the reader moves into the groups
    // within it.
    in.read(u"vCFe", total.vCFe);
    in.read(u"vCFeLei12741", total.vCFeLei12741);
    if (in.enter(2, u"ICMSTot")) {
        in.read(u"vICMS", total.ICMSTot.vICMS);
        in.read(u"vProd", total.ICMSTot.vProd);
        in.read(u"vDesc", total.ICMSTot.vDesc);
        in.read(u"vOutro", total.ICMSTot.vOutro);
        readContributionTotals(in, total.ICMSTot);
    }
    if (in.enter(2, u"ISSQNtot")) {
        in.read(u"vBC", total.ISSQNtot.vBC);
        in.read(u"vISS", total.ISSQNtot.vISS);
        readContributionTotals(in, total.ISSQNtot);
    }
    if (in.enter(2, u"DescAcrEntr")) {
        in.read(u"vDescSubtot", total.DescAcrEntr.vDescSubtot);
        in.read(u"vAcresSubtot", total.DescAcrEntr.vAcresSubtot);
    }
}

void readPayments(TLeitor& in, TMPCollection& payments)
{
    in.read(u"vTroco", payments.vTroco);
    // A sale may be paid in several ways; each `MP` adds one payment, in document order, to those
    // already there.
    in.forEach(2, u"MP", [&] {
        TMPCollectionItem& payment = payments.New();
        in.read(u"cMP", payment.cMP);
        in.read(u"vMP", payment.vMP);
        in.read(u"cAdmC", payment.cAdmC);
    });
}

// Up to 0.07 the notes stand inside `infAdic`, at level 2, and go to both lists; from 0.08 on they
// stand beside it, at level 1, and go only to `cfe.obsFisco`. Code that needs the notes of any
// layout can thus read that one list. A document whose version is still zero takes the older path.
void readObservations(TLeitor& in, TCFe& cfe)
{
    TobsFiscoCollection notes;
    if (in.enter(1, u"infAdic")) {
        in.read(u"infCpl", cfe.infAdic.infCpl);
        if (cfe.infCFe.versao <= 0.07_brl) {
            notes = readNotes(in, 2);
            std::ranges::copy(notes, std::back_inserter(cfe.infAdic.obsFisco));
        }
    }
    if (cfe.infCFe.versao >= 0.08_brl)
        notes = readNotes(in, 1);
    std::ranges::copy(notes, std::back_inserter(cfe.obsFisco));
}

} // namespace

// The `nserieSAT` element tells the two kinds apart. With it the XML is taken as a signed coupon
// and replaces the content; without it the XML is sale data, and its items, payments and notes are
// appended to those present. The clearing has to precede all reading, and it also empties
// `XMLOriginal`.
void LerXml(const QString& xml, TCFe& cfe)
{
    const QString markup = nfe::withoutLiteralSections(xml);
    if (markup.contains(u"<nserieSAT>"))
        cfe.Clear();
    TLeitor in(markup);
    readHeader(in, cfe);
    // The item is added first with its number and then filled in place through the reference that
    // `emplace_back` returns. The version is already known from the header.
    in.forEachItem(
        [&](int nItem) { readItem(in, cfe.det.emplace_back(TDetCollectionItem{nItem}), cfe.infCFe.versao); });
    if (in.enter(1, u"total"))
        readTotal(in, cfe.total);
    if (in.enter(1, u"pgto"))
        readPayments(in, cfe.pgto);
    readObservations(in, cfe);
    cfe.signature.readFrom(markup);
}

// Clears whatever the XML holds, unlike the reading of a sale. The sale's date that `Clear` keeps
// survives only when there is no `infCFe`, as that group replaces the whole struct, and a version
// that cannot be read becomes zero instead of keeping the former one.
void LerXml(const QString& xml, TCFeCanc& cancellation)
{
    const QString markup = nfe::withoutLiteralSections(xml);
    cancellation.Clear();
    TLeitor in(markup);
    if (in.enter(1, u"infCFe")) {
        cancellation.infCFe = {.versao = readVersion(in.rAtributo(u"versao")).value_or(Currency()),
                               .Id = readKey(in),
                               .chCanc = in.rAtributo(u"chCanc"),
                               .DataHoraEmissao = readEmission(in)};
    }
    if (in.enter(1, u"ide"))
        readIdentification(in, cancellation.ide);
    if (in.enter(1, u"emit"))
        readIssuer(in, cancellation.emit);
    if (in.enter(1, u"dest"))
        cancellation.dest.CNPJCPF = in.rCampoCNPJCPF();
    if (in.enter(1, u"total"))
        in.read(u"vCFe", cancellation.total.vCFe);
    // The notes of a cancellation are looked for inside `infAdic` whatever its version.
    if (in.enter(1, u"infAdic"))
        cancellation.infAdic.obsFisco = readNotes(in, 2);
    cancellation.signature.readFrom(markup);
}

} // namespace sat
