// Which items of the sale are to be delivered, and what the header must then say.
#pragma once

#include "data/sale/registro_venda.h"

namespace station {
class TG;
}

namespace sale {

struct DeliveryLine {
    data::ItemVenda item;
    QString description;
    /// The customer takes it from the counter.
    bool isHandedOver = true;
};

using DeliveryLines = std::vector<DeliveryLine>;

/// The live items of the sale in progress that are goods of the active catalogue.
DeliveryLines deliveryLines(station::TG& g);

/// Why the sale cannot be promised for that day; nothing when it can.
std::optional<QString> deliveryDateRefusal(const data::Venda& header, DateTime date);

/// Why the typed state is not one; nothing when it is, or when none is typed.
std::optional<QString> deliveryStateRefusal(const QString& state);

/// Adds the codes of the city and the country that the document wants, or clears them when there is no delivery.
data::Venda withDeliveryCodes(station::TG& g, data::Venda header);

/// Saves the header and the items' ITV_ENTREGUE together.
void saveDelivery(station::TG& g, const data::Venda& header, const DeliveryLines& lines);

} // namespace sale
