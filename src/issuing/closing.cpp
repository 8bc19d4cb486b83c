/*
 * Holds the shared steps around the issue of a sale: the lock, the frame that runs a closing, the
 * readying of the header, the admission check and the printing. They work on the one sale in
 * `g.DMXML.vendaAtual`. `runClosing` and `printAfterIssue` turn exceptions into log lines, whereas
 * the admission check and `refusePlainly` refuse by interrupting the caller.
 */
#include "issuing/closing.h"

#include "data/admission.h"
#include "data/sale/document_changes.h"
#include "data/tdmxml.h"
#include "issuing/approximate_taxes.h"
#include "station/log.h"
#include "station/tg.h"

namespace issuing {

// The flag in `g.venda` is bound by reference and set in one step. A first lock finds false and
// holds it; a nested one finds true, is not held, and its destructor leaves the flag alone.
// `isBusy_` must stay declared before `isHeld_`, whose initialiser uses it.
IssuingLock::IssuingLock(station::TG& g) : isBusy_(g.venda.EmissaoEmAndamento), isHeld_(!std::exchange(isBusy_, true))
{
}

IssuingLock::~IssuingLock()
{
    if (isHeld_)
        isBusy_ = false;
}

bool runClosing(station::TG& g, const QString& routine, const std::function<void()>& close)
{
    const IssuingLock lock(g);
    if (!lock.isHeld())
        return false;

    const data::VendaAtual& current = g.DMXML.vendaAtual;
    try {
        // Thrown inside the `try`, so a missing or cancelled sale is logged and answered with
        // false just like a failure of `close`.
        if (!current.exists() || data::isCancelled(data::documentState(current.header())))
            throw platform::Error(u"Não existe venda em andamento."_s);
        // A sale that is no longer open skips `close` and still gives true.
        if (current.isOpen())
            close();
        return true;
    } catch (const std::exception& error) {
        station::GravaLog(g, u"012 - ERRO no CF-e: Erro ao %1 para o CF-e: %2 .%3"_s.arg(
                                 routine, saleLabel(current.header()), messageOf(error)));
        return false;
    }
}

void readyHeader(data::RegistroVenda& sale)
{
    data::changes::readied(sale.header).set(VEN_QTD_REGISTRO_XML, std::ssize(sale.items));
}

void prepareHeader(station::TG& g)
{
    // Every save works the tax totals out from the items.
    g.DMXML.vendaAtual.edit(readyHeader);
}

QString saleTaxesText(station::TG& g)
{
    const data::Venda header = g.DMXML.vendaAtual.header();
    // No `rates` are passed, so each percentage is worked out from the sale's total.
    return ImpostosAproximados(
        g, header[VEN_VLR_TOTAL],
        {header[VEN_VLR_TOTAL_TRIBUTOS], header[VEN_VLR_TOTAL_TRIBUTOS_ESTAD], header[VEN_VLR_TOTAL_TRIBUTOS_MUNIC]},
        header[VEN_NUMERO]);
}

void requireAdmissionRoom(station::TG& g)
{
    if (!g.config.vendeIngressos() || !g.config.VerificarQuantidadeIngressos)
        return;
    const std::vector<data::ItemVenda> items = g.DMXML.vendaAtual.sale().liveItems();
    if (items.empty())
        return;
    // Only the first live line is looked at, with its own quantity. A product that is not found
    // lets the sale through.
    const std::optional<data::Produto> product = g.DMXML.product(items.front()[ITV_CODIGO]);
    if (product && (*product)[ITR_INGRESSO] == u"S" && !data::Verificar_Ingresso(g.DM, items.front()[ITV_QTD]))
        station::refuse(g.prompts, u"Venda não Permitida. Quantidade Máxima de Ingressos Atingida."_s);
}

void printAfterIssue(station::TG& g, const std::function<void()>& print)
{
    // Read before printing, so that the error texts can name the sale.
    const QString number = g.DMXML.vendaAtual.header()[VEN_NUMERO];
    try {
        station::DestravarTecladoGeral(g);
        print();
        station::TravarTecladoGeral(g);
    } catch (const std::exception& error) {
        g.prompts.ExibeMensagem(u"Erro ao Imprimir o CF-e: %1. Verifique as configurações da impressora."_s.arg(number),
                                messageOf(error));
        station::GravaLog(g, u"012 - ERRO no CF-e:  Erro ao Imprimir CF-e %1 .%2"_s.arg(number, messageOf(error)));
    }
}

void editHeader(station::TG& g, const std::function<void(data::Venda&)>& change)
{
    g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { change(sale.header); });
}

QString saleLabel(const data::Venda& header)
{
    return u"%1/%2/%3"_s.arg(header[VEN_NUMERO], header[VEN_SERIE], header[VEN_NR_SERIE_IMPRESSORA_FISCAL]);
}

void refusePlainly(station::TG& g, const QString& message)
{
    g.prompts.ExibeMensagemSimples(message);
    throw Abort();
}

} // namespace issuing
