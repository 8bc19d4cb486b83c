// The voiding of a range of numbers that will never have a document: the request and its answer.
#pragma once

#include "nfe/signature.h"
#include "sefaz/messages/service_answer.h"

namespace sefaz {

/// An answer, or a stored ProcInutNFe, which alone gives `Id` and `xJust`.
struct TRetInutNFe : ServiceAnswer {
    QString Id, xJust;
    int ano = 0;
    QString CNPJ;
    int mod = 0, serie = 0, nNFIni = 0, nNFFin = 0;
    DateTime dhRecbto;
    QString nProt;

    bool LerXml(const QString& xml);
};

struct TinutNFe {
    nfe::TTipoAmbiente tpAmb{};
    int cUF = 0;
    /// The writer leaves its last two digits.
    int ano = 0;
    QString CNPJ;
    int modelo = 0, serie = 0, nNFIni = 0, nNFFin = 0;
    QString xJust;
    /// Set by the writer.
    QString ID;
    QString Versao;
    TRetInutNFe RetInutNFe;
    nfe::TSignature signature;
    nfe::TGerador Gerador;

    /// Writes the inutNFe into `Gerador`; true when that raised no alert.
    bool GerarXML();
};

} // namespace sefaz
