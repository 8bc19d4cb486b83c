// The groups before the items: identification, referenced documents and the parties.
#include "nfe/access_key.h"
#include "nfe/municipalities.h"
#include "nfe/writer/output.h"

namespace nfe::writer {
namespace {

// These descriptions are shared: each one accompanies elements in at least two of the writers
// below, so changing a wording affects more than one group.
constexpr QStringView descEmissao = u"Data de emissão";
constexpr QStringView descIM = u"Inscrição Municipal";
constexpr QStringView descModelo = u"Modelo";
constexpr QStringView descNumero = u"Número do Documento Fiscal";
constexpr QStringView descSerie = u"Série do Documento Fiscal";

// Writes the two elements that open both refNF and refNFP. The caller passes the ids because the
// same pair is numbered B15 and B16 in one group and B20b and B20c in the other. The checks of
// state and period live here so that the two callers cannot drift apart.
void writeReferenceStart(Output& out, QStringView stateId, int cUF, QStringView periodId, const QString& AAMM)
{
    out.required(stateId, u"cUF", integer(2), cUF, descCodigoUF).check(ValidarCodigoUF(cUF));
    out.required(periodId, u"AAMM", digits(4), AAMM, u"Ano e Mês").check(ValidarAAMM(AAMM), u"Periodo inválido");
}

void GerarRefNF(Output& out, const TRefNF& ref)
{
    writeReferenceStart(out, u"B15", ref.cUF, u"B16", ref.AAMM);
    out.gerador.wCampoCNPJCPF(u"B17", u"B17", ref.CNPJ);
    // The layout version goes into the check together with the model, so whether a model is
    // accepted can depend on the version of the document being written.
    out.required(u"B18", u"mod", integer(2), ref.mod, descModelo)
        .check(ValidarModeloRefNF(ref.mod, out.document.infNFe.GetVersao()), u"Modelo de documento inválido");
    out.required(u"B19", u"serie", integer(1, 3), ref.serie, descSerie);
    out.required(u"B20", u"nNF", integer(1, 9), ref.nNF, descNumero);
}

// Unlike GerarRefNF, this passes separate ids for the CNPJ and the CPF, adds the state
// registration and writes the model without a check.
void GerarRefNFP(Output& out, const TRefNFP& ref)
{
    writeReferenceStart(out, u"B20b", ref.cUF, u"B20c", ref.AAMM);
    out.gerador.wCampoCNPJCPF(u"B20d", u"B20e", ref.CNPJCPF);
    out.required(u"B20f", u"IE", text(1, 14), ref.IE, descIE);
    out.required(u"B20f", u"mod", integer(2), ref.mod, descModelo);
    out.required(u"B20g", u"serie", integer(1, 3), ref.serie, descSerie);
    out.required(u"B20h", u"nNF", integer(1, 9), ref.nNF, descNumero);
}

void GerarRefECF(Output& out, const TRefECF& ref)
{
    out.required(u"B20k", u"mod", text(2), ref.mod, descModelo);
    out.required(u"B20l", u"nECF", integer(3), ref.nECF, u"Número de ordem seqüencial do ECF");
    out.required(u"B20m", u"nCOO", integer(6), ref.nCOO, u"Número do Contador de Ordem de Operação - COO");
}

// One entry can produce several references, because the tests are independent except for the first
// two. Each kind is recognised by a single key member; if that one is unset, the other members of
// the kind are ignored.
void GerarNFref(Output& out)
{
    const auto& references = out.document.ide.NFref;
    out.groups(u"NFref", u"B12a", references, [&](const TNFrefCollectionItem& ref) {
        // An entry with both refNFe and refNFeSig writes refNFe alone. The element receives the
        // digits of the key, while ValidarChave receives the key as it is stored.
        if (!ref.refNFe.isEmpty())
            out.required(u"B13", u"refNFe", digits(44), SomenteNumeros(ref.refNFe), descChave)
                .check(ValidarChave(ref.refNFe));
        else if (!ref.refNFeSig.isEmpty())
            out.required(u"B13", u"refNFeSig", digits(44), SomenteNumeros(ref.refNFeSig), descChave);
        // The number marks presence: with nNF at 0 the group is left out, even if the state, the
        // period or the CNPJ is filled.
        if (ref.refNF.nNF > 0)
            out.group(u"refNF", u"B14", [&] { GerarRefNF(out, ref.refNF); });
        if (ref.refNFP.nNF > 0)
            out.group(u"refNFP", u"B20a", [&] { GerarRefNFP(out, ref.refNFP); });
        if (!ref.refCTe.isEmpty())
            out.required(u"B20i", u"refCTe", digits(44), SomenteNumeros(ref.refCTe),
                         u"Chave de acesso do CT-e referenciado")
                .check(ValidarChave(ref.refCTe));
        // The marker here is a text instead of a number, so a stored "000000" still opens the
        // group.
        if (!ref.refECF.nCOO.isEmpty())
            out.group(u"refECF", u"B20j", [&] { GerarRefECF(out, ref.refECF); });
    });
    // The count is compared after the loop and nothing is cut off: with 1000 references, all 1000
    // have been handed to the output before the limit of 999 is looked at.
    out.gerador.wAlertaMaximo(u"B12a", u"NFref", u"Quantidade de Documento Fiscal", references.size(), 999);
}

// From layout 3 on, date and time share one element with a UTC offset. Earlier layouts have a
// plain date and, for the exit, a separate time. The two forms are never mixed, which is why the
// first branch returns.
void writeDates(Output& out, const TIde& ide)
{
    constexpr QStringView descSaida = u"Data de saída ou entrada da mercadoria/produto";
    if (out.since(3)) {
        // The 25 characters are the 19 of a date with time, such as 2024-01-31T10:20:30, plus 6
        // for an offset such as -03:00. The offset is worked out for the issuer's state.
        out.required(u"B09", u"dhEmi", text(25), out.zone.withOffset(out.issuerState(), ide.dEmi), descEmissao);
        // The exit date is tested before it is turned into text, as an unset date has no moment to
        // which an offset could apply. Models other than the NF-e leave the element out even when
        // the date is set.
        if (out.isNFe() && !ide.dSaiEnt.isZero())
            out.optional(u"B10", u"dhSaiEnt", text(25), out.zone.withOffset(out.issuerState(), ide.dSaiEnt), descSaida);
        return;
    }
    out.required(u"B09", u"dEmi", date, ide.dEmi, descEmissao);
    out.optional(u"B10", u"dSaiEnt", date, ide.dSaiEnt, descSaida);
    // A time of exit means nothing without its date, so hSaiEnt is skipped while dSaiEnt still has
    // its default value.
    if (ide.dSaiEnt > DateTime())
        out.optional(u"B10a", u"hSaiEnt", {tcHora, 8, 8}, ide.hSaiEnt,
                     u"Hora de saída ou entrada da mercadoria/produto");
}

// Contingency is left out only when both the moment and the reason are unset. If either one is
// given, both elements are written as required ones, so a half-filled contingency is not silently
// dropped.
void writeContingency(Output& out, const TIde& ide)
{
    if (ide.dhCont <= DateTime() && ide.xJust.isEmpty())
        return;
    const QString moment =
        out.since(3) ? out.zone.withOffset(out.issuerState(), ide.dhCont) : DataHoraToISO(ide.dhCont);
    // The length must follow the same version test as the text above: 25 characters with the
    // offset, 19 without it.
    out.required(u"B28", u"dhCont", text(out.since(3) ? 25 : 19), moment, u"Data e Hora de entrada em contingencia");
    out.required(u"B29", u"xJust", text(1, 256), ide.xJust, u"Justificativa de entrada em contingencia");
}

// The calls stand in the order in which the elements appear in the XML. The NF-e schema defines
// this group as a sequence, so moving a call changes the document's validity and not just its
// looks.
void GerarIde(Output& out, const TIde& ide)
{
    out.required(u"B02", u"cUF", integer(2), ide.cUF, descCodigoUF).check(ValidarCodigoUF(ide.cUF));
    // The code is written as text to keep its leading zeros: 1234 becomes 00001234. A negative
    // value is raised to 0 first and gives 00000000, so no minus sign gets into the eight
    // characters.
    out.required(u"B03", u"cNF", text(8), FormatarComZeros(std::max(ide.cNF, 0), 8),
                 u"Número da Nota Fiscal Eletrônica");
    out.required(u"B04", u"natOp", text(1, 60), ide.natOp, u"Descrição da Natureza da Operação");
    if (!out.since(4))
        out.required(u"B05", u"indPag", text(1), ide.indPag, u"Indicador da forma de pagamento");
    out.required(u"B06", u"mod", integer(2), ide.mod, descModelo);
    out.required(u"B07", u"serie", integer(1, 3), ide.serie, descSerie);
    out.required(u"B08", u"nNF", integer(1, 9), ide.nNF, descNumero);
    writeDates(out, ide);
    out.required(u"B11", u"tpNF", text(1), ide.tpNF, u"Tipo do Documento Fiscal");
    if (out.since(3))
        out.required(u"B11a", u"idDest", text(1), ide.idDest, u"Destino da Operação");
    out.required(u"B12", u"cMunFG", integer(7), ide.cMunFG, descMunicipioFG).check(ValidarMunicipio(ide.cMunFG));
    // The references change place with the layout: before version 3 they stand here, between
    // cMunFG and tpImp, and from version 3 on they close the group. The two conditions are
    // opposites, so exactly one of the two calls runs.
    if (!out.since(3))
        GerarNFref(out);
    out.required(u"B21", u"tpImp", text(1), ide.tpImp, u"Formato de Impressão do Documento Auxiliar");
    out.required(u"B22", u"tpEmis", text(1), ide.tpEmis, u"Forma de Emissão do DF-e");
    out.required(u"B23", u"cDV", integer(1), ide.cDV, u"Digito Verificador");
    out.required(u"B24", u"tpAmb", text(1), ide.tpAmb, u"Identificação do Ambiente");
    out.required(u"B25", u"finNFe", text(1), ide.finNFe, u"Finalidade de emissão da NFe");
    if (out.since(3)) {
        out.required(u"B25a", u"indFinal", text(1), ide.indFinal, u"Indicador de Operação com Consumidor Final");
        out.required(u"B25b", u"indPres", text(1), ide.indPres, u"Indicador de Presença do Consumidor Final");
    }
    if (out.since(4))
        out.optional(u"B25b", u"indIntermed", text(1), ide.indIntermed, u"Indicador de Intermediador/marketplace");
    out.required(u"B26", u"procEmi", text(1), ide.procEmi, u"Processo de emissão do DF-e");
    out.required(u"B27", u"verProc", text(1, 20), ide.verProc, u"Versão do Processo de emissão do DF-e");
    writeContingency(out, ide);
    if (out.since(3))
        GerarNFref(out);
}

// A country code of 0 means that none was given and counts as Brazil, so an address without a
// country keeps its own town.
bool isAbroad(int cPais)
{
    return cPais != 0 && cPais != codigoBrasil;
}

// Works on a copy, so the document keeps the address as the caller entered it. The country is a
// separate parameter because callers do not always take it from the address itself: the issuer's
// is fixed to Brazil.
TEndereco normalised(const Output& out, TEndereco address, int cPais)
{
    // For a foreign address the code, name and state of the town are all replaced, whatever the
    // address held.
    Municipio town = isAbroad(cPais) ? Municipio{municipioExterior, u"EXTERIOR"_s, u"EX"_s}
                                     : Municipio{address.cMun, address.xMun, address.UF};
    // Fills in whichever half of the town is absent. Code 0 with a name and state looks up the
    // code; a code with an empty name looks up the whole town, state included. If both halves are
    // present nothing is looked up, and a foreign town matches neither branch.
    if (out.options.NormatizarMunicipios) {
        if (town.cMun == 0 && town.xMun != u"EXTERIOR")
            town.cMun = BuscarCodigoMunicipio(town.xMun, town.UF, out.options.PathArquivoMunicipios);
        else if (town.xMun.isEmpty() && town.cMun != municipioExterior)
            town = BuscarMunicipioPorCodigo(town.cMun, out.options.PathArquivoMunicipios);
    }
    address.cMun = town.cMun;
    address.xMun = town.xMun;
    address.UF = town.UF;
    return address;
}

/// An address's elements are numbered in sequence, such as C06 to C16. The issuer's rules are slightly stricter.
void writeAddress(Output& out, QChar letter, int firstId, const TEndereco& address)
{
    const bool isIssuer = letter == u'C';
    // Each call uses up one number, even when the optional element it belongs to is then left out,
    // so later ids do not shift. Starting at 6 the street is 06, the town code 10 and the phone
    // 16. A new or reordered call renumbers everything after it.
    const auto nextId = [&] { return letter + FormatarComZeros(firstId++, 2); };
    out.required(nextId(), u"xLgr", text(2, 60), address.xLgr, u"Logradouro");
    out.required(nextId(), u"nro", text(1, 60), address.nro, u"Número");
    out.optional(nextId(), u"xCpl", text(1, 60), address.xCpl, u"Complemento (Endereço)");
    out.required(nextId(), u"xBairro", text(isIssuer ? 2 : 1, 60), address.xBairro, u"Bairro");
    out.required(nextId(), u"cMun", integer(1, 7), address.cMun, descCodigoMunicipio)
        .check(ValidarMunicipio(address.cMun));
    out.required(nextId(), u"xMun", text(2, 60), address.xMun, u"Nome do Município");
    out.required(nextId(), u"UF", text(2), address.UF, descUF).check(ValidarUF(address.UF));
    // The postal code is required for the issuer and optional for other addresses; the first
    // argument makes that choice.
    out.element(isIssuer, nextId(), u"CEP", integer(8), address.CEP, u"CEP");
    // The issuer is always written with the code of Brazil, ignoring the country stored in its
    // address.
    const int cPais = isIssuer ? codigoBrasil : address.cPais;
    // A code of 0 or less passes because the element is optional. Otherwise the validator's answer
    // must be exactly 1; other non-zero answers do not count as success.
    out.optional(nextId(), u"cPais", integer(2, 4), cPais, u"Código do País")
        .check(cPais <= 0 || ValidarCodigoPais(cPais) == 1);
    out.optional(nextId(), u"xPais", text(isIssuer ? 1 : 2, 60), address.xPais, u"Nome do País");
    out.optional(nextId(), u"fone", text(6, 14), SomenteNumeros(address.fone), u"Telefone");
}

void GerarEmit(Output& out, const TEmit& emit)
{
    out.gerador.wCampoCNPJCPF(u"C02", u"C02a", emit.CNPJCPF);
    out.required(u"C03", u"xNome", text(2, 60), emit.xNome, descNome);
    out.optional(u"C04", u"xFant", text(1, 60), emit.xFant, u"Nome de Fantasia");
    // Passing the code of Brazil keeps the issuer's town from being replaced by the foreign one,
    // whatever country is stored.
    out.group(u"enderEmit", u"C05", [&] { writeAddress(out, u'C', 6, normalised(out, emit.enderEmit, codigoBrasil)); });
    // The result is kept so that further checks can be attached to this element. The format itself
    // admits an empty text, so emptiness is tested separately below.
    const Written IE = out.required(u"C17", u"IE", text(0, 14), registrationText(emit.IE), descIE);
    if (out.options.ValidarInscricoes && out.document.ide.procEmi != peAvulsaFisco) {
        IE.check(!emit.IE.isEmpty(), ERR_MSG_VAZIO);
        // An empty registration passes here because the check above already covers it; otherwise
        // one cause would fail twice.
        IE.check(emit.IE.isEmpty() || ValidarIE(emit.IE, out.issuerState()));
    }
    out.optional(u"C18", u"IEST", text(2, 14), emit.IEST, u"Inscrição Estadual do Substituto tributário");
    out.optional(u"C19", u"IM", text(1, 15), emit.IM, descIM);
    // The CNAE depends on the municipal registration: without IM it is not written, even if it is
    // filled.
    if (!emit.IM.isEmpty())
        out.optional(u"C20", u"CNAE", text(7), emit.CNAE, u"Classificação Nacional de Atividades Econômicas");
    if (out.since(2))
        out.required(u"C21", u"CRT", text(1), emit.CRT, u"Código de Regime Tributário");
}

void GerarAvulsa(Output& out, const TAvulsa& avulsa)
{
    out.required(u"D02", u"CNPJ", text(14), avulsa.CNPJ, descCNPJ);
    out.required(u"D03", u"xOrgao", text(1, 60), avulsa.xOrgao, u"Orgão emitente");
    out.required(u"D04", u"matr", text(1, 60), avulsa.matr, u"Matrícula do agente");
    out.required(u"D05", u"xAgente", text(1, 60), avulsa.xAgente, u"Nome do agente");
    out.optional(u"D06", u"fone", text(6, 14), SomenteNumeros(avulsa.fone), u"Telefone");
    out.required(u"D07", u"UF", text(2), avulsa.UF, descUF).check(ValidarUF(avulsa.UF));
    out.optional(u"D08", u"nDAR", text(1, 60), avulsa.nDAR, u"Número do Documento Arrecadação de Receita");
    out.optional(u"D09", u"dEmi", date, avulsa.dEmi, descEmissao);
    out.optional(u"D10", u"vDAR", money, avulsa.vDAR, u"Valor total constante no Documento de arrecadação de Receita");
    out.required(u"D11", u"repEmi", text(1, 60), avulsa.repEmi, u"Repartição Fiscal emitente");
    out.optional(u"D12", u"dPag", date, avulsa.dPag, u"Data de pagamento do Documento de Arrecadação");
}

// Decides from the layout, the model and the taxpayer indicator whether IE appears. GerarDest must
// have settled dest.indIEDest before calling this.
void writeRecipientRegistration(Output& out, const TDest& dest, const QString& uf)
{
    // An empty registration is written only before layout 3. A filled one is written on an NF-e in
    // any case, and on other models if it is not blank.
    const bool isWritten = dest.IE.isEmpty() ? !out.since(3) : out.isNFe() || !isBlank(dest.IE);
    if (dest.indIEDest == inIsento || !isWritten)
        return;
    out.required(u"E17", u"IE", text(0, 14), registrationText(dest.IE), descIE)
        .check(!out.options.ValidarInscricoes || dest.IE.isEmpty() || dest.IE == u"ISENTO" || ValidarIE(dest.IE, uf));
}

// Takes the recipient by mutable reference because older layouts have its taxpayer indicator reset
// here. The steps are ordered: the address yields the state, and the indicator must be set, before
// the registration is written.
void GerarDest(Output& out, TDest& dest)
{
    // A foreign country is enough to choose this element, even with no identification given; the
    // minimum length of 0 allows it to be empty.
    if (out.since(3) && (!dest.idEstrangeiro.isEmpty() || isAbroad(dest.enderDest.cPais)))
        out.required(u"E03a", u"idEstrangeiro", text(0, 20), dest.idEstrangeiro,
                     u"Documento de Identificação do Estrangeiro");
    else
        out.gerador.wCampoCNPJCPF(u"E02", u"E03", dest.CNPJCPF, out.isNFe());
    // In the test environment the fixed notice takes the place of the name in the output, while
    // dest.xNome stays unchanged.
    const QString name =
        out.isHomologation() ? u"NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s : dest.xNome;
    out.element(out.isNFe(), u"E04", u"xNome", text(2, 60), name, descNome);

    // Declared outside the block because its state is needed again for the registration. If no
    // address is written, that state is the one of a default address.
    TEndereco address;
    if (out.isNFe() || !dest.enderDest.xLgr.isEmpty()) {
        address = normalised(out, dest.enderDest, dest.enderDest.cPais);
        out.group(u"enderDest", u"E05", [&] { writeAddress(out, u'E', 6, address); });
    }
    // Layouts before 3.1 have no such indicator. Resetting it to inContribuinte keeps a leftover
    // inIsento from suppressing the registration below.
    if (out.since(3.1))
        out.required(u"E16a", u"indIEDest", text(1), dest.indIEDest, u"Indicador da IE do Destinatário");
    else
        dest.indIEDest = inContribuinte;
    writeRecipientRegistration(out, dest, address.UF);
    out.optional(u"E18", u"ISUF", text(8, 9), dest.ISUF, u"Inscrição na SUFRAMA")
        .check(!out.options.ValidarInscricoes || dest.ISUF.isEmpty() || ValidarISUF(dest.ISUF));
    out.optional(u"E18a", u"IM", text(1, 15), dest.IM, descIM);
    out.optional(u"E19", u"email", text(1, 60), dest.email, descEmail);
}

/// Where the goods are picked up (letter F) or delivered (letter G).
void writePlace(Output& out, QStringView tag, QChar letter, const TRetirada& place, const TEndereco& address)
{
    // Joins the letter of the place and a number: F and 02a give F02a for the pickup, and G gives
    // G02a for the delivery.
    const auto id = [letter](QStringView number) { return letter + number.toString(); };
    out.group(tag, id(u"01"), [&] {
        out.gerador.wCampoCNPJCPF(id(u"02"), id(u"02a"), place.CNPJCPF, true, false);
        out.optional(id(u"02b"), u"xNome", text(2, 60), place.xNome, descNome);
        // The eleven address elements take the numbers 03 to 13, which is why the e-mail continues
        // at 14.
        writeAddress(out, letter, 3, address);
        out.optional(id(u"14"), u"email", text(1, 60), place.email, descEmail);
        out.optional(id(u"15"), u"IE", text(2, 14), registrationText(place.IE), descIE);
    });
}

} // namespace

// Entry point for the header groups, called with an output whose document is complete. It can
// change the document, as GerarDest may reset the recipient's indicator.
void GerarCabecalho(Output& out)
{
    TNFe& document = out.document;
    TDest& dest = document.dest;
    out.group(u"ide", u"B01", [&] { GerarIde(out, document.ide); });
    out.group(u"emit", u"C01", [&] { GerarEmit(out, document.emit); });
    if (!isBlank(document.avulsa.CNPJ))
        out.group(u"avulsa", u"D01", [&] { GerarAvulsa(out, document.avulsa); });
    // A consumer may stay unnamed on an NFC-e, so there the group needs a CNPJ or CPF, a foreign
    // identification or the state EX. Other models always write it.
    if (!out.isNFCe() || !dest.CNPJCPF.isEmpty() || !dest.idEstrangeiro.isEmpty() || dest.enderDest.UF == u"EX")
        out.group(u"dest", u"E01", [&] { GerarDest(out, dest); });
    // The street decides whether the place exists. Place and address are passed separately since
    // normalised returns only the address part; tax id, name, e-mail and registration still come
    // from the place.
    if (!isBlank(document.retirada.xLgr))
        writePlace(out, u"retirada", u'F', document.retirada,
                   normalised(out, document.retirada, document.emit.enderEmit.cPais));
    if (!isBlank(document.entrega.xLgr))
        writePlace(out, u"entrega", u'G', document.entrega, document.entrega);
    out.groups(u"autXML", u"G50", document.autXML,
               [&](const TautXMLCollectionItem& reader) { out.gerador.wCampoCNPJCPF(u"G51", u"G52", reader.CNPJCPF); });
    out.gerador.wAlertaMaximo(u"G50", u"autXML", {}, document.autXML.size(), 10);
}

} // namespace nfe::writer
