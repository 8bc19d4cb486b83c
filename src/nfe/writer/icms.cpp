// The ICMS group of an item: blocks of elements, composed by its tax situation.
#include "nfe/writer/output.h"

namespace nfe::writer {
namespace {

using I = TICMS;
using Member = Currency TICMS::*;
using Members = std::initializer_list<Member>;

// Decides in put whether an amount goes to the output as a required or an optional element.
enum class Presence { Required, Optional };

// Gives the ending of the group's tag, as several situations share one group: cst41 and cst50 end
// up in ICMS40, cstPart10 and cstPart90 in ICMSPart.
QString SufixoGrupoICMS(TCSTIcms CST, bool isLayout4)
{
    switch (CST) {
    case cst41:
    case cst50:
        return u"40"_s;
    case cstPart10:
    case cstPart90:
        return u"Part"_s;
    case cstRep41:
        return u"ST"_s;
    case cstRep60:
        // The same situation changes group with the layout: ICMSST from version 4 on, ICMS60
        // before.
        return isLayout4 ? u"ST"_s : u"60"_s;
    default:
        return CSTICMSToStrID(CST).isEmpty() ? QString() : CSTICMSToStr(CST);
    }
}

// Composes the group from small blocks, each of which writes elements in a fixed order. Blocks
// name amounts by pointers to members of TICMS; id, tag, format and description come from the
// icmsAmounts table. The object only holds references, so output and tax data must outlive it.
class IcmsWriter {
public:
    IcmsWriter(Output& out, const TICMS& icms) : out_(out), icms_(icms) {}

    void write()
    {
        // The issuer's regime picks the code that counts. Under the Simples Nacional CSOSN is used
        // and CST ignored; otherwise it is the other way round.
        const bool isSimples = out_.document.emit.CRT == crtSimplesNacional;
        const QString suffix =
            isSimples ? u"SN"_s + CSOSNToStrGrupo(icms_.CSOSN) : SufixoGrupoICMS(icms_.CST, out_.since(4));
        const QString id = u'N' + (isSimples ? CSOSNToStrID(icms_.CSOSN) : CSTICMSToStrID(icms_.CST));
        out_.group(u"ICMS"_s + suffix, id, [&] {
            out_.required(u"N11", u"orig", text(1), icms_.orig, u"Origem da mercadoria");
            isSimples ? writeByCsosn() : writeByCst();
        });
    }

private:
    void writeByCst()
    {
        out_.required(u"N12", u"CST", text(2), icms_.CST, descCST);
        switch (icms_.CST) {
        case cst00:
            return writeTaxed();
        case cst10:
            return writeTaxedWithSubstitution();
        case cstPart10:
            return writeShared();
        case cst20:
            return writeReduced();
        case cst30:
            return writeExemptWithSubstitution();
        case cst40:
        case cst41:
        case cst50:
            return writeExempt();
        case cst51:
            return writeDeferred();
        // Before layout 2 this situation has just the base and the value, taken from the ordinary
        // substitution members and not from the retained ones.
        case cst60:
            return out_.since(2) ? writeRetainedEarlier() : required({&I::vBCST, &I::vICMSST});
        case cst70:
            return writeReducedWithSubstitution();
        case cst90:
        case cstPart90:
            return writeOther();
        case cstRep41:
        case cstRep60:
            return writePassedOn();
        case cst02:
            return required({&I::adRemICMS, &I::vICMSMono});
        case cst15:
            return required({&I::adRemICMS, &I::vICMSMono, &I::adRemICMSReten, &I::vICMSMonoReten});
        case cst53:
            return required({&I::adRemICMSDif, &I::vICMSMonoDif});
        case cst61:
            return required({&I::adRemICMSRet, &I::vICMSMonoRet});
        // A situation without a case leaves the group with the origin and the CST alone.
        default:
            return;
        }
    }

    // The blocks add up instead of excluding each other. With csosn900, a positive vBC, and vBCST,
    // vICMSST and pCredSN at zero, the own tax is written while substitution and credit are not.
    void writeByCsosn()
    {
        const TCSOSN CSOSN = icms_.CSOSN;
        out_.required(u"N12a", u"CSOSN", text(3), CSOSN, u"Código de Situação da Operação – Simples Nacional");
        if (CSOSN == csosn500)
            writeRetainedEarlier();
        if (CSOSN == csosn900 && any({&I::vBC, &I::vICMS}))
            ownWithOptionalReduction(rate);
        if (CSOSN == csosn201 || CSOSN == csosn202 || CSOSN == csosn203 || CSOSN == csosn900) {
            // Codes 201 to 203 always carry the substitution, whereas 900 needs a positive base or
            // value. The FCP part guards itself and can stand outside this test.
            if (CSOSN != csosn900 || any({&I::vBCST, &I::vICMSST}))
                substitution();
            fcpSubstitution();
        }
        if (CSOSN == csosn101 || CSOSN == csosn201 || (CSOSN == csosn900 && any({&I::pCredSN})))
            required({&I::pCredSN, &I::vCredICMSSN});
    }

    // This block leaves out the FCP base, so it lists its two members itself instead of calling
    // fcp.
    void writeTaxed()
    {
        own();
        layout4Block({&I::pFCP, &I::vFCP});
    }

    void writeTaxedWithSubstitution()
    {
        own();
        fcp();
        substitution();
        fcpSubstitution();
        substitutionRelief();
    }

    void writeShared()
    {
        ownWithOptionalReduction(shortRate);
        substitution();
        fcpSubstitution();
        sharing();
    }

    void writeReduced()
    {
        ownReduced();
        fcp();
        relief(3.1);
    }

    void writeExemptWithSubstitution()
    {
        substitution();
        fcpSubstitution();
        relief(3.1);
    }

    // From layout 3.1 on the relieved value has a member of its own. Earlier layouts put it in
    // vICMS, and the reason follows only if that value is positive.
    void writeExempt()
    {
        if (out_.since(3.1))
            return relief(3.1, u"N13a", u"N13b");
        put(entry(&I::vICMS), Presence::Optional);
        if (any({&I::vICMS}))
            out_.optional(u"N28", u"motDesICMS", text(1), icms_.motDesICMS, descRelief);
    }

    void writeDeferred()
    {
        if (icms_.modBC != dbiNenhum)
            modBC();
        required({&I::pRedBC, &I::vBC, &I::pICMS, &I::vICMSOp, &I::pDif, &I::vICMSDif, &I::vICMS});
        fcp();
        // One positive amount of the three is enough to open the block. The rate and the deferred
        // value are then required, the effective value stays optional.
        if (out_.since(4) && any({&I::pFCPDif, &I::vFCPDif, &I::vFCPEfet})) {
            required({&I::pFCPDif, &I::vFCPDif});
            put(entry(&I::vFCPEfet), Presence::Optional);
        }
    }

    // The block appears when one of its amounts is positive or when the option for rejection 938
    // forces it, in which case zeros are written as well.
    void writeRetainedEarlier()
    {
        if (any({&I::vBCSTRet, &I::pST, &I::vICMSSubstituto, &I::vICMSSTRet}) || forcesRejeicao938()) {
            required({&I::vBCSTRet});
            if (out_.since(4)) {
                required({&I::pST});
                put(entry(&I::vICMSSubstituto), OcorrenciaRejeicao938());
            }
            required({&I::vICMSSTRet});
        }
        layout4Block({&I::vBCFCPSTRet, &I::pFCPSTRet, &I::vFCPSTRet});
        if (out_.since(4))
            effective();
    }

    void writeReducedWithSubstitution()
    {
        ownReduced();
        fcp();
        substitution();
        fcpSubstitution();
        relief(3);
        substitutionRelief();
    }

    // Each part is written only if its amounts call for it. The shared variant, cstPart90, skips
    // the own FCP and ends with the sharing data instead of the relief blocks.
    void writeOther()
    {
        const bool isShared = icms_.CST == cstPart90;
        if (any({&I::vBC, &I::vICMS}))
            ownWithOptionalReduction(rate);
        if (!isShared)
            fcp(Presence::Optional);
        if (any({&I::vBCST, &I::vICMSST}))
            substitution(shortRate);
        fcpSubstitution(Presence::Optional);
        if (isShared)
            return sharing();
        relief(3.1);
        substitutionRelief();
    }

    void writePassedOn()
    {
        // Entries are copies, so the different description applies to this element and leaves the
        // table as it is.
        auto base = entry(&I::vBCSTRet);
        base.description = u"BC do ICMS ST retido";
        put(base);
        if (out_.since(4)) {
            put(entry(&I::pST), OcorrenciaRejeicao938());
            put(entry(&I::vICMSSubstituto), OcorrenciaRejeicao938());
        }
        required({&I::vICMSSTRet});
        if (any({&I::vBCFCPSTRet, &I::pFCPSTRet, &I::vFCPSTRet})) {
            put(entry(&I::vBCFCPSTRet), Presence::Optional);
            put(entry(&I::pFCPSTRet), Presence::Optional);
            put(renumbered(&I::vFCPSTRet, u"N27c"), Presence::Optional);
        }
        required({&I::vBCSTDest, &I::vICMSSTDest});
        effective();
    }

    void modBC() { out_.required(u"N13", u"modBC", text(1), icms_.modBC, u"Modalidade de determinação da BC do ICMS"); }

    void own()
    {
        modBC();
        required({&I::vBC, &I::pICMS, &I::vICMS});
    }

    void ownReduced()
    {
        modBC();
        required({&I::pRedBC, &I::vBC, &I::pICMS, &I::vICMS});
    }

    // The reduction follows the base here, while ownReduced writes it before the base. The order
    // of elements belongs to the group, so the two cannot be merged.
    void ownWithOptionalReduction(Format reduction)
    {
        modBC();
        required({&I::vBC});
        put(reformatted(&I::pRedBC, reduction), Presence::Optional);
        required({&I::pICMS, &I::vICMS});
    }

    void substitution(Format margin = rate)
    {
        out_.required(u"N18", u"modBCST", text(1), icms_.modBCST, u"Modalidade de determinação da BC do ICMS ST");
        put(reformatted(&I::pMVAST, margin), Presence::Optional);
        put(entry(&I::pRedBCST), Presence::Optional);
        required({&I::vBCST, &I::pICMSST, &I::vICMSST});
    }

    void fcp(Presence presence = Presence::Required) { layout4Block({&I::vBCFCP, &I::pFCP, &I::vFCP}, presence); }

    void fcpSubstitution(Presence presence = Presence::Required)
    {
        layout4Block({&I::vBCFCPST, &I::pFCPST, &I::vFCPST}, presence);
    }

    // Does nothing before the given layout or without a positive relieved value, so value and
    // reason appear together or not at all.
    void relief(double firstVersion, QStringView valueId = u"N27a", QStringView reasonId = u"N28")
    {
        if (!out_.since(firstVersion) || !any({&I::vICMSDeson}))
            return;
        put(renumbered(&I::vICMSDeson, valueId));
        out_.required(reasonId, u"motDesICMS", text(1, 2), icms_.motDesICMS, descRelief);
    }

    void substitutionRelief()
    {
        if (!out_.since(4) || !any({&I::vICMSSTDeson}))
            return;
        required({&I::vICMSSTDeson});
        out_.required(u"N33b", u"motDesICMSST", text(1, 2), icms_.motDesICMSST, u"Motivo da desoneração do ICMS- ST");
    }

    void sharing()
    {
        // Both elements are skipped only if both are unset; one of them is enough to have the pair
        // written.
        if (icms_.UFST.isEmpty() && icms_.pBCOp.isZero())
            return;
        required({&I::pBCOp});
        out_.required(u"N24", u"UFST", text(2), icms_.UFST, u"UF para qual é devido o ICMS ST");
    }

    void effective()
    {
        // The named list keeps its array alive for both uses below. A Members value does not own
        // its elements and must not be stored beyond the call.
        const Members members{&I::pRedBCEfet, &I::vBCEfet, &I::pICMSEfet, &I::vICMSEfet};
        if (any(members) || forcesRejeicao906())
            required(members);
    }

    /// Written from layout 4.00 on, when one of its values is positive.
    void layout4Block(Members members, Presence presence = Presence::Required)
    {
        if (!out_.since(4) || !any(members))
            return;
        // Once one value is positive the whole block is handed over, zeros included.
        for (const Member member : members)
            put(entry(member), presence);
    }

    // In the test environment fgtSempre and fgtSomenteHomologacao force the tags; in production
    // fgtSempre and fgtSomenteProducao do.
    bool isForced(TForcarGeracaoTag option) const
    {
        return option == fgtSempre || option == (out_.isHomologation() ? fgtSomenteHomologacao : fgtSomenteProducao);
    }

    bool forcesRejeicao938() const { return isForced(out_.options.ForcarGerarTagRejeicao938); }

    bool forcesRejeicao906() const
    {
        return out_.document.ide.indFinal == cfConsumidorFinal && isForced(out_.options.ForcarGerarTagRejeicao906);
    }

    Presence OcorrenciaRejeicao938() const { return forcesRejeicao938() ? Presence::Required : Presence::Optional; }

    // Counts strictly positive amounts, so zero and negative ones never open a block.
    bool any(Members members) const
    {
        return std::ranges::any_of(members, [this](Member member) { return (icms_.*member).isPositive(); });
    }

    void required(Members members)
    {
        for (const Member member : members)
            put(entry(member));
    }

    void put(const Amount<TICMS>& amount, Presence presence = Presence::Required)
    {
        out_.element(presence == Presence::Required, amount.id, amount.tag, amount.format, icms_.*amount.member,
                     amount.description);
    }

    // The member must have an entry in icmsAmounts, because the search result is dereferenced
    // directly. Add the entry before using a new member in a block.
    static Amount<TICMS> entry(Member member)
    {
        return *std::ranges::find(icmsAmounts, member, &Amount<TICMS>::member);
    }

    static Amount<TICMS> renumbered(Member member, QStringView id)
    {
        auto amount = entry(member);
        amount.id = id;
        return amount;
    }

    static Amount<TICMS> reformatted(Member member, Format format)
    {
        auto amount = entry(member);
        amount.format = format;
        return amount;
    }

    static constexpr QStringView descRelief = u"Motivo da desoneração do ICMS";

    Output& out_;
    const TICMS& icms_;
};

} // namespace

void GerarICMS(Output& out, const TICMS& icms)
{
    out.group(u"ICMS", u"N01", [&] { IcmsWriter(out, icms).write(); });
}

} // namespace nfe::writer
