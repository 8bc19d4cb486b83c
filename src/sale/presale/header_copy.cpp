/*
 * Copies a pre-sale into the sale's header in two passes, one before the items are entered and one
 * after, and can add the pre-sale's customer to the station's table. fieldsFor turns the mode and
 * the grouping into flags, and both phases read the same set, so a flag changed there moves a
 * field between passes or drops it. The phases change the header they are handed and save nothing;
 * the caller stores it after each pass. The order matters, since the second pass overwrites the
 * record type, customer code and name written by the first.
 */
#include "sale/presale/header_copy.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/customer/address.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"

namespace sale {

using platform::isBlank;

namespace {

// Only the first value is trimmed; the fallback comes back exactly as given. A first value made of
// blanks counts as missing.
QString orIf(const QString& first, const QString& second)
{
    return isBlank(first) ? second : first.trimmed();
}

void copyPresence(data::Venda& header, const data::PreVenda& pv)
{
    header.set(VEN_B25B_IND_PRESENCA_COMPRADOR, pv[PRE_B25B_IND_PRESENCA_COMPRADOR])
        .set(VEN_B25C_INDINTERMED, pv[PRE_B25C_INDINTERMED])
        .set(VEN_YB02_CNPJ, pv[PRE_YB02_CNPJ])
        .set(VEN_YB03_IDENT_INTERMEDIADOR, pv[PRE_YB03_IDENT_INTERMEDIADOR]);
}

void copyCarrier(data::Venda& header, const data::PreVenda& pv)
{
    header.set(VEN_CNPJ_TRANSP, pv[PRE_CNPJ_TRANSP])
        .set(VEN_CPF_TRANSP, pv[PRE_CPF_TRANSP])
        .set(VEN_XNOME_TRANSP, pv[PRE_XNOME_TRANSP])
        .set(VEN_IE_TRANSP, pv[PRE_IE_TRANSP])
        .set(VEN_XENDER_TRANSP, pv[PRE_XENDER_TRANSP])
        .set(VEN_XMUN_TRANSP, pv[PRE_XMUN_TRANSP])
        .set(VEN_UF_TRANSP, pv[PRE_UF_TRANSP]);
}

void copyContact(data::Venda& header, const data::PreVenda& pv)
{
    header.set(VEN_EMAIL_CLIENTE, pv[PRE_EMAIL_CLIENTE]).set(VEN_KM, pv[PRE_KM].units()).set(VEN_PLACA, pv[PRE_PLACA]);
}

} // namespace

CopyFields fieldsFor(const station::SaleRules& rules, bool isGrouped)
{
    // With these flags the e-mail, km, plate and carrier are copied in neither phase, and presence
    // only when comandas are grouped. Only the single copy adjusts the total: a grouped sale holds
    // the items of several pre-sales, which cannot be compared with the items value of one.
    if (!rules.copiesPreSaleCustomer)
        return {.contactAndVehicle = false,
                .presenceFirst = isGrouped,
                .carrierFirst = false,
                .fillsFromCustomer = false,
                .appendsDistrict = true,
                .addressWithFallbacks = false,
                .adjustsValue = !isGrouped,
                .completesCustomer = false,
                .needsDay = false};
    // Presence and carrier are written in both phases here, because the fallback branch of
    // secondPhase copies them again.
    if (isGrouped)
        return {.contactAndVehicle = false,
                .presenceFirst = true,
                .carrierFirst = true,
                .fillsFromCustomer = false,
                .appendsDistrict = false,
                .addressWithFallbacks = true,
                .adjustsValue = false,
                .completesCustomer = false,
                .needsDay = false};
    // Presence and carrier wait for the second phase, where fillsFromCustomer brings them along;
    // e-mail, km and plate are written in both.
    return {.contactAndVehicle = true,
            .presenceFirst = false,
            .carrierFirst = false,
            .fillsFromCustomer = true,
            .appendsDistrict = false,
            .addressWithFallbacks = false,
            .adjustsValue = true,
            .completesCustomer = true,
            .needsDay = true};
}

void addCustomer(station::TG& g, const data::PreVenda& pv, bool completes)
{
    data::Cliente row;
    row.set(CLR_CODIGO, pv[PRE_CODIGO_CLIENTE])
        .set(CLR_NOME, pv[PRE_NOME_CLIENTE])
        .set(CLR_ENDERECO, pv[PRE_ENDERECO_CLIENTE])
        .set(CLR_CIDADE, pv[PRE_CIDADE_CLIENTE])
        .set(CLR_BAIRRO, pv[PRE_BAIRRO_CLIENTE])
        .set(CLR_ESTADO, pv[PRE_ESTADO_CLIENTE])
        .set(CLR_CNPJ_CIC, pv[PRE_CNPJ_CIC_CLIENTE])
        .set(CLR_INSCRICAO_ESTADUAL, pv[PRE_INSC_RG_CLIENTE])
        .set(CLR_CODIGO_VENDEDOR, pv[PRE_CODIGO_VENDEDOR])
        .set(CLR_PERC_DESCONTO, pv[PRE_PERC_DESCONTO])
        .set(CLR_CORRENTISTA, u"N"_s)
        .set(CLR_STATUS, u"A"_s)
        .set(CLR_ACEITA_PLACA_NAO_CADASTRADA, u"S"_s);
    // The state taken from the pre-sale above is replaced by the shop's, so that state,
    // municipality code and postal code belong together. Street, town and district keep the
    // pre-sale's words, and a blank one becomes NÃO INFORMADO.
    if (completes) {
        const station::ParametrosEstabelecimento& shop = g.config.Estabelecimento;
        const QString unknown = u"NÃO INFORMADO"_s;
        row.set(CLR_ENDERECO_CODIGO_MUNICIPIO, shop.CodigoMunicipio)
            .set(CLR_ESTADO, shop.UF)
            .set(CLR_ENDERECO_NUMERO, u"0"_s)
            .set(CLR_ENDERECO_CEP, shop.CEP)
            .set(CLR_ENDERECO_NOME_PAIS, u"BRASIL"_s)
            .set(CLR_ENDERECO_CODIGO_PAIS, u"1058"_s)
            .set(CLR_ENDERECO, orIf(row[CLR_ENDERECO], unknown))
            .set(CLR_CIDADE, orIf(row[CLR_CIDADE], unknown))
            .set(CLR_BAIRRO, orIf(row[CLR_BAIRRO], unknown));
    }
    // A failed store must not escape: this runs inside the copy, where an exception cancels the
    // whole sale.
    try {
        g.DMXML.CDS_CLIENTERESUMIDO.store(row);
    } catch (const platform::Error&) {
        // The header keeps the code, as a customer typed by hand would.
    }
}

void firstPhase(data::Venda& header, const data::PreVenda& pv, const CopyFields& fields, bool isGrouped)
{
    // IMP is a provisional record type; secondPhase replaces it with the pre-sale's own once the
    // items are in.
    header.set(VEN_CODIGO_CLIENTE, pv[PRE_CODIGO_CLIENTE])
        .set(VEN_NOME_CLIENTE, pv[PRE_NOME_CLIENTE])
        .set(VEN_TIPO_REGISTRO, u"IMP"_s)
        .set(VEN_NR_COMANDA, pv[PRE_NR_COMANDA].trimmed())
        .set(VEN_CORTESIA, pv[PRE_CORTESIA].trimmed())
        .set(VEN_DT_PREVISTA_ENTREGA, pv[PRE_DT_PREVISTA_ENTREGA])
        .set(VEN_CODIGO_VENDEDOR, pv[PRE_CODIGO_VENDEDOR]);
    if (fields.contactAndVehicle)
        copyContact(header, pv);
    if (fields.presenceFirst)
        copyPresence(header, pv);
    if (fields.carrierFirst)
        copyCarrier(header, pv);
    // Document and registration travel as a pair. A pre-sale without a document leaves whatever
    // the header already holds in both.
    if (!isBlank(pv[PRE_CNPJ_CIC_CLIENTE]))
        header.set(VEN_CNPJ_CIC, pv[PRE_CNPJ_CIC_CLIENTE]).set(VEN_INSC_RG, pv[PRE_INSC_RG_CLIENTE]);
    // Each comanda of a group passes through here on the same sale, so its amounts are added:
    // discounts of 5.00 and 3.00 leave 8.00. A single copy overwrites instead.
    if (isGrouped) {
        header.set(VEN_VLR_DESCONTO, header[VEN_VLR_DESCONTO] + pv[PRE_VLR_DESCONTO])
            .set(VEN_VLR_ACRESCIMO, header[VEN_VLR_ACRESCIMO] + pv[PRE_VLR_ACRESCIMO]);
    } else {
        header.set(VEN_VLR_DESCONTO, pv[PRE_VLR_DESCONTO]).set(VEN_VLR_ACRESCIMO, pv[PRE_VLR_ACRESCIMO]);
    }
}

void secondPhase(data::Venda& header, const data::PreVenda& pv, const CopyFields& fields,
                 const std::optional<data::Cliente>& customer, const station::ParametrosEstabelecimento& shop)
{
    // In a group this runs once per comanda, so the header ends with the numbers, customer and
    // note of the last one copied.
    header.set(VEN_NR_PV_DAV, pv[PRE_NUMERO_PREVENDA_DAV])
        .set(VEN_NUMERO_PREVENDA, pv[PRE_NUMERO])
        .set(VEN_TIPO_REGISTRO, pv[PRE_TIPO_REGISTRO])
        .set(VEN_CODIGO_CLIENTE, pv[PRE_CODIGO_CLIENTE])
        .set(VEN_NOME_CLIENTE, pv[PRE_NOME_CLIENTE].trimmed())
        .set(VEN_OBSERVACAO1, pv[PRE_OBSERVACAO].trimmed());
    // Without a customer row an empty record stands in, so the lookups below read blank and the
    // fallbacks take over.
    const data::Cliente record = customer.value_or(data::Cliente());
    if (fields.fillsFromCustomer) {
        copyPresence(header, pv);
        copyContact(header, pv);
        copyCarrier(header, pv);
        // Blank fields of the record are skipped, so that they cannot wipe what the header already
        // holds.
        for (const auto& [target, source] : customerAddress) {
            if (!isBlank(record[source]))
                header.set(target, record[source]);
        }
    }
    if (fields.addressWithFallbacks) {
        header.set(VEN_ENDERECO_CLIENTE, orIf(pv[PRE_ENDERECO_CLIENTE], record[CLR_ENDERECO]))
            .set(VEN_CIDADE_CLIENTE, orIf(pv[PRE_CIDADE_CLIENTE], record[CLR_CIDADE]))
            .set(VEN_ENDERECO_BAIRRO, orIf(pv[PRE_BAIRRO_CLIENTE], record[CLR_BAIRRO]))
            .set(VEN_ENDERECO_NUMERO, orIf(record[CLR_ENDERECO_NUMERO], u"0"_s))
            .set(VEN_ENDERECO_CEP, orIf(record[CLR_ENDERECO_CEP], shop.CEP))
            .set(VEN_ENDERECO_CODIGO_MUNICIPIO, orIf(record[CLR_ENDERECO_CODIGO_MUNICIPIO], shop.CodigoMunicipio))
            .set(VEN_ENDERECO_UF, orIf(record[CLR_ESTADO], shop.UF))
            .set(VEN_ENDERECO_REFERENCIA, record[CLR_ENDERECO_REFERENCIA])
            .set(VEN_INSC_RG, record[CLR_INSCRICAO_ESTADUAL]);
        // The code alone decides for both country fields, so the default name is never paired with
        // a code from the record.
        const bool hasCountry = !isBlank(record[CLR_ENDERECO_CODIGO_PAIS]);
        header.set(VEN_ENDERECO_CODIGO_PAIS, hasCountry ? record[CLR_ENDERECO_CODIGO_PAIS] : u"1058"_s)
            .set(VEN_ENDERECO_NOME_PAIS, hasCountry ? record[CLR_ENDERECO_NOME_PAIS] : u"BRASIL"_s);
        copyPresence(header, pv);
        copyCarrier(header, pv);
        return;
    }
    // This comes after the customer's record was applied, so a street given in the pre-sale wins
    // over the registered one. With appendsDistrict, "Rua A, 10" and "Centro" become "Rua A, 10 -
    // Centro".
    if (!isBlank(pv[PRE_ENDERECO_CLIENTE])) {
        const QString address = pv[PRE_ENDERECO_CLIENTE].trimmed();
        header.set(VEN_ENDERECO_CLIENTE,
                   fields.appendsDistrict ? address + u" - "_s + pv[PRE_BAIRRO_CLIENTE].trimmed() : address);
    }
    if (!isBlank(pv[PRE_CIDADE_CLIENTE]))
        header.set(VEN_CIDADE_CLIENTE, pv[PRE_CIDADE_CLIENTE].trimmed());
}

} // namespace sale
