// The tickets that follow a fiscal receipt: one for each unit of a product, and admissions for the turnstile.
#pragma once

#include "platform/currency.h"

#include <QStringList>

#include <exception>
#include <vector>

namespace station {
class TG;
}

namespace receipts {

/// An item of the issued document.
struct SoldItem {
    QString cProd;
    QString xProd;
    Currency qCom;
    Currency vUnCom;
};

struct Admission {
    QString numero;
    QString produto;
    QString valor;    ///< "1.234,50".
    QString dataHora; ///< "dd/mm/yy - hh:mm".
};

/// The admissions that a sale's items call for, each numbered in the back office. They are numbered before anything of
/// the sale prints: a printer that fails then leaves them all to the history's reprint, which prints those that have
/// not passed the gate, where one never numbered would be lost.
struct NumberedAdmissions {
    std::vector<Admission> admissions;
    /// Why the back office numbered no more, thrown once those that it numbered are printed.
    std::exception_ptr failure;
};

/// Those of the sale in progress, when the station sells admissions; none otherwise.
NumberedAdmissions numberAdmissions(station::TG& g, const std::vector<SoldItem>& items);

/// The product tickets and then the admissions, each only when the settings ask for them. The first failure throws,
/// and the remaining tickets are not printed; an admission that the back office did not number is one, after those
/// that it did. `nomeVendedor` is the salesperson's name as the payment screen shows it.
void printTickets(station::TG& g, const std::vector<SoldItem>& items, const QString& nomeVendedor,
                  const NumberedAdmissions& admissions);

/// An admission printed again from the history, on the receipt printer, with the installation's two lines that
/// exempt the venue. Its text is not that of the sale's.
QStringList reprintedAdmission(station::TG& g, const Admission& admission, const QString& accessKey);

/// The label `qrp_Ingresso`, on the label printer. Failures throw.
void printAdmissionLabel(station::TG& g, const Admission& admission);

} // namespace receipts
