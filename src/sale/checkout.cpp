/*
 * Resets the sale screen, releases a sale that is finished, and guards the operations that need
 * one still open. The guards settle a pending document first, because its outcome may show that
 * the sale is already issued; such a sale is released and the operation stops with Abort.
 */
#include "sale/checkout.h"

#include "data/tdmxml.h"
#include "sale/guards.h"
#include "station/cash_control.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tef.h"
#include "station/tg.h"

namespace sale {

// `g.venda` is replaced whole, so a field not named here returns to its default.
void LimpaTelaVenda(Checkout& checkout)
{
    station::TG& g = checkout.g;
    // These three are about how a sale is being opened, which a reset is part of.
    g.venda = {.CpfCnpjAbertura = g.venda.CpfCnpjAbertura,
               .VendaRecuperada = g.venda.VendaRecuperada,
               .ImportandoPreVenda = g.venda.ImportandoPreVenda};
    g.sessao.Gerente = {};
    checkout.state = Checkout::State::Idle;
    checkout.isNumberingRefused = false;
    checkout.mayOnlyCancel = false;
    checkout.hasOwnTip = false;
    checkout.view.AtualizaListaItens({});
}

Currency checkCashLimit(Checkout& checkout)
{
    station::TG& g = checkout.g;
    checkout.LimiteSangriaAtingido = false;
    const Currency limit = g.DMXML.CDS_TIPODOC.find().value_or(data::TipoDoc())[TIP_VLR_MAXIMO_DINHEIRO];
    station::AtualizaControlaValores(g);
    // A limit of zero, also the result when no document type is found, means no limit. Reaching it
    // is enough: 500 against 500 sets the flag.
    checkout.LimiteSangriaAtingido = !limit.isZero() && limit <= g.CaixaValorMaximo;
    return limit;
}

void releaseSale(Checkout& checkout)
{
    station::TG& g = checkout.g;
    // A sale found issued, by a query or a device, confirms the cards that it kept.
    station::AcertaCartoesDaVenda(g);
    if (g.DMXML.Atualiza_Retaguarda() == data::Delivery::Failed) {
        checkout.step(u"Erro na função atualiza retaguarda...."_s);
        station::GravaLog(g, u"022 - AVISO:  Cupom: %1/%2 Após executar a função DM.Atualiza_Retaguarda na Tela de "
                             "Forma de Pagto... "_s.arg(g.venda.NumeroCupom, g.sessao.Caixa));
        // The sale stays on the screen, with nothing reset, when the mode keeps it and it still
        // exists.
        if (g.fiscalMode().rules().keepsUnreleasedSale && g.DMXML.vendaAtual.exists())
            return;
    }
    // LimpaTelaVenda carries this flag over, so it is cleared first.
    g.venda.VendaRecuperada = false;
    LimpaTelaVenda(checkout);
}

void requireUnissuedSale(Checkout& checkout)
{
    station::TG& g = checkout.g;
    if (!checkout.isOpen())
        return;
    // While the outcome is unknown, the sale is neither released nor worked on.
    if (g.fiscalMode().settle(g) == station::PendingOutcome::Unknown)
        throw Abort();
    if (!g.DMXML.vendaAtual.isOpen()) {
        releaseSale(checkout);
        throw Abort();
    }
}

void requireWorkableSale(Checkout& checkout)
{
    requireUnissuedSale(checkout);
    if (checkout.isOpen())
        requireWorkableSale(checkout.g);
}

} // namespace sale
