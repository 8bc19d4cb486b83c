// What a new row of a sale holds, and what is worked out before one is saved. Nothing here reads or writes.
#pragma once

#include "data/environment.h"
#include "data/sale/registro_venda.h"
#include "data/schema/products.h"
#include "data/schema/shop.h"

namespace data {

/// The customer of a sale that names none.
inline const QString finalConsumerCode = u"099000"_s;
inline const QString finalConsumerName = u"CONSUMIDOR FINAL"_s;
/// A VEN_CNPJ_CIC that stands for none.
inline const QString noDocument(18, u'0');
/// The tax regime whose items have a CSOSN in place of a CST.
inline constexpr int simplesNacional = 1;
inline constexpr qsizetype productCodeWidth = 10;

/// The header of a new sale to the final consumer. Its date and time are stamped here and never again.
Venda newHeader(const QString& number, const StationValues&, const Estabelecimento&, DateTime now);

/// The header's save rule: its totals and tax totals from the live items, and the amount put on account.
/// `VendaAtual` applies it at every save.
void computeHeader(RegistroVenda& sale);

/// `computeHeader` for one state of a sale after another. Where items were only added, it sums only those.
class RunningTotals {
public:
    void computeHeader(RegistroVenda& sale);

private:
    struct Sums {
        Currency items, icmsBase, icms, exemptedIcms, issBase, iss, federal, state, municipal;
        struct {
            Currency pis, cofins;
        } goods, services;

        void add(const ItemVenda& item, bool isSat);
    };

    const Sums& sumsOf(const RegistroVenda& sale);

    std::vector<ItemVenda> summed_;
    bool isSat_ = false;
    Sums sums_;
};

/// An item of `product` at its catalogue price, with its description, unit and fiscal columns. On an NFC-e the rates
/// that the product keeps as fractions become percentages.
ItemVenda newItem(const Venda& header, const Produto& product, Currency quantity);

/// Quantity × price + addend, rounded to cents.
Currency CalculaTotalItem(Currency quantity, Currency price, Currency addend = {});
/// An item's total with its own surcharge and discount.
Currency netOf(const ItemVenda& item);
/// With its share of the sale's too.
Currency chargedFor(const ItemVenda& item);

/// The item's save rule: ITV_VLR_TOTAL, the approximate taxes, and the three calculations below.
/// `VendaAtual::saveItem` applies it.
void computeItem(ItemVenda& item, const Venda& header);
/// The ICMS base, the ICMS and the exempted ICMS of goods, or the ISS of a service. The base is the item's total with
/// its own and its apportioned surcharge and discount; the regime is the header's.
void CalculaImpostosItem(ItemVenda& item, const Venda& header);
/// The PIS and COFINS groups, by their CST. On a CF-e only the bases: the device works out the values.
void Calcula_PIS_COFINS(ItemVenda& item, const Venda& header);
/// NFC-e only.
void Calcula_ICMS_Efetivo(ItemVenda& item, const Venda& header);

/// Whether the sale's live items carry a discount of their own.
bool Verifica_Desconto_Itens(const RegistroVenda& sale);

/// Marks the sale's rows for export with `flag`, after repairing totals that are zero. True when it repaired them.
/// A CF-e gets its apportionment here, so that no crash after the issue can skip it.
/// `TDMXML::Atualiza_Retaguarda` applies it to each sale that it sends.
bool Liberar_Venda_Retaguarda(RegistroVenda& sale, const QString& flag = u"S"_s);
/// The same for a sale that the database holds already, whose summary the history repairs: the totals, the TEF card
/// and the export flags. An issued CF-e keeps its apportionment, and the grid its flag.
bool LiberarVendaBanco(RegistroVenda& sale, const QString& flag);
/// Whether `LiberarVendaBanco` would change this header, or read the sale's rows to do it; it also marks the items,
/// instalments and card rows that `flag` does not mark yet.
bool headerNeedsRelease(const Venda& header, const QString& flag);

} // namespace data
