// The taxes of an item other than its ICMS.
#include "nfe/writer/output.h"

#include <array>

namespace nfe::writer {
namespace {

// Adds an alert and stops nothing, so the callers go on to write their group. The default names
// are those of PIS and COFINS; IPI passes its own.
void alertMixedBases(Output& out, QStringView id, QStringView tag, QStringView description, QStringView rateTag,
                     QStringView perUnitTags = u"<qBCProd> e <vAliqProd>")
{
    out.gerador.wAlerta(
        id, tag, description,
        u"As TAG <vBC> e <%1> não podem ser informadas em conjunto com as TAG %2"_s.arg(rateTag, perUnitTags));
}

void writeTaxedIpi(Output& out, const TIPI& IPI)
{
    // One positive figure is enough for the per-unit form: qUnid 10 with vUnid 0 sums to 10, so
    // qUnid and vUnid are written, and vBC and pIPI are left out even if filled.
    const bool isPerUnit = (IPI.vUnid + IPI.qUnid).isPositive();
    if (isPerUnit && (IPI.pIPI + IPI.vBC).isPositive())
        alertMixedBases(out, u"O07", u"IPITrib", u"IPI Tributável", u"pIPI", u"<qUnid> e <vUnid>");
    out.group(u"IPITrib", u"O07", [&] {
        out.required(u"O09", u"CST", text(2), IPI.CST, descCST);
        if (isPerUnit) {
            out.required(u"O11", u"qUnid", quantity, IPI.qUnid,
                         u"Quantidade total na unidade padrão para tributação (somente para os produtos tributados por "
                         u"unidade)");
            out.required(u"O12", u"vUnid", unitValue, IPI.vUnid, u"Valor por Unidade Tributável");
        } else {
            out.required(u"O10", u"vBC", money, IPI.vBC, descBC);
            out.required(u"O13", u"pIPI", rate, IPI.pIPI, u"Alíquota do IPI");
        }
        out.required(u"O14", u"vIPI", money, IPI.vIPI, u"Valor do Imposto sobre Produtos Industrializados");
    });
}

bool allZero(std::initializer_list<Currency> values)
{
    return std::ranges::all_of(values, &Currency::isZero);
}

// Takes IPI by plain reference because it may fill in cEnq, and that value stays in the caller's
// document afterwards.
void GerarIPI(Output& out, TIPI& IPI)
{
    // ipi00 alone does not show that nothing was filled in, so cEnq and the amounts must be empty
    // too. ipi00 with a vBC of 100 still gets its group.
    const bool isUnset =
        IPI.cEnq.isEmpty() && IPI.CST == ipi00 && allZero({IPI.vBC, IPI.qUnid, IPI.vUnid, IPI.pIPI, IPI.vIPI});
    // These four codes lead to IPITrib with its amounts. Other codes lead to IPINT, which holds
    // the CST alone and is written only when the option asks for it.
    const bool isTaxed = IPI.CST == ipi00 || IPI.CST == ipi49 || IPI.CST == ipi50 || IPI.CST == ipi99;
    if (!out.isNFe() || isUnset || (!isTaxed && !out.options.GerarTagIPIparaNaoTributado))
        return;
    // Must come after isUnset is worked out, which takes an empty cEnq as a sign of no data.
    // Filled in earlier, it would give the group to each item without IPI.
    if (IPI.cEnq.isEmpty())
        IPI.cEnq = u"999"_s;
    out.group(u"IPI", u"O01", [&] {
        if (!out.since(4))
            out.optional(u"O02", u"clEnq", text(1, 5), IPI.clEnq,
                         u"Classe de enquadramento do IPI para Cigarros e Bebidas");
        out.optional(u"O03", u"CNPJProd", text(14), IPI.CNPJProd,
                     u"CNPJ do produtor da mercadoria, quando diferente do emitente");
        out.optional(u"O04", u"cSelo", text(1, 60), IPI.cSelo, u"Código do selo");
        out.optional(u"O05", u"qSelo", integer(1, 12), IPI.qSelo, u"Quantidade de selo de controle");
        out.required(u"O06", u"cEnq", text(3), IPI.cEnq, u"Código de Enquadramento Legal do IPI");
        if (isTaxed)
            writeTaxedIpi(out, IPI);
        else
            out.group(u"IPINT", u"O08", [&] { out.required(u"O09", u"CST", text(2), IPI.CST, descCST); });
    });
}

void GerarII(Output& out, const TII& II, const QString& CFOP)
{
    // An import gets the group even when its amounts are all zero; other items need a positive
    // amount.
    const bool isImport = CFOP.startsWith(u'3');
    if (isImport || anyPositive(II, importTaxAmounts))
        out.group(u"II", u"P01", [&] { out.amounts(II, importTaxAmounts); });
}

/// What sets PIS, COFINS and their substitution groups apart.
/// The tags and descriptions that a contribution's elements and groups take, written out once.
struct ContributionNames {
    QStringView rateTag, valueTag, rateDescription, valueDescription;
    QStringView rated, perUnit, untaxed, other; ///< Its groups.
};

constexpr ContributionNames pisNames{
    u"pPIS", u"vPIS", u"Alíquota do PIS (em percentual)", u"Valor do PIS", u"PISAliq", u"PISQtde", u"PISNT", u"PISOutr",
};
constexpr ContributionNames cofinsNames{
    u"pCOFINS",  u"vCOFINS",    u"Alíquota da COFINS (em percentual)", u"Valor do COFINS", u"COFINSAliq", u"COFINSQtde",
    u"COFINSNT", u"COFINSOutr",
};

struct ContributionKind {
    QStringView name;    ///< "PIS" or "COFINS".
    QStringView article; ///< "do" or "da".
    QChar letter;        ///< Of its ids, whose numbers follow.
    // Numbers of the ids, not amounts: for `pis`, base 7 gives "Q07" and value 9 gives "Q09".
    int base, rate, units, unitRate, value;
    const ContributionNames& names;
};

// The numbers are matched by position: base, rate, units, unitRate, value. PIS has its value at 9,
// before the units, while COFINS has it last, at 11, so one row cannot be copied from the other.
constexpr ContributionKind pis{u"PIS", u"do", u'Q', 7, 8, 10, 11, 9, pisNames};
constexpr ContributionKind pisSubstitution{u"PIS", u"do", u'R', 2, 3, 4, 5, 6, pisNames};
constexpr ContributionKind cofins{u"COFINS", u"da", u'S', 7, 8, 9, 10, 11, cofinsNames};
constexpr ContributionKind cofinsSubstitution{u"COFINS", u"da", u'T', 2, 3, 4, 5, 6, cofinsNames};

/// A letter and two digits, such as "Q07", without building a text.
struct ShortId {
    // The view made below points into this array, so it must not outlive the object. A temporary
    // passed as an argument lasts until the call returns, which covers a group's whole content.
    std::array<char16_t, 3> text;
    operator QStringView() const { return {text.data(), qsizetype(text.size())}; }
};

// Holds references and is built for a single call. The percentage and the value come apart from
// the base because their fields have other names in each tax, such as pPIS and pCOFINS.
struct Contribution {
    const ContributionKind& kind;
    const TBaseContribuicao& base;
    Currency percentage, value;

    ShortId id(int number) const
    {
        // Tens, then units: 7 gives '0' and '7', 10 gives '1' and '0'. Only 0 to 99 fit, as
        // hundreds would be dropped.
        return {{kind.letter.unicode(), char16_t(u'0' + number / 10 % 10), char16_t(u'0' + number % 10)}};
    }
    /// Puts "PIS" or "COFINS" for "%1".
    QString named(QStringView pattern) const { return pattern.arg(kind.name); }
    bool hasRate() const { return (percentage + base.vBC).isPositive(); }
    bool hasUnits() const { return (base.vAliqProd + base.qBCProd).isPositive(); }

    // Writes one basis and then the value, which both forms share. The elements do not follow the
    // numbers of their ids: PIS per unit writes Q10, Q11 and then Q09.
    void write(Output& out, bool isPerUnit) const
    {
        const ContributionNames& names = kind.names;
        if (isPerUnit) {
            out.required(id(kind.units), u"qBCProd", quantity, base.qBCProd, u"BC da CIDE");
            out.required(id(kind.unitRate), u"vAliqProd", unitValue, base.vAliqProd, u"Valor da alíquota (em reais)");
        } else {
            out.required(id(kind.base), u"vBC", money, base.vBC, descBC);
            out.required(id(kind.rate), names.rateTag, rate, percentage, names.rateDescription);
        }
        out.required(id(kind.value), names.valueTag, money, value, names.valueDescription);
    }
};

void writeContribution(Output& out, const Contribution& tax, const QString& CST)
{
    // Text that is not a number gives 0, which takes the same branch below as 1 and 2.
    const int code = CST.toInt();
    const bool isUntaxed = code >= 4 && code <= 9;
    const bool isUnset = allZero({tax.base.vBC, tax.percentage, tax.value, tax.base.qBCProd, tax.base.vAliqProd});
    // Model 55 writes the group even with nothing but zeros, and other models may drop it. Codes 4
    // to 9 are kept because they have no amounts to show; 49 and 99 are kept with their zeros.
    if (!out.isNFe() && isUnset && !isUntaxed && code != 49 && code != 99)
        return;

    const ContributionNames& names = tax.kind.names;
    // Writes the inner group. The CST has number 6 in each variant, and an untaxed one holds
    // nothing else.
    const auto variant = [&](QStringView tag, int number, bool isPerUnit) {
        out.group(tag, tax.id(number), [&] {
            out.required(tax.id(6), u"CST", text(2), CST, descCST);
            if (!isUntaxed)
                tax.write(out, isPerUnit);
        });
    };
    out.group(tax.kind.name, tax.id(1), [&] {
        // Each return leaves only this callback, so the outer group still gets its closing tag and
        // holds exactly one variant.
        if (code <= 2)
            return variant(names.rated, 2, false);
        if (code == 3)
            return variant(names.perUnit, 3, true);
        if (isUntaxed)
            return variant(names.untaxed, 4, false);
        // Raised before the inner group opens, so the path in the alert ends at the outer one.
        // With both bases filled, the per-unit form is the one written below.
        if (tax.hasRate() && tax.hasUnits())
            alertMixedBases(out, tax.id(5), names.other, tax.named(u"Grupo %1 outras operações"), names.rateTag);
        variant(names.other, 5, tax.hasUnits());
    });
}

// There is no CST to go by here, so the figures decide. If neither basis is positive nothing is
// written, whatever the tax value holds.
void writeSubstitution(Output& out, const Contribution& tax, const QString& indSoma)
{
    if (!tax.hasRate() && !tax.hasUnits())
        return;
    // "%1ST" gives "PISST", from which the flag's tag below becomes "indSomaPISST".
    const QString tag = tax.named(u"%1ST");
    if (tax.hasRate() && tax.hasUnits())
        alertMixedBases(out, tax.id(1), tag, tax.named(u"Grupo de %1 Substituição Tributária"), tax.kind.names.rateTag);
    const auto write = [&](bool isPerUnit) {
        out.group(tag, tax.id(1), [&] {
            tax.write(out, isPerUnit);
            if (out.since(4))
                out.optional(
                    tax.id(7), u"indSoma"_s + tag, text(1), indSoma,
                    u"Indica se o valor %1 %2 ST compõe o valor total da NF-e"_s.arg(tax.kind.article, tax.kind.name));
        });
    };
    if (tax.hasRate())
        write(false);
    if (tax.hasUnits())
        write(true);
}

void writeServiceCode(Output& out, const QString& cListServ)
{
    const bool isDotted = out.since(3.1);
    // From 3.1 on the third character is a separator: "14.01" gives "14" and "01", so 1401.
    // Earlier versions hold the digits alone, and "1401" gives the same number.
    const int code = (isDotted ? cListServ.left(2) + cListServ.mid(3, 2) : cListServ).toInt();
    // The element is written whatever the check finds, which can only add an alert. An empty code,
    // or the option turned off, skips the lookup.
    out.required(u"U06", u"cListServ", isDotted ? text(5) : text(3, 4), cListServ, u"Lista Prestação de Serviços")
        .check(!out.options.ValidarListaServicos || cListServ.isEmpty() || ValidarCodigoListaServicos(code));
}

void GerarISSQN(Output& out, const TISSQN& ISSQN)
{
    // Any one of these signs is enough for the group, so a service with only its municipality
    // filled in is still written.
    if (!ISSQN.vBC.isPositive() && !ISSQN.vAliq.isPositive() && !ISSQN.vISSQN.isPositive() && ISSQN.cMunFG < 1 &&
        ISSQN.cListServ.isEmpty())
        return;
    out.group(u"ISSQN", u"U01", [&] {
        out.required(u"U02", u"vBC", money, ISSQN.vBC, u"Valor da Base de Cálculo do ISSQN");
        out.required(u"U03", u"vAliq", rate, ISSQN.vAliq, u"Alíquota");
        out.required(u"U04", u"vISSQN", money, ISSQN.vISSQN, u"Valor do Imposto sobre Serviço de Qualquer Natureza");
        out.required(u"U05", u"cMunFG", integer(7), ISSQN.cMunFG, descMunicipioFG)
            .check(ValidarMunicipio(ISSQN.cMunFG));
        writeServiceCode(out, ISSQN.cListServ);
        // From 2 up to but not including 3. Version 3.0 writes neither this element nor those that
        // follow, which start at 3.1.
        if (out.since(2) && !out.since(3))
            out.required(u"U07", u"cSitTrib", text(1), ISSQN.cSitTrib, u"Código de Tributação do ISSQN");
        // Leaves the callback only; the closing tag is still written.
        if (!out.since(3.1))
            return;
        out.amounts(ISSQN, serviceDeductions);
        out.required(u"U13", u"indISS", text(1), ISSQN.indISS, u"Indicador da Exigibilidade do ISS");
        out.optional(u"U14", u"cServico", text(1, 20), ISSQN.cServico, u"Código do Serviço");
        out.optional(u"U15", u"cMun", integer(1, 7), ISSQN.cMun, descCodigoMunicipio);
        out.optional(u"U16", u"cPais", integer(1, 4), ISSQN.cPais, u"Código do País");
        out.optional(u"U17", u"nProcesso", text(1, 30), ISSQN.nProcesso, u"Número do Processo");
        out.required(u"U18", u"indIncentivo", text(1), ISSQN.indIncentivo, u"Indicador de Incentivo Fiscal");
    });
}

} // namespace

void GerarImposto(Output& out, TDetCollectionItem& item)
{
    // The names bind by position, so they must follow the order in which the type declares its
    // fields. They refer to the item itself, which is how the cEnq set by GerarIPI reaches the
    // document.
    auto& [vTotTrib, ICMS, IPI, II, PIS, PISST, COFINS, COFINSST, ISSQN, ICMSUFDest] = item.imposto;
    out.optional(u"M02", u"vTotTrib", money, vTotTrib, u"Valor Aproximado Total de Tributos");
    // Above version 3 a service code alone marks the item as a service; up to 3 only cSitTrib
    // does. A service gets no ICMS and no II.
    const bool isService =
        ISSQN.cSitTrib != istVazio || (out.document.infNFe.GetVersao() > 3 && !ISSQN.cListServ.isEmpty());
    if (isService) {
        if (out.since(3))
            GerarIPI(out, IPI);
        GerarISSQN(out, ISSQN);
    } else {
        GerarICMS(out, ICMS);
        GerarIPI(out, IPI);
        GerarII(out, II, item.prod.CFOP);
    }
    // PIS and COFINS are written for goods and services alike, each followed by its substitution
    // group. These calls set the order of the XML.
    writeContribution(out, {pis, PIS, PIS.pPIS, PIS.vPIS}, CSTPISToStr(PIS.CST));
    writeSubstitution(out, {pisSubstitution, PISST, PISST.pPIS, PISST.vPIS}, IndSomaPISSTToStr(PISST.indSomaPISST));
    writeContribution(out, {cofins, COFINS, COFINS.pCOFINS, COFINS.vCOFINS}, CSTCOFINSToStr(COFINS.CST));
    writeSubstitution(out, {cofinsSubstitution, COFINSST, COFINSST.pCOFINS, COFINSST.vCOFINS},
                      IndSomaCOFINSSTToStr(COFINSST.indSomaCOFINSST));
    if (ICMSUFDest.pICMSInterPart.isPositive())
        out.group(u"ICMSUFDest", u"NA01", [&] { out.amounts(item.imposto.ICMSUFDest, destinationShareAmounts); });
}

} // namespace nfe::writer
