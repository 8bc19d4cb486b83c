// The money of a payment: what the operator types, what follows from it, and what is refused. Nothing here asks,
// shows or saves.
#pragma once

#include "data/sale/registro_venda.h"
#include "station/fiscal_mode.h"

#include <QStringList>

namespace station {
struct ConfiguracaoPDV;
}

namespace sale {

/// The fields of the payment screen, in the order in which Enter visits them.
enum class PaymentField {
    PercDesconto,
    VlrDesconto,
    PercAcrescimo,
    VlrAcrescimo,
    Dinheiro,
    ChVista,
    Cartao,
    CartaoPOS,
    Ticket,
    ValeFrete,
    ChPre,
    Promissoria,
    Boleto,
    CartaoPrazo,
    CartaoPrazoPOS,
    Vendedor,
};
using PaymentFields = std::vector<PaymentField>;

using HeaderAmount = data::Column<data::Venda, Currency>;

/// Of any field but the salesperson's. Each card column has two fields, one for each kind of sale.
HeaderAmount columnOf(PaymentField field);

inline constexpr HeaderAmount meansOfPayment[] = {
    VEN_VLR_DINHEIRO, VEN_VLR_CH_VISTA,   VEN_VLR_CH_PRE,         VEN_VLR_CARTAO,      VEN_VLR_CARTAO_POS,
    VEN_VLR_TICKET,   VEN_VLR_VALE_FRETE, VEN_VLR_CONTA_CORRENTE, VEN_VLR_PROMISSORIA, VEN_VLR_BOLETO,
};

/// VEN_NATUREZA_OP.
enum class SaleKind { None, Vista, Prazo, ContaCorrente };
SaleKind kindOf(const data::Venda& header);
void setKind(data::Venda& header, SaleKind kind);

bool isFromPreSale(const data::Venda& header);
bool hasDiscount(const data::Venda& header);
bool hasCard(const data::Venda& header);
bool hasCheque(const data::Venda& header);

struct Balance {
    Currency received, due, change;
};
Balance balanceOf(const data::Venda& header);

struct TefInstallation {
    /// The library, or any of the three dial-up managers.
    bool isPresent = false;
    /// The library, or all three managers: a cheque and a card then never share a sale.
    bool isComplete = false;
};
/// The managers' folders are the switch, so nothing may create them.
TefInstallation findTef(const station::ConfiguracaoPDV& config);

/// A limit that a manager may lift.
enum class PaymentLimit { None, Discount, Change };

struct ValueRules {
    const station::ConfiguracaoPDV& config;
    const station::FiscalMode& mode;
    TefInstallation tef = {};
    bool DescontoLiberado = false;
    bool TrocoLiberado = false;
};

struct ValueRefusal {
    /// Empty for a negative value, which speaks for itself.
    QString message = {};
    QString details = {};
    PaymentFields focus = {};
    PaymentLimit limit = PaymentLimit::None;
};

/// Brings the header's total, account value and change in line with its discount, surcharge and payments.
void computeTotals(data::RegistroVenda& sale, const station::SaleRules& rules);

/// Turns percentages into values, computes the totals and judges the result. Some refusals zero what they refuse.
std::optional<ValueRefusal> settleValues(data::RegistroVenda& sale, const ValueRules& rules);

/// Unless the station takes cheque and card together, a value in one of their fields zeroes its rivals.
void dropRivalsOf(PaymentField field, data::Venda& header, const ValueRules& rules);

/// Marks the sale's card transactions as cancelled, so that another attempt starts clean.
void Cancelar_TEF(data::RegistroVenda& sale);

} // namespace sale
