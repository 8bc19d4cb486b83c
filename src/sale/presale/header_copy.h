// What a copy of a pre-sale or comanda writes into the sale's header, before its items and after them, and into the
// station's customers: the fields differ by mode and by whether the sale groups comandas.
#pragma once

#include "data/schema/customers.h"
#include "data/schema/pre_sales.h"
#include "data/schema/sale_header.h"

#include <optional>

namespace station {
class TG;
struct ParametrosEstabelecimento;
struct SaleRules;
} // namespace station

namespace sale {

/// The copy's fields that differ by mode and by whether the sale groups comandas.
struct CopyFields {
    bool contactAndVehicle;    ///< e-mail, km and plate in the first phase
    bool presenceFirst;        ///< presence and intermediary in the first phase
    bool carrierFirst;         ///< the carrier in the first phase
    bool fillsFromCustomer;    ///< the second phase takes the address from the customer's record
    bool appendsDistrict;      ///< the address is followed by " - " and the district
    bool addressWithFallbacks; ///< the grouped NFC-e: each part of the address from the pre-sale, else the customer
    bool adjustsValue;         ///< the single copy makes the total the pre-sale's items value
    bool completesCustomer;    ///< a customer new to the station gets the shop's town and blanks in its words
    bool needsDay;             ///< the pre-sale is looked up by its day, which must be there
};

CopyFields fieldsFor(const station::SaleRules& rules, bool isGrouped);

/// Adds the pre-sale's customer to the station's table when it lacks it. A failure leaves the code in the header.
void addCustomer(station::TG& g, const data::PreVenda& pv, bool completes);

/// The header before the items: the customer, the comanda, the seller, and the pre-sale's discount and surcharge,
/// added to the group's where the sale groups comandas.
void firstPhase(data::Venda& header, const data::PreVenda& pv, const CopyFields& fields, bool isGrouped);

/// The header after the items: the pre-sale's numbers, and the address from the pre-sale or the customer's record.
void secondPhase(data::Venda& header, const data::PreVenda& pv, const CopyFields& fields,
                 const std::optional<data::Cliente>& customer, const station::ParametrosEstabelecimento& shop);

} // namespace sale
