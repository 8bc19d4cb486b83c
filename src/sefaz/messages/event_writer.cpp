// The envEvento request.
#include "nfe/access_key.h"
#include "nfe/validation.h"
#include "nfe/xml/xml_text.h"
#include "platform/text.h"
#include "sefaz/messages/event.h"
#include "sefaz/messages/requests.h"

namespace sefaz {
namespace {

using namespace nfe;

constexpr QStringView correctionTerms =
    u"A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 e "
    "pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, aliquota, "
    "diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados cadastrais que "
    "implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";
constexpr QStringView downloadTerms =
    u"O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste evento "
    "a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

constexpr Code<TTpEvento> descriptions[] = {
    {teCCe, u"Carta de Correcao"},
    {teCancelamento, u"Cancelamento"},
    {teCancelamentoPorSubstituicao, u"Cancelamento por substituicao"},
    {teEncerramento, u"Encerramento"},
    {teEPECNFe, u"EPEC"},
    {teEPEC, u"EPEC"},
    {teManifDestConfirmacao, u"Confirmacao da Operacao"},
    {teManifDestCiencia, u"Ciencia da Operacao"},
    {teManifDestDesconhecimento, u"Desconhecimento da Operacao"},
    {teManifDestOperNaoRealizada, u"Operacao nao Realizada"},
    {tePedProrrog1, u"Pedido de Prorrogacao"},
    {tePedProrrog2, u"Pedido de Prorrogacao"},
    {teCanPedProrrog1, u"Cancelamento de Pedido de Prorrogacao"},
    {teCanPedProrrog2, u"Cancelamento de Pedido de Prorrogacao"},
    {teEventoFiscoPP1, u"Evento Fisco"},
    {teEventoFiscoPP2, u"Evento Fisco"},
    {teEventoFiscoCPP1, u"Evento Fisco"},
    {teEventoFiscoCPP2, u"Evento Fisco"},
    {teComprEntregaNFe, u"Comprovante de Entrega da NF-e"},
    {teCancComprEntregaNFe, u"Cancelamento Comprovante de Entrega da NF-e"},
    {teAtorInteressadoNFe, u"Ator interessado na NF-e"},
    {teEvento110180, u"Comprovante de Entrega do CT-e"},
    {teInclusaoCondutor, u"Inclusao Condutor"},
    {teMultiModal, u"Registro Multimodal"},
    {teRegistroPassagem, u"Registro de Passagem"},
    {teRegistroPassagemBRId, u"Registro de Passagem BRId"},
    {teRegistroPassagemNFe, u"Registro de Passagem NF-e"},
    {teRegistroPassagemNFeCancelado, u"Registro de Passagem para NF-e Cancelado"},
    {teRegistroPassagemNFeRFID, u"Registro de Passagem para NF-e RFID"},
    {teRegistroCTe, u"CT-e Autorizado para NF-e"},
    {teCTeCancelado, u"CT-e Cancelado"},
    {teCTeAutorizado, u"CT-e Autorizado"},
    {teMDFeAutorizado, u"MDF-e Autorizado"},
    {teMDFeAutorizado2, u"MDF-e Autorizado"},
    {teMDFeCancelado, u"MDF-e Cancelado"},
    {teMDFeCancelado2, u"MDF-e Cancelado"},
    {teVistoriaSuframa, u"Vistoria SUFRAMA"},
    {teConfInternalizacao, u"Confirmacao de Internalizacao da Mercadoria na SUFRAMA"},
};

/// The keys of series 910 to 969 carry a CPF behind three zeros. A recipient's manifestation is not by the issuer.
QString authorOf(const TInfEvento& event)
{
    const QString digits =
        platform::orIfBlank(platform::SomenteNumeros(event.CNPJ), ExtrairCNPJCPFChaveAcesso(event.chNFe));
    const int series = ExtrairSerieChaveAcesso(event.chNFe);
    const bool isManifestation =
        event.tpEvento >= teManifDestConfirmacao && event.tpEvento <= teManifDestOperNaoRealizada;
    return digits.size() == 14 && series > 909 && series <= 969 && !isManifestation ? digits.mid(3) : digits;
}

class EventWriter {
public:
    EventWriter(TEventoNFe& batch, const TInfEvento& event)
        : out_(batch.Gerador), zone_(batch.TimeZoneConf), version_(batch.Versao), event_(event),
          detail_(event.detEvento)
    {
    }

    void write()
    {
        out_.wGrupo(u"infEvento "_s + xmlAttribute(u"Id", event_.ID));
        if (event_.ID.size() < 54)
            out_.wAlerta(u"HP07", u"ID", {}, u"ID de Evento inválido");
        out_.wCampo(tcInteiro, u"HP08", u"cOrgao", 1, 2, 1, event_.orgao());
        text(u"HP09", u"tpAmb", 1, 1, event_.tpAmb);
        person(u"HP10", u"HP11", authorOf(event_));
        key(u"HP12", u"chNFe", event_.chNFe, u"Chave de NFe inválida");
        text(u"HP13", u"dhEvento", 1, 50, moment(event_.dhEvento, event_.orgao()));
        out_.wCampo(tcInteiro, u"HP14", u"tpEvento", 6, 6, 1, event_.TipoEvento());
        out_.wCampo(tcInteiro, u"HP15", u"nSeqEvento", 1, 2, 1, event_.nSeqEvento);
        text(u"HP16", u"verEvento", 1, 4, version_);
        out_.wGrupo(u"detEvento "_s + xmlAttribute(u"versao", version_));
        text(u"HP19", u"descEvento", 4, 60, event_.DescEvento());
        details();
        out_.wGrupo(u"/detEvento");
        out_.wGrupo(u"/infEvento");
    }

private:
    void text(QStringView id, QStringView tag, int min, int max, const FieldValue& value)
    {
        out_.wCampo(tcTexto, id, tag, min, max, 1, value);
    }

    void key(QStringView id, QStringView tag, const QString& value, QStringView alert)
    {
        text(id, tag, 44, 44, value);
        if (!ValidarChave(value))
            out_.wAlerta(id, tag, {}, alert);
    }

    void person(QStringView cnpjId, QStringView cpfId, const QString& number)
    {
        const qsizetype size = platform::SomenteNumeros(number).size();
        if (size == 11 || size == 14)
            out_.wCampoCNPJCPF(cnpjId, cpfId, number);
    }

    QString moment(DateTime when, int organ) const { return zone_.withOffset(CodigoParaUF(organ), when); }

    void details()
    {
        switch (event_.tpEvento) {
        case teCCe:
            text(u"HP20", u"xCorrecao", 15, 1000, detail_.xCorrecao);
            return text(u"HP20a", u"xCondUso", 1, 5000,
                        platform::orIfBlank(detail_.xCondUso, correctionTerms.toString()));
        case teCancelamento:
            text(u"HP20", u"nProt", 15, 15, detail_.nProt);
            [[fallthrough]];
        case teManifDestOperNaoRealizada:
            return text(u"HP21", u"xJust", 15, 255, detail_.xJust);
        case teCancelamentoPorSubstituicao:
            return substitution();
        case teEPECNFe:
            return priorEmission();
        case tePedProrrog1:
        case tePedProrrog2:
            return extensionRequest();
        case teCanPedProrrog1:
        case teCanPedProrrog2:
            text(u"P19", u"idPedidoCancelado", 54, 54, detail_.idPedidoCancelado);
            return text(u"P20", u"nProt", 15, 15, detail_.nProt);
        case teComprEntregaNFe:
            return proofOfDelivery();
        case teCancComprEntregaNFe:
            author(u"P"_s, detail_.tpAutor);
            return text(u"P23", u"nProtEvento", 15, 15, detail_.nProtEvento);
        case teAtorInteressadoNFe:
            return interestedParty();
        default:
            return;
        }
    }

    void author(const QString& idPrefix, TTpAutor kind)
    {
        out_.wCampo(tcInteiro, idPrefix + u"20"_s, u"cOrgaoAutor", 1, 2, 1, detail_.cOrgaoAutor);
        text(idPrefix + u"21"_s, u"tpAutor", 1, 1, kind);
        text(idPrefix + u"22"_s, u"verAplic", 1, 20, detail_.verAplic);
    }

    void substitution()
    {
        author(u"HP"_s, tauEmpresaEmitente);
        text(u"HP23", u"nProt", 15, 15, detail_.nProt);
        text(u"HP30", u"xJust", 15, 255, detail_.xJust);
        key(u"HP31", u"chNFeRef", detail_.chNFeRef, u"Chave de NFe Refenciada inválida");
    }

    void priorEmission()
    {
        author(u"P"_s, detail_.tpAutor);
        text(u"P23", u"dhEmi", 1, 50, moment(detail_.dhEmi, detail_.cOrgaoAutor));
        text(u"P24", u"tpNF", 1, 1, detail_.tpNF);
        text(u"P25", u"IE", 2, 14, detail_.IE);

        const TDestinatario& dest = detail_.dest;
        if (ExtrairModeloChaveAcesso(event_.chNFe) == u"55") {
            openRecipient();
            out_.wCampo(tcTexto, u"P31", u"IE", 2, 14, 0, dest.IE);
            totals();
            out_.wCampo(tcDec2, u"P34", u"vST", 1, 15, 1, detail_.vST);
            return out_.wGrupo(u"/dest");
        }
        if (!dest.UF.isEmpty() && !(dest.CNPJCPF.isEmpty() && dest.idEstrangeiro.isEmpty())) {
            openRecipient();
            out_.wGrupo(u"/dest");
        }
        totals();
    }

    void openRecipient()
    {
        const TDestinatario& dest = detail_.dest;
        out_.wGrupo(u"dest");
        text(u"P27", u"UF", 2, 2, dest.UF);
        if (!dest.idEstrangeiro.isEmpty() || dest.UF == u"EX")
            text(u"P30", u"idEstrangeiro", 5, 20, dest.idEstrangeiro);
        else
            person(u"P28", u"P29", dest.CNPJCPF);
    }

    void totals()
    {
        out_.wCampo(tcDec2, u"P32", u"vNF", 1, 15, 1, detail_.vNF);
        out_.wCampo(tcDec2, u"P33", u"vICMS", 1, 15, 1, detail_.vICMS);
    }

    void extensionRequest()
    {
        text(u"P19", u"nProt", 15, 15, detail_.nProt);
        for (const TitemPedido& item : detail_.itemPedido) {
            out_.wGrupo(u"itemPedido "_s + xmlAttribute(u"numItem", QString::number(item.numItem)));
            out_.wCampo(tcDec2, u"P22", u"qtdeItem", 1, 15, 1, item.qtdeItem);
            out_.wGrupo(u"/itemPedido");
        }
    }

    void proofOfDelivery()
    {
        author(u"P"_s, detail_.tpAutor);
        text(u"P30", u"dhEntrega", 25, 25, moment(detail_.dhEntrega, detail_.cOrgaoAutor));
        text(u"P31", u"nDoc", 2, 20, detail_.nDoc);
        text(u"P32", u"xNome", 2, 60, detail_.xNome);
        out_.wCampo(tcDec6, u"P33", u"latGPS", 1, 10, 0, detail_.latGPS);
        out_.wCampo(tcDec6, u"P34", u"longGPS", 1, 11, 0, detail_.longGPS);
        text(u"P35", u"hashComprovante", 28, 28, detail_.hashComprovante);
        text(u"P36", u"dhHashComprovante", 25, 25, moment(detail_.dhHashComprovante, detail_.cOrgaoAutor));
    }

    void interestedParty()
    {
        author(u"P"_s, detail_.tpAutor);
        for (const QString& number : detail_.autXML) {
            out_.wGrupo(u"autXML");
            out_.wCampoCNPJCPF(u"P24", u"P25", number);
            out_.wGrupo(u"/autXML");
        }
        text(u"P26", u"tpAutorizacao", 1, 1, detail_.tpAutorizacao);
        if (detail_.tpAutorizacao == auPermite)
            text(u"P27", u"xCondUso", 1, 255, downloadTerms);
    }

    TGerador& out_;
    const TTimeZoneConf& zone_;
    const QString& version_;
    const TInfEvento& event_;
    const TDetEvento& detail_;
};

} // namespace

QString TInfEvento::DescEvento() const
{
    return EnumeradoToStr<TTpEvento>(tpEvento, descriptions);
}

bool TEventoNFe::GerarXML()
{
    Gerador.restart();
    Gerador.wGrupo(rootTag(u"envEvento", Versao));
    Gerador.wCampo(tcInteiro64, u"HP03", u"idLote", 1, 15, 1, idLote);
    for (TInfEventoCollectionItem& item : Evento) {
        TInfEvento& event = item.InfEvento;
        event.ID = u"ID"_s + event.TipoEvento() + platform::SomenteNumeros(event.chNFe) +
                   platform::IntToStrZero(event.nSeqEvento, 2);
        Gerador.wGrupo(rootTag(u"evento", Versao));
        EventWriter(*this, event).write();
        if (!item.signature.URI.isEmpty())
            item.signature.appendTo(Gerador);
        Gerador.wGrupo(u"/evento");
    }
    Gerador.wGrupo(u"/envEvento");
    return Gerador.ListaDeAlertas.isEmpty();
}

} // namespace sefaz
