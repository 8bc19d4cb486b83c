/*
 * Fills and completes the customer part of a sale's header, changing the header it is given and
 * saving nothing itself. `takeFinalConsumer` and `takeRegisteredCustomer` give the sale to a
 * customer, and compare the code still in the header with the new one to decide whether to load
 * everything through `resetCustomer` or `CarregaDadosCliente`. So the new code must not be put in
 * the header before they run. `completeAddress` belongs at the end, when the sale's customer is
 * settled: it fills gaps from the establishment and returns the first fault instead of throwing.
 */
#include "sale/customer/address.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/customer/rules.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {
namespace {

using Text = data::Column<data::Venda, QString>;

/// What the sale takes of a customer besides its address.
constexpr std::pair<Text, data::Column<data::Cliente, QString>> customerTexts[] = {
    {VEN_CODIGO_CLIENTE, CLR_CODIGO},
    {VEN_NOME_CLIENTE, CLR_NOME},
    {VEN_INSC_RG, CLR_INSCRICAO_ESTADUAL},
};

} // namespace

// An empty list is a normal answer: a failed query is logged and not passed on, so the dialog
// still opens and `cityFor` falls back on the establishment.
std::vector<data::Cidade> citiesOfState(station::TG& g)
{
    try {
        return g.DM.isOnline() ? g.DM.Seleciona_Cidade_IBGE() : std::vector<data::Cidade>();
    } catch (const data::DatabaseError& error) {
        station::GravaLog(g, u"010 - ERRO de BD: Ao ler as cidades. "_s + error.message());
        return {};
    }
}

void resetCustomer(data::Venda& header, const station::ParametrosEstabelecimento& establishment)
{
    // Must come before the code is overwritten below. A header that already belongs to the final
    // consumer keeps its CPF, street and district.
    if (header[VEN_CODIGO_CLIENTE] != data::finalConsumerCode) {
        // The document would otherwise go out in the name of the final consumer with the last customer's CPF.
        for (const Text column : {VEN_CNPJ_CIC, VEN_INSC_RG, VEN_ENDERECO_CLIENTE, VEN_ENDERECO_BAIRRO})
            header.clear(column);
    }
    header.set(VEN_CODIGO_CLIENTE, data::finalConsumerCode)
        .set(VEN_NOME_CLIENTE, data::finalConsumerName)
        .set(VEN_ENDERECO_NUMERO, u"0"_s)
        .set(VEN_ENDERECO_CEP, establishment.CEP)
        .set(VEN_ENDERECO_UF, establishment.UF)
        .set(VEN_ENDERECO_CODIGO_MUNICIPIO, establishment.CodigoMunicipio)
        .set(VEN_ENDERECO_CODIGO_PAIS, codigoBrasil)
        .set(VEN_ENDERECO_NOME_PAIS, nomeBrasil)
        .set(VEN_PERC_DESCONTO, {})
        .clear(VEN_KM);
    for (const Text column : {VEN_ENDERECO_FONE, VEN_ENDERECO_REFERENCIA, VEN_PLACA, VEN_NR_COMANDA})
        header.clear(column);
}

// Blank columns are copied too, so that where the new customer has no district, for example, the
// previous one's does not remain.
void CarregaDadosCliente(data::Venda& header, const data::Cliente& customer, bool keepsDocument)
{
    for (const auto& [to, from] : customerTexts)
        header.set(to, customer[from]);
    for (const auto& [to, from] : customerAddress)
        header.set(to, customer[from]);
    header.set(VEN_PERC_DESCONTO, customer[CLR_PERC_DESCONTO]);
    // `keepsDocument` protects only a document that is there: with a blank one in the header, the
    // customer's own is still taken.
    if (!keepsDocument || platform::isBlank(header[VEN_CNPJ_CIC]))
        header.set(VEN_CNPJ_CIC, platform::SomenteNumeros(customer[CLR_CNPJ_CIC]));
}

void takeFinalConsumer(data::Venda& header, const station::ParametrosEstabelecimento& establishment, bool startsAfresh)
{
    // When this is skipped, the name, address and CPF typed for the final consumer survive a
    // second pass through the code.
    if (startsAfresh || header[VEN_CODIGO_CLIENTE] != data::finalConsumerCode)
        resetCustomer(header, establishment);
    header.clear(VEN_CENTRO_CUSTO_TERCEIRO).clear(VEN_NOME_DEPENDENTE);
    // Matters when the reset was skipped and the name had been emptied.
    header.set(VEN_NOME_CLIENTE, platform::orIfBlank(header[VEN_NOME_CLIENTE], data::finalConsumerName));
}

// For the customer who already has the sale, address corrections made by the operator stay. The
// dependant and the cost centre are cleared even then, so the caller has to ask for them again.
void takeRegisteredCustomer(data::Venda& header, const data::Cliente& customer, bool keepsDocument)
{
    // Only a document that was given at the opening stays, and not the one of the customer being replaced.
    if (header[VEN_CODIGO_CLIENTE] != customer[CLR_CODIGO])
        CarregaDadosCliente(header, customer, keepsDocument);
    header.set(VEN_PERC_DESCONTO, customer[CLR_PERC_DESCONTO]);
    header.clear(VEN_CENTRO_CUSTO_TERCEIRO).clear(VEN_NOME_DEPENDENTE);
}

std::optional<City> cityFor(const data::Venda& header, const QString& typedCode, std::span<const data::Cidade> cities,
                            const City& own)
{
    const QString typed = typedCode.trimmed();
    if (!typed.isEmpty() && typed == header[VEN_ENDERECO_CODIGO_MUNICIPIO] &&
        !platform::isBlank(header[VEN_CIDADE_CLIENTE]))
        return std::nullopt;
    const auto find = [&](const QString& code) {
        return std::ranges::find(cities, code, [](const data::Cidade& city) { return city[CII_CODIGO_CIDADE]; });
    };
    const bool isListed = find(typed) != cities.end();
    // `own.name` serves only when the list lacks the establishment's code, as when it is empty
    // because the database is offline. A blank or unlisted typed code ends here as `own.code`.
    const auto listed = find(isListed ? typed : own.code);
    return City{isListed ? typed : own.code, listed == cities.end() ? own.name : (*listed)[CII_NOME]};
}

// Changes made before a fault is found stay in the header, so the dialog passes a copy and saves
// it only when there is no fault.
std::optional<AddressFault> completeAddress(data::Venda& header,
                                            const station::ParametrosEstabelecimento& establishment)
{
    header.set(VEN_ENDERECO_CODIGO_PAIS, codigoBrasil).set(VEN_ENDERECO_NOME_PAIS, nomeBrasil);
    const std::pair<Text, QString> defaults[] = {{VEN_ENDERECO_CODIGO_MUNICIPIO, establishment.CodigoMunicipio},
                                                 {VEN_ENDERECO_NUMERO, u"0"_s},
                                                 {VEN_ENDERECO_CEP, establishment.CEP},
                                                 {VEN_ENDERECO_UF, establishment.UF}};
    // Values that were typed are trimmed as well, since the length checks below would count their
    // spaces.
    for (const auto& [column, fallback] : defaults)
        header.set(column, platform::orIfBlank(header[column], fallback).trimmed());
    // The columns are no wider than the document allows, so only a text that is too short needs care.
    for (const Text column : {VEN_ENDERECO_CLIENTE, VEN_ENDERECO_BAIRRO}) {
        // "A" becomes "A.", while an empty text stays empty.
        if (header[column].size() == 1)
            header.set(column, header[column] + u'.');
    }
    // Comes after the defaults, so that the establishment's CEP is reduced to digits too:
    // "12345-678" becomes "12345678" and passes the check for 8.
    header.set(VEN_ENDERECO_CEP, platform::SomenteNumeros(header[VEN_ENDERECO_CEP]));
    if (header[VEN_ENDERECO_CEP].size() != 8)
        return AddressFault{u"O CEP deve conter 08 caracteres"_s, true};
    if (header[VEN_ENDERECO_UF].size() < 2)
        return AddressFault{u"O UF não pode ser menor que 02 caracteres"_s};
    // "12345" becomes "012345"; a phone left empty stays empty.
    if (const QString phone = header[VEN_ENDERECO_FONE]; !phone.isEmpty() && phone.size() < 6)
        header.set(VEN_ENDERECO_FONE, u'0' + phone);
    return {};
}

std::optional<AddressFault> completeClosingAddress(data::Venda& header, const data::Cliente& customer,
                                                   const station::ParametrosEstabelecimento& establishment)
{
    // The final consumer's code with another name typed over the default counts as named, and then
    // needs a full address.
    const bool isNamed = !isFinalConsumer(customer) || header[VEN_NOME_CLIENTE] != data::finalConsumerName;
    return isNamed ? completeAddress(header, establishment) : std::nullopt;
}

} // namespace sale
