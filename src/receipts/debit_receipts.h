// The receipts that a customer signs for what is left owing, and the coupon's file in which they wait for the fiscal
// receipt to be printed first.
#pragma once

#include "data/sale/registro_venda.h"

#include <QStringList>

namespace station {
struct ConfiguracaoPDV;
class TG;
} // namespace station

namespace receipts {

/// What the closing has composed, as plain text.
struct Closing {
    QString mensagem;           ///< The coupon's message; ";" breaks a line.
    QString textoImpostos = {}; ///< The part of it about approximate taxes, which these receipts leave out.
    QString tipoVale = {};      ///< The name of the voucher's document type.
};

/// The tag lines of every debit receipt that the sale and the settings call for, copies included.
QStringList debitReceipts(const data::RegistroVenda& sale, const Closing& closing,
                          const station::ConfiguracaoPDV& config, bool sat);

/// Writes those of the sale in progress as the coupon's file, once and whole. Returns the print flag: whether something
/// is to be printed after the fiscal receipt, which for an NFC-e may be only `printAccountDebit`. Logs its errors.
bool writeDebitReceipts(station::TG& g, const Closing& closing);
/// Prints the file of that coupon number. A missing file and a printer's failure throw.
void printReceiptFile(station::TG& g, const QString& numero);

/// Whether the sale leaves a debit on the customer's account: a courtesy does not.
bool owesOnAccount(const data::Venda& header);
/// After an NFC-e, the account's debit receipt for the sale in progress, in as many copies as are set, with
/// `g.sessao.Operador`. A printer's failure throws.
void printAccountDebit(station::TG& g);

/// The coupon's file, "RG_<numero>.TXT" in Windows-1252. Both log their errors and return false; the second fails on a
/// file that the first did not create, and appends without a sync, so a power cut may take its lines back.
bool CriaTXT(station::TG& g, const QString& numero);
bool EscreveTXT(station::TG& g, const QString& numero, const QString& linha);
QString receiptFilePath(const QString& numero);

} // namespace receipts
