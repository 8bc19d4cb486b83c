/*
 * Serves the side keys of the sale screen: price lookup, cheques, customer, pre-coupon and drawer.
 * Each function tests its settings and the state of the sale first and does its work last, so a
 * refusal leaves nothing half done. Screens that belong to the caller come in as callbacks, which
 * run once the conditions are met. Steps and log entries are written around them.
 */
#include "sale/flow/side_keys.h"

#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "receipts/pre_coupon.h"
#include "receipts/printer_setup.h"
#include "sale/checkout.h"
#include "sale/mode.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"

namespace sale {

using platform::isBlank;
using station::refuse;

QString lookUpProduct(Checkout& checkout)
{
    station::TG& g = checkout.g;
    requireWorkableSale(checkout);
    if (!g.config.PermiteConsultarItens)
        refuse(g.prompts, u"Consulta de Itens não permitida."_s);
    const QString title = u"Consulta Preço do Produto"_s;
    checkout.step(u"Abrindo tela "_s + title);
    // The lookup is told whether a sale is open. Closing it without a choice gives an empty code,
    // which the caller has to tell apart from a product.
    const auto picked = g.prompts.lookUp(station::Lookup::Item, title, checkout.isOpen());
    checkout.step(u"Fechando tela "_s + title);
    return picked ? picked->Codigo : QString();
}

// Two failures, a missing path and an error while connecting, each show their own message and then
// meet at the general one at the end, which adds the path.
void consultCheques(Checkout& checkout, const std::function<void()>& showCheques)
{
    station::TG& g = checkout.g;
    if (!g.config.PermiteConsultarCheque)
        refuse(g.prompts, u"Opção não disponível"_s);
    checkout.step(u"Iniciou Consulta CH"_s);
    const QString path = g.DM.Seleciona_Caminho_Retaguarda().backOffice;
    QString failure;
    if (isBlank(path)) {
        failure = data::noBackOfficePath;
        g.prompts.ExibeMensagem(failure, data::noBackOfficePathAdvice);
    } else {
        try {
            g.DM.beginBackOffice();
            // Returning here skips the failure message below. The screen runs inside the `try`, so
            // a `platform::Error` that escapes from it is reported like a failed connection.
            return showCheques();
        } catch (const platform::Error& error) {
            failure = error.message();
            g.prompts.ExibeMensagem(failure);
        }
    }
    g.prompts.ExibeMensagem(u"Consulta não disponível. Erro ao realizar conexão com o Banco de Dados da Retaguarda."_s,
                            u"Caminho do BD: "_s + path);
    checkout.step(u"001 - ERRO:   Ao Consultar CH"_s + failure);
}

void informCustomer(Checkout& checkout, const std::function<void()>& showDialog)
{
    station::TG& g = checkout.g;
    requireWorkableSale(checkout);
    if (!checkout.isOpen())
        refuse(g.prompts, u"Para Informar os dados do Cliente o Cupom deve estar aberto"_s);
    checkout.step(u"Abrindo tela Consulta Clientes"_s);
    const QString customer = g.DMXML.vendaAtual.header()[VEN_CODIGO_CLIENTE];
    // A blank code and the final consumer's code both count as no customer given, so the first
    // real customer needs no password.
    if (!isBlank(customer) && customer != data::finalConsumerCode) {
        const QString notice = u"O Cliente já foi informado. Para alterar informe a Senha do Gerente. Os limites de "
                               "crédito do cliente não serão validados."_s;
        checkout.step(u"Consulta Clientes => "_s + notice);
        g.prompts.ExibeMensagem(notice);
        // A declined password throws before the log entry and the dialog, so the customer stays as
        // it was and the log holds only changes that a manager released.
        if (!station::SolicitaSenhaGerente(g))
            throw Abort();
        station::GravaLog(g,
                          u"022 - AVISO: 037 - Gerente Liberou troca do Cliente após informar os Itens do Cupom "
                          "Fiscal   "_s +
                              g.sessao.Gerente.Nome,
                          {.cliente = customer});
    }
    showDialog();
    checkout.step(u"Fechando tela Consulta Clientes"_s);
}

void printPreCoupon(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const station::SaleRules& rules = g.fiscalMode().rules();
    if (rules.preDocumentNeedsSetting && !g.config.ImprimirPreNFCe)
        refuse(g.prompts, u"Opção não disponível."_s);
    if (rules.printsOnPagesUnderFortes && g.config.UsarFortes)
        refuse(g.prompts, u"Opção disponível apenas para EscPos"_s);
    // Must precede the print call, which reads the number from the header of the sale.
    if (!g.DMXML.vendaAtual.exists())
        refuse(g.prompts, u"Não existe Itens para imprimir o Pré "_s + documentOf(g));
    receipts::ImprimePreCupom(g, u"PRE CUPOM: "_s + g.DMXML.vendaAtual.header()[VEN_NUMERO]);
}

// The open sale, the operator's right and the drawer setting are tested before the manager is
// bothered for a password. A declined password simply ends the function, without `Abort`.
void openDrawer(Checkout& checkout)
{
    station::TG& g = checkout.g;
    if (checkout.isOpen())
        refuse(g.prompts, u"Opção não disponível. NFC-e Aberta."_s);
    station::requireRight(g, station::programa::abrirGaveta);
    if (isBlank(g.config.Gaveta))
        refuse(g.prompts, u"Gaveta não encontrada."_s);
    if (station::SolicitaSenhaGerente(g))
        receipts::AbreGaveta(g);
}

} // namespace sale
