// The NFC-e history's tools on a note's stored XML and its printouts: extraction, re-pointing a lost file, signing
// again, a missing access key, the items' NCM and CEST, and the reprint of the receipt and of the unused tickets.
// Each reads the row again by its whole key and refuses, after its message, with `Abort`.
#pragma once

#include "data/schema/sale_header.h"
#include "history/guards.h"

namespace station {
class TG;
}

namespace history {

enum class XmlGuardado {
    Recebido, ///< from the authority: VEN_XML_RECEBIDO, VEN_CAMINHO_XML_RECEBIDO
    Enviado,  ///< sent to it: VEN_XML_GERADO, VEN_CAMINHO_XML_GERADO
};

/// "Extrair XML": writes the stored text to the saving folder, overwriting without asking, after a confirmation.
void ExtrairXML(station::TG& g, const data::Venda& selected, XmlGuardado which);
/// "Atualizar Caminho do XML": a file that the operator picks becomes the row's path, and its text when none is
/// stored, on the row whose key the file holds, which must be listed. Returns that row.
data::Venda AtualizarCaminhoXML(station::TG& g, const data::Venda& selected, const std::vector<data::Venda>& listed,
                                XmlGuardado which);
/// "Assinar XML": signs and validates the generated text again and keeps it as the received one.
void AssinarXML(station::TG& g, const data::Venda& selected);
/// "Gerar Chave de Acesso" for a note that never got one.
void GerarChaveAcesso(station::TG& g, const data::Venda& selected);
/// The items' NCM and CEST from their products. An item whose product is gone keeps its values. The row keeps its
/// rejection mark until the new document is stored, so that a crash before it leaves the row whole.
void AtualizarNCMCEST(station::TG& g, const data::Venda& row);
/// "Imprimir NFC-e": the receipt from the row's file, its text or a picked file, then the unused tickets.
void ImprimirNFCe(station::TG& g, const data::Venda& selected);

/// An entry of the history's menu for these tools.
struct FerramentaXML {
    /// The submenu that holds it, or empty; "Funções Administrativas" is the repairs' own.
    QString submenu;
    QString texto;
    /// For the user "ADM" alone.
    bool soAdm = false;
    /// Said when no row is selected.
    SemLinha semLinha;
    /// The row operated on when the list must be searched again, else nothing.
    std::optional<data::Venda> (*run)(station::TG& g, const data::Venda& row, const std::vector<data::Venda>& listed);
    /// Where the list then stands.
    Volta volta = Volta::Primeira;
};
std::vector<FerramentaXML> ferramentasXML();

/// The numeric code of a key: the stored one, else the emission date as DDMMYYYY.
int codigoNumerico(const data::Venda& row);

} // namespace history
