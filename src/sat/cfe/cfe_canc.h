// The cancellation of a CF-e: the request that the program sends, and the signed document that the device returns.
#pragma once

#include "sat/cfe/document.h"

namespace sat {

/// `SetXMLString` always replaces the content.
class TCFeCanc final : public XmlDocument {
public:
    struct TInfCFe {
        Currency versao;
        QString Id;               ///< The cancellation's own 44-digit key, without "CFe".
        QString chCanc;           ///< "CFe" and the key of the cancelled sale.
        DateTime DataHoraEmissao; ///< Of the cancelled sale.
    };
    struct TDest {
        QString CNPJCPF;
    };
    struct TTotal {
        Currency vCFe;
    };
    struct TInfAdic {
        TobsFiscoCollection obsFisco;
    };

    TInfCFe infCFe;
    Identification ide;
    Issuer emit;
    TDest dest;
    TTotal total;
    TInfAdic infAdic;

    /// Keeps only the date of the cancelled sale.
    void Clear();
    /// Keeps `infCFe`, the issuer and the register.
    void ClearSessao();

    /// The text has no XML declaration.
    QString GerarXML(bool ApenasTagsAplicacao) override;

private:
    void read(const QString& xml) override;
};

} // namespace sat
