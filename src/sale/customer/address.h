// The customer's name, address and documents in the sale's header.
#pragma once

#include "data/schema/customers.h"
#include "data/schema/sale_header.h"
#include "data/schema/shop.h"

#include <optional>

namespace station {
struct ParametrosEstabelecimento;
class TG;
} // namespace station

namespace sale {

inline const QString codigoBrasil = u"1058"_s;
inline const QString nomeBrasil = u"BRASIL"_s;

/// The cities of the establishment's state. None while the database is out of reach, since only it has them.
std::vector<data::Cidade> citiesOfState(station::TG& g);

/// Makes it a sale to the final consumer, at the establishment's address.
void resetCustomer(data::Venda& header, const station::ParametrosEstabelecimento& establishment);

/// With `keepsDocument`, a CPF or CNPJ that the sale already has stays.
void CarregaDadosCliente(data::Venda& header, const data::Cliente& customer, bool keepsDocument);

struct AddressFault {
    QString message;
    bool isInCep = false;
};

/// Fills in what the fiscal document needs and the operator left out, and gives the first thing that is still wrong.
std::optional<AddressFault> completeAddress(data::Venda& header,
                                            const station::ParametrosEstabelecimento& establishment);

} // namespace sale
