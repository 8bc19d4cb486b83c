// The steps that the closing of a sale has in both fiscal modes.
#pragma once

#include "data/sale/registro_venda.h"
#include "station/fiscal_mode.h"

#include <functional>

namespace station {
class TG;
}

namespace issuing {

using station::Fechamento;

/// Held while a sale is issued or cancelled, because the status window lets events through.
class IssuingLock {
public:
    explicit IssuingLock(station::TG& g);
    ~IssuingLock();
    IssuingLock(const IssuingLock&) = delete;
    IssuingLock& operator=(const IssuingLock&) = delete;

    /// False when another holds it: the caller must do nothing.
    bool isHeld() const { return isHeld_; }

private:
    bool& isBusy_;
    bool isHeld_;
};

/// The frame of a closing named `routine`: runs `close` under the lock. False, with a log line, when that throws. A
/// sale that is issued already is not closed again.
bool runClosing(station::TG& g, const QString& routine, const std::function<void()>& close);

/// Marks the header as not cancelled, with its count of items.
void readyHeader(data::RegistroVenda& sale);
/// Saves the header so readied, with its tax totals; nothing is written when the payment's own save readied it.
void prepareHeader(station::TG& g);
/// `ImpostosAproximados` of the sale in progress.
QString saleTaxesText(station::TG& g);
/// Refuses the sale when its first item is an admission and the venue is full.
void requireAdmissionRoom(station::TG& g);

/// Runs `print` with the input released. A failure is shown and logged, and leaves the sale issued.
void printAfterIssue(station::TG& g, const std::function<void()>& print);

/// Edits the header of the sale in progress, in one save.
void editHeader(station::TG& g, const std::function<void(data::Venda&)>& change);
/// "000123/001/CAIXA01", for log lines.
QString saleLabel(const data::Venda& header);
/// Shows a plain message box and throws `Abort`.
[[noreturn]] void refusePlainly(station::TG& g, const QString& message);

} // namespace issuing
