/*
 * Fills a note with fixed sample data for a given number and count of items. The caller chooses
 * tpEmis beforehand, and it is the one identification field that survives. Items add themselves to
 * the note's totals, and the payment is taken from those totals last, so the note should start out
 * empty: filling it twice would add up both sets.
 */
#include "sample_note/sample_note.h"

namespace sample_note {
namespace {

using namespace nfe;

constexpr int saoPaulo = 3550308;

// The right side is built before the assignment, so tpEmis keeps the caller's value while fields
// not named here return to their defaults. Only an offline note then gets the contingency time and
// reason.
void identify(TIde& ide, int number)
{
    ide = {.cUF = 35,
           .cNF = 5032024,
           .natOp = u"VENDA"_s,
           .mod = 65,
           .serie = 1,
           .nNF = number,
           .dEmi = issuedAt,
           .tpNF = tnSaida,
           .cMunFG = saoPaulo,
           .tpImp = tiNFCe,
           .tpEmis = ide.tpEmis,
           .tpAmb = taHomologacao,
           .indFinal = StrToIndFinal(u"1"),
           .indPres = StrToIndPres(u"1"),
           .verProc = u"ZOZ"_s};
    if (ide.tpEmis == teOffLine) {
        ide.dhCont = issuedAt;
        ide.xJust = u"Sem comunicacao com a SEFAZ"_s;
    }
}

void addItem(TNFe& note, int position)
{
    TDetCollectionItem& item = note.det.New();
    // The first item carries the fixed description for the test environment; later ones have
    // accents, an apostrophe, an ampersand and angle brackets, some of which XML must escape.
    item.prod = {.cProd = QString::number(position),
                 .nItem = position,
                 .cEAN = u"7891000100103"_s,
                 .xProd = position == 1 ? u"NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s
                                        : u"PÃO D'ÁGUA & CIA <500 G>"_s,
                 .NCM = u"19059090"_s,
                 .CFOP = u"5102"_s,
                 .uCom = u"UN"_s,
                 .qCom = 2_brl,
                 .vUnCom = 4.95,
                 .vProd = 9.90_brl,
                 .uTrib = u"UN"_s,
                 .qTrib = 2_brl,
                 .vUnTrib = 4.95};
    // The figures agree with each other: 2 * 4.95 = 9.90, and 18% of that is 1.782, rounded to
    // 1.78.
    item.imposto.ICMS = {.modBC = dbiValorOperacao, .vBC = 9.90_brl, .pICMS = 18_brl, .vICMS = 1.78_brl};
    item.imposto.PIS.CST = pis99;
    item.imposto.COFINS.CST = cof99;

    TICMSTot& total = note.total.ICMSTot;
    // Evaluated from the right: vProd grows first, then vBC and vNF copy it. Three items give
    // 29.70, with 5.34 of vICMS.
    total.vNF = total.vBC = total.vProd += item.prod.vProd;
    total.vICMS += item.imposto.ICMS.vICMS;
}

} // namespace

void fill(TNFe& note, int number, int items)
{
    note.infNFe.Versao = 4;
    identify(note.ide, number);
    // Replaces the whole issuer, so the address has to be filled in afterwards.
    note.emit = {.CNPJCPF = issuer, .xNome = u"PADARIA SILVA & FILHOS LTDA"_s, .IE = u"110042490114"_s};
    // The cast assigns just the TEndereco part of the address.
    static_cast<TEndereco&>(note.emit.enderEmit) = {.xLgr = u"Rua das Flores"_s,
                                                    .nro = u"100"_s,
                                                    .xBairro = u"Centro"_s,
                                                    .cMun = saoPaulo,
                                                    .xMun = u"São Paulo"_s,
                                                    .UF = u"SP"_s,
                                                    .CEP = 1001000,
                                                    .cPais = codigoBrasil,
                                                    .xPais = u"BRASIL"_s};
    for (int position = 1; position <= items; ++position)
        addItem(note, position);
    note.transp.modFrete = mfSemFrete;
    // Must follow the loop, which builds the total that the single payment covers.
    note.pag.New().vPag = note.total.ICMSTot.vNF;
}

} // namespace sample_note
