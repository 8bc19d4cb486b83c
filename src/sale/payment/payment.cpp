/*
 * Runs the payment of the sale in progress and the query of open cheques, each to its end before
 * returning.
 */
#include "sale/payment/payment.h"

#include "data/tdmxml.h"
#include "sale/payment/open_cheques_dialog.h"
#include "sale/payment/payment_screen.h"
#include "station/tg.h"

namespace sale {

PaymentEnd takePayment(station::TG& g, QWidget* parent)
{
    Tfrm_FormaPagamento screen(g, parent);
    if (data::isCourtesy(g.DMXML.vendaAtual.header())) {
        screen.closeCourtesy();
    } else {
        if (parent) {
            screen.setGeometry(parent->window()->geometry());
            screen.setWindowState(parent->window()->windowState());
        }
        screen.exec();
    }
    // The stored sale decides, not the dialog's result, so a courtesy sale that was refused also
    // counts as come back.
    if (g.DMXML.vendaAtual.isOpen())
        return PaymentEnd::CameBack;
    return PaymentEnd::Ended;
}

void showOpenCheques(station::TG& g, QWidget* parent)
{
    Tfrm_Cheques_Aberto_PorCnpjCpf(g, parent).exec();
}

} // namespace sale
