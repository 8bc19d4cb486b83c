// Filling an NFC-e from a sale. Nothing here reads or writes: a sale that cannot become one throws `Refusal`.
#pragma once

#include "data/sale/registro_venda.h"
#include "data/schema/shop.h"
#include "nfe/document.h"

#include <functional>

namespace station {
struct ConfiguracaoPDV;
struct Emitente;
class Prompts;
} // namespace station

namespace issuing {

struct NFCeSources {
    data::RegistroVenda sale;
    const station::ConfiguracaoPDV& config;
    const station::Emitente& emitente;
    data::Estabelecimento establishment;
    /// For a question about the customer's address, which may throw `Abort`, and for warnings.
    station::Prompts& prompts;
    DateTime now;
    /// Only its time of day counts: the date is the sale's.
    DateTime emissionTime;
    /// The third parties who may download the document.
    QStringList authorised;
    /// `BuscaCNPJAdministradora`, by ADC_CODIGO.
    std::function<std::optional<data::AdmCartao>(const QString& code)> administrator;
    bool dialUpTef = false;
    /// The additional information.
    QString text;
};

/// The live items go in as 1, 2, 3 … in the order that the sale has them.
void fillNFCe(nfe::TNFe& document, const NFCeSources& sources);

// Parts of `fillNFCe`.
void fillItems(nfe::TNFe& document, const NFCeSources& sources);
/// From the document's items, so that they always add up.
void fillTotals(nfe::TNFe& document, const NFCeSources& sources);
void fillPayments(nfe::TpagCollection& payments, const NFCeSources& sources);

} // namespace issuing
