// What the CF-e and its cancellation have in common. Fields are named after their XML elements.
#pragma once

#include "nfe/collection.h"
#include "nfe/signature.h"

namespace sat {

/// The application fills `CNPJ` (the software house), `signAC` and `numeroCaixa`; the device, the rest.
struct Identification {
    int cUF = 0, cNF = 0, mod = 0, nserieSAT = 0, nCFe = 0;
    DateTime DataHoraEmissao; ///< dEmi and hEmi.
    int cDV = 0;
    QString CNPJ, signAC, assinaturaQRCODE;
    int numeroCaixa = 0;

    DateTime dEmi() const { return DataHoraEmissao.dateOnly(); }
    DateTime hEmi() const { return DataHoraEmissao.timeOnly(); }
    /// Clears what changes from one document to the next.
    void ClearSessao();
};

struct TenderEmit {
    QString xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
};

struct Issuer {
    QString CNPJ, xNome, xFant;
    TenderEmit enderEmit;
    QString IE, IM;
};

struct TobsFiscoCollectionItem {
    QString xCampo, xTexto;
};
using TobsFiscoCollection = nfe::Collection<TobsFiscoCollectionItem>;

/// A document with its XML. Clearing it keeps the writer's options.
class XmlDocument {
public:
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    bool IdentarXML = false;
    int TamanhoIdentacao = 3;

    nfe::TSignature signature;
    /// Last generated or loaded. It is kept as bytes because the device's signature covers every one of them.
    QByteArray XMLOriginal;
    /// Where it was last loaded from or saved.
    QString NomeArquivo;

    /// With `ApenasTagsAplicacao`, only what the device is sent. Faulty values are written as they are: it is the
    /// device that rejects them.
    virtual QString GerarXML(bool ApenasTagsAplicacao) = 0;
    /// `XMLOriginal`, or without one the complete document.
    QString GetXMLString();
    /// Reads whatever elements it finds. Throws `ConversionError` for a malformed date, time or item number.
    void SetXMLString(const QString& xml) { SetXMLBytes(xml.toUtf8()); }
    void SetXMLBytes(const QByteArray& xml);
    /// Writes the bytes of `GetXMLString`. An empty path writes nothing.
    void SaveToFile(const QString& path);

protected:
    XmlDocument() = default;
    XmlDocument(const XmlDocument&) = default;
    XmlDocument& operator=(const XmlDocument&) = default;
    ~XmlDocument() = default;

    virtual void read(const QString& xml) = 0;
    void applyOptions(nfe::TGerador& gerador) const;
    void forgetXml();
};

} // namespace sat
