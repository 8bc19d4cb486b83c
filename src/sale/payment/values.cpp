/*
 * Turns the amounts typed for a payment into values that can be saved, or into one refusal that
 * explains what is wrong. `settleValues` leads: it recomputes the header, rounds what was typed,
 * checks surcharge, card with cheque and discount, then computes total and change and checks the
 * change. The order matters because the checks also correct the header, and later steps read those
 * corrections. Everything works on the record passed in and nothing is saved here. The remaining
 * functions translate between fields, kinds and columns, or answer questions about the header.
 */
#include "sale/payment/values.h"

#include "data/sale/apportionment.h"
#include "data/sale/rules.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "station/settings.h"
#include "station/twin.h"

#include <QFileInfo>

namespace sale {
namespace {

using data::Venda;
using Verdict = std::optional<ValueRefusal>;
using enum PaymentField;

// Indexed by the value of `PaymentField`, so the order must follow that enum. The two card columns
// appear again at the end because the card fields of a cash sale and of an instalment sale share
// them.
constexpr HeaderAmount fieldColumns[] = {
    VEN_PERC_DESCONTO, VEN_VLR_DESCONTO,    VEN_PERC_ACRESCIMO, VEN_VLR_ACRESCIMO, VEN_VLR_DINHEIRO,
    VEN_VLR_CH_VISTA,  VEN_VLR_CARTAO,      VEN_VLR_CARTAO_POS, VEN_VLR_TICKET,    VEN_VLR_VALE_FRETE,
    VEN_VLR_CH_PRE,    VEN_VLR_PROMISSORIA, VEN_VLR_BOLETO,     VEN_VLR_CARTAO,    VEN_VLR_CARTAO_POS,
};
// Catches a missing or extra column, but not two in the wrong order. `Vendedor` is the first field
// without an amount, so it must not be passed to `columnOf`.
static_assert(std::size(fieldColumns) == static_cast<size_t>(Vendedor));

// The position is the numeric value of `SaleKind`: the kind with value 2 is stored as "02".
// Reordering either side would change the meaning of saved sales.
constexpr QStringView kindCodes[] = {u"", u"01", u"02", u"03"};

// What a typed field pushes out: `always` in any case, `withTef` only where some TEF is present. A
// cash cheque clears the TEF card, and with TEF also the POS card.
constexpr struct {
    PaymentField field;
    HeaderAmount always, withTef;
} rivals[] = {
    {ChVista, VEN_VLR_CARTAO, VEN_VLR_CARTAO_POS},  {ChPre, VEN_VLR_CARTAO, VEN_VLR_CARTAO_POS},
    {Cartao, VEN_VLR_CARTAO_POS, VEN_VLR_CH_VISTA}, {CartaoPrazo, VEN_VLR_CARTAO_POS, VEN_VLR_CH_PRE},
    {CartaoPOS, VEN_VLR_CARTAO, VEN_VLR_CH_VISTA},  {CartaoPrazoPOS, VEN_VLR_CARTAO, VEN_VLR_CH_PRE},
};

/// The most that the tax authority accepts.

const QString howToClear = u"Pressione \"Ctrl + F4\" para limpar todos os campos."_s;
// Ends the refusals that carry a `limit`, the ones that a release can lift.
const QString needsManager = u"Para realizar esta operação a senha do gerente deverá ser informada !"_s;

void zero(Venda& header, const std::vector<HeaderAmount>& columns)
{
    for (const HeaderAmount column : columns)
        header.set(column, {});
}

Verdict roundTyped(Venda& header)
{
    for (const HeaderAmount column : fieldColumns) {
        // A default `ValueRefusal` is still a refusal, just without a message; acceptance is the
        // empty optional. Columns before the negative one have already been rounded.
        if (header[column].isNegative())
            return ValueRefusal();
        header.set(column, Arredonda(header[column]));
    }
    return {};
}

Verdict checkSurcharge(Venda& header, const ValueRules& rules)
{
    const Currency surcharge = header[VEN_VLR_ACRESCIMO];
    const Currency items = header[VEN_VLR_ITENS];
    const bool hasSurcharge = !surcharge.isZero() || !header[VEN_PERC_ACRESCIMO].isZero();
    const bool takesPreSales = rules.mode.rules().takesAdjustmentsOfPreSale;
    // Discount and surcharge exclude each other, except in a pre-sale where the mode takes its
    // adjustments. In such a mode any other sale loses all four values; elsewhere they stay as
    // typed for the operator to correct.
    if (hasSurcharge && hasDiscount(header) && !(takesPreSales && isFromPreSale(header))) {
        if (takesPreSales)
            zero(header, {VEN_PERC_DESCONTO, VEN_VLR_DESCONTO, VEN_PERC_ACRESCIMO, VEN_VLR_ACRESCIMO});
        return ValueRefusal{.message = u"Deve ser informado apenas um Valor, \"Desconto ou Acréscimo\""_s,
                            .focus = {VlrDesconto, VlrAcrescimo}};
    }

    // A percentage wins over a typed value: 10% on items of 200.00 gives 20.00, whatever the value
    // field held.
    const Currency value =
        header[VEN_PERC_ACRESCIMO].isZero() ? surcharge : items.percent(header[VEN_PERC_ACRESCIMO], 2);
    header.set(VEN_VLR_ACRESCIMO, value);
    // The comparison is strict, so a surcharge of 50.00 on items of 50.00 is refused. With items
    // of zero even an empty surcharge fails here.
    if (value < items)
        return {};
    zero(header, {VEN_PERC_ACRESCIMO, VEN_VLR_ACRESCIMO});
    return ValueRefusal{
        u"O Vlr do Acréscimo deve ser menor que o Vlr dos Produtos. Vlr. Acréscimo: %1 Vlr. Produtos: %2 %3%4 "_s.arg(
            platform::formatNumber(value, u"0.00"), platform::formatNumber(items, u"0.00"),
            station::wording::fimDaRecusaDoAcrescimo(rules.mode), howToClear)};
}

Verdict checkCardWithCheque(Venda& header, const ValueRules& rules)
{
    if (rules.tef.isComplete && hasCard(header) && hasCheque(header)) {
        return ValueRefusal{u"Deve ser informado apenas um Valor, \"Cheque, Cartão TEF ou Cartão POS\""_s,
                            u"Existe TEF instalado, só é permitido uma forma de pagamento."_s,
                            {ChVista, CartaoPrazo}};
    }
    // Without a complete TEF a POS amount replaces the TEF card amount. This happens before the
    // balance is computed, so the dropped amount does not count as received.
    if (!rules.tef.isComplete && !header[VEN_VLR_CARTAO_POS].isZero())
        header.set(VEN_VLR_CARTAO, {});
    return {};
}

Verdict checkDiscount(Venda& header, const ValueRules& rules)
{
    const Currency items = header[VEN_VLR_ITENS];
    // Must precede both comparisons below, which look only at the value and would otherwise miss a
    // discount typed as a percentage.
    if (!header[VEN_PERC_DESCONTO].isZero())
        header.set(VEN_VLR_DESCONTO, items.percent(header[VEN_PERC_DESCONTO], 2));
    if (header[VEN_VLR_DESCONTO] >= items) {
        zero(header, {VEN_PERC_DESCONTO, VEN_VLR_DESCONTO});
        return ValueRefusal{u"O Valor do Desconto deve ser menor que o Valor dos Produtos."_s};
    }

    const Currency limit = rules.config.LimiteDescontoVarejo;
    // A limit of zero means no limit, and a release skips the check. The extra cent allows for
    // rounding: with 5% on 100.00, 5.01 passes and 5.02 is refused. The discount stays in the
    // header, unlike in the refusal above.
    if (!rules.config.InformaDesconto || limit.isZero() || rules.DescontoLiberado ||
        header[VEN_VLR_DESCONTO] <= items.percent(limit) + 0.01_brl)
        return {};
    return ValueRefusal{.message =
                            u"O desconto concedido não pode ultrapassar o percentual determinado. "_s + needsManager,
                        .limit = PaymentLimit::Discount};
}

Verdict checkChangeLimits(Venda& header, const ValueRules& rules)
{
    // This cap comes from the mode and has no release, so going over it clears every means of
    // payment along with the change. A mode without a value has no cap.
    if (const std::optional<Currency> largest = rules.mode.rules().largestChange;
        largest && header[VEN_VLR_TROCO] > *largest) {
        zero(header, {std::begin(meansOfPayment), std::end(meansOfPayment)});
        header.set(VEN_VLR_TROCO, {});
        return ValueRefusal{u"O Valor do Troco não pode ser maior que R$ 200.000,00"_s,
                            u" .Regra estabelecida pela SEFAZ !"_s};
    }
    // The station's own maximum, where zero means none. The typed values are kept, so they can
    // stand once the limit is released.
    const Currency maximum = rules.config.ValorMaximoTroco;
    if (maximum.isZero() || rules.TrocoLiberado || header[VEN_VLR_TROCO] <= maximum)
        return {};
    return ValueRefusal{.message = u"O Valor do Troco não pode ser maior que: R$ %1 .%2"_s.arg(
                            platform::formatDecimal(maximum), needsManager),
                        .limit = PaymentLimit::Change};
}

Verdict checkSourceOfChange(Venda& header, const ValueRules& rules)
{
    const bool ticketGivesChange = rules.config.ImprimeValeTicket;
    // Sums means that may not exceed the total, since they give no change. On a total of 100.00,
    // card 60.00 plus pre-dated cheque 50.00 is refused, while card 60.00 plus cash 50.00 passes
    // this test with 10.00 of change.
    const Currency exact = header[VEN_VLR_CH_PRE] + header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS] +
                           header[VEN_VLR_PROMISSORIA] + header[VEN_VLR_BOLETO] +
                           (ticketGivesChange ? Currency() : header[VEN_VLR_TICKET]);
    if (exact > header[VEN_VLR_TOTAL]) {
        return ValueRefusal{u"O Troco só é permitido para Forma de Pagamento igual a %1. %2"_s.arg(
            ticketGivesChange ? u"Dinheiro, Cheque a Vista ou Ticket"_s : u"Dinheiro ou Cheque a Vista"_s, howToClear)};
    }
    const Currency cheque = header[VEN_VLR_CH_VISTA];
    // A cheque that covers the total must stand alone. On 100.00, a cheque of 100.00 with 10.00 in
    // cash is refused, but a cheque of 60.00 with 50.00 in cash is not.
    if (cheque >= header[VEN_VLR_TOTAL] && balanceOf(header).received > cheque) {
        return ValueRefusal{u"Para informar o Valor do Cheque MAIOR que o Valor da Venda as outras Formas de Pagamento "
                            "não podem ser informadas. "_s +
                            howToClear};
    }
    return {};
}

using Check = Verdict (*)(Venda&, const ValueRules&);

// Runs the checks in the order given and stops at the first refusal. Corrections made to the
// header up to then remain.
Verdict firstRefusal(Venda& header, const ValueRules& rules, std::initializer_list<Check> checks)
{
    for (const Check check : checks) {
        if (Verdict refusal = check(header, rules))
            return refusal;
    }
    return {};
}

} // namespace

HeaderAmount columnOf(PaymentField field)
{
    return fieldColumns[static_cast<size_t>(field)];
}

SaleKind kindOf(const Venda& header)
{
    const auto* code = std::ranges::find(kindCodes, header[VEN_NATUREZA_OP]);
    // A code not in the table reads as `None` instead of failing.
    return code == std::end(kindCodes) ? SaleKind::None : static_cast<SaleKind>(code - kindCodes);
}

void setKind(Venda& header, SaleKind kind)
{
    header.set(VEN_NATUREZA_OP, kindCodes[static_cast<size_t>(kind)].toString());
}

bool isFromPreSale(const Venda& header)
{
    return header[VEN_NUMERO_PREVENDA] != 0;
}

bool hasDiscount(const Venda& header)
{
    return !header[VEN_VLR_DESCONTO].isZero() || !header[VEN_PERC_DESCONTO].isZero();
}

bool hasCard(const Venda& header)
{
    return !header[VEN_VLR_CARTAO].isZero() || !header[VEN_VLR_CARTAO_POS].isZero();
}

bool hasCheque(const Venda& header)
{
    return !header[VEN_VLR_CH_VISTA].isZero() || !header[VEN_VLR_CH_PRE].isZero();
}

Balance balanceOf(const Venda& header)
{
    Currency received;
    for (const HeaderAmount column : meansOfPayment)
        received += header[column];
    // One signed difference gives both results, so at most one is above zero. For a total of
    // 80.00, receiving 100.00 leaves 20.00 of change, and receiving 50.00 leaves 30.00 to pay.
    const Currency excess = received - Arredonda(header[VEN_VLR_TOTAL]);
    return {received, std::max(-excess, Currency()), std::max(excess, Currency())};
}

TefInstallation findTef(const station::ConfiguracaoPDV& config)
{
    const QStringList folders{u"C:\\TEF_DISC"_s, u"C:\\TEF_DIAL"_s, u"C:\\HIPERTEF"_s};
    const auto found = std::ranges::count_if(
        folders, [](const QString& folder) { return QFileInfo(platform::mapPath(folder)).isDir(); });
    // `TefDLL` alone satisfies both flags. Otherwise one of the three folders is enough for
    // presence, and completeness needs them all.
    return {config.TefDLL || found > 0, config.TefDLL || found == folders.size()};
}

void computeTotals(data::RegistroVenda& sale, const station::SaleRules& rules)
{
    data::computeHeader(sale);
    Venda& header = sale.header;
    // The exempted ICMS that comes off the total depends on each item's share, which is only saved at the closing.
    if (rules.deductsRelievedIcms && header[VEN_DEDUZ_ICMSDESON_TOTALNF] == u"S" &&
        header[VEN_VLR_ITENS].isPositive()) {
        // The apportionment works on a copy, so the items of the sale in progress keep their
        // values; only the two totals are brought back.
        data::RegistroVenda apportioned = sale;
        data::RateiaDescontoAcrescimo(apportioned);
        data::computeHeader(apportioned);
        for (const auto column : {VEN_VLR_TOTAL, VEN_VLR_CONTA_CORRENTE})
            header.set(column, apportioned.header[column]);
    }
    // Comes last because the change depends on the total, which the block above may have replaced.
    header.set(VEN_VLR_TROCO, balanceOf(header).change);
}

std::optional<ValueRefusal> settleValues(data::RegistroVenda& sale, const ValueRules& rules)
{
    data::computeHeader(sale);
    Verdict refusal = roundTyped(sale.header);
    if (!refusal)
        refusal = firstRefusal(sale.header, rules, {checkSurcharge, checkCardWithCheque, checkDiscount});
    // Leaves before the change is recomputed, so after this refusal `VEN_VLR_TROCO` is not brought
    // up to date with the typed values.
    if (refusal)
        return refusal;
    computeTotals(sale, rules.mode.rules());
    return firstRefusal(sale.header, rules, {checkChangeLimits, checkSourceOfChange});
}

void dropRivalsOf(PaymentField field, Venda& header, const ValueRules& rules)
{
    for (const auto& rival : rivals) {
        // Nothing is dropped where the station allows cheque and card together, nor when the field
        // itself is zero, so leaving an empty field does not erase its rival.
        if (rival.field != field || rules.config.ChequeECartao || header[columnOf(field)].isZero())
            continue;
        header.set(rival.always, {});
        if (rules.tef.isPresent)
            header.set(rival.withTef, {});
    }
}

void Cancelar_TEF(data::RegistroVenda& sale)
{
    // Marks every card transaction of the record as undone, whatever its status was. It changes
    // only the record in memory.
    for (data::TransacaoTEF& transaction : sale.tef)
        transaction.set(TEF_009_STATUS, data::undoneCardStatus);
}

} // namespace sale
