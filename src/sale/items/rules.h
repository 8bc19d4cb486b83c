// The lookups and value rules of an item, besides `station::LocalizaProduto`.
#pragma once

#include "data/schema/products.h"
#include "platform/currency.h"
#include "platform/date_time.h"

#include <optional>
#include <variant>

namespace data {
struct RegistroVenda;
}

namespace station {
struct ItemAtual;
class TG;
} // namespace station

namespace sale {

/// When the item's code is a barcode, replaces it by the product's and takes the barcode's box, grid and discount.
bool LocalizaCodigoBarras(station::TG& g, station::ItemAtual& item);

std::optional<Currency> BuscaPrecoCliente(station::TG& g, const QString& product, const QString& customer);

// These four are false after a message.
bool VerificaUnidadeFracionada(station::TG& g, const station::ItemAtual& item);
/// Beyond the maximum a manager decides, once for the sale.
bool VerificaValorMaximoVenda(station::TG& g, const station::ItemAtual& item);
/// `days` names weekdays ("SEG"), holidays ("FER") and their eves ("VFE"); blank is every day.
bool VerificaDiasVenda(station::TG& g, const QString& days);
bool VerificaProdutoGorjeta(station::TG& g, const QString& code);

/// "DOM", "SEG" … "SAB".
QString DiaDaSemana(DateTime date);

/// ITV_TOTALIZADOR_PARCIAL: "01T1800", "01S0700" for a service, or "F1" and the like without a rate.
QString MontaCodigoTributacao(const QString& situation, Currency rate, bool isService);

/// The entry whose number was typed, or why none is taken. Where there are no entries, nothing typed takes none.
std::variant<std::optional<data::ItemTipoGrade>, QString>
typedGridEntry(const std::vector<data::ItemTipoGrade>& entries, const QString& typed);

/// The first of `number`, `number` + `step`, … that no row of the sale has, in four digits.
QString freeOrderNumber(const data::RegistroVenda& sale, qint64 number, int step = 1);

} // namespace sale
