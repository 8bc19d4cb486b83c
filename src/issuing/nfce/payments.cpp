/*
 * Turns the amounts in a sale's header into the payment entries of the NFC-e. `fillPayments` lists
 * every kind with an amount other than zero and leaves the cards to `addCards`, which takes their
 * details from the first source that has any. The card's administrator, where one is found,
 * supplies the brand and the CNPJ.
 */
#include "issuing/document_rules.h"
#include "issuing/nfce/document.h"
#include "platform/text.h"
#include "station/settings.h"

namespace issuing {

namespace {

using Payment = nfe::TpagCollectionItem;
using Administrator = std::optional<data::AdmCartao>;

nfe::TBandeiraCartao brandOf(const Administrator& administrator)
{
    // Brands 1 to 9 are padded to two digits, so 3 is looked up as "03". No administrator, an
    // unreadable number or one outside that range, such as 10, gives `bcOutros`.
    const qint64 brand = administrator ? platform::parseInteger((*administrator)[ADC_TBAND]).value_or(0) : 0;
    return brand >= 1 && brand <= 9 ? nfe::StrToBandeiraCartao(platform::IntToStrZero(brand, 2)) : nfe::bcOutros;
}

Payment cardPayment(Currency value, const QString& kind, const Administrator& administrator,
                    const QString& authorization)
{
    Payment payment{.tPag = EhCartaoCredito(kind) ? nfe::fpCartaoCredito : nfe::fpCartaoDebito,
                    .vPag = value,
                    .tBand = brandOf(administrator)};
    // Without an administrator the entry keeps only its kind, value and brand, and the
    // authorisation handed in is dropped.
    if (administrator) {
        payment.tpIntegra = nfe::tipNaoIntegrado;
        payment.CNPJ = platform::SomenteNumeros((*administrator)[ADC_CNPJ_ADMINISTRADORA]);
        payment.cAut = authorization;
    }
    return payment;
}

Payment tefPayment(const data::TransacaoTEF& transaction, const Administrator& administrator)
{
    Payment payment = cardPayment(transaction[TEF_003_VLR_TOTAL], transaction[TEF_DEBITO_CREDITO], administrator, {});
    // Only a CNPJ makes the payment count as integrated and carry its authorisation code.
    // Otherwise it stays as `cardPayment` left it.
    if (!payment.CNPJ.isEmpty()) {
        payment.tpIntegra = nfe::tipIntegrado;
        payment.cAut = transaction[TEF_013_CODIGO_AUTORIZACAO];
    }
    return payment;
}

Payment onlyCardPayment(const data::Venda& header, const Administrator& administrator)
{
    const QString kind = administrator ? (*administrator)[ADC_TIPO] : header[VEN_OPERACAO_CARTAO];
    // With no card rows to go by, both card amounts become one entry: 30.00 and 20.00 are listed
    // as 50.00.
    Payment payment = cardPayment(header[VEN_VLR_CARTAO] + header[VEN_VLR_CARTAO_POS], kind, administrator, {});
    payment.tpIntegra = nfe::tipNaoIntegrado;
    return payment;
}

// The sources are alternatives and must not be combined, since the same card could then be listed
// twice. With `TefDLL` on, the transactions go before the card rows; with it off, the card rows go
// first.
void addCards(nfe::TpagCollection& payments, const NFCeSources& sources)
{
    const data::RegistroVenda& sale = sources.sale;
    const auto transactions = liveTransactions(sale);
    const auto addTransactions = [&] {
        for (const data::TransacaoTEF& transaction : transactions)
            payments.push_back(tefPayment(transaction, sources.administrator(transaction[TEF_TIPO_CARTAO])));
    };
    if (sources.config.TefDLL && !transactions.empty()) {
        addTransactions();
    } else if (!sale.cards.empty()) {
        for (const data::MultiploCartao& card : sale.cards)
            payments.push_back(cardPayment(card[MCA_VALOR], card[MCA_DEBITO_CREDITO],
                                           sources.administrator(card[MCA_TIPO_CARTAO]), card[MCA_NR_AUTORIZACAO]));
    } else if (!transactions.empty()) {
        // The dial-up managers' cards: each is listed with the kind that its row and the cash summary give it, not
        // as one payment of the kind of the last card's administrator.
        addTransactions();
    } else {
        payments.push_back(onlyCardPayment(sale.header, sources.administrator(sale.header[VEN_CODIGO_ADM_CARTAO])));
    }
}

} // namespace

void fillPayments(nfe::TpagCollection& payments, const NFCeSources& sources)
{
    const data::Venda& header = sources.sale.header;
    const auto add = [&](nfe::TFormaPagamento kind, Currency value) {
        if (!value.isZero())
            payments.push_back({.tPag = kind, .vPag = value});
    };

    if (!header[VEN_VLR_CARTAO].isZero() || !header[VEN_VLR_CARTAO_POS].isZero())
        addCards(payments, sources);
    add(nfe::fpValeAlimentacao, header[VEN_VLR_TICKET]);
    add(nfe::fpCreditoLoja, header[VEN_VLR_CONTA_CORRENTE]);
    add(nfe::fpCreditoLoja, header[VEN_VLR_PROMISSORIA]);
    add(nfe::fpBoletoBancario, header[VEN_VLR_BOLETO]);
    for (const Currency cheque : chequeValues(header, sources.dialUpTef))
        add(nfe::fpCheque, cheque);
    add(nfe::fpValeCombustivel, header[VEN_VLR_VALE_FRETE]);
    add(nfe::fpDinheiro, header[VEN_VLR_DINHEIRO]);
    // The change is stated once for the whole list, and the cash entry above is not reduced by it
    // here.
    payments.vTroco = header[VEN_VLR_TROCO];

    // The layout wants one entry even of a sale that costs nothing.
    if (payments.empty())
        payments.push_back({.tPag = nfe::fpDinheiro});
}

} // namespace issuing
