// Turns the SAT documents into XML: the part that the device is sent, or the whole. A faulty value adds an alert to
// `Gerador` and is written all the same.
#pragma once

#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"

namespace sat {

struct TGeradorOpcoes {
    bool AjustarTagNro = true;
    nfe::TTagAssinatura GerarTagAssinatura = nfe::taSomenteSeAssinada;
    bool ValidarListaServicos = false;
};

/// The elements that both documents have.
class DocumentWriter {
public:
    nfe::TGerador Gerador;
    TGeradorOpcoes Opcoes;

protected:
    enum Occurrence { skipped = -1, optional = 0, required = 1 };

    void begin(QStringView root, bool ApenasTagsAplicacao);
    /// Closes infCFe and the root, with the signature between them. True when there was no alert.
    bool end(QStringView root, nfe::TSignature& signature, const QString& Id);

    /// For an element that the device adds.
    Occurrence ifComplete(Occurrence occurrence) const { return complete_ ? occurrence : skipped; }
    void text(QStringView id, QStringView tag, int min, int max, Occurrence, const nfe::FieldValue& value);
    void number(QStringView id, QStringView tag, int digits, Occurrence, const nfe::FieldValue& value);
    void amount(QStringView id, QStringView tag, Occurrence, Currency value, int min = 3, int max = 15);

    void writeEmission(QStringView dateId, QStringView timeId, DateTime moment);
    void writeNumbering(const Identification& ide, Occurrence);
    void writeIssuerAddress(const TenderEmit& address, Occurrence);
    /// `ids` are those of the group, of xCampo and of xTexto.
    void writeNotes(const TobsFiscoCollection& notes, const std::array<QStringView, 3>& ids);

    bool complete_ = false;
};

class TCFeW : public DocumentWriter {
public:
    explicit TCFeW(TCFe& document) : CFe(document) {}

    TCFe& CFe;

    /// True when there was no alert. Sets each item's `indRegra`.
    bool GerarXml(bool ApenasTagsAplicacao);

private:
    struct Contribution;

    void writeIde();
    void writeEmit();
    void writeEntrega();
    void writeItem(TDetCollectionItem& item);
    void writeProd(TProd& prod);
    void writeImposto(const TImposto& taxes);
    void writeICMS(const TICMS& icms);
    void writeISSQN(const TISSQN& issqn);
    void writeContribution(const Contribution& tax, const QString& cst);
    void writeContributionST(const Contribution& tax);
    void writeTotal();
    void writePgto();
    void writeInfAdic();
};

class TCFeCancW : public DocumentWriter {
public:
    explicit TCFeCancW(TCFeCanc& document) : CFeCanc(document) {}

    TCFeCanc& CFeCanc;

    /// True when there was no alert.
    bool GerarXml(bool ApenasTagsAplicacao);

private:
    void writeIde();
    void writeEmit();
};

} // namespace sat
