// How each service is addressed, and the SOAP 1.2 envelope around its messages.
#pragma once

#include "authority/records.h"
#include "authority/xml.h"

namespace authority {

struct Endpoint {
    Service service;
    const char* name;     ///< ends both its path and its namespace
    const char* tableKey; ///< in a services table
};

inline constexpr Endpoint endpoints[] = {
    {Service::Status, "NFeStatusServico4", "NfeStatusServico_4.00"},
    {Service::Authorisation, "NFeAutorizacao4", "NfeAutorizacao_4.00"},
    {Service::Receipt, "NFeRetAutorizacao4", "NfeRetAutorizacao_4.00"},
    {Service::Query, "NFeConsultaProtocolo4", "NfeConsultaProtocolo_4.00"},
    {Service::Event, "NFeRecepcaoEvento4", "RecepcaoEvento_4.00"},
    {Service::Voiding, "NFeInutilizacao4", "NfeInutilizacao_4.00"},
};

const Endpoint& endpointOf(Service);

/// The message inside a request, unzipped if need be. Throws std::runtime_error when the envelope is wrong.
XmlDocument unwrap(const Request&);

QByteArray wrap(Service, const QByteArray& answer);
QByteArray soapFault(const QByteArray& reason);

/// The INI text that sends every state's NFC-e to `baseUrl` followed by an endpoint's name.
QByteArray servicesTableText(const QByteArray& baseUrl);

} // namespace authority
