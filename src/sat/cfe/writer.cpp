/*
 * Writes a sale or its cancellation as XML, element by element, through the generator that both
 * writers inherit. Each GerarXml calls begin, opens infCFe itself, runs the group writers in
 * layout order and leaves the closing to end. The flag `complete_`, set by begin, decides which
 * elements go out, so nothing may be written before it. Groups are opened and closed by hand under
 * matching names, so an early return has to come before the opening wGrupo. Alerts gather in
 * `Gerador` during the run and give the result of end.
 */
#include "sat/cfe/writer.h"

#include "nfe/validation.h"
#include "nfe/xml/xml_text.h"
#include "platform/number_format.h"
#include "platform/one_of.h"
#include "platform/text.h"

namespace sat {
namespace {

using nfe::ERR_MSG_INVALIDO;
using nfe::xmlAttribute;
using platform::isBlank;
using platform::isOneOf;
using platform::SomenteNumeros;
using enum nfe::TTipoCampo;

// The three limits are only passed to wAlertaMaximo. The loops never stop at them, so a sale with
// 501 items is written whole.
constexpr size_t maxItems = 500;
constexpr size_t maxPayments = 10;
constexpr size_t maxNotes = 10;

// Zero and negative amounts both count as nothing to write, which is how whole groups are left
// out.
bool anyPositive(std::initializer_list<Currency> values)
{
    return std::ranges::any_of(values, &Currency::isPositive);
}

QString versionAttribute(QStringView name, Currency version)
{
    return xmlAttribute(name, platform::formatPlain(version, 2));
}

// Pads on the right with blanks to twelve characters: "123.456" becomes "123456" and six blanks.
// Longer numbers are not cut, and an empty one becomes twelve blanks.
QString paddedRegistration(const QString& IE)
{
    return SomenteNumeros(IE).leftJustified(12);
}

} // namespace

void DocumentWriter::begin(QStringView root, bool ApenasTagsAplicacao)
{
    // Set before the first element, because ifComplete and the direct tests in the group writers
    // read it from here on.
    complete_ = !ApenasTagsAplicacao;
    Gerador.restart();
    Gerador.TagsForaDoNivel = u"|?xml version|CFe xmlns|infCFe versao|obsCont|obsFisco|"_s;
    Gerador.wGrupo(root);
}

// begin opened only the root. The callers opened infCFe, whose attributes differ between the two
// documents, and both are closed here.
bool DocumentWriter::end(QStringView root, nfe::TSignature& signature, const QString& Id)
{
    Gerador.wGrupo(u"/infCFe");
    if (signature.isWanted(Opcoes.GerarTagAssinatura)) {
        // Only the digits of the Id are used, so "CFe123" gives "123". This changes the signature
        // inside the caller's document.
        signature.URI = SomenteNumeros(Id);
        signature.appendTo(Gerador);
    }
    Gerador.wGrupo(QString(u'/' + root.toString()));
    return Gerador.ListaDeAlertas.isEmpty();
}

void DocumentWriter::text(QStringView id, QStringView tag, int min, int max, Occurrence occurrence,
                          const nfe::FieldValue& value)
{
    Gerador.wCampo(tcTexto, id, tag, min, max, occurrence, value);
}

// The one width serves as both minimum and maximum, so such a field has a fixed length.
void DocumentWriter::number(QStringView id, QStringView tag, int digits, Occurrence occurrence,
                            const nfe::FieldValue& value)
{
    Gerador.wCampo(tcInteiro, id, tag, digits, digits, occurrence, value);
}

// Uses the tcDec2 format throughout. Fields that need tcDec3 or tcDec4 call wCampo directly.
void DocumentWriter::amount(QStringView id, QStringView tag, Occurrence occurrence, Currency value, int min, int max)
{
    Gerador.wCampo(tcDec2, id, tag, min, max, occurrence, value);
}

// Splits one moment into two elements. The ids are parameters because B07 and B08 serve the
// numbering, while the cancellation also writes a moment under A07 and A08.
void DocumentWriter::writeEmission(QStringView dateId, QStringView timeId, DateTime moment)
{
    Gerador.wCampo(tcDataCompacta, dateId, u"dEmi", 8, 8, optional, moment);
    Gerador.wCampo(tcHoraCompacta, timeId, u"hEmi", 6, 6, optional, moment);
}

// The sale passes optional and the cancellation required, but the emission date and time are
// optional for both. The check of cUF runs whatever the occurrence.
void DocumentWriter::writeNumbering(const Identification& ide, Occurrence occurrence)
{
    number(u"B02", u"cUF", 2, occurrence, ide.cUF);
    if (!nfe::ValidarCodigoUF(ide.cUF))
        Gerador.wAlerta(u"B02", u"cUF", u"Código do UF (Unidade da Federação)", ERR_MSG_INVALIDO);
    number(u"B03", u"cNF", 6, occurrence, ide.cNF);
    number(u"B04", u"mod", 2, occurrence, ide.mod);
    number(u"B05", u"nserieSAT", 9, occurrence, ide.nserieSAT);
    number(u"B06", u"nCFe", 6, occurrence, ide.nCFe);
    writeEmission(u"B07", u"B08", ide.DataHoraEmissao);
    number(u"B09", u"cDV", 1, occurrence, ide.cDV);
}

// The complement stays optional even when the caller requires the rest of the address.
void DocumentWriter::writeIssuerAddress(const TenderEmit& address, Occurrence occurrence)
{
    Gerador.wGrupo(u"enderEmit", u"C05");
    text(u"C06", u"xLgr", 2, 60, occurrence, address.xLgr);
    text(u"C07", u"nro", 1, 60, occurrence, nfe::AjustarNumeroEndereco(Opcoes.AjustarTagNro, address.nro));
    text(u"C08", u"xCpl", 1, 60, optional, address.xCpl);
    text(u"C09", u"xBairro", 2, 60, occurrence, address.xBairro);
    text(u"C10", u"xMun", 2, 60, occurrence, address.xMun);
    number(u"C11", u"CEP", 8, occurrence, address.CEP);
    Gerador.wGrupo(u"/enderEmit");
}

// Shared by three places in the layouts, which differ only in the ids. Notes beyond the limit are
// still written.
void DocumentWriter::writeNotes(const TobsFiscoCollection& notes, const std::array<QStringView, 3>& ids)
{
    const auto [groupId, nameId, textId] = ids;
    Gerador.wAlertaMaximo(groupId, u"obsFisco", u"Observações de interesse do fisco", notes.size(), maxNotes);
    for (const TobsFiscoCollectionItem& note : notes) {
        const QString name = note.xCampo.trimmed();
        Gerador.wGrupo(QString(u"obsFisco "_s + xmlAttribute(u"xCampo", name)), groupId);
        // The name is an attribute and does not pass through wCampo with its length limits, so it
        // is checked here, after trimming: 20 characters pass, 21 add an alert.
        if (name.isEmpty() || name.size() > 20) {
            Gerador.wAlerta(nameId, u"xCampo", u"Identificação do Campo",
                            name.isEmpty() ? nfe::ERR_MSG_VAZIO : nfe::ERR_MSG_MAIOR);
        }
        text(textId, u"xTexto", 1, 60, required, note.xTexto);
        Gerador.wGrupo(u"/obsFisco");
    }
}

// The sale.

/// PIS or COFINS, with the points in which their layouts differ.
struct TCFeW::Contribution {
    // The minimums are handed to wCampo as lengths. They differ between the taxes without a
    // pattern, so they are kept as data and the writing code is shared.
    struct Layout {
        QString name;
        QChar letter;   ///< Of the ids.
        QChar letterST; ///< Of the ids of the substitution group.
        // Applies to the tax value in the Aliq form only; the other forms that write a value use
        // 3.
        int minRatedValue;
        int minQuantity;
        int minQuantityST;
        int minValueST;
        // Passed through ifComplete, so the substitution value is absent from the reduced document
        // for both taxes.
        Occurrence valueST;
    };

    // Refers to a static object inside `of`, so it stays valid for every copy of the contribution.
    const Layout& layout;
    Currency vBC, rate, qBCProd, vAliqProd, value;

    // Serves the plain tax as well as its substitution. The CST is not carried along; writeImposto
    // hands it over separately.
    static Contribution of(const TPISST& tax)
    {
        static const Layout pis{u"PIS"_s, u'Q', u'R', 1, 1, 5, 3, required};
        return {pis, tax.vBC, tax.pPIS, tax.qBCProd, tax.vAliqProd, tax.vPIS};
    }

    static Contribution of(const TCOFINSST& tax)
    {
        static const Layout cofins{u"COFINS"_s, u'S', u'T', 3, 5, 4, 1, optional};
        return {cofins, tax.vBC, tax.pCOFINS, tax.qBCProd, tax.vAliqProd, tax.vCOFINS};
    }

    // One positive value is enough when the other is zero: a quantity of 2 with a rate of 0
    // already selects the quantity fields.
    bool byQuantity() const { return (qBCProd + vAliqProd).isPositive(); }
    QString rateTag() const { return u'p' + layout.name; }
    QString valueTag() const { return u'v' + layout.name; }
    // Field 7 gives "Q07" for PIS and "S07" for COFINS; idST(6) gives "R06" and "T06".
    QString id(int field) const { return layout.letter + platform::IntToStrZero(field, 2); }
    QString idST(int field) const { return layout.letterST + platform::IntToStrZero(field, 2); }
};

bool TCFeW::GerarXml(bool ApenasTagsAplicacao)
{
    begin(u"CFe", ApenasTagsAplicacao);
    const TInfCFe& info = CFe.infCFe;
    // The tag name and its attributes are collected as a list and joined by blanks. The reduced
    // document has versaoDadosEnt alone; the complete one gets versao inserted at position 1,
    // ahead of it, and versaoSB and Id behind.
    QStringList tag{u"infCFe"_s, versionAttribute(u"versaoDadosEnt", info.versaoDadosEnt)};
    if (complete_) {
        tag.insert(1, versionAttribute(u"versao", info.versao));
        tag << xmlAttribute(u"versaoSB", platform::IntToStrZero(info.versaoSB, 6)) << xmlAttribute(u"Id", info.Id);
    }
    Gerador.wGrupo(tag.join(u' '));

    writeIde();
    writeEmit();
    // The element is written even for a sale without a customer, unlike entrega, which disappears
    // when empty.
    Gerador.wGrupo(u"dest", u"E01");
    Gerador.wCampoCNPJCPF(u"E02", u"E03", CFe.dest.CNPJCPF, false);
    text(u"E04", u"xNome", 1, 60, optional, CFe.dest.xNome);
    Gerador.wGrupo(u"/dest");
    writeEntrega();
    for (TDetCollectionItem& item : CFe.det)
        writeItem(item);
    Gerador.wAlertaMaximo(u"H02", u"nItem", u"Numero do item", CFe.det.size(), maxItems);
    writeTotal();
    writePgto();
    writeInfAdic();
    // From 0.08 on the notes stand directly under infCFe and come from CFe.obsFisco. Up to 0.07
    // writeInfAdic writes those of infAdic instead. The two conditions exclude each other, so one
    // document never gets both.
    if (complete_ && info.versaoDadosEnt >= 0.08_brl)
        writeNotes(CFe.obsFisco, {u"ZA01", u"ZA02", u"ZA03"});
    return end(u"CFe", CFe.signature, info.Id);
}

void TCFeW::writeIde()
{
    const Tide& ide = CFe.ide;
    Gerador.wGrupo(u"ide", u"B01");
    if (complete_)
        writeNumbering(ide, optional);
    text(u"B10", u"tpAmb", 1, 1, ifComplete(optional), ide.tpAmb);
    Gerador.wCampoCNPJCPF(u"B11", u"B11", ide.CNPJ);
    text(u"B12", u"signAC", 1, 344, required, ide.signAC);
    text(u"B13", u"assinaturaQRCODE", 344, 344, ifComplete(optional), ide.assinaturaQRCODE);
    number(u"B14", u"numeroCaixa", 3, required, ide.numeroCaixa);
    Gerador.wGrupo(u"/ide");
}

void TCFeW::writeEmit()
{
    const TEmit& emit = CFe.emit;
    // A blank municipal registration also suppresses cRegTribISSQN, whatever its value.
    const bool municipal = !isBlank(emit.IM);
    Gerador.wGrupo(u"emit", u"C01");
    Gerador.wCampoCNPJCPF(u"C02", u"C02", emit.CNPJ);
    if (complete_) {
        text(u"C03", u"xNome", 1, 60, optional, emit.xNome);
        text(u"C04", u"xFant", 1, 60, optional, emit.xFant);
        writeIssuerAddress(emit.enderEmit, optional);
    }
    Gerador.wCampo(tcTextoBruto, u"C12", u"IE", 2, 14, required, paddedRegistration(emit.IE));
    if (municipal)
        text(u"C13", u"IM", 1, 15, required, emit.IM);
    number(u"C14", u"cRegTrib", 1, ifComplete(required), emit.cRegTrib);
    if (municipal && emit.cRegTribISSQN != nfe::RTISSNenhum)
        number(u"C15", u"cRegTribISSQN", 1, required, emit.cRegTribISSQN);
    text(u"C16", u"indRatISSQN", 1, 1, required, emit.indRatISSQN);
    Gerador.wGrupo(u"/emit");
}

void TCFeW::writeEntrega()
{
    // Binds the members by position, so this line depends on their order in the type.
    const auto& [xLgr, nro, xCpl, xBairro, xMun, UF] = CFe.entrega;
    // One filled field is enough to write the group, and then all but xCpl are required. Nothing
    // is trimmed, so a single blank counts as filled.
    if (QString(xLgr + nro + xCpl + xBairro + xMun + UF).isEmpty())
        return;
    Gerador.wGrupo(u"entrega", u"G01");
    text(u"G02", u"xLgr", 2, 60, required, xLgr);
    text(u"G03", u"nro", 1, 60, required, nfe::AjustarNumeroEndereco(Opcoes.AjustarTagNro, nro));
    text(u"G04", u"xCpl", 1, 60, optional, xCpl);
    text(u"G05", u"xBairro", 1, 60, required, xBairro);
    text(u"G06", u"xMun", 2, 60, required, xMun);
    text(u"G07", u"UF", 2, 2, required, UF);
    if (!nfe::ValidarUF(UF))
        Gerador.wAlerta(u"G07", u"UF", u"Sigla da UF", ERR_MSG_INVALIDO);
    Gerador.wGrupo(u"/entrega");
}

void TCFeW::writeItem(TDetCollectionItem& item)
{
    Gerador.wGrupo(QString(u"det "_s + xmlAttribute(u"nItem", QString::number(item.nItem))), u"H01");
    writeProd(item.prod);
    writeImposto(item.imposto);
    text(u"V01", u"infAdProd", 1, 500, optional, item.infAdProd);
    Gerador.wGrupo(u"/det");
}

void TCFeW::writeProd(TProd& prod)
{
    // Overwrites whatever the caller had set, and has to precede the writing of indRegra below.
    // This assignment is why the item is passed down by non-const reference from GerarXml. Fuel
    // also switches the unit price to tcDec3.
    prod.indRegra = prod.ItemCombustivel ? nfe::irgTruncamento : nfe::irgArredondamento;
    Gerador.wGrupo(u"prod", u"I01");
    text(u"I02", u"cProd", 1, 60, required, prod.cProd);
    text(u"I03", u"cEAN", 8, 14, optional, prod.cEAN);
    text(u"I04", u"xProd", 1, 120, required, prod.xProd);
    text(u"I05", u"NCM", 2, 8, optional, prod.NCM);
    if (CFe.infCFe.versaoDadosEnt >= 0.08_brl)
        text(u"I05w", u"CEST", 7, 7, optional, prod.CEST);
    // Punctuation is dropped first, so "5.102" is written as "5102" and fits the four places.
    Gerador.wCampo(tcDigitos, u"I06", u"CFOP", 4, 4, required, SomenteNumeros(prod.CFOP));
    text(u"I07", u"uCom", 1, 6, required, prod.uCom);
    Gerador.wCampo(tcDec4, u"I08", u"qCom", 5, 15, required, prod.qCom);
    Gerador.wCampo(prod.ItemCombustivel ? tcDec3 : tcDec2, u"I09", u"vUnCom", 3, 15, required, prod.vUnCom);
    amount(u"I10", u"vProd", ifComplete(required), prod.vProd);
    text(u"I11", u"indRegra", 1, 1, required, prod.indRegra);
    amount(u"I12", u"vDesc", optional, prod.vDesc);
    amount(u"I13", u"vOutro", optional, prod.vOutro);
    amount(u"I14", u"vItem", ifComplete(required), prod.vItem);
    amount(u"I15", u"vRatDesc", ifComplete(optional), prod.vRatDesc);
    amount(u"I16", u"vRatAcr", ifComplete(optional), prod.vRatAcr);
    // These notes go into the reduced document too, unlike the obsFisco groups, which need a
    // complete one.
    for (const TobsFiscoDetCollectionItem& note : prod.obsFiscoDet) {
        Gerador.wGrupo(QString(u"obsFiscoDet "_s + xmlAttribute(u"xCampoDet", note.xCampoDet)), u"I18");
        text(u"I19", u"xTextoDet", 1, 60, required, note.xTextoDet);
        Gerador.wGrupo(u"/obsFiscoDet");
    }
    Gerador.wGrupo(u"/prod");
}

void TCFeW::writeImposto(const TImposto& taxes)
{
    Gerador.wGrupo(u"imposto", u"M01");
    amount(u"M02", u"vItem12741", optional, taxes.vItem12741);
    // A positive cNatOp marks the item as a service, and ICMS is then not written at all.
    // writeISSQN may still write nothing when its amounts are all zero.
    if (taxes.ISSQN.cNatOp > 0)
        writeISSQN(taxes.ISSQN);
    else
        writeICMS(taxes.ICMS);
    writeContribution(Contribution::of(taxes.PIS), nfe::toCode(taxes.PIS.CST));
    writeContributionST(Contribution::of(taxes.PISST));
    writeContribution(Contribution::of(taxes.COFINS), nfe::toCode(taxes.COFINS.CST));
    writeContributionST(Contribution::of(taxes.COFINSST));
    Gerador.wGrupo(u"/imposto");
}

void TCFeW::writeICMS(const TICMS& icms)
{
    const bool normal = CFe.emit.cRegTrib == nfe::RTRegimeNormal;
    // The issuer's regime chooses which of the two code fields counts; the other is ignored.
    const QString code = normal ? nfe::toCode(icms.CST) : nfe::toCode(icms.CSOSN);
    // CST codes have two digits and CSOSN codes three, so one list can hold both without a clash.
    // Under the normal regime "20" leads to ICMS00 with rate and value; under the other, "500"
    // leads to ICMSSN102 with origin and code only.
    const bool rated = isOneOf<QStringView>(code, {u"00", u"20", u"90", u"900"});
    const bool unrated = isOneOf<QStringView>(code, {u"40", u"41", u"50", u"60", u"102", u"300", u"400", u"500"});

    Gerador.wGrupo(u"ICMS", u"N01");
    // A code in neither list leaves the ICMS element without a subgroup.
    if (rated || unrated) {
        const QString group = normal ? (rated ? u"ICMS00"_s : u"ICMS40"_s) : (rated ? u"ICMSSN900"_s : u"ICMSSN102"_s);
        Gerador.wGrupo(group);
        text(u"N06", u"Orig", 1, 1, required, icms.Orig);
        if (normal)
            text(u"N07", u"CST", 2, 2, required, code);
        else
            text(u"N10", u"CSOSN", 3, 3, required, code);
        if (rated) {
            amount(u"N08", u"pICMS", required, icms.pICMS, 3, 5);
            amount(u"N09", u"vICMS", ifComplete(required), icms.vICMS);
        }
        Gerador.wGrupo(QString(u'/' + group));
    }
    Gerador.wGrupo(u"/ICMS");
}

void TCFeW::writeISSQN(const TISSQN& issqn)
{
    if (!anyPositive({issqn.vDeducISSQN, issqn.vBC, issqn.vAliq, issqn.vISSQN}))
        return;
    Gerador.wGrupo(u"ISSQN", u"U01");
    amount(u"U02", u"vDeducISSQN", required, issqn.vDeducISSQN);
    amount(u"U03", u"vBC", ifComplete(required), issqn.vBC);
    amount(u"U04", u"vAliq", required, issqn.vAliq, 5, 5);
    amount(u"U05", u"vISSQN", ifComplete(required), issqn.vISSQN);
    number(u"U06", u"cMunFG", 7, optional, issqn.cMunFG);
    // Optional governs only the element; the check sees the code in either case.
    if (!nfe::ValidarMunicipio(issqn.cMunFG))
        Gerador.wAlerta(u"U06", u"cMunFG", u"Código do Município FG", ERR_MSG_INVALIDO);
    text(u"U07", u"cListServ", 5, 5, optional, issqn.cListServ);
    // The check is off by default and passes over an empty code. It compares a plain number:
    // "14.01" is looked up as 1401.
    if (Opcoes.ValidarListaServicos && !issqn.cListServ.isEmpty() &&
        !nfe::ValidarCodigoListaServicos(SomenteNumeros(issqn.cListServ).toInt()))
        Gerador.wAlerta(u"U07", u"cListServ", u"Lista Prestação de Serviços", ERR_MSG_INVALIDO);
    text(u"U08", u"cServTribMun", 20, 20, optional, issqn.cServTribMun);
    number(u"U09", u"cNatOp", 2, required, issqn.cNatOp);
    text(u"U10", u"indIncFisc", 1, 1, required, issqn.indIncFisc);
    Gerador.wGrupo(u"/ISSQN");
}

void TCFeW::writeContribution(const Contribution& tax, const QString& cst)
{
    // The values are the numbers in the ids of the subgroups.
    enum Form { Aliq = 2, Qtde, NT, SN, Outr };
    // The order has to follow the enum, since form - Aliq is the index: SN is 5, minus 2 gives 3,
    // the fourth suffix.
    constexpr QStringView suffixes[] = {u"Aliq", u"Qtde", u"NT", u"SN", u"Outr"};
    // The order of the tests matters: 01, 02, 03 and 05 are also below 49 and have to be taken out
    // first. What remains below 49, such as "04" or "06", is NT, as is text that is no number,
    // which toInt reads as 0. "99" ends as Outr.
    const Form form = isOneOf<QStringView>(cst, {u"01", u"02", u"05"}) ? Aliq
                      : cst == u"03"                                   ? Qtde
                      : cst.toInt() < 49                               ? NT
                      : cst == u"49"                                   ? SN
                                                                       : Outr;
    const Contribution::Layout& layout = tax.layout;
    const QString group = layout.name + suffixes[form - Aliq].toString();

    Gerador.wGrupo(layout.name, tax.id(1));
    // The alert does not stop the group. With a base of 10 and a quantity of 2, the branch below
    // takes the quantity, and vBC and the rate are left out.
    if (form == Outr && tax.byQuantity() && (tax.vBC + tax.rate).isPositive()) {
        Gerador.wAlerta(
            tax.id(Outr), group, u"Grupo %1 outras operações"_s.arg(layout.name),
            u"As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>"_s.arg(
                tax.rateTag()));
    }
    Gerador.wGrupo(group, tax.id(form));
    text(tax.id(7), u"CST", 2, 2, required, cst);
    if (form == Qtde || (form == Outr && tax.byQuantity())) {
        Gerador.wCampo(tcDec4, tax.id(11), u"qBCProd", form == Qtde ? layout.minQuantity : 5, 16, required,
                       tax.qBCProd);
        Gerador.wCampo(tcDec4, tax.id(12), u"vAliqProd", 5, 15, required, tax.vAliqProd);
    } else if (form == Aliq || form == Outr) {
        amount(tax.id(8), u"vBC", required, tax.vBC);
        Gerador.wCampo(tcDec4, tax.id(9), tax.rateTag(), 5, 5, required, tax.rate);
    }
    // NT and SN carry nothing but the CST.
    if (form != NT && form != SN)
        amount(tax.id(10), tax.valueTag(), ifComplete(required), tax.value, form == Aliq ? layout.minRatedValue : 3);
    Gerador.wGrupo(QString(u'/' + group));
    Gerador.wGrupo(QString(u'/' + layout.name));
}

// There is no CST here, so the amounts alone decide whether the group exists and which pair of
// fields it holds. When both pairs are filled, the quantity wins.
void TCFeW::writeContributionST(const Contribution& tax)
{
    if (!anyPositive({tax.vBC, tax.rate, tax.qBCProd, tax.vAliqProd, tax.value}))
        return;
    const Contribution::Layout& layout = tax.layout;
    const QString group = layout.name + u"ST"_s;
    Gerador.wGrupo(group, tax.idST(1));
    if (tax.byQuantity()) {
        Gerador.wCampo(tcDec4, tax.idST(4), u"qBCProd", layout.minQuantityST, 16, optional, tax.qBCProd);
        Gerador.wCampo(tcDec4, tax.idST(5), u"vAliqProd", layout.minQuantityST, 15, optional, tax.vAliqProd);
    } else {
        amount(tax.idST(2), u"vBC", optional, tax.vBC);
        Gerador.wCampo(tcDec4, tax.idST(3), tax.rateTag(), 5, 5, optional, tax.rate);
    }
    amount(tax.idST(6), tax.valueTag(), ifComplete(layout.valueST), tax.value, layout.minValueST);
    Gerador.wGrupo(QString(u'/' + group));
}

void TCFeW::writeTotal()
{
    struct Field {
        QStringView id, tag;
        Currency value;
    };
    // The occurrence does two jobs: skipped drops the whole group, and any other value is passed
    // on to every field. With required, one positive amount brings all fields of the group along,
    // zeros included.
    const auto writeGroup = [this](const QString& tag, QStringView id, Occurrence occurrence,
                                   std::initializer_list<Field> fields) {
        if (occurrence == skipped || std::ranges::none_of(fields, &Currency::isPositive, &Field::value))
            return;
        Gerador.wGrupo(tag, id);
        for (const Field& field : fields)
            amount(field.id, field.tag, occurrence, field.value);
        Gerador.wGrupo(QString(u'/' + tag));
    };

    // Bound by position, like the delivery address: the order of the members in the total matters.
    const auto& [goods, vCFe, services, subtotal, vCFeLei12741] = CFe.total;
    Gerador.wGrupo(u"total", u"W01");
    writeGroup(u"ICMSTot"_s, u"W02", ifComplete(required),
               {{u"W03", u"vICMS", goods.vICMS},
                {u"W04", u"vProd", goods.vProd},
                {u"W05", u"vDesc", goods.vDesc},
                {u"W06", u"vPIS", goods.vPIS},
                {u"W07", u"vCOFINS", goods.vCOFINS},
                {u"W08", u"vPISST", goods.vPISST},
                {u"W09", u"vCOFINSST", goods.vCOFINSST},
                {u"W10", u"vOutro", goods.vOutro}});
    amount(u"W11", u"vCFe", ifComplete(required), vCFe);
    writeGroup(u"ISSQNtot"_s, u"W12", ifComplete(required),
               {{u"W13", u"vBC", services.vBC},
                {u"W14", u"vISS", services.vISS},
                {u"W15", u"vPIS", services.vPIS},
                {u"W16", u"vCOFINS", services.vCOFINS},
                {u"W17", u"vPISST", services.vPISST},
                {u"W18", u"vCOFINSST", services.vCOFINSST}});
    // Not wrapped in ifComplete, so this group reaches the reduced document too, as does
    // vCFeLei12741 below.
    writeGroup(u"DescAcrEntr"_s, u"W19", optional,
               {{u"W20", u"vDescSubtot", subtotal.vDescSubtot}, {u"W21", u"vAcresSubtot", subtotal.vAcresSubtot}});
    amount(u"W22", u"vCFeLei12741", required, vCFeLei12741);
    Gerador.wGrupo(u"/total");
}

void TCFeW::writePgto()
{
    Gerador.wGrupo(u"pgto", u"WA01");
    Gerador.wAlertaMaximo(u"WA02", u"MP", u"Grupo de informações sobre Pagamento do CFe", CFe.pgto.size(), maxPayments);
    for (const TMPCollectionItem& payment : CFe.pgto) {
        Gerador.wGrupo(u"MP", u"WA02");
        text(u"WA03", u"cMP", 2, 2, optional, payment.cMP);
        amount(u"WA04", u"vMP", required, payment.vMP);
        number(u"WA05", u"cAdmC", 3, optional, payment.cAdmC);
        Gerador.wGrupo(u"/MP");
    }
    // The change belongs to the collection of payments itself, not to one payment.
    amount(u"WA06", u"vTroco", ifComplete(required), CFe.pgto.vTroco);
    Gerador.wGrupo(u"/pgto");
}

void TCFeW::writeInfAdic()
{
    const auto& [infCpl, notes] = CFe.infAdic;
    if (isBlank(infCpl) && notes.empty())
        return;
    Gerador.wGrupo(u"infAdic", u"Z01");
    // The shop lines its message up with blanks.
    const bool collapse = std::exchange(Gerador.Opcoes.RetirarEspacos, false);
    text(u"Z02", u"infCpl", 1, 5000, optional, infCpl);
    // The option lives in the generator and outlasts this call, so it is put back before the notes
    // and later elements are written.
    Gerador.Opcoes.RetirarEspacos = collapse;
    if (complete_ && CFe.infCFe.versaoDadosEnt <= 0.07_brl)
        writeNotes(notes, {u"Z03", u"Z04", u"Z05"});
    Gerador.wGrupo(u"/infAdic");
}

// The cancellation.

bool TCFeCancW::GerarXml(bool ApenasTagsAplicacao)
{
    begin(u"CFeCanc", ApenasTagsAplicacao);
    const TCFeCanc::TInfCFe& info = CFeCanc.infCFe;
    QStringList tag{u"infCFe"_s};
    if (complete_)
        tag << versionAttribute(u"versao", info.versao) << xmlAttribute(u"Id", info.Id);
    // Goes into both forms of the document, while versao and Id are for the complete one only.
    tag << xmlAttribute(u"chCanc", info.chCanc);
    Gerador.wGrupo(tag.join(u' '));
    // The moment held by infCFe. The one held by `ide` follows separately in writeNumbering.
    if (complete_)
        writeEmission(u"A07", u"A08", info.DataHoraEmissao);

    writeIde();
    // Opened here and not in writeEmit, so that the reduced document still has the element, empty.
    Gerador.wGrupo(u"emit", u"C01");
    if (complete_)
        writeEmit();
    Gerador.wGrupo(u"/emit");
    Gerador.wGrupo(u"dest", u"E01");
    // The reduced document names the customer only in layouts before 0.07; otherwise dest stays
    // empty.
    if (complete_ || info.versao < 0.07_brl)
        Gerador.wCampoCNPJCPF(u"E02", u"E03", CFeCanc.dest.CNPJCPF, false);
    Gerador.wGrupo(u"/dest");
    Gerador.wGrupo(u"total", u"W01");
    amount(u"W11", u"vCFe", ifComplete(required), CFeCanc.total.vCFe);
    Gerador.wGrupo(u"/total");
    if (const TobsFiscoCollection& notes = CFeCanc.infAdic.obsFisco; !notes.empty()) {
        // The version changes only the id here; the notes remain inside infAdic, unlike those of a
        // sale from 0.08 on. The group and its name attribute share this id.
        const QStringView id = info.versao >= 0.08_brl ? QStringView(u"ZA02") : QStringView(u"Z04");
        Gerador.wGrupo(u"infAdic", u"Z01");
        if (complete_)
            writeNotes(notes, {id, id, u"Z05"});
        Gerador.wGrupo(u"/infAdic");
    }
    return end(u"CFeCanc", CFeCanc.signature, info.Id);
}

void TCFeCancW::writeIde()
{
    const Identification& ide = CFeCanc.ide;
    Gerador.wGrupo(u"ide", u"B01");
    if (complete_)
        writeNumbering(ide, required);
    // Leading zeros lost on the way are restored: "123" becomes eleven zeros and 123. An empty
    // value becomes fourteen zeros.
    text(u"B10", u"CNPJ", 14, 14, required, SomenteNumeros(ide.CNPJ).rightJustified(14, u'0'));
    text(u"B11", u"signAC", 344, 344, required, ide.signAC);
    text(u"B12", u"assinaturaQRCODE", 441, 441, ifComplete(required), ide.assinaturaQRCODE);
    number(u"B13", u"numeroCaixa", 3, required, ide.numeroCaixa);
    Gerador.wGrupo(u"/ide");
}

// Writes only the contents, since the caller opens and closes emit. Name and address are required
// here but optional in a sale.
void TCFeCancW::writeEmit()
{
    const Issuer& emit = CFeCanc.emit;
    Gerador.wCampoCNPJCPF(u"C02", u"C02", emit.CNPJ);
    text(u"C03", u"xNome", 1, 60, required, emit.xNome);
    text(u"C04", u"xFant", 1, 60, optional, emit.xFant);
    writeIssuerAddress(emit.enderEmit, required);
    Gerador.wCampo(tcTextoBruto, u"C12", u"IE", 2, 14, required, paddedRegistration(emit.IE), {}, false);
    text(u"C13", u"IM", 1, 15, optional, emit.IM);
}

} // namespace sat
