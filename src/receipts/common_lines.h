// Pieces of tag text that several of the shop's own receipts have. Values come back `literal`.
#pragma once

#include "data/schema/sale_header.h"
#include "data/schema/shop.h"

#include <QStringList>

namespace station {
struct Pessoa;
class TG;
} // namespace station

namespace receipts {

/// The logged establishment, else the company's first; a blank row when there is none.
data::Estabelecimento establishmentOf(station::TG& g);
/// Name, address and registrations; `document` ends the last line.
QStringList establishmentLines(const data::Estabelecimento& establishment, const QString& document);
/// What heads a report: a reset, the title when there is one, the establishment, and the number, key, protocol and
/// moment of the sale in the local files, where it has them.
QStringList establishmentHeading(const data::Estabelecimento& establishment, const data::Venda& header,
                                 const QString& title);
/// Prints that heading for the logged establishment; an error ends it silently.
void ImprimeCabecalhoEstabelecimento(station::TG& g, const QString& titulo);

/// "dd/mm/yyyy hh:mm:ss".
QString emissionOf(const data::Venda& header);
/// "code-name".
QString codeAndName(const station::Pessoa& person);

/// Activates the receipt printer and prints the lines one by one.
void printLines(station::TG& g, const QStringList& lines);

} // namespace receipts
