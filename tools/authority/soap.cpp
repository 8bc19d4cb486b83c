/*
 * Turns HTTP requests into the XML message they carry, and answers or failures back into SOAP
 * envelopes. The endpoints table drives it all: an entry's name gives the namespace that unwrap
 * demands and wrap writes, and also the address that servicesTableText lists. Envelope problems
 * leave as std::runtime_error, not as a Status.
 */
#include "authority/soap.h"

#include <QByteArrayList>

#include <zlib.h>

#include <stdexcept>

namespace authority {
namespace {

const QByteArray soapNamespace = "http://www.w3.org/2003/05/soap-envelope";

QByteArray namespaceOf(Service service)
{
    return QByteArray("http://www.portalfiscal.inf.br/nfe/wsdl/") + endpointOf(service).name;
}

QByteArray envelope(const QByteArray& body)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>)" +
           tag("soap:Envelope", tag("soap:Body", body), "xmlns:soap=\"" + soapNamespace + '"');
}

// Inflates in a single call into a fixed buffer of 16 MiB. Data that is damaged, cut short or
// larger than that when unpacked does not reach Z_STREAM_END, and throws.
QByteArray gunzipped(QByteArray packed)
{
    // Adding 16 to the window bits makes zlib accept a gzip header only, not a zlib one.
    constexpr int gzipOnly = 16 + MAX_WBITS;
    QByteArray plain(16 << 20, Qt::Uninitialized);
    z_stream stream{.next_in = reinterpret_cast<Bytef*>(packed.data()),
                    .avail_in = uInt(packed.size()),
                    .next_out = reinterpret_cast<Bytef*>(plain.data()),
                    .avail_out = uInt(plain.size())};
    const bool whole = inflateInit2(&stream, gzipOnly) == Z_OK && inflate(&stream, Z_FINISH) == Z_STREAM_END;
    inflateEnd(&stream);
    if (!whole)
        throw std::runtime_error("nfeDadosMsgZip does not hold gzip data");
    return plain.left(qsizetype(stream.total_out));
}

} // namespace

// Indexes by the enumerator's value, so the endpoints table has to stay in the order of Service.
const Endpoint& endpointOf(Service service)
{
    return endpoints[int(service)];
}

XmlDocument unwrap(const Request& request)
{
    // Compares only the start, since parameters such as a charset may follow.
    if (!request.contentType.startsWith("application/soap+xml"))
        throw std::runtime_error("the content type is not application/soap+xml");
    const XmlDocument document(request.body);
    // A body that could not be parsed has no root, so its name is empty and it fails here too.
    if (document.root().name() != "Envelope" || document.root().namespaceUri() != soapNamespace)
        throw std::runtime_error("the request is not a well-formed SOAP 1.2 envelope in UTF-8");

    const Element body = document.root()["Body/*"];
    // The namespace depends on the service addressed, so a message meant for another service is
    // refused.
    if (body.namespaceUri() == namespaceOf(request.service)) {
        if (body.name() == "nfeDadosMsg")
            return XmlDocument(body["*"]);
        if (body.name() == "nfeDadosMsgZip")
            return XmlDocument(gunzipped(QByteArray::fromBase64(body.text())));
    }
    throw std::runtime_error("the body lacks nfeDadosMsg in " + namespaceOf(request.service).toStdString());
}

QByteArray wrap(Service service, const QByteArray& answer)
{
    return envelope(tag("nfeResultMsg", answer, "xmlns=\"" + namespaceOf(service) + '"'));
}

QByteArray soapFault(const QByteArray& reason)
{
    return envelope(tag("soap:Fault", tag("soap:Code", tag("soap:Value", "soap:Receiver")) +
                                          tag("soap:Reason", tag("soap:Text", escaped(reason), R"(xml:lang="en")"))));
}

QByteArray servicesTableText(const QByteArray& baseUrl)
{
    // The two consultation addresses are only printed. They have no port, so that receipts are the same in every run.
    QByteArray section = "URL-QRCode=https://nfce.sefaz.example/qrcode\r\n"
                         "URL-ConsultaNFCe=https://nfce.sefaz.example/consulta\r\n";
    for (const Endpoint& endpoint : endpoints)
        section += QByteArray(endpoint.tableKey) + '=' + baseUrl + endpoint.name + "\r\n";

    const QByteArray states = "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO";
    QByteArray table;
    // Writes 27 states times two environments, 54 identical sections that differ only in their
    // heading, from [NFCe_AC_P] to [NFCe_TO_H].
    for (const QByteArray& state : states.split(' '))
        for (const char environment : {'P', 'H'})
            table += "[NFCe_" + state + '_' + environment + "]\r\n" + section + "\r\n";
    return table;
}

} // namespace authority
