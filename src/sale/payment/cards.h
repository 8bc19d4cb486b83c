// Cards on a stand-alone terminal, and tickets: whose they may be, what is recorded of them, and the checks of what is
// typed for them.
#pragma once

#include "data/sale/rules.h"

#include <variant>

namespace station {
class TG;
}

namespace sale {

/// The card or ticket operator chosen for a sale.
struct CartaoSelecionado {
    /// ADC_CODIGO_ZEL; empty when nothing is chosen.
    QString operatorCode;
    /// ADC_TIPO.
    QString kind;
    /// ADC_NOME_ZEL of a card operator, and of a ticket or other operator.
    QString cardName;
    QString otherName;
    QString cardAuthorization;
    QString otherAuthorization;
    int instalments = 1;
    /// ADC_CODIGO and ADC_CODIGO_SAT of a card operator.
    QString administratorCode;
    QString satCode;
};

enum class OperatorKind { Debit, Credit, Ticket };

using CardOperators = std::vector<data::AdmCartao>;

/// The active operators of that kind; debit and credit are told apart only where the station filters them.
/// None comes after two messages.
CardOperators listOperators(station::TG& g, OperatorKind kind);

/// The choice of one operator. A numeric authorisation gets ten digits.
CartaoSelecionado selectOperator(const data::AdmCartao& chosen, const QString& authorization, int instalments);

/// The fields of the card dialogs.
enum class CardField { Type, Value, Authorization, Instalments };

struct CardRefusal {
    QString message;
    QString details = {};
    CardField focus;
};

/// What the station asks of a card: an authorisation number, and its operator's SAT code.
struct CardRules {
    bool requiresAuthorization = false;
    bool needsOperatorSatCode = false;
};
CardRules cardRulesOf(const station::TG& g);

/// The typed count of instalments; fewer than one is one.
int instalmentCount(Currency typed);

std::optional<CardRefusal> authorizationRefusal(const CardRules& rules, const QString& authorization);

/// Which maximum of instalments limits nothing: the operator dialog refuses every count at a maximum of 0, and knows
/// no limit only where there is no maximum at all.
enum class NoLimit { WhenNull, WhenZero };
std::optional<CardRefusal> instalmentsRefusal(const data::AdmCartao& chosen, int instalments, NoLimit noLimit);

/// What was typed for one card of several.
struct TypedCard {
    /// Nothing when no type is chosen.
    const data::AdmCartao* type = nullptr;
    Currency value;
    QString authorization;
    int instalments = 1;
};
/// The card's row, or why it cannot be added.
std::variant<data::MultiploCartao, CardRefusal> typedCard(const TypedCard& typed, const CardRules& rules);

/// Puts the card among `cards`, which are in type order, and gives its position; refused when its type is there.
std::variant<qsizetype, CardRefusal> insertCard(std::vector<data::MultiploCartao>& cards,
                                                const data::MultiploCartao& card);

Currency sumOf(const std::vector<data::MultiploCartao>& cards);

/// Why the cards cannot be confirmed: they do not add up to `amount`.
std::optional<QString> sumRefusal(const std::vector<data::MultiploCartao>& cards, Currency amount);

/// Whether the card rows, if there are any, add up to the sale's POS card value.
bool VerificaValorMultiplosCartoes(const data::RegistroVenda& sale);

} // namespace sale
