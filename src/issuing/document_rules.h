// How the columns of a sale are read into a fiscal document, where the NFC-e and the CF-e agree.
#pragma once

#include "data/sale/registro_venda.h"
#include "nfe/codes/taxes.h"

#include <functional>

namespace issuing {

/// A sale that cannot become a document. Whoever fills one shows the text in a plain box, and aborts.
class Refusal : public platform::Error {
    using Error::Error;
};

/// Runs `fill`. A `ConversionError` becomes a `Refusal` that reads `prefix` and then that error's text.
void refusingAs(const QString& prefix, const std::function<void()>& fill);

/// Replaces the characters that a fiscal document cannot carry, which one pasted description would bring.
void cleanTexts(data::Record& row);
void cleanSaleTexts(data::RegistroVenda& sale);

// Each reads a number, and throws `ConversionError` for anything else. A number that is not a code of the table gives
// the member with which the document's field starts.
nfe::TOrig origemOf(const QString& code);
nfe::TCSTIcms cstIcmsOf(const QString& code);
nfe::TCSOSN csosnOf(const QString& code);
/// These two throw a `Refusal` instead, and take a blank code for "01".
nfe::TCSTPis cstPisOf(const data::ItemVenda& item);
nfe::TCSTCofins cstCofinsOf(const data::ItemVenda& item);
/// 1 to 5; any other is a `Refusal`.
nfe::TRegTribISSQN regimeIssqnOf(int regime);

/// The municipal service code in 20 digits. One that is not a number is left out, after a call of `warn`.
QString municipalServiceCode(const data::ItemVenda& item, const std::function<void(const QString&)>& warn);

/// The sale names its customer's CPF or CNPJ.
bool hasCustomerDocument(const data::Venda& header);
bool EhCartaoCredito(const QString& kind);
/// The card transactions that were not cancelled.
std::vector<data::TransacaoTEF> liveTransactions(const data::RegistroVenda& sale);

/// Whether a dial-up TEF manager's folder exists on this station.
bool hasDialUpTef();
/// One value for each cheque entry of the document: with such a manager, both kinds of cheque make one.
std::vector<Currency> chequeValues(const data::Venda& header, bool dialUpTef);

} // namespace issuing
