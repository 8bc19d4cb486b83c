// Parses XML for the signer and the validator: no DOCTYPE, no entities of its own, nothing fetched.
#pragma once

#include "sefaz/errors.h"

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <memory>

namespace sefaz {

using XmlTree = std::unique_ptr<xmlDoc, void (*)(xmlDoc*)>;

/// Must precede any other use of libxml2, whose own lazy start-up is not safe between threads.
void PrepararLibXml2();

/// Throws a `Failure::InvalidDocument`.
XmlTree parseXml(const QString& xml);

/// " --> code - message"; empty without an error.
QString DetalheErroLibXml2(const xmlError*);

} // namespace sefaz
