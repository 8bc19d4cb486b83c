// The answers about the service's status, a batch and a document. Each `LerXml` replaces what is held, and is false
// when the text is another answer or is damaged.
#pragma once

#include "nfe/protocol.h"
#include "sefaz/messages/event.h"

namespace sefaz {

struct TRetConsStatServ : ServiceAnswer {
    DateTime dhRecbto;
    nfe::Offset dhRecbtoOffset;
    int tMed = 0;
    DateTime dhRetorno;
    QString xObs;

    bool LerXml(const QString& xml);
};

struct TInfREC {
    QString nRec;
    DateTime dhRecbto;
    int tMed = 0;
};

struct TretEnvNFe : ServiceAnswer {
    TInfREC infRec;

    bool LerXml(const QString& xml);
};

/// A protocol, whose `XMLProtocolo` is its protNFe as received.
struct TProtDFe : nfe::TProcNFe {
    QString Id;
};

struct TRetConsReciDFe : ServiceAnswer {
    QString nRec;
    int cMsg = 0;
    QString xMsg;
    /// Only of a processed batch.
    std::vector<TProtDFe> ProtDFe;

    bool LerXml(const QString& xml);
};

struct TRetCancNFe : ServiceAnswer {
    QString chNFe;
    DateTime dhRecbto;
    QString nProt;
};

struct TRetConsSitNFe : ServiceAnswer {
    QString nRec;
    DateTime dhRecbto;
    QString chNFe;
    TProtDFe protNFe;
    /// Only from the infCanc of the older layouts.
    TRetCancNFe retCancNFe;
    std::vector<TRetEventoNFe> procEventoNFe;

    /// The answer to a synchronous batch has the same shape under another root.
    bool LerXml(const QString& xml, QStringView root = u"retConsSitNFe");
};

} // namespace sefaz
