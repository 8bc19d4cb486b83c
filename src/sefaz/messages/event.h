// Events about an issued document, such as its cancellation: the batch that is sent and the answer to it.
#pragma once

#include "nfe/codes/services.h"
#include "nfe/collection.h"
#include "nfe/signature.h"
#include "nfe/time_zone.h"
#include "sefaz/messages/service_answer.h"

namespace sefaz {

struct TDestinatario {
    QString UF, CNPJCPF, idEstrangeiro, IE;
};

struct TitemPedido {
    int numItem = 0;
    Currency qtdeItem;
};

struct TDetEvento {
    QString versao, descEvento, xCorrecao;
    /// Left empty, a correction letter is written with the fixed legal text.
    QString xCondUso;
    QString nProt, xJust;
    int cOrgaoAutor = 0;
    nfe::TTpAutor tpAutor{};
    QString verAplic;
    DateTime dhEmi;
    nfe::TTpNF tpNF{};
    QString IE;
    TDestinatario dest;
    Currency vNF, vICMS, vST;
    nfe::Collection<TitemPedido> itemPedido;
    QString idPedidoCancelado, chNFeRef;
    DateTime dhEntrega;
    QString nDoc, xNome;
    double latGPS = 0, longGPS = 0;
    QString hashComprovante;
    DateTime dhHashComprovante;
    QString nProtEvento;
    QStringList autXML;
    nfe::TTpAutorizacao tpAutorizacao{};
};

struct TInfEvento {
    /// Set by the writer.
    QString ID;
    nfe::TTipoAmbiente tpAmb{};
    QString CNPJ;
    /// 0 stands for the key's state: see `orgao`.
    int cOrgao = 0;
    QString chNFe;
    DateTime dhEvento;
    /// As read; the writer appends the one of the time-zone settings.
    nfe::Offset dhEventoOffset;
    nfe::TTpEvento tpEvento{};
    int nSeqEvento = 0;
    QString VersaoEvento;
    TDetEvento detEvento;

    int orgao() const { return cOrgao != 0 ? cOrgao : chNFe.left(2).toInt(); }
    /// The six-digit code.
    QString TipoEvento() const { return nfe::TpEventoToStr(tpEvento); }
    QString DescEvento() const;
};

struct TRetInfEvento {
    QString Id;
    nfe::TTipoAmbiente tpAmb{};
    QString verAplic;
    int cOrgao = 0, cStat = 0;
    QString xMotivo, chNFe;
    nfe::TTpEvento tpEvento{};
    QString xEvento;
    int nSeqEvento = 0;
    /// Or the recipient's CPF.
    QString CNPJDest;
    QString emailDest;
    int cOrgaoAutor = 0;
    DateTime dhRegEvento;
    nfe::Offset dhRegEventoOffset;
    QString nProt;
    QStringList chNFePend;
    /// As read, the answer's infEvento. The event service puts the procEventoNFe here, or nothing for a refusal.
    QString XML;
    /// Where the event service saved that.
    QString NomeArquivo;

    /// 135, 136 or 155.
    bool isRegistered() const { return cStat == 135 || cStat == 136 || cStat == 155; }
    void readFrom(const nfe::TLeitor&);
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    nfe::TSignature signature;
    TRetInfEvento RetInfEvento;
};

struct TEventoNFe {
    qint64 idLote = 0;
    nfe::Collection<TInfEventoCollectionItem> Evento;
    QString Versao;
    nfe::TGerador Gerador;
    nfe::TTimeZoneConf TimeZoneConf;

    /// Writes the envEvento into `Gerador`; true when that raised no alert.
    bool GerarXML();
};

/// An answer to an event batch, or one stored procEventoNFe.
struct TRetEventoNFe : ServiceAnswer {
    qint64 idLote = 0;
    int cOrgao = 0;
    std::vector<TRetInfEvento> retEvento;
    /// The request of a procEventoNFe.
    TInfEvento InfEvento;
    nfe::TSignature Signature;
    /// The text read.
    QString XML;

    /// Replaces everything held. False when the text has neither an event nor an answer, or is damaged.
    bool LerXml(QString xml);
};

} // namespace sefaz
