// The requests that carry no document and are not signed. Each `GerarXML` writes one into the writer given, whatever
// its faults, and is true when it raised no alert.
#pragma once

#include "nfe/codes/document.h"
#include "nfe/codes/services.h"
#include "nfe/xml/element_writer.h"

namespace sefaz {

/// "name xmlns=… versao=…".
QString rootTag(QStringView name, QStringView version);

struct TConsStatServ {
    QString versao;
    nfe::TTipoAmbiente tpAmb{};
    int cUF = 0;

    bool GerarXML(nfe::TGerador&) const;
};

struct TConsReciDFe {
    QString versao;
    nfe::TTipoAmbiente tpAmb{};
    QString nRec;

    bool GerarXML(nfe::TGerador&) const;
};

struct TConsSitNFe {
    QString versao;
    nfe::TTipoAmbiente tpAmb{};
    QString chNFe;

    bool GerarXML(nfe::TGerador&) const;
};

struct TConsCad {
    QString UF;
    /// The first that is not empty is asked for.
    QString IE, CNPJ, CPF;

    bool GerarXML(nfe::TGerador&) const;
};

struct TAdmCSCNFCe {
    nfe::TIndOpCSC indOp{};
    QString RaizCNPJ;
    /// The code to revoke.
    int idCsc = 0;
    QString codigoCsc;

    bool GerarXML(nfe::TGerador&, const QString& versao, nfe::TTipoAmbiente) const;
};

struct TDistDFeInt {
    int cUFAutor = 0;
    QString CNPJCPF;
    /// The first that is not empty is asked for.
    QString NSU, chNFe, ultNSU;

    bool GerarXML(nfe::TGerador&, const QString& versao, nfe::TTipoAmbiente) const;
};

} // namespace sefaz
