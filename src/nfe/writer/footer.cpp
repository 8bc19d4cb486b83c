// The groups after the items: totals, transport, billing, payments and additional data.
#include "nfe/writer/output.h"

namespace nfe::writer {
namespace {

bool allBlank(std::initializer_list<QStringView> texts)
{
    return std::ranges::all_of(texts, isBlank);
}

void GerarICMSTot(Output& out, const TICMSTot& totals)
{
    // The table's order is the order of the elements. Each row names its member by pointer, so a
    // new total needs a row there and no code here.
    for (const auto& [member, id, tag, format, description, since, isOptional] : icmsTotals) {
        if (!out.since(since))
            continue;
        // Optional rows with a W04 id take another path than the other optional ones,
        // `optionalRecord` instead of `element`. A required row goes through `element` even when
        // its id starts that way.
        const bool isInterstateShare = isOptional && id.startsWith(u"W04");
        if (isInterstateShare)
            out.optionalRecord(id, tag, format, totals.*member, description);
        else
            out.element(!isOptional, id, tag, format, totals.*member, description);
    }
}

void GerarISSQNtot(Output& out, const TISSQNtot& totals)
{
    out.amounts(totals, serviceTotals);
    // Older layouts end here: the date, the deductions and the tax regime belong to 3.10 and
    // later.
    if (!out.since(3.1))
        return;
    out.required(u"W22a", u"dCompet", date, totals.dCompet, u"Data da Prestação do Serviço");
    out.amounts(totals, serviceDeductionTotals);
    // `RTISSNenhum` means that there is no special regime, so the element is left out instead of
    // carrying that value.
    if (totals.cRegTrib != RTISSNenhum)
        out.optional(u"W22g", u"cRegTrib", text(1), totals.cRegTrib, u"Código do Regime Especial de Tributação");
}

void GerarTotal(Output& out, const TTotal& total)
{
    // `ICMSTot` is written even when all its amounts are zero, whereas the next two groups need a
    // positive amount.
    out.group(u"ICMSTot", u"W02", [&] { GerarICMSTot(out, total.ICMSTot); });
    // Looks only at `serviceTotals`: a competence date or a deduction alone doesn't open the
    // group.
    if (anyPositive(total.ISSQNtot, serviceTotals))
        out.group(u"ISSQNtot", u"W17", [&] { GerarISSQNtot(out, total.ISSQNtot); });
    if (anyPositive(total.retTrib, withheldTotals))
        out.group(u"retTrib", u"W23", [&] { out.amounts(total.retTrib, withheldTotals); });
}

void GerarTransporta(Output& out, const TTransporta& carrier)
{
    // One filled field is enough to open the group, and its blank fields then count as optional.
    if (allBlank({carrier.CNPJCPF, carrier.xNome, carrier.IE, carrier.xEnder, carrier.xMun, carrier.UF}))
        return;
    out.group(u"transporta", u"X03", [&] {
        // Two ids are passed because the one field holds either a CNPJ or a CPF.
        if (!isBlank(carrier.CNPJCPF))
            out.gerador.wCampoCNPJCPF(u"X04", u"X05", carrier.CNPJCPF);
        out.optional(u"X06", u"xNome", text(1, 60), carrier.xNome, descNome);
        const QString IE = carrier.IE.trimmed();
        // The number is validated only when the option asks for it, and an empty one or "ISENTO"
        // passes. The check sees the trimmed text with the carrier's state, while the element gets
        // the result of `registrationText`.
        out.optional(u"X07", u"IE", text(2, 14), registrationText(IE), descIE)
            .check(!out.options.ValidarInscricoes || IE.isEmpty() || IE == u"ISENTO" || ValidarIE(IE, carrier.UF));
        out.optional(u"X08", u"xEnder", text(1, 60), carrier.xEnder, u"Endereço Completo");
        out.optional(u"X09", u"xMun", text(1, 60), carrier.xMun, u"Nome do Município");
        // A blank state passes the check because the element is optional; otherwise it must be a
        // known state or "EX".
        out.optional(u"X10", u"UF", text(1, 2), carrier.UF, descUF).check(isBlank(carrier.UF) || ValidarUF(carrier.UF));
    });
}

void GerarRetTransp(Output& out, const TretTransp& tax)
{
    // Any of the three opens the group: a positive amount, a CFOP or a municipality.
    if (!anyPositive(tax, freightTaxAmounts) && isBlank(tax.CFOP) && tax.cMunFG <= 0)
        return;
    out.group(u"retTransp", u"X11", [&] {
        out.amounts(tax, freightTaxAmounts);
        // CFOP and municipality are required once the group is open, so a freight tax given by its
        // amounts alone still reaches both of these calls with empty values.
        out.required(u"X16", u"CFOP", digits(4), SomenteNumeros(tax.CFOP), u"CFOP");
        out.required(u"X17", u"cMunFG", text(7), tax.cMunFG, descMunicipioFG).check(ValidarMunicipio(tax.cMunFG));
    });
}

// Shared by the towing vehicle and its trailers, which have the same three fields under different
// ids. The ids come in the order plate, state, RNTC.
void writeVehicle(Output& out, std::array<QStringView, 3> ids, const TveicTransp& vehicle)
{
    out.required(ids[0], u"placa", text(6, 7), vehicle.placa, u"Placa do Veículo");
    out.optional(ids[1], u"UF", text(2), vehicle.UF, descUF).check(vehicle.UF.isEmpty() || ValidarUF(vehicle.UF));
    out.optional(ids[2], u"RNTC", text(1, 20), vehicle.RNTC, u"Registro Nacional de Transportador de Carga (ANTT)");
}

void GerarVol(Output& out, const TVolCollectionItem& vol)
{
    constexpr Format weight{tcDec3, 1, 15};
    out.required(u"X27", u"qVol", integer(1, 15), vol.qVol, u"Quantidade de volumes transportados");
    out.optional(u"X28", u"esp", text(1, 60), vol.esp, u"Espécie dos volumes transportados");
    out.optional(u"X29", u"marca", text(1, 60), vol.marca, u"Marca dos volumes transportados");
    out.optional(u"X30", u"nVol", text(1, 60), vol.nVol, u"Numeração dos volumes transportados");
    out.optional(u"X31", u"pesoL", weight, vol.pesoL, u"Peso Líquido (em kg)");
    out.optional(u"X32", u"pesoB", weight, vol.pesoB, u"Peso Bruto (em kg)");
    // Seals are nested inside their volume, so this call has to stay within the volume's own
    // group.
    out.groups(u"lacres", u"X33", vol.lacres, [&](const TLacresCollectionItem& seal) {
        out.required(u"X34", u"nLacre", text(1, 60), seal.nLacre, u"Número dos Lacres");
    });
}

void GerarTransp(Output& out, const TTransp& transp)
{
    out.required(u"X02", u"modFrete", text(1), transp.modFrete, u"Modalidade do Frete");
    GerarTransporta(out, transp.transporta);
    GerarRetTransp(out, transp.retTransp);
    // The vehicle is a single optional group, so it is tested for content here, while trailers
    // come as a list and are written one by one.
    if (const TveicTransp& vehicle = transp.veicTransp; !allBlank({vehicle.placa, vehicle.UF, vehicle.RNTC}))
        out.group(u"veicTransp", u"X18", [&] { writeVehicle(out, {u"X19", u"X20", u"X21"}, vehicle); });
    // Counts the list once, before the loop. It doesn't shorten the list: a sixth trailer is still
    // passed to `groups` below.
    out.gerador.wAlertaMaximo(u"X22", u"reboque", u"Reboque", transp.reboque.size(), 5);
    out.groups(u"reboque", u"X22", transp.reboque, [&](const TveicTransp& trailer) {
        writeVehicle(out, {u"X23", u"X24", u"X25"}, trailer);
    });
    out.optionalRecord(u"X25a", u"vagao", text(1, 20), transp.vagao, u"Identificação do vagão");
    out.optionalRecord(u"X25b", u"balsa", text(1, 20), transp.balsa, u"Identificação da balsa");
    out.groups(u"vol", u"X26", transp.vol, [&](const TVolCollectionItem& vol) { GerarVol(out, vol); });
}

void GerarFat(Output& out, const TFat& fat)
{
    // The four invoice fields are required together, and only when the option is set and the
    // layout is 4.00 or later. In all other cases each of them is optional.
    const bool isRequired = out.options.CamposFatObrigatorios && out.since(4);
    out.element(isRequired, u"Y03", u"nFat", text(1, 60), fat.nFat, u"Número da fatura");
    out.element(isRequired, u"Y04", u"vOrig", money, fat.vOrig, u"Valor Original da Fatura");
    out.element(isRequired, u"Y05", u"vDesc", money, fat.vDesc, u"Valor do desconto");
    out.element(isRequired, u"Y06", u"vLiq", money, fat.vLiq, u"Valor Líquido da Fatura");
}

void GerarCobr(Output& out, const TCobr& cobr)
{
    const TFat& fat = cobr.fat;
    // An invoice counts as present by its number or by one positive value. With installments alone
    // `cobr` is written without `fat`.
    const bool hasInvoice =
        !isBlank(fat.nFat) || fat.vOrig.isPositive() || fat.vDesc.isPositive() || fat.vLiq.isPositive();
    if (!hasInvoice && cobr.dup.empty())
        return;
    out.group(u"cobr", u"Y01", [&] {
        if (hasInvoice)
            out.group(u"fat", u"Y02", [&] { GerarFat(out, fat); });
        out.groups(u"dup", u"Y07", cobr.dup, [&](const TDupCollectionItem& dup) {
            // Number and due date became required with layout 4.00; before it, they are optional.
            out.element(out.since(4), u"Y08", u"nDup", text(1, 60), dup.nDup, u"Número da duplicata");
            out.element(out.since(4), u"Y09", u"dVenc", date, dup.dVenc, u"Data de vencimento");
            out.required(u"Y10", u"vDup", money, dup.vDup, u"Valor da duplicata");
        });
        // More than 120 installments concern the alert only, as the list has already gone out
        // whole.
        out.gerador.wAlertaMaximo(u"Y07", u"dup", descItem, cobr.dup.size(), 120);
    });
}

void writePayment(Output& out, const TpagCollectionItem& payment)
{
    // This element exists only from layout 4.00 on, whatever the payment holds.
    if (out.since(4))
        out.optional(u"YA01b", u"indPag", text(1), payment.indPag, u"Indicador da forma de pagamento");
    out.required(u"YA02", u"tPag", text(2), payment.tPag, u"Forma de Pagamento");
    out.optional(u"YA02a", u"xPag", text(2, 60), payment.xPag, u"Descrição da forma de Pagamento");
    out.required(u"YA03", u"vPag", money, payment.vPag, u"Valor do Pagamento");

    // Only credit and debit cards have the group, and only with a CNPJ or a known kind of
    // integration. A card brand or an authorization number alone is not enough to write it.
    const bool isCard = payment.tPag == fpCartaoCredito || payment.tPag == fpCartaoDebito;
    if (!isCard || (payment.CNPJ.isEmpty() && payment.tpIntegra == tipNaoInformado))
        return;
    out.group(u"card", u"YA04", [&] {
        // Before layout 4.00 the flat text has the card in its payment's record.
        if (!out.since(4))
            out.gerador.IDNivel = u"YA01"_s;
        // Required inside the group, so a payment that came in by its CNPJ with `tipNaoInformado`
        // still reaches this call.
        out.required(u"YA04a", u"tpIntegra", text(1), payment.tpIntegra, u"Tipo de Integração para pagamento");
        out.optional(u"YA05", u"CNPJ", text(14), payment.CNPJ, descCNPJ);
        out.optional(u"YA06", u"tBand", text(2), payment.tBand, u"Bandeira da Operadora de Cartão");
        out.optional(u"YA07", u"cAut", text(1, 20), payment.cAut, u"Número da Autorização");
    });
}

void GerarPag(Output& out, const TpagCollection& pag)
{
    // Both layouts write a payment's fields the same way and differ only in the groups around
    // them.
    const auto write = [&](const TpagCollectionItem& payment) { writePayment(out, payment); };
    if (out.since(4)) {
        // From 4.00 on, one `pag` holds a `detPag` for each payment and then the change. Before
        // it, each payment is a `pag` of its own and the change has no place.
        out.group(u"pag", u"YA01", [&] {
            out.groups(u"detPag", u"YA01a", pag, write);
            out.optionalRecord(u"YA09", u"vTroco", money, pag.vTroco, u"Valor do troco");
        });
    } else {
        out.groups(u"pag", u"YA01", pag, write);
    }
    // The limit counts payments, not `pag` groups, so it holds for both layouts.
    out.gerador.wAlertaMaximo(u"YA01", u"pag", {}, pag.size(), 100);
}

void GerarInfIntermed(Output& out, const TinfIntermed& broker)
{
    // Either field opens the group, and then both are required.
    if (allBlank({broker.CNPJ, broker.idCadIntTran}))
        return;
    out.group(u"infIntermed", u"YB01", [&] {
        out.required(u"YB02", u"CNPJ", text(14), broker.CNPJ, u"CNPJ do Intermediador da Transação");
        out.required(u"YB03", u"idCadIntTran", text(2, 60), broker.idCadIntTran,
                     u"Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
    });
}

void GerarProcRef(Output& out, const TprocRefCollectionItem& process)
{
    out.required(u"Z11", u"nProc", text(1, 60), process.nProc, u"Identificador do processo ou ato concessório");
    out.required(u"Z12", u"indProc", text(1), process.indProc, u"Indicador da origem do processo");
    // The kind of act is written only for a process of `ipSEFAZ`; for any other origin the value
    // is passed over, even if it is filled.
    if (process.indProc == ipSEFAZ)
        out.optional(u"Z13", u"tpAto", text(2), process.tpAto, u"Tipo do Ato Concessório");
}

void GerarInfAdic(Output& out, const TInfAdic& extra)
{
    // The group opens for either text or any entry in the three lists, so a new kind of content
    // has to be added to this condition too.
    if (allBlank({extra.infAdFisco, extra.infCpl}) && extra.obsCont.empty() && extra.obsFisco.empty() &&
        extra.procRef.empty())
        return;
    out.group(u"infAdic", u"Z01", [&] {
        out.optional(u"Z02", u"infAdFisco", text(1, 2000), extra.infAdFisco,
                     u"Informações adicionais de interesse do Fisco");
        out.optional(u"Z03", u"infCpl", text(1, 5000), extra.infCpl,
                     u"Informações complementares de interesse do contribuinte");
        out.gerador.wAlertaMaximo(u"Z04", u"obsCont", u"Observações de interesse do contribuite", extra.obsCont.size(),
                                  10);
        // Notes go through `observation` instead of `groups`, with three ids for the note and its
        // two parts.
        for (const TobsItem& note : extra.obsCont)
            out.observation(u"obsCont", {u"Z04", u"Z05", u"Z06"}, note);
        out.gerador.wAlertaMaximo(u"Z07", u"obsFisco", u"Observações de interesse do fisco", extra.obsFisco.size(), 10);
        // Here the field name is trimmed, in a temporary copy of the note; the taxpayer's notes
        // above are passed unchanged.
        for (const TobsItem& note : extra.obsFisco)
            out.observation(u"obsFisco", {u"Z07", u"Z08", u"Z09"}, {note.xCampo.trimmed(), note.xTexto});
        out.groups(u"procRef", u"Z10", extra.procRef,
                   [&](const TprocRefCollectionItem& process) { GerarProcRef(out, process); });
        // Stays inside the group, which is open whenever there is a process to count.
        out.gerador.wAlertaMaximo(u"Z10", u"procRef", {}, extra.procRef.size(), 100);
    });
}

void GerarExporta(Output& out, const TExporta& exporta)
{
    // The place of boarding was replaced in layout 3.10 by the place of leaving the country, with
    // other members and tag names but the same ids. Only the pair of the current layout is read,
    // so a document that fills the other pair gets no group.
    const bool isOld = !out.since(3.1);
    const QString& uf = isOld ? exporta.UFEmbarq : exporta.UFSaidaPais;
    const QString& place = isOld ? exporta.xLocEmbarq : exporta.xLocExporta;
    if (allBlank({uf, place}))
        return;
    out.group(u"exporta", u"ZA01", [&] {
        // Uses the state chosen above for both the element and the check, so value and tag name
        // always belong to the same layout.
        out.required(u"ZA02", isOld ? u"UFEmbarq" : u"UFSaidaPais", text(2), uf,
                     u"Sigla da UF onde ocorrerá o embarque dos produtos")
            .check(ValidarUF(uf));
        out.required(u"ZA03", isOld ? u"xLocEmbarq" : u"xLocExporta", text(1, 60), place,
                     u"Local onde ocorrerá o embarque dos produtos");
        if (!isOld)
            out.optional(u"ZA04", u"xLocDespacho", text(1, 60), exporta.xLocDespacho, u"Local de Despacho");
    });
}

void GerarCompra(Output& out, const TCompra& compra)
{
    // All three fields are optional, so without this test an empty `compra` would be opened.
    if (allBlank({compra.xNEmp, compra.xPed, compra.xCont}))
        return;
    out.group(u"compra", u"ZB01", [&] {
        out.optional(u"ZB02", u"xNEmp", text(1, 22), compra.xNEmp, u"Nota de Empenho");
        out.optional(u"ZB03", u"xPed", text(1, 60), compra.xPed, u"Pedido");
        out.optional(u"ZB04", u"xCont", text(1, 60), compra.xCont, u"Contrato");
    });
}

void GerarCana(Output& out, const TCana& cana)
{
    constexpr Format total{tcDec10, 1, 21};
    out.optional(u"ZC02", u"safra", text(4, 9), cana.safra, u"Identificação da safra");
    out.optional(u"ZC03", u"ref", text(4, 9), cana.ref, u"Mês e ano de referência");
    out.gerador.wAlertaMaximo(u"ZC04", u"forDia", u"Grupo de Fornecimento diário de cana", cana.forDia.size(), 31);
    for (const TForDiaCollectionItem& day : cana.forDia) {
        // The day is an attribute and travels inside the name given to `group`, as in `forDia
        // dia="5"`. The name changes with each day, which is why this is a loop and not a call of
        // `groups`.
        out.group(u"forDia dia=\"%1\""_s.arg(day.dia), u"ZC04", [&] {
            out.required(u"ZC06", u"qtde", {tcDec10, 11, 21}, day.qtde, u"Quantidade");
        });
    }
    // The totals are taken from the document as they stand and not added up from the days above.
    // The same goes for the deductions and their total below.
    out.required(u"ZC07", u"qTotMes", total, cana.qTotMes, u"Quantidade Total do Mês");
    out.required(u"ZC08", u"qTotAnt", total, cana.qTotAnt, u"Quantidade Total Anterior");
    out.required(u"ZC09", u"qTotGer", total, cana.qTotGer, u"Quantidade Total Geral");
    out.gerador.wAlertaMaximo(u"ZC10", u"deduc", u"Grupo de Deduções – Taxas e Contribuições", cana.deduc.size(), 10);
    out.groups(u"deduc", u"ZC10", cana.deduc, [&](const TDeducCollectionItem& deduction) {
        out.required(u"ZC11", u"xDed", text(1, 60), deduction.xDed, u"Descrição da Dedução");
        out.required(u"ZC12", u"vDed", money, deduction.vDed, u"Valor da Dedução");
    });
    out.required(u"ZC13", u"vFor", money, cana.vFor, u"Valor dos Fornecimentos");
    out.required(u"ZC14", u"vTotDed", money, cana.vTotDed, u"Valor Total da Dedução");
    out.required(u"ZC15", u"vLiqFor", money, cana.vLiqFor, u"Valor Líquido dos Fornecimentos");
}

void GerarInfRespTec(Output& out, const TinfRespTec& maker, int idCSRT, const QString& hashCSRT)
{
    // The country is fixed to Brazil, so the maker is always identified by a CNPJ.
    out.gerador.wCampoCNPJBrasil(u"#082", maker.CNPJ, codigoBrasil);
    out.required(u"#083", u"xContato", text(2, 60), maker.xContato, u"Nome do Contato");
    out.required(u"#084", u"email", text(6, 60), maker.email, descEmail);
    out.required(u"#085", u"fone", text(7, 12), maker.fone, u"Telefone");
    // The identifier is of use only with its hash, so without the hash neither is written.
    if (hashCSRT.isEmpty())
        return;
    // Has to come before the next two elements, which belong to level #086 of the flat text and
    // not to that of the contact data.
    out.gerador.DefinirNivelTXT(u"#086");
    out.required(u"#086", u"idCSRT", integer(2), idCSRT,
                 u"Identificador CSRT - Código de Segurança do Responsável Técnico");
    out.required(u"#087", u"hashCSRT", text(28), hashCSRT,
                 u"Hash do CSRT - Código de Segurança do Responsável Técnico");
}

} // namespace

// Writes everything that follows the items, in the order in which the groups stand in the
// document, so the calls can't be rearranged. Totals and transport are opened unconditionally; the
// others are left out when they have no content or the layout doesn't know them. The CSRT
// identifier and hash come from the caller, since the document doesn't hold them in the form
// needed here.
void GerarRodape(Output& out, int idCSRT, const QString& hashCSRT)
{
    const TNFe& document = out.document;
    out.group(u"total", u"W01", [&] { GerarTotal(out, document.total); });
    out.group(u"transp", u"X01", [&] { GerarTransp(out, document.transp); });
    GerarCobr(out, document.cobr);
    // From layout 4.00 on, all documents have payments; from 3.00 on, only those for which `isNFe`
    // is false.
    if (out.since(4) || (out.since(3) && !out.isNFe()))
        GerarPag(out, document.pag);
    if (out.since(4))
        GerarInfIntermed(out, document.infIntermed);
    GerarInfAdic(out, document.infAdic);
    GerarExporta(out, document.exporta);
    GerarCompra(out, document.compra);
    // Season, reference, daily supplies or deductions open the group. Totals and values alone
    // don't, although they are required inside it.
    if (const TCana& cana = document.cana;
        !allBlank({cana.safra, cana.ref}) || !cana.forDia.empty() || !cana.deduc.empty())
        out.group(u"cana", u"ZC01", [&] { GerarCana(out, cana); });
    // The maker's CNPJ decides about the whole group; contact data without it is not written.
    if (out.since(4) && !document.infRespTec.CNPJ.isEmpty())
        out.group(u"infRespTec", u"#081", [&] { GerarInfRespTec(out, document.infRespTec, idCSRT, hashCSRT); });
}

} // namespace nfe::writer
