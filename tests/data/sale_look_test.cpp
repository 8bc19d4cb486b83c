// How the two histories and the two cash summaries mark a listed sale, over a sale in each state that the program
// writes, with and without its key, as a courtesy, and finished with a difference.
#include "data/sale/document_state.h"
#include "data/sale/sale_look.h"
#include "written_headers.h"

namespace {

using namespace data;

const QString nfceKey = u"35270311222333000181650010000012341000012345"_s;
// The NFC-e key is digits alone, while this one carries the prefix `CFe` before its digits, so the
// cases below run over both forms.
const QString cfeKey = u"CFe35270311222333000181590000123450000123456"_s;

// Builds the row that the other builders start from: closed, not cancelled, normally issued and
// with equal totals, but with no transmission date, status or protocol. A case adds just the
// columns that set its state apart. Passing `{}` replaces the default key with an empty one, as in
// a sale without a document yet.
Venda nfce(const QString& key = nfceKey)
{
    Venda row;
    return row.set(VEN_TIPO, u"NFCE"_s)
        .set(VEN_SERIE, u"001"_s)
        .set(VEN_TPEMIS, emissaoNormal)
        .set(VEN_VENDA_ENCERRADA, u"S"_s)
        .set(VEN_VENDA_CANCELADA, u"N"_s)
        .set(VEN_A05_ID, key)
        .set(VEN_VLR_TOTAL, 20_brl)
        .set(VEN_VLR_TOTAL_IF, 20_brl);
}

// Reuses the whole NFC-e row and changes its type, so the series `001`, the emission type and the
// totals of 20.00 are the same in both kinds. The key goes through `nfce`, and `cfe({})` therefore
// leaves it empty too.
Venda cfe(const QString& key = cfeKey)
{
    return nfce(key).set(VEN_TIPO, u"SAT"_s);
}

Venda authorised()
{
    return nfce()
        .set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5))
        .set(VEN_STATUS_NFCE, u"100"_s)
        .set(VEN_NR_PROTOCOLO, u"135270000000001"_s);
}

// The parameter is a copy, so marking `inDoubt` or `issued` as a courtesy leaves the shared row as
// it was for the other cases.
Venda courtesy(Venda row)
{
    return row.set(VEN_CORTESIA, u"S"_s);
}

// Over an authorised sale this replaces status 100 with 135 and adds the second protocol, while
// the transmission date and the first protocol stay. The marks must therefore follow from the
// cancellation, although the signs of an authorisation are still there.
Venda cancelledAtAuthority(Venda row)
{
    return row.set(VEN_VENDA_CANCELADA, u"S"_s)
        .set(VEN_STATUS_NFCE, u"135"_s)
        .set(VEN_A06_CHCANC, u"135270000000003"_s);
}

/// The marks that a list draws: none, "pre-document", "cancelled", "courtesy", "highlighted".
struct Looks {
    // The braces in the table fill these four by position, so changing their order here would
    // silently move each expectation to another list.
    const char* nfceHistory;
    const char* satHistory;
    const char* nfceSummary;
    const char* satSummary;
};

QString nameOf(SaleLook look)
{
    // Without a default label, a compiler that warns of unhandled enumerators points here when a
    // look is added.
    switch (look) {
    case SaleLook::PreDocument:
        return u"pre-document"_s;
    case SaleLook::Cancelled:
        return u"cancelled"_s;
    case SaleLook::Courtesy:
        return u"courtesy"_s;
    case SaleLook::Highlighted:
        return u"highlighted"_s;
    case SaleLook::Normal:
        break;
    }
    // A normal look gives a null string. Qt compares it as equal to the empty string that
    // `fromLatin1("")` makes, so `""` in the table means no mark.
    return {};
}

TEST(SaleLook, EachListMarksASaleByItsOwnRule)
{
    const Venda inDoubt = nfce().set(VEN_ENVIO_INCERTO, u"S"_s).set(VEN_DT_TRANSMISSAO, DateTime(2027, 3, 5));
    // `inDoubt` is constant, so the variants work on copies. This one keeps the transmission date
    // but ends the doubt and gains the protocol of the voided number.
    const Venda voided = Venda(inDoubt)
                             .set(VEN_VENDA_CANCELADA, u"S"_s)
                             .set(VEN_ENVIO_INCERTO, u"N"_s)
                             .set(VEN_STATUS_NFCE, u"102"_s)
                             .set(VEN_NR_PROTOCOLO_INUTILIZACAO, u"135270000000002"_s)
                             .set(VEN_NR_CCF, u"124"_s);
    // Cancelled but with neither key nor protocol: both histories must show it as "pre-document"
    // and not as "cancelled", so the cancelled flag alone does not decide the mark.
    const Venda preSale = nfce({}).set(VEN_SERIE, u"P"_s).set(VEN_VENDA_CANCELADA, u"S"_s);
    const Venda issued = cfe();
    // Neighbouring rows differ in few columns, to show where the rules part. `inDoubt` is
    // highlighted in the NFC-e history and plain in the SAT one; once cancelled with the doubt
    // left standing, it stays highlighted in the first and becomes "cancelled" in the second.
    // Totals of 20.00 and 19.99 highlight an issued CF-e in the SAT history, but 20.0001 and 20.00
    // do not. A cancelled courtesy reads "cancelled" in three lists and "courtesy" in the NFC-e
    // summary.
    const struct {
        const char* what;
        Venda row;
        Looks looks;
    } cases[] = {
        {"new NFC-e", nfce({}).set(VEN_VENDA_ENCERRADA, u"N"_s), {"", "pre-document", "", ""}},
        {"sent, no answer yet", inDoubt, {"highlighted", "", "", ""}},
        {"authorised", authorised(), {"", "", "", ""}},
        {"denied", nfce().set(VEN_STATUS_NFCE, u"110"_s).set(VEN_NR_PROTOCOLO, u"135270000000001"_s), {"", "", "", ""}},
        {"off-line copy, unsent", nfce().set(VEN_TPEMIS, emissaoOffLine), {"highlighted", "", "", ""}},
        {"first attempt, voided", voided, {"cancelled", "cancelled", "", "cancelled"}},
        {"cancelled at the authority", cancelledAtAuthority(authorised()), {"cancelled", "cancelled", "", "cancelled"}},
        {"cancelled in the history, still owing",
         cancelledAtAuthority(authorised()).set(VEN_DEVOLUCAO, u"CI"_s),
         {"cancelled", "cancelled", "", "cancelled"}},
        {"pre-NFC-e cancelled", preSale, {"pre-document", "pre-document", "", ""}},
        {"given up in doubt, keeping its number",
         Venda(inDoubt).set(VEN_VENDA_CANCELADA, u"S"_s),
         {"highlighted", "cancelled", "", "cancelled"}},
        {"authorised courtesy", courtesy(authorised()), {"courtesy", "courtesy", "courtesy", "courtesy"}},
        {"courtesy in doubt", courtesy(inDoubt), {"courtesy", "courtesy", "courtesy", "courtesy"}},
        {"cancelled courtesy",
         courtesy(cancelledAtAuthority(authorised())),
         {"cancelled", "cancelled", "courtesy", "cancelled"}},
        {"pre-NFC-e courtesy", courtesy(preSale), {"pre-document", "pre-document", "courtesy", "courtesy"}},
        {"authorised, its total differs", authorised().set(VEN_VLR_TOTAL_IF, 19.99_brl), {"", "highlighted", "", ""}},

        {"new CF-e", cfe({}).set(VEN_VENDA_ENCERRADA, u"N"_s), {"", "pre-document", "", ""}},
        {"sent to the device",
         cfe({}).set(VEN_VENDA_ENCERRADA, u"N"_s).set(VEN_SAT_NR_SESSAO, 4217),
         {"", "pre-document", "", ""}},
        {"issued by the device", issued, {"highlighted", "", "", ""}},
        {"issued, its total differs",
         Venda(issued).set(VEN_VLR_TOTAL_IF, 19.99_brl),
         {"highlighted", "highlighted", "", ""}},
        {"issued, its total differs by less than a cent",
         Venda(issued).set(VEN_VLR_TOTAL, Currency::fromRaw(200'001)),
         {"highlighted", "", "", ""}},
        {"its cancellation sent to the device",
         Venda(issued).set(VEN_SAT_NR_SESSAO, 4218).set(VEN_DEVOLUCAO, u"P"_s),
         {"highlighted", "", "", ""}},
        {"cancelled by the device",
         Venda(issued).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"135270000000003"_s),
         {"cancelled", "cancelled", "", "cancelled"}},
        {"CF-e sale cancelled",
         cfe({}).set(VEN_SERIE, u"P"_s).set(VEN_VENDA_CANCELADA, u"S"_s),
         {"pre-document", "pre-document", "", ""}},
        {"courtesy CF-e", courtesy(issued), {"courtesy", "courtesy", "courtesy", "courtesy"}},
        {"courtesy CF-e cancelled by the device",
         courtesy(Venda(issued).set(VEN_VENDA_CANCELADA, u"S"_s).set(VEN_A06_CHCANC, u"135270000000003"_s)),
         {"cancelled", "cancelled", "courtesy", "cancelled"}},
        {"courtesy CF-e, its total differs",
         courtesy(Venda(issued).set(VEN_VLR_TOTAL_IF, 19.99_brl)),
         {"courtesy", "courtesy", "courtesy", "courtesy"}},
    };
    // Each row goes through all four lists whatever its type, so a CF-e is judged by the NFC-e
    // lists as well. The expectations are shared by the whole table, and `what` tells which sale
    // failed.
    for (const auto& c : cases) {
        EXPECT_EQ(nameOf(saleLook(c.row, SaleList::NfceHistory)), QString::fromLatin1(c.looks.nfceHistory)) << c.what;
        EXPECT_EQ(nameOf(saleLook(c.row, SaleList::SatHistory)), QString::fromLatin1(c.looks.satHistory)) << c.what;
        EXPECT_EQ(nameOf(saleLook(c.row, SaleList::NfceSummary)), QString::fromLatin1(c.looks.nfceSummary)) << c.what;
        EXPECT_EQ(nameOf(saleLook(c.row, SaleList::SatSummary)), QString::fromLatin1(c.looks.satSummary)) << c.what;
    }
}

TEST(SaleLook, AKeyALinkOrAProtocolOfSpacesMarksASaleAsABlankOne)
{
    // Over every combination that the program writes, as a restore or another program may leave its blanks.
    for (const written_headers::Written& row : written_headers::written) {
        // Works on a copy in which `spaces` alone changes, so a difference in look can come from
        // nothing but the blanks.
        written_headers::Columns spaced = row.columns;
        spaced.spaces = true;
        // No look is written down here: the plain row serves as the expectation for the spaced
        // one, and the table in the test above fixes what the looks are.
        const Venda plain = row.columns.header(), withSpaces = spaced.header();
        for (const SaleList list :
             {SaleList::NfceHistory, SaleList::SatHistory, SaleList::NfceSummary, SaleList::SatSummary})
            EXPECT_EQ(nameOf(saleLook(withSpaces, list)), nameOf(saleLook(plain, list)))
                << row.what << " " << int(list);
    }
}

} // namespace
