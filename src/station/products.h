// The item being entered, and the lookup that decides whether its product may be sold.
#pragma once

#include "data/schema/products.h"

namespace station {

struct ConfiguracaoPDV;
class TG;

/// Made anew for each entry, so that nothing of a refused item reaches the next. Percentages are fractions here.
struct ItemAtual {
    QString Codigo;
    Currency Quantidade = 1_brl;

    // Filled by `LocalizaProduto`.
    /// The catalogue's row, from which `data::newItem` takes the fiscal columns.
    data::Produto Produto;
    QString Descricao;
    QString Unidade;
    QString Grupo;
    bool UnidadeFracionaria = true;
    Currency ValorUnitario;
    Currency ValorTabela;
    Currency PercDescontoItem;
    Currency PercDescontoPromocao;
    QString CodigoPromocao;
    /// "2,000 x 4,500".
    QString TextoQuantidade;
    /// A manager let this item be sold beyond the stock.
    bool SaldoLiberado = false;

    // Filled from the barcode or the label that was read.
    QString CodigoBarras;
    QString EtiquetaPesavel;
    qint64 GradeCodigoBarras = 0;
    Currency QtdCaixa;
    Currency PercDescontoCodigoBarras;

    bool isService() const { return Grupo == u"SER"; }
};

/// A numeric code with zeros on the left, ten digits in all, where the station is set so.
QString codigoDoProduto(const ConfiguracaoPDV& config, const QString& code);

enum class Saldo { Ignora, Confere };

/// Fills `item` from the product of its `Codigo`, and adds the product's general promotion to the sale's. False after
/// a message; `Abort` for a product without price or unit, or when the sale's sum beyond the stock is not released.
/// To read the product of an item already sold, use `DMXML.product`, which refuses nothing.
bool LocalizaProduto(TG& g, ItemAtual& item, Saldo stock);

} // namespace station
