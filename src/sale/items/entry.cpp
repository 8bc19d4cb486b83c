/*
 * Takes one item through all the steps of a sale: guards, code, quantity, opening, product checks
 * and registration. enterItem runs them in that order and passes a single Item along, which each
 * step may fill in or change. A mix product is replaced by its components, and each of them goes
 * through enterItem again. Refusals are exceptions derived from Abort, whose type tells the caller
 * what to do with the input fields. The origin of the request decides which checks apply, the
 * operator's own items getting the most.
 */
#include "sale/items/entry.h"

#include "data/admission.h"
#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/checkout.h"
#include "sale/customer/rules.h"
#include "sale/flow/opening.h"
#include "sale/items/cancellation.h"
#include "sale/items/item.h"
#include "sale/items/rules.h"
#include "sale/mode.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"

#include <QScopedValueRollback>

namespace sale {

using platform::isBlank;
using station::refuse;

namespace {

constexpr station::Twin checkingDevice{u"", u"Verifica Status do SAT"};

// Counts live items only; cancelled rows do not use up the limit.
constexpr qsizetype mostItems = 500;
constexpr qsizetype longestSerialNumber = 24;

void requireSellingStation(Checkout& checkout, const Item& item)
{
    station::TG& g = checkout.g;
    // The guards judge a sale that is on the screen, where the keys that lift them are available.
    if (!checkout.isOpen() && g.DMXML.vendaAtual.isOpen())
        AbreVenda(checkout);
    requireWorkableSale(checkout);
    g.venda.NumeroDuplicadoSEFAZ = false;
    const station::FiscalMode& mode = g.fiscalMode();
    // One of the two texts is empty, and where it is chosen no step is shown.
    if (const QString step = checkingDevice(g); !step.isEmpty())
        checkout.step(step);
    // The device is asked first, and the tip product is checked only for codes the operator
    // entered. Both failures halt the entry, so the code field does not take the next scan.
    if (!mode.isReady(g) || (mode.rules().takesTip && item.isOperators() && !VerificaProdutoGorjeta(g, item.Codigo)))
        throw EntryHalted();
}

Currency admissionsInSale(station::TG& g)
{
    Currency count;
    for (const data::ItemVenda& row : g.DMXML.vendaAtual.sale().liveItems()) {
        // A unit may admit several people: 2 units with 4 tickets each count as 8. A ticket count
        // of 0 is raised to 1, so 2 such units still count as 2.
        if (g.DMXML.product(row[ITV_CODIGO]).value_or(data::Produto())[ITR_INGRESSO] == u"S")
            count += row[ITV_QTD].times(std::max(row[ITV_QTD_TICKET], 1_brl));
    }
    return count;
}

void checkAdmission(station::TG& g, Item& item)
{
    const QString kind = item.Produto[ITR_INGRESSO].trimmed();
    if ((kind.isEmpty() || kind == u"N") && !g.config.PermiteProdutoComIngresso) {
        refuse(g.prompts,
               u"Produto/Serviço não configurado para Venda de Ingresso. Verifique as Configurações=>Impressora=>"
               "Imprimir Etiqueta Ingresso na Impressora Zebra. Imprimir Etiqueta Ingresso na Impressora de %1 ou "
               "Permite Vender Produto/Serviço/Ingresso na mesma Venda.."_s.arg(documentOf(g)));
    }
    Currency people = item.Quantidade;
    // A product with several tickets is sold as one unit, whatever quantity was entered: with 4
    // tickets, the quantity becomes 1 and the people 4.
    if (item.Produto[ITR_QTD_TICKET] > 1_brl) {
        item.Quantidade = 1_brl;
        people = item.Produto[ITR_QTD_TICKET];
    }
    // The item is not in the sale yet, so its people are added to those already there before the
    // limit is tested.
    if (g.config.VerificarQuantidadeIngressos && kind == u"S" &&
        !data::Verificar_Ingresso(g.DM, admissionsInSale(g) + people))
        refuse(g.prompts, u"Venda não Permitida. Quantidade Máxima de Ingressos Atingida."_s);
}

void chooseGrid(Checkout& checkout, Item& item)
{
    station::TG& g = checkout.g;
    const qint64 type = item.Produto[ITR_PK_TIPOGRADE];
    // A product without a grid type needs no entry, and the item keeps its empty text.
    if (type <= 0)
        return;
    // The barcode already names the exact entry, so nobody is asked. An entry that cannot be found
    // is refused, since the barcode would then describe something unknown.
    if (item.isFoundByBarcode) {
        item.grade = g.DMXML.CDS_ITEMTIPOGRADE.find(ITG_PK_ITEMTIPOGRADE == item.GradeCodigoBarras);
        if (!item.grade)
            refuse(g.prompts, u"A Númeração( Grade ) do Produto não foi encontrada."_s);
        item.TextoGrade = gridText((*item.grade)[ITG_NUMERACAO]);
        return;
    }

    const auto entries = g.DMXML.CDS_ITEMTIPOGRADE.select(ITG_CODIGO_TIPOGRADE == type, {ITG_NUMERACAO});
    // Mix components and the tip are asked about as well; only pre-sale items bring their own
    // entry.
    if (!item.isImported()) {
        const auto kind = g.DMXML.CDS_TIPOGRADE.find(TGR_PK_TIPOGRADE == type).value_or(data::TipoGrade())[TGR_TIPO];
        item.grade = checkout.view.chooseGrid(kind, entries);
        item.TextoGrade = item.grade ? u" .GRADE: "_s + (*item.grade)[ITG_NUMERACAO] : QString();
    } else if (!entries.empty()) {
        const QString numeracao = item.request.numeracaoGrade;
        const auto entry = std::ranges::find(entries, numeracao, [](const auto& row) { return row[ITG_NUMERACAO]; });
        // An entry the pre-sale names but the product's grid no longer lists is rebuilt from its
        // text alone, so the import does not stop on it.
        item.grade = entry == entries.end() ? data::ItemTipoGrade().set(ITG_NUMERACAO, numeracao) : *entry;
        item.TextoGrade = gridText(numeracao);
    }
    // Reached without an entry when the choice was declined or a pre-sale's product has an empty
    // grid. In the other fiscal modes the item goes on without one.
    if (!item.grade && g.fiscalMode().rules().describesGridEntry)
        refuse(g.prompts, u"A Númeração( Grade ) do Produto não foi informada."_s);
}

void checkCredit(Checkout& checkout, const Item& item)
{
    station::TG& g = checkout.g;
    checkout.step(u"Verifica Limite de Crédito do Cliente"_s);
    const auto customer = LocalizaCliente(g, g.DMXML.vendaAtual.header()[VEN_CODIGO_CLIENTE]);
    // The value of this item is passed separately because it is not yet part of the sale. A
    // customer who cannot be found stops the entry just as an exceeded limit does.
    const PendingItem pending{item.Codigo, data::CalculaTotalItem(item.Quantidade, item.ValorUnitario)};
    if (!customer || !VerificaLimiteCredito(g, *customer, pending))
        throw Abort();
}

void confirmMessage(Checkout& checkout, const QString& message)
{
    constexpr qsizetype width = 50;
    checkout.step(u"Verifica mensagem do item"_s);
    // The message is shown in up to three lines of 50 characters: 120 characters give 50, 50 and
    // 20. Text beyond 150 is not shown, and a blank second or third line is dropped.
    QStringList lines{message.left(width)};
    for (const QString& line : {message.mid(width, width), message.mid(2 * width, width)}) {
        if (!isBlank(line))
            lines << line;
    }
    if (!checkout.g.prompts.confirm(lines.join(u'\n'), u"Confirmação"_s))
        throw Abort();
}

QString askSerialNumber(Checkout& checkout)
{
    station::TG& g = checkout.g;
    // The suggested blanks are trimmed away, so confirming them unchanged, or cancelling, gives an
    // empty text. The first question refuses it, and the second one treats it as a mismatch.
    const auto ask = [&](const QString& prompt) {
        return g.prompts.input(u"Solicitação"_s, prompt, u"    "_s).value_or(QString()).trimmed();
    };
    checkout.step(u"Verifica número de série do item"_s);
    const QString serial = ask(u"Digite o Número de Série do Produto"_s);
    if (serial.isEmpty())
        refuse(g.prompts, u"O Número de Série do Produto deve ser informado."_s);
    if (serial.size() > longestSerialNumber)
        refuse(g.prompts, u"O Número de Série do Produto não pode conter mais de 25 caracteres."_s);
    if (!g.config.ValidarNumeroSerie)
        return serial;

    checkout.step(u"Solicita confirmação do número de série do item"_s);
    if (const QString again = ask(u"Confirme o Número de Série do Produto"_s); again != serial) {
        refuse(g.prompts,
               u"O Número de Série do Produto informado na Primeira digitação, esta diferente do Número informado da "
               "Segunda Digitação."_s,
               u"Primeira Digitação: "_s + serial + u"\nSegunda Digitação:  "_s + again);
    }
    return serial;
}

// The product must be located first, as the other checks read its fields. The admission check may
// change the quantity, so it has to come before the credit check, which multiplies it by the
// price.
void checkProduct(Checkout& checkout, Item& item)
{
    station::TG& g = checkout.g;
    checkout.step(u"Localiza o Produto"_s);
    if (!station::LocalizaProduto(g, item, station::Saldo::Ignora))
        throw Abort();
    if (g.config.vendeIngressos())
        checkAdmission(g, item);
    chooseGrid(checkout, item);
    if (g.config.VerificaLimiteCliente)
        checkCredit(checkout, item);
    // Mix components, the tip and pre-sale items end here. The label, the message and the serial
    // number question concern only what the operator entered.
    if (!item.isOperators())
        return;
    refuseUnlabelled(checkout, item);
    if (!isBlank(item.Produto[ITR_MENSAGEM]))
        confirmMessage(checkout, item.Produto[ITR_MENSAGEM]);
    if (item.Produto[ITR_SOLICITA_NR_SERIE] == u"S")
        item.NumeroSerie = askSerialNumber(checkout);
}

/// Whether the product is a mix, which is sold as its components. Those before a refused one stay in the sale.
bool IncluiItensMix(Checkout& checkout, const Item& item)
{
    station::TG& g = checkout.g;
    checkout.step(u"Verifica se imprime mix"_s);
    // A component that is itself a mix is sold as a plain item, which limits the recursion to one
    // level.
    if (item.request.origin == Origin::Mix || item.Produto[ITR_IMPRIME_MIX] != u"S")
        return false;
    const auto components = g.DMXML.CDS_MIXITENS.select(MIX_CODIGO_EMPRESA == g.sessao.Empresa &&
                                                            MIX_CODIGO_ESTAB == g.sessao.Estabelecimento &&
                                                            MIX_CODIGO_ITEM_PAI == item.Codigo,
                                                        {MIX_CODIGO_ITEM});
    for (const data::ItemMix& component : components) {
        try {
            // The component's quantity is per unit of the mix: 0.5 in a mix sold 3 times gives
            // 1.5. Each component passes the guards and product checks again, with the price the
            // mix imposes.
            enterItem(checkout,
                      {.codigo = component[MIX_CODIGO_ITEM],
                       .quantidade = component[MIX_QTD].times(item.Quantidade),
                       .origin = Origin::Mix,
                       .imposed = {component[MIX_VLR_UNITARIO], component[MIX_VLR_DESCONTO],
                                   component[MIX_VLR_ACRESCIMO], g.fiscalMode().rules().listsItemAdjustments}});
        } catch (const Abort&) {
            // The refusal ends here, including its two derived kinds, so the caller sees the mix
            // as handled. The remaining components are not tried.
            break;
        }
    }
    // A mix without components returns false and is sold as an ordinary product.
    return !components.empty();
}

void sell(Checkout& checkout, Item& item)
{
    station::TG& g = checkout.g;
    if (item.Produto[ITR_LER_BALANCA] == u"S" && !item.isImported()) {
        checkout.step(u"Busca o peso do item na balança"_s);
        // Without a weight from the scale, the quantity already entered stands.
        item.Quantidade = checkout.view.weigh().value_or(item.Quantidade);
    }
    const bool obeysDays = item.isOperators() || item.request.origin == Origin::Tip;
    if (obeysDays && !VerificaDiasVenda(g, item.Produto[ITR_DIAS_PARA_VENDA]))
        throw Abort();
    const auto& rows = g.DMXML.vendaAtual.sale().items;
    // The row count includes cancelled items and serves as a quick first test. With 510 rows of
    // which 20 are cancelled, 490 are live and the item is accepted.
    if (std::ssize(rows) >= mostItems && std::ssize(g.DMXML.vendaAtual.sale().liveItems()) >= mostItems) {
        g.prompts.ExibeMensagemSimples(
            u"O número máximo de itens por venda não poder ser maior que %1"_s.arg(mostItems));
        throw EntryHalted();
    }

    // An item cancelled in the pre-sale is registered first and struck afterwards, because
    // strikeItem needs a live row to mark. The sale thus keeps a record of it.
    const QString orderNumber = RegistraItem(checkout, item);
    if (item.isImported() && item.request.cancelado) {
        checkout.step(u"Cancela item cancelado na Pré Venda"_s);
        strikeItem(checkout, orderNumber);
    }
}

} // namespace

QString typedCode(const station::ConfiguracaoPDV& config, const QString& typed)
{
    const bool isFiltered = !config.PermiteCaracterEspecial && !config.LeitorLigadoNaSerial;
    return (isFiltered ? platform::RemoveCaracteresEspeciais(typed) : typed).trimmed();
}

std::optional<QString> quantityRefusal(Currency quantity)
{
    if (quantity.isPositive())
        return {};
    return u"A Quantidade deve ser informada. "_s;
}

void enterItem(Checkout& checkout, const ItemRequest& request)
{
    station::TG& g = checkout.g;
    Item item;
    item.request = request;
    item.Codigo = request.codigo.trimmed();
    item.Quantidade = request.quantidade;
    item.NumeroSerie = request.numeroSerie;
    // Restores the flag on every way out, exceptions included. The existing value is kept in the
    // condition, so the components of an imported mix, which are not imported themselves, do not
    // switch it off.
    const QScopedValueRollback importing(g.venda.ImportandoPreVenda, g.venda.ImportandoPreVenda || item.isImported());

    requireSellingStation(checkout, item);
    if (item.isOperators())
        resolveCode(checkout, item);
    checkout.step(u"Verifica a Quantidade"_s);
    // Checked after the code, because a label may set the quantity, and before the opening, so
    // that this refusal does not open a sale.
    if (!item.Quantidade.isPositive()) {
        g.prompts.ExibeMensagem(u"A Quantidade deve ser informada. "_s);
        throw QuantityRefused();
    }
    checkout.step(u"Verifica se o Cupom já foi Aberto"_s);
    // The opening must precede the product checks: the credit check reads the customer from the
    // sale's header.
    if (!checkout.isOpen())
        AbreVenda(checkout);

    checkProduct(checkout, item);
    if (!IncluiItensMix(checkout, item))
        sell(checkout, item);
    checkout.step(u"Finaliza processo de venda do item "_s + request.codigo);
}

} // namespace sale
