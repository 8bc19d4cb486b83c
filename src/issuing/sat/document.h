// From a sale to the data of its CF-e, and from the device's CF-e back into the sale. Nothing here knows the station.
#pragma once

#include "data/sale/registro_venda.h"

#include <functional>

namespace sat {
class TCFe;
}

namespace issuing {

struct CFeOptions {
    /// The additional information.
    QString mensagem = {};
    /// "TEF DLL": card payments come from the card transactions, when there are any.
    bool tefDll = false;
    bool dialUpTef = false;
    /// Told of a value that was left out.
    std::function<void(const QString&)> warn = [](const QString&) {};
};

/// Adds the sale to a document that `InicializaCFe` prepared. Throws `Refusal`.
void fillCFe(sat::TCFe& cfe, data::RegistroVenda sale, const CFeOptions& options);

/// Closes the sale with the identification, the emitter and the values of its issued document.
void recordCFe(data::RegistroVenda& sale, const sat::TCFe& cfe);
/// Gives the sale another number, and with it the instalments whose document number was the sale's.
void renumberSale(data::RegistroVenda& sale, const QString& number);

} // namespace issuing
