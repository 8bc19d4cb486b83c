/*
 * Builds the additional information text of an NFC-e and runs its closing. `GerarXMLVenda_NFCe`
 * puts `closeNFCeSale` in the `runClosing` frame. `closeNFCeSale` prepares the header first, then
 * derives taxes and message from it, writes the debit receipts and hands everything to `GeraNFCe`.
 */
#include "issuing/nfce/closing.h"

#include "data/sale/rules.h"
#include "issuing/nfce/issue.h"
#include "platform/text.h"
#include "receipts/debit_receipts.h"
#include "station/tg.h"

namespace issuing {

using platform::labelled;

namespace {

// A sale on credit gets the block regardless of the settings. A sale paid otherwise gets it only
// when the row has no CNPJ or CPF and `ImprimeEnderecoCliente` is on.
QString customerBlock(const MessageParts& parts)
{
    const data::Venda& header = parts.header;
    const bool isOnCredit = !header[VEN_VLR_CONTA_CORRENTE].isZero() || !header[VEN_VLR_PROMISSORIA].isZero() ||
                            !header[VEN_VLR_BOLETO].isZero();
    if (!isOnCredit && !(platform::isBlank(header[VEN_CNPJ_CIC]) && parts.config.ImprimeEnderecoCliente))
        return {};

    QString text = header[VEN_NOME_CLIENTE] == data::finalConsumerName ? QString() : parts.customerName();
    if (const QString street = parts.street(); !street.isEmpty())
        text += street + labelled(u" - "_s, header[VEN_ENDERECO_NUMERO]);
    if (header[VEN_ENDERECO_BAIRRO].size() > 2)
        text += u" - "_s + header[VEN_ENDERECO_BAIRRO].left(38);
    return text + parts.city() + labelled(u" - CEP: "_s, header[VEN_ENDERECO_CEP]) +
           labelled(u" - "_s, header[VEN_ENDERECO_UF]) + labelled(u" - FONE: "_s, header[VEN_ENDERECO_FONE]) +
           parts.customerDocuments();
}

QString vehicle(const data::Venda& header)
{
    return labelled(u";PLACA: "_s, header[VEN_PLACA]) +
           (header[VEN_KM] == 0 ? QString() : u";HODÔMETRO: %1"_s.arg(header[VEN_KM]));
}

QString preSale(const data::Venda& header)
{
    const QString kind = header[VEN_TIPO_REGISTRO];
    if (header[VEN_NUMERO_PREVENDA] == 0 || (kind != u"PRV" && kind != u"DAV"))
        return {};
    // `VEN_NR_PV_DAV` wins when it is set, and `VEN_NUMERO_PREVENDA` stands in when it is 0. A PRV
    // numbered 123 gives ";PV: 0000000123".
    const qint64 number = header[VEN_NR_PV_DAV] != 0 ? header[VEN_NR_PV_DAV] : header[VEN_NUMERO_PREVENDA];
    return (kind == u"PRV" ? u";PV: "_s : u";DAV: "_s) + platform::IntToStrZero(number, 10);
}

} // namespace

QString nfceMessage(const MessageParts& parts)
{
    QString text = parts.opening() + customerBlock(parts) + parts.remarks(u";"_s);
    // Evaluated anew at each call, so the salesperson's text sees whether the operator's text has
    // already been added.
    const auto lead = [&] { return text.isEmpty() ? QString() : u" "_s; };
    text += parts.operatorText(lead());
    text += parts.salesperson(lead());
    return text + vehicle(parts.header) + parts.delivery() + preSale(parts.header) + parts.ending();
}

// `Issue::reissue` calls this again from inside a running `GeraNFCe`, so that the contingency
// document gets its own header, message and receipts.
void closeNFCeSale(station::TG& g, const Fechamento& fechamento)
{
    prepareHeader(g);
    const QString taxes = saleTaxesText(g);
    const QString message = nfceMessage(messageParts(g, fechamento));
    const bool hasReceipts = receipts::writeDebitReceipts(g, {message, taxes, fechamento.tipoVale});
    if (!GeraNFCe(g, {.texto = message, .comprovantes = hasReceipts, .fechamento = fechamento}))
        throw Abort();
}

bool GerarXMLVenda_NFCe(station::TG& g, const Fechamento& fechamento)
{
    return runClosing(g, u"GerarXMLVenda_NFCe"_s, [&] { closeNFCeSale(g, fechamento); });
}

} // namespace issuing
