#include "sefaz/messages/requests.h"

#include "nfe/access_key.h"
#include "nfe/validation.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"

namespace sefaz {
namespace {

using namespace nfe;

constexpr QStringView environment = u"Identificação do Ambiente";
constexpr QStringView service = u"Descrição do serviço";

bool close(TGerador& out, QStringView endTag)
{
    out.wGrupo(endTag);
    return out.ListaDeAlertas.isEmpty();
}

QString sequenceNumber(const QString& text)
{
    return FormatarComZeros(platform::parseInteger(text).value_or(0), 15);
}

} // namespace

QString rootTag(QStringView name, QStringView version)
{
    return u"%1 %2 %3"_s.arg(name, xmlAttribute(u"xmlns", nfeNamespace), xmlAttribute(u"versao", version));
}

bool TConsStatServ::GerarXML(TGerador& out) const
{
    out.wGrupo(rootTag(u"consStatServ", versao));
    out.wCampo(tcTexto, u"FP03", u"tpAmb", 1, 1, 1, tpAmb, environment);
    out.wCampo(tcInteiro, u"FP04", u"cUF", 2, 2, 1, cUF, u"Código do UF (Unidade da Federação)");
    out.wCampo(tcTexto, u"FP05", u"xServ", 6, 6, 1, u"STATUS"_s, service);
    return close(out, u"/consStatServ");
}

bool TConsReciDFe::GerarXML(TGerador& out) const
{
    out.wGrupo(rootTag(u"consReciNFe", versao));
    out.wCampo(tcTexto, u"BP03", u"tpAmb", 1, 1, 1, tpAmb, environment);
    out.wCampo(tcDigitos, u"BP04", u"nRec", 15, 15, 1, nRec, u"Numero do recibo");
    return close(out, u"/consReciNFe");
}

bool TConsSitNFe::GerarXML(TGerador& out) const
{
    out.wGrupo(rootTag(u"consSitNFe", versao));
    out.wCampo(tcTexto, u"EP03", u"tpAmb", 1, 1, 1, tpAmb, environment);
    out.wCampo(tcTexto, u"EP04", u"xServ", 9, 9, 1, u"CONSULTAR"_s, service);
    out.wCampo(tcDigitos, u"EP05", u"chNFe", 44, 44, 1, chNFe, u"Chave da NFe");
    return close(out, u"/consSitNFe");
}

bool TConsCad::GerarXML(TGerador& out) const
{
    out.wGrupo(rootTag(u"ConsCad", u"2.00"));
    out.wGrupo(u"infCons");
    out.wCampo(tcTexto, u"GP04", u"xServ", 8, 8, 1, u"CONS-CAD"_s, service);
    out.wCampo(tcTexto, u"GP05", u"UF", 2, 2, 1, UF, u"Sigla da UF");
    if (!IE.isEmpty())
        out.wCampo(tcTexto, u"GP06", u"IE", 2, 14, 1, IE, u"Inscrição Estadual");
    else if (!CNPJ.isEmpty())
        out.wCampoCNPJCPF(u"GP07", u"CNPJ", CNPJ);
    else if (!CPF.isEmpty())
        out.wCampoCNPJCPF(u"GP08", u"CPF", CPF);
    out.wGrupo(u"/infCons");
    return close(out, u"/ConsCad");
}

bool TAdmCSCNFCe::GerarXML(TGerador& out, const QString& versao, TTipoAmbiente tpAmb) const
{
    out.wGrupo(rootTag(u"admCscNFCe", versao));
    out.wCampo(tcTexto, u"AP03", u"tpAmb", 1, 1, 1, tpAmb, environment);
    out.wCampo(tcTexto, u"AP04", u"indOp", 1, 1, 1, indOp, u"Indicador de Operação");
    out.wCampo(tcTexto, u"AP05", u"raizCNPJ", 8, 8, 1, RaizCNPJ, u"Raiz do CNPJ");
    if (indOp == ioRevogaCSC) {
        out.wGrupo(u"dadosCsc");
        out.wCampo(tcTexto, u"AP07", u"idCsc", 6, 6, 1, platform::IntToStrZero(idCsc, 6), u"Identificador do CSC");
        out.wCampo(tcTexto, u"AP08", u"codigoCsc", 16, 16, 1, codigoCsc, u"Código do CSC");
        out.wGrupo(u"/dadosCsc");
    }
    return close(out, u"/admCscNFCe");
}

bool TDistDFeInt::GerarXML(TGerador& out, const QString& versao, TTipoAmbiente tpAmb) const
{
    out.wGrupo(u"nfeDadosMsg");
    out.wGrupo(rootTag(u"distDFeInt", versao));
    out.wCampo(tcTexto, u"A03", u"tpAmb", 1, 1, 1, tpAmb, environment);
    out.wCampo(tcInteiro, u"A04", u"cUFAutor", 2, 2, 0, cUFAutor, u"Sigla da UF");
    out.wCampoCNPJCPF(u"A05", u"A06", CNPJCPF);
    if (!platform::isBlank(NSU)) {
        out.wGrupo(u"consNSU");
        out.wCampo(tcTexto, u"A10", u"NSU", 1, 15, 1, sequenceNumber(NSU), u"NSU específico");
        out.wGrupo(u"/consNSU");
    } else if (!platform::isBlank(chNFe)) {
        out.wGrupo(u"consChNFe");
        out.wCampo(tcTexto, u"A12", u"chNFe", 44, 44, 1, chNFe, u"Chave do DFe");
        if (!ValidarChave(chNFe))
            out.wAlerta(u"A12", u"chNFe", {}, u"Chave do DFe inválida");
        out.wGrupo(u"/consChNFe");
    } else {
        out.wGrupo(u"distNSU");
        out.wCampo(tcTexto, u"A08", u"ultNSU", 1, 15, 1, sequenceNumber(ultNSU), u"Último NSU recebido pela Empresa");
        out.wGrupo(u"/distNSU");
    }
    out.wGrupo(u"/distDFeInt");
    return close(out, u"/nfeDadosMsg");
}

} // namespace sefaz
