/*
 * Writes the request that voids a range of invoice numbers, and reads the answer to it. GerarXML
 * first derives the identifier from the fields, then writes the groups in their layout order; a
 * bad field raises an alert in the generator and does not stop the output. LerXml reads a bare
 * answer as well as a stored file that also holds the request. Both directions treat Mato Grosso
 * apart, because a CPF may stand there in place of the CNPJ.
 */
#include "sefaz/messages/voiding.h"

#include "nfe/validation.h"
#include "nfe/xml/group_reader.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/messages/requests.h"

namespace sefaz {
namespace {

using namespace nfe;

/// The one state that lets a person, with a CPF, void numbers.
constexpr int matoGrosso = 51;
constexpr QStringView stateCode = u"Código do UF (Unidade da Federação)";

// With each number inside its width the parts add up to 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43
// characters, the length GerarXML tests for.
QString idOf(const TinutNFe& request, QString digits)
{
    // Three zeros bring an 11-digit CPF to the 14 digits of a CNPJ, so the parts after it keep
    // their places.
    if (request.cUF == matoGrosso && digits.size() == 11)
        digits.prepend(u"000");
    return u"ID"_s + FormatarComZeros(request.cUF, 2) + FormatarComZeros(request.ano, 2) + digits +
           FormatarComZeros(request.modelo, 2) + FormatarComZeros(request.serie, 3) +
           FormatarComZeros(request.nNFIni, 9) + FormatarComZeros(request.nNFFin, 9);
}

} // namespace

bool TinutNFe::GerarXML()
{
    const QString digits = platform::SomenteNumeros(CNPJ);
    ID = idOf(*this, digits);
    // 2024 becomes 24 for the two-digit field, and a second call leaves 24 as it is.
    if (ano > 2000)
        ano -= 2000;

    TGerador& out = Gerador;
    out.restart();
    out.wGrupo(rootTag(u"inutNFe", Versao));
    out.wGrupo(u"infInut "_s + xmlAttribute(u"Id", ID));
    // An 11-digit document in another state gets no padding, gives 40 characters and raises this
    // alert.
    if (ID.size() < 43)
        out.wAlerta(u"DP04", u"ID", {}, u"ID de inutilização inválido");
    out.wCampo(tcTexto, u"DP05", u"tpAmb", 1, 1, 1, tpAmb, u"Identificação do Ambiente");
    out.wCampo(tcTexto, u"DP06", u"xServ", 10, 10, 1, u"INUTILIZAR"_s, u"Descrição do serviço");
    out.wCampo(tcInteiro, u"DP07", u"cUF", 2, 2, 1, cUF, stateCode);
    if (!ValidarCodigoUF(cUF))
        out.wAlerta(u"DP07", u"cUF", stateCode, ERR_MSG_INVALIDO);
    out.wCampo(tcInteiro, u"DP08", u"ano", 2, 2, 1, ano, u"Ano");
    if (cUF == matoGrosso)
        out.wCampoCNPJCPF(u"DP09", u"DP09", digits);
    else
        out.wCampoCNPJBrasil(u"DP09", digits, codigoBrasil);
    out.wCampo(tcInteiro, u"DP10", u"mod", 2, 2, 1, modelo, u"Modelo");
    out.wCampo(tcInteiro, u"DP11", u"serie", 1, 3, 1, serie, u"Série");
    out.wCampo(tcInteiro, u"DP12", u"nNFIni", 1, 9, 1, nNFIni, u"Número inicial");
    out.wCampo(tcInteiro, u"DP13", u"nNFFin", 1, 9, 1, nNFFin, u"Número final");
    if (nNFFin < nNFIni)
        out.wAlerta(u"DP13", u"nNFFin", u"Número final", u"O numero final não pode ser menor que o inicial");
    out.wCampo(tcTexto, u"CP14", u"xJust", 15, 255, 1, xJust, u"Justificativa");
    out.wGrupo(u"/infInut");
    // The signature is a sibling of the infInut it refers to, so it goes between the two closing
    // tags.
    if (!signature.URI.isEmpty())
        signature.appendTo(out);
    out.wGrupo(u"/inutNFe");
    return out.ListaDeAlertas.isEmpty();
}

bool TRetInutNFe::LerXml(const QString& xml)
{
    *this = {};
    const auto rest = [&](TLeitor& in) {
        in.read(u"ano", ano);
        // This callback depends on cUF being filled in before it runs, since the state decides
        // which element may hold the document.
        CNPJ = cUF == matoGrosso ? in.rCampoCNPJCPF() : in.rCampo<tcTexto>(u"CNPJ");
        in.read(u"mod", mod);
        in.read(u"serie", serie);
        in.read(u"nNFIni", nNFIni);
        in.read(u"nNFFin", nNFFin);
        dhRecbto = in.rCampo<tcDataHora>(u"dhRecbto");
        in.read(u"nProt", nProt);
        if (in.enter(1, u"inutNFe"))
            Id = in.rAtributo(u"Id=");
        if (in.enter(1, u"infInut"))
            in.read(u"xJust", xJust);
    };
    return read(xml, xml.contains(u"<retInutNFe") ? u"retInutNFe"_s : u"infInut"_s, rest);
}

} // namespace sefaz
