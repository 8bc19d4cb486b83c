// A whole sale as one value, and its place in the six tables of a database or of the local files.
#pragma once

#include "data/schema/sale_header.h"
#include "data/schema/sale_rows.h"

#include <optional>
#include <span>

namespace data {

class Store;

/// TEF_009_STATUS of a card transaction that was undone.
inline const QString undoneCardStatus = u"999"_s;
bool isUndone(const TransacaoTEF& transaction);

struct RegistroVenda {
    Venda header;
    /// The cancelled ones too.
    std::vector<ItemVenda> items;
    std::vector<GradeItemVenda> grid;
    std::vector<ParcelaVenda> instalments;
    std::vector<MultiploCartao> cards;
    std::vector<TransacaoTEF> tef;

    /// The items that are not cancelled.
    std::vector<ItemVenda> liveItems() const;
    /// The sum of a column over the live items.
    Currency sum(Column<ItemVenda, Currency> column) const;
    /// `AGR_SOMA_VLR_ITENS`: the live items' totals with their own surcharges and discounts.
    Currency itemsTotal() const;
    /// What its TEF transactions charged, less those undone.
    Currency tefTotal() const;
    /// The count of items, cancelled or not, plus one, in four digits.
    QString nextOrderNumber() const;
    std::optional<GradeItemVenda> gridOf(const ItemVenda& item) const;

    bool operator==(const RegistroVenda&) const = default;
};

bool isCourtesy(const Venda& header);
/// A service, which pays ISS, has a code that starts with "S".
bool isService(const ItemVenda& item);
/// What the sale puts into the drawer: cash and cheques, with the change not taken off.
Currency cashOf(const Venda& header);

/// The sale of a header that was read from `store`.
RegistroVenda Seleciona_Venda(Store& store, const Venda& header);
/// The sales of these headers, as `Seleciona_Venda` reads each, in a few statements.
std::vector<RegistroVenda> Seleciona_Vendas(Store& store, std::span<const Venda> headers);
/// Writes the sale under its key, in place of whatever is there. Writing it twice changes nothing.
void Incluir_Venda(Store& store, const RegistroVenda& sale);
/// Removes the sale that has this header's key, with all its rows.
void Excluir_Venda(Store& store, const Venda& header);
/// Writes only the rows that differ; a changed number or series moves the whole sale.
/// False when `store` turns out not to hold `before`.
bool writeChanges(Store& store, const RegistroVenda& before, const RegistroVenda& after);

/// The header and every row.
std::vector<Record> allRows(const RegistroVenda& sale);

/// Copies the header's key and station into every row of the sale, and numbers the card rows that have no counter.
/// Given an earlier state of it that was `stamped`, it passes over the rows that need nothing.
void stampKeys(RegistroVenda& sale, const RegistroVenda& stamped = {});

} // namespace data
