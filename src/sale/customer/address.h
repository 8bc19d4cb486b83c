// The customer's name, address and documents in the sale's header.
#pragma once

#include "data/schema/customers.h"
#include "data/schema/sale_header.h"
#include "data/schema/shop.h"

#include <optional>
#include <span>

namespace station {
struct ParametrosEstabelecimento;
class TG;
} // namespace station

namespace sale {

inline const QString codigoBrasil = u"1058"_s;
inline const QString nomeBrasil = u"BRASIL"_s;

/// Each part of the sale's address, and the customer's column that it comes from.
inline constexpr std::pair<data::Column<data::Venda, QString>, data::Column<data::Cliente, QString>> customerAddress[] =
    {
        {VEN_ENDERECO_CLIENTE, CLR_ENDERECO},
        {VEN_ENDERECO_NUMERO, CLR_ENDERECO_NUMERO},
        {VEN_ENDERECO_BAIRRO, CLR_BAIRRO},
        {VEN_ENDERECO_CEP, CLR_ENDERECO_CEP},
        {VEN_ENDERECO_CODIGO_MUNICIPIO, CLR_ENDERECO_CODIGO_MUNICIPIO},
        {VEN_CIDADE_CLIENTE, CLR_CIDADE},
        {VEN_ENDERECO_UF, CLR_ESTADO},
        {VEN_ENDERECO_CODIGO_PAIS, CLR_ENDERECO_CODIGO_PAIS},
        {VEN_ENDERECO_NOME_PAIS, CLR_ENDERECO_NOME_PAIS},
        {VEN_ENDERECO_REFERENCIA, CLR_ENDERECO_REFERENCIA},
};

/// The cities of the establishment's state. None while the database is out of reach, since only it has them.
std::vector<data::Cidade> citiesOfState(station::TG& g);

/// Makes it a sale to the final consumer, at the establishment's address.
void resetCustomer(data::Venda& header, const station::ParametrosEstabelecimento& establishment);

/// With `keepsDocument`, a CPF or CNPJ that the sale already has stays.
void CarregaDadosCliente(data::Venda& header, const data::Cliente& customer, bool keepsDocument);

/// The final consumer takes the sale, at the establishment's address when `startsAfresh` or when another customer had
/// it.
void takeFinalConsumer(data::Venda& header, const station::ParametrosEstabelecimento& establishment, bool startsAfresh);
/// A registered customer takes the sale, with its standing discount; only a new one brings its address and document.
void takeRegisteredCustomer(data::Venda& header, const data::Cliente& customer, bool keepsDocument);

struct City {
    QString code, name;
};
/// The city of a typed IBGE code: that one when `cities` has it, else the establishment's (`own`, whose name comes
/// from `cities` where they have it). Nothing when the sale already has that code with a name, since `cities` hold
/// only the establishment's state and a registered customer may live in another.
std::optional<City> cityFor(const data::Venda& header, const QString& typedCode, std::span<const data::Cidade> cities,
                            const City& own);

struct AddressFault {
    QString message;
    bool isInCep = false;
};

/// Fills in what the fiscal document needs and the operator left out, and gives the first thing that is still wrong.
std::optional<AddressFault> completeAddress(data::Venda& header,
                                            const station::ParametrosEstabelecimento& establishment);
/// `completeAddress` for the sale's customer, unless that is the final consumer under its own name, which needs none.
std::optional<AddressFault> completeClosingAddress(data::Venda& header, const data::Cliente& customer,
                                                   const station::ParametrosEstabelecimento& establishment);

} // namespace sale
