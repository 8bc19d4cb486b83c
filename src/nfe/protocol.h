// The tax authority's protocol for one document, and the authorised document (nfeProc) that joins the two.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/time_zone.h"
#include "nfe/xml/element_writer.h"

namespace nfe {

class TLeitor;

struct TProcNFe {
    TTipoAmbiente tpAmb{};
    QString verAplic;
    QString chNFe;
    DateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
    /// What followed dhRecbto: the authority's offset.
    Offset dhRecbtoOffset;

    /// Reads the fields above from the reader's current group.
    void readFrom(const TLeitor&);
    /// The same fields as the content of infProt. `offset` follows dhRecbto.
    QString elements(QStringView offset, bool withMessage) const;

    QString versao; ///< Of the wrapper, such as "4.00".
    /// The signed document and its protNFe. Give both, or neither to have them gathered from the files below.
    QString XMLNFe;
    QString XMLProtocolo;
    QString ArquivoNFe;
    QString ArquivoRecibo;   ///< A receipt-query answer.
    QString ArquivoSituacao; ///< A protocol-query answer. Without either answer, the fields above are the protocol.
    TGerador Gerador;

    /// Writes the nfeProc, with its declaration, into `Gerador`. False, with alerts and no text, when something is
    /// missing.
    bool GerarXML(const TTimeZoneConf& = {});
};

} // namespace nfe
