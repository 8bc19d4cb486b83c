// The documents that a component holds, each with its XML, its file and what its validation found.
#pragma once

#include "nfe/document.h"

#include <deque>

namespace sefaz {

class TPdvNFe;

/// 100, 110, 150 and 301 to 303: the document has a protocol, which for all but 100 and 150 is a denial.
bool CstatConfirmada(int cStat);
/// 101, 135, 151 and 155.
bool CstatCancelada(int cStat);

struct Mailing {
    QString recipient, subject;
    /// May hold HTML.
    QStringList message;
    QStringList copies, hiddenCopies, replyTo;
    /// File names.
    QStringList attachments;
};

class NotaFiscal {
public:
    /// With the component's model, version, environment and emission type.
    explicit NotaFiscal(TPdvNFe&);

    nfe::TNFe NFe;
    /// The writer's alerts of the last generation, one a line.
    QString Alertas;
    QString ErroValidacao;
    QString ErroValidacaoCompleto;
    /// The native path that it was loaded from, or saved to by `GravarXML`.
    QString NomeArq;

    /// The XML last generated, signed, loaded or authorised, with its declaration.
    const QString& XMLDocumento() const { return xml_; }
    void setXMLDocumento(const QString& xml);
    /// Signs first when that XML has no signature.
    const QString& XMLAssinado();

    /// The access key.
    QString NumID() const;
    int cStat() const { return NFe.procNFe.cStat; }
    const QString& Msg() const { return NFe.procNFe.xMotivo; }
    bool Confirmada() const { return CstatConfirmada(cStat()); }

    const QString& GerarXML();
    /// Generates, signs, adds an NFC-e's QR code, and saves the file when the settings keep files.
    void Assinar();
    /// Throws a `Failure::InvalidDocument` or a `Failure::SchemaMissing`.
    void Validar();
    /// Replaces the model and the XML.
    void LerXML(const QString& xml);

    /// False when the log handler took the failure.
    bool GravarXML(const QString& name = {}, const QString& folder = {});
    /// The XML in UTF-8.
    QByteArray GravarStream();
    QString CalcularNomeArquivo() const;
    QString CalcularPathArquivo() const;
    QString CalcularNomeArquivoCompleto(const QString& name = {}, const QString& folder = {}) const;

    void Imprimir();
    /// Attaches the XML, and the PDF when asked and a printout is linked.
    void EnviarEmail(Mailing, bool attachPdf);

private:
    void reset();
    QString write(bool indent);
    /// The QR code's group, which depends on the signature and so lies outside it.
    QString writeSupplement();

    TPdvNFe& component_;
    QString xml_;
    bool isSigned_ = false;
};

class TNotasFiscais {
public:
    explicit TNotasFiscais(TPdvNFe& component) : component_(component) {}

    /// The reference stays valid until `Clear`.
    NotaFiscal& Add() { return items_.emplace_back(component_); }
    /// Throws for an index outside the batch.
    NotaFiscal& Items(int index);
    /// The first with that access key, or null.
    NotaFiscal* find(const QString& key);
    int Count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    void Clear() { items_.clear(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

    void GerarNFe();
    void Assinar();
    void Validar();
    void Imprimir();
    /// Gives the full name of the file written.
    QString ImprimirPDF();
    /// An empty name, or one that ends in a separator, gives each document its standard name.
    bool GravarXML(const QString& path = {});

    /// Both append every NFe or nfeProc found, and tell whether the batch then holds any document. `generate` writes
    /// each XML anew from its model.
    bool LoadFromFile(const QString& path, bool generate = false);
    bool LoadFromString(const QString& text, bool generate = false);

private:
    TPdvNFe& component_;
    std::deque<NotaFiscal> items_;
};

} // namespace sefaz
