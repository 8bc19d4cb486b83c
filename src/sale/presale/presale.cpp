/*
 * Bills a pre-sale or one or more comandas by replaying them as items of the current sale.
 * RegistraComandas checks that a copy may start, then takes one of three routes by configuration:
 * a lookup window, a single comanda or a group. All three end in copyPreSale, which opens the sale
 * if needed and, in one batch, writes the header's first phase, enters the items, writes the
 * second phase and adjusts the totals. The PreSaleEnd it returns tells the caller whether payment,
 * item entry or nothing comes next. A failure inside the batch cancels the sale, including
 * comandas copied into it earlier.
 */
#include "sale/presale/presale.h"

#include "data/tdmxml.h"
#include "platform/text.h"
#include "sale/checkout.h"
#include "sale/customer/rules.h"
#include "sale/flow/ending.h"
#include "sale/flow/opening.h"
#include "sale/items/entry.h"
#include "sale/items/listing.h"
#include "sale/mode.h"
#include "sale/payment/values.h"
#include "sale/presale/header_copy.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/log.h"
#include "station/tg.h"

#include <QScopedValueRollback>

namespace sale {

using platform::isBlank;
using station::refuse;

namespace {

constexpr station::Twin confirmGroup{u"Confirma a Emissão do NFC-e das Comandas Informadas ?",
                                     u"Confirma a Emissão do CF-e das Comandas Informadas ?"};

/// The screen's view, which paints the copy once, at its end.
class QuietView final : public SaleView {
public:
    // The wrapped view is borrowed, so it must outlive this object; copyPreSale keeps both within
    // one block.
    explicit QuietView(SaleView& view) : view_(view) {}

    void RegistraLogVenda(const QString& step) override { view_.RegistraLogVenda(step); }
    // The painting calls from here to clearItem are dropped. Log steps, status lines and questions
    // still go through, because an item being replayed may need an answer.
    void AtualizaListaItens(const std::vector<ListedItem>&) override {}
    void showSold(const ListedItem&, const QString&, const QString&) override {}
    void showCancelled(const QString&) override {}
    void clearItem() override {}
    void showSatStatus(const QStringList& lines) override { view_.showSatStatus(lines); }
    std::optional<QString> chooseProduct(const std::vector<data::Produto>& products) override
    {
        return view_.chooseProduct(products);
    }
    std::optional<data::ItemTipoGrade> chooseGrid(const QString& kind,
                                                  const std::vector<data::ItemTipoGrade>& entries) override
    {
        return view_.chooseGrid(kind, entries);
    }
    Currency askPrice() override { return view_.askPrice(); }
    QString askOrderNumber() override { return view_.askOrderNumber(); }
    std::optional<Currency> weigh() override { return view_.weigh(); }

private:
    SaleView& view_;
};

// What the live items add up to after their own adjustments: 10.00 with a surcharge of 1.00 and a
// discount of 0.50 counts as 10.50. The header's discount and surcharge are not part of it.
Currency netItems(const data::RegistroVenda& sale)
{
    Currency sum;
    for (const data::ItemVenda& item : sale.liveItems())
        sum += item[ITV_VLR_TOTAL] + item[ITV_VLR_ACRESCIMO] - item[ITV_VLR_DESCONTO];
    return sum;
}

/// Replays the pre-sale's items: one for each grid row, with its quantity.
void replayItems(Checkout& checkout, const data::PreSale& preSale)
{
    station::TG& g = checkout.g;
    // Any value but N counts here, a blank one included, and the mode must list item adjustments
    // as well.
    const bool keepsCatalogue =
        g.fiscalMode().rules().listsItemAdjustments && preSale.header[PRE_IMPRIMIU].trimmed() != u"N";
    for (const data::ItemPreVenda& item : preSale.items) {
        const QString code = item[ITP_CODIGO_ITEM];
        checkout.step(u"PV... %1 Atribuindo os valores da tabela de Itens PV para tabela de Itens Venda. Item %2"_s.arg(
            QString::number(preSale.header[PRE_NUMERO]), code));
        const auto grid = preSale.gridOf(item);
        std::vector<Currency> quantities;
        for (const data::GradeItemPreVenda& row : grid)
            quantities.push_back(row[GIP_QTD]);
        // An item without grid rows becomes a single part with its whole quantity, so the loop
        // below serves both cases and sharedByQuantity never gets an empty list.
        if (quantities.empty())
            quantities.push_back(item[ITP_QTD]);
        // The pre-sale has one discount and one surcharge per item, while each grid row is entered
        // as an item of its own. Splitting them here keeps the parts' sum equal to the item's
        // amount.
        const auto discounts = sharedByQuantity(item[ITP_VLR_DESCONTO], quantities);
        const auto surcharges = sharedByQuantity(item[ITP_VLR_ACRESCIMO], quantities);
        for (size_t part = 0; part < quantities.size(); ++part) {
            if (!grid.empty())
                checkout.step(u"PV... %1 Atribuindo os valores da tabela de Grade Itens PV para tabela de Grade Itens "
                              "Venda.."_s.arg(QString::number(preSale.header[PRE_NUMERO])));
            checkout.step(u"PV... %1 Enviando Itens PV para IF.."_s.arg(QString::number(preSale.header[PRE_NUMERO])));
            try {
                // The quantities were collected in the order of the grid, so the same index finds
                // the row's numbering. Cancelled items are entered too, with their mark, rather
                // than skipped.
                enterItem(checkout, {.codigo = code,
                                     .quantidade = quantities[part],
                                     .origin = Origin::PreSale,
                                     .imposed = {.unitPrice = item[ITP_VLR_UNITARIO],
                                                 .discount = discounts[part],
                                                 .surcharge = surcharges[part],
                                                 .keepsCataloguePrice = keepsCatalogue},
                                     .numeracaoGrade = grid.empty() ? QString() : grid[part][GIP_NUMERACAO],
                                     .entregue = item[ITP_ENTREGUE],
                                     .cancelado = item[ITP_CANCELADO].trimmed() == u"S",
                                     .numeroSerie = item[ITP_NUMERO_SERIE].trimmed()});
            } catch (const std::exception& error) {
                // The item is logged here, where its code is still known; the rethrow then lets
                // copyPreSale cancel the sale, so no half-copied pre-sale stays open.
                const QString reason = messageOf(error);
                checkout.step(u"003 - ERRO PV/DAV: PV... %1 Erro ao processar Item %2 %3"_s.arg(
                    QString::number(preSale.header[PRE_NUMERO]), code, reason));
                station::GravaLog(g,
                                  u"003 - ERRO PV/DAV: Erro ao processar Item: %1 para Cupom/Caixa: %2/%3 %4"_s.arg(
                                      code, g.venda.NumeroCupom, g.sessao.Caixa, reason),
                                  {.item = code});
                throw;
            }
        }
    }
}

/// A failed copy takes the sale away with it, without the manager or a question.
void cancelAfterFailure(Checkout& checkout, const QString& number, const QString& reason)
{
    // The wait notice goes and the keyboard is released before the message, which the operator has
    // to see and dismiss.
    station::TG& g = checkout.g;
    g.prompts.showWait({});
    station::DestravarTecladoGeral(g);
    const QString message = u"O Cupom será cancelado. Ocorreu um erro ao processar os dados da Pré Venda/DAV."_s;
    checkout.step(u"003 - ERRO PV/DAV: %1 %2 %3"_s.arg(number, message, reason));
    g.prompts.ExibeMensagem(message, reason);
    if (checkout.isOpen()) {
        // ImportandoComanda is raised for the cancellation only; the rollback restores its earlier
        // value even when CancelaVenda throws.
        const QScopedValueRollback importing(g.venda.ImportandoComanda, true);
        try {
            // An Abort stops here, so that the log line below is still written and the caller can
            // finish its own clean-up.
            CancelaVenda(checkout);
        } catch (const Abort&) {
            // It has told why.
        }
    }
    station::GravaLog(g, u"003 - ERRO PV/DAV: "_s + message + u' ' + reason);
}

PreSaleEnd endOfCopy(Checkout& checkout, const data::PreSale& preSale)
{
    // This comes before the choice of the next screen, since a sale without live items has nothing
    // to pay. CancelaVenda is not guarded here: what it throws goes up to RegistraComandas.
    if (checkout.g.DMXML.vendaAtual.sale().liveItems().empty()) {
        checkout.step(u"003 - ERRO PV/DAV: PV... %1 Erro ao processar PV, iniciou o cancelamento do Cupom.."_s.arg(
            QString::number(preSale.header[PRE_NUMERO])));
        const QScopedValueRollback importing(checkout.g.venda.ImportandoComanda, true);
        CancelaVenda(checkout);
        return PreSaleEnd::Nothing;
    }
    // Only an explicit N sends the operator back to item entry; a blank flag goes on to payment.
    if (preSale.header[PRE_CONFIRMOU_IMPRESSAO].trimmed() == u"N")
        return PreSaleEnd::ItemEntry;
    checkout.step(u"PV... %1 Abrindo tela de Forma de Pagamento.."_s.arg(QString::number(preSale.header[PRE_NUMERO])));
    return PreSaleEnd::Payment;
}

PreSaleEnd fromLookup(Checkout& checkout, const PreSaleWindows& windows)
{
    checkout.step(u"PV... Abrindo tela de Consulta Pré Venda.."_s);
    const auto chosen = windows.choosePreSale();
    checkout.step(u"PV... %1 Fechando tela de Consulta Pré Venda.."_s.arg(
        chosen ? QString::number(chosen->header[PRE_NUMERO]) : QString()));
    if (!chosen) {
        checkout.step(u"PV... Não selecionou PV para faturar.."_s);
        return PreSaleEnd::Nothing;
    }
    // A pre-sale that already carries a coupon number has been billed. The code relies on refuse
    // not returning, or the copy below would bill it again.
    if (!isBlank(chosen->header[PRE_NR_CUPOM])) {
        checkout.step(u"003 - ERRO PV/DAV: Pré Venda/DAV já Faturado."_s);
        refuse(checkout.g.prompts, u"Pré Venda/DAV já Faturado."_s);
    }
    // A single copy, so the header takes this pre-sale's discount and surcharge instead of adding
    // them to earlier ones.
    return copyPreSale(checkout, *chosen, false);
}

// An empty result is no failure: both callers report it as a released comanda. Failures leave as
// exceptions, after the operator has been told.
std::optional<data::PreSale> importing(Checkout& checkout, data::PreSaleStore& store, const QString& comanda)
{
    station::TG& g = checkout.g;
    // This has to run before the path is read below, both for the check and for the text shown
    // with a connection error.
    g.DM.Seleciona_Caminho_Retaguarda();
    const QString connectionFailed = u"Erro ao realizar conexão com o Banco de Dados da Retaguarda. "_s;
    const QString pathText = u"Caminho do BD: "_s + g.DM.paths().backOffice;
    if (isBlank(g.DM.paths().backOffice)) {
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagem(data::noBackOfficePath, data::noBackOfficePathAdvice);
        refuse(g.prompts, connectionFailed, pathText);
    }
    try {
        return store.importComanda(comanda, g.DMXML.vendaAtual.localHeaders());
    } catch (const data::PreSaleRefused& refused) {
        // A refusal carries two texts, one for the log and one for the operator.
        station::GravaLog(g, refused.refusal.log);
        refuse(g.prompts, refused.refusal.message);
    } catch (const data::DatabaseError& error) {
        // The connection state separates two cases: with the database offline the operator sees
        // the connection message and the path, otherwise just the error of the statement that
        // failed.
        if (!g.DM.DB_VARESSO.isOnline()) {
            station::DestravarTecladoGeral(g);
            refuse(g.prompts, connectionFailed + error.message(), pathText);
        }
        g.prompts.ExibeMensagemSimples(u"Erro: "_s + error.message());
        throw Abort();
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(u"Erro: "_s + error.message());
        throw Abort();
    }
}

// Closing the dialog, leaving it empty and typing only blanks all give no value, which ends the
// loop of groupedComandas and makes singleComanda return Nothing.
std::optional<QString> askComanda(station::TG& g)
{
    const QString typed =
        g.prompts.input(u"Solicitação"_s, u"Informe o Número da Comanda:"_s, {}).value_or(QString()).trimmed();
    return typed.isEmpty() ? std::nullopt : std::optional(typed);
}

PreSaleEnd singleComanda(Checkout& checkout, data::PreSaleStore& store)
{
    station::TG& g = checkout.g;
    const auto comanda = askComanda(g);
    if (!comanda)
        return PreSaleEnd::Nothing;
    const auto preSale = importing(checkout, store, *comanda);
    if (!preSale) {
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"COMANDA LIBERADA."_s);
        return PreSaleEnd::Nothing;
    }
    return copyPreSale(checkout, *preSale, false);
}

PreSaleEnd groupedComandas(Checkout& checkout, data::PreSaleStore& store, const PreSaleWindows& windows)
{
    station::TG& g = checkout.g;
    // The pending group lives in the store, so rows left by an earlier attempt would otherwise be
    // billed with this one.
    try {
        store.clearPendingGroup();
    } catch (const platform::Error& error) {
        refuse(g.prompts, u"Erro: "_s + error.message());
    }
    bool asked = false;
    std::vector<data::AgruparComanda> group;
    windows.showGroup({});
    while (const auto comanda = askComanda(g)) {
        asked = true;
        // The returned pre-sale is used only to tell whether the comanda was released. The group
        // itself is read back from the store, and each pre-sale is loaded again when its turn
        // comes.
        if (!importing(checkout, store, *comanda)) {
            station::DestravarTecladoGeral(g);
            g.prompts.ExibeMensagemSimples(u"COMANDA %1 LIBERADA."_s.arg(*comanda));
        }
        group = store.pendingGroup();
        windows.showGroup(group);
    }
    // Leaving at the first question is a silent exit, while numbers typed with an empty group as
    // the result get a message below.
    if (!asked)
        return PreSaleEnd::Nothing;
    if (group.empty()) {
        g.prompts.ExibeMensagemSimples(u"COMANDA(s) LIBERADA(s)..."_s);
        windows.showGroup({});
        return PreSaleEnd::Nothing;
    }
    if (!g.prompts.confirm(confirmGroup(g), u"Confirmação"_s)) {
        windows.showGroup({});
        return PreSaleEnd::Nothing;
    }
    // The group is read again after the confirmation, so what follows works on the store's rows at
    // that moment and not on those shown before the question.
    group = store.pendingGroup();
    // Courtesy comandas go together or not at all: of three rows, none or three marked S may pass,
    // while one or two stop the group before a sale is opened.
    const auto courtesies = std::ranges::count_if(group, [](const auto& row) { return row[AGR_CORTESIA] == u"S"; });
    if (courtesies > 0 && courtesies != std::ssize(group)) {
        g.prompts.ExibeMensagemSimples(
            u"ATENÇÃO !!! Comanda de Cortesia só pode ser agrupada com Comanda de Cortesia. Informe apenas comando de "
            "Cortesia."_s);
        return PreSaleEnd::Nothing;
    }
    // Holds the comandas already copied. While it is empty a failure can simply be reported; after
    // that the sale contains items of the group and has to be cancelled.
    QStringList numbers;
    PreSaleEnd end = PreSaleEnd::Nothing;
    for (const data::AgruparComanda& row : group) {
        const QString number = QString::number(row[AGR_PK_PREVENDA_PDV]);
        std::optional<data::PreSale> preSale;
        QString failure;
        try {
            // A missing pre-sale and a failed read both end up in the failure text, so the block
            // below decides once what becomes of the sale.
            if (const auto pv = store.find(row[AGR_PK_PREVENDA_PDV], u"PRV"_s))
                preSale = store.load(*pv);
            else
                failure = u"A Pré Venda %1 da comanda %2 não foi encontrada."_s.arg(number, row[AGR_NR_COMANDA]);
        } catch (const platform::Error& error) {
            // Nothing has been copied yet, so the error may go straight to RegistraComandas, which
            // logs it and passes it on.
            if (numbers.isEmpty())
                throw;
            failure = error.message();
        }
        if (!preSale) {
            if (numbers.isEmpty())
                refuse(g.prompts, failure);
            // The sale holds the comandas before this one, and its closing would bill the whole group.
            cancelAfterFailure(checkout, number, failure);
            checkout.view.AtualizaListaItens(listedItems(g));
            return PreSaleEnd::Nothing;
        }
        // The first turn opens the sale and the later ones add to it, because copyPreSale opens
        // only when no sale is open.
        end = copyPreSale(checkout, *preSale, true);
        // Nothing means that the copy has stopped and dealt with its own failure, so the remaining
        // rows must not start a new sale.
        if (end == PreSaleEnd::Nothing)
            return end;
        // Opening the sale forgets what the last one had.
        numbers << row[AGR_NR_COMANDA];
        // Rewritten after each copy: once comandas 12 and 15 are in, it reads "12-15".
        g.venda.ComandasAgrupadas = numbers.join(u'-');
    }
    // The last pre-sale of the group decides between payment and item entry.
    return end;
}

} // namespace

// Splits an amount in proportion to the quantities, to two decimals, and lets the last part take
// the remainder so that nothing is lost to rounding. An amount of 10.00 over quantities 1, 1 and 1
// gives 3.33, 3.33 and 3.34. An empty list gives an empty result.
std::vector<Currency> sharedByQuantity(Currency amount, const std::vector<Currency>& quantities)
{
    Currency whole;
    for (const Currency quantity : quantities)
        whole += quantity;
    std::vector<Currency> shares;
    Currency given;
    for (size_t part = 0; part < quantities.size(); ++part) {
        const bool isLast = part + 1 == quantities.size();
        // A zero total would mean a division by zero, so the first part then takes the whole
        // amount and the later ones get zero.
        const Currency share = isLast || whole.isZero() ? amount - given : amount.share(quantities[part], whole, 2);
        shares.push_back(isLast ? amount - given : share);
        given += shares.back();
    }
    return shares;
}

// Moves the sale towards the pre-sale's items value by raising one of the two adjustments: items
// of 102.50 against 100.00 add 2.50 to the discount, and items of 98.00 add 2.00 to the surcharge.
// Equal sums change nothing.
std::pair<Currency, Currency> adjustedToPreSale(Currency discount, Currency surcharge, Currency itemsSum,
                                                Currency preSaleItems, bool roundsToCents, bool nets)
{
    // Rounding serves the comparison alone; the difference added below is the unrounded one. Sums
    // of 100.004 and 100.00 thus count as equal and bring no adjustment of a fraction of a cent.
    const Currency sum = roundsToCents ? Arredonda(itemsSum) : itemsSum;
    const Currency items = roundsToCents ? Arredonda(preSaleItems) : preSaleItems;
    if (sum > items)
        discount += itemsSum - preSaleItems;
    else if (sum < items)
        surcharge += preSaleItems - itemsSum;
    if (!nets)
        return {discount, surcharge};
    // Only one of the two may remain: a discount of 2.50 and a surcharge of 4.00 become no
    // discount and a surcharge of 1.50.
    const Currency net = discount - surcharge;
    return net.isNegative() ? std::pair{Currency(), -net} : std::pair{net, Currency()};
}

namespace {

/// Opens the sale that the pre-sale is copied into, with the customer's CPF or CNPJ where the settings ask for it.
void openForPreSale(Checkout& checkout, const data::PreVenda& pv)
{
    const QString number = QString::number(pv[PRE_NUMERO]);
    const bool withDocument = checkout.g.config.InformaCpfCnpjAbertura;
    checkout.step(withDocument ? u"PV... %1 Abrindo Cupom, informando o CNPJ do cliente.."_s.arg(number)
                               : u"PV... %1 Abrindo Cupom.."_s.arg(number));
    // The handler only records the failure. copyPreSale calls this outside its own try block, so a
    // sale that could not be opened does not go through cancelAfterFailure.
    try {
        AbreVenda(checkout, withDocument ? pv[PRE_CNPJ_CIC_CLIENTE].trimmed() : QString());
    } catch (...) {
        checkout.step(withDocument ? u"002 - ERRO NFC-e: PV... %1 Erro Abrindo Cupom, informando o CNPJ do "
                                     "cliente. Abrindo Cupom.."_s.arg(number)
                                   : u"002 - ERRO NFC-e: PV... %1 Erro ao Abrir Cupom. Abrindo Cupom.."_s.arg(number));
        throw;
    }
}

/// The sale's discount and surcharge after the items, as the pre-sale's totals and the mode ask.
void adjustToPreSale(station::TG& g, data::Venda& header, const data::PreVenda& pv, const CopyFields& fields)
{
    const station::SaleRules& rules = g.fiscalMode().rules();
    const bool nets = !rules.takesAdjustmentsOfPreSale;
    // A grouped copy in a mode that takes the pre-sale's adjustments keeps the amounts added up by
    // firstPhase.
    if (!fields.adjustsValue && !nets)
        return;
    // The stored items are summed, so this has to follow the replay. When the total is not to be
    // matched, two zero sums are passed: they are equal, and only the netting takes effect.
    const auto [discount, surcharge] =
        fields.adjustsValue
            ? adjustedToPreSale(header[VEN_VLR_DESCONTO], header[VEN_VLR_ACRESCIMO],
                                netItems(g.DMXML.vendaAtual.sale()), pv[PRE_VLR_ITENS], !rules.listsItemAdjustments,
                                nets)
            : adjustedToPreSale(header[VEN_VLR_DESCONTO], header[VEN_VLR_ACRESCIMO], {}, {}, false, true);
    header.set(VEN_VLR_DESCONTO, discount).set(VEN_VLR_ACRESCIMO, surcharge);
}

/// The header's two phases around the items, and the customer when this station lacks it: one batch of the sale's
/// local files.
void copyIntoSale(Checkout& checkout, Checkout& replay, const data::PreSale& preSale, const CopyFields& fields,
                  bool isGrouped)
{
    station::TG& g = checkout.g;
    const data::PreVenda& pv = preSale.header;
    const QString number = QString::number(pv[PRE_NUMERO]);
    checkout.step(u"PV... %1 Atribuindo os valores da tabela de PV para tabela de Venda.."_s.arg(number));
    // A working copy, which has no effect until saveHeader. It is stored before the replay, so
    // that entering the items meets the customer and the adjustments of the first phase.
    data::Venda header = g.DMXML.vendaAtual.header();
    firstPhase(header, pv, fields, isGrouped);
    g.DMXML.vendaAtual.saveHeader(header);
    auto customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == pv[PRE_CODIGO_CLIENTE]);
    // A customer with code 099000 is never added to the table, even when the lookup finds no row.
    if (!customer && pv[PRE_CODIGO_CLIENTE] != u"099000") {
        checkout.step(u"PV... %1 Atribuindo os valores da tabela de PV para tabela de Cliente, cliente não "
                      "estava no ZOZ.."_s.arg(number));
        addCustomer(g, pv, fields.completesCustomer);
        // Looked up again because addCustomer returns nothing and may have failed; secondPhase
        // then works with an empty record.
        customer = g.DMXML.CDS_CLIENTERESUMIDO.find(CLR_CODIGO == pv[PRE_CODIGO_CLIENTE]);
    }
    replayItems(replay, preSale);

    checkout.step(u"PV... %1 Finalizando processamento da PV.."_s.arg(number));
    // The header is read afresh, since entering the items may have changed the stored one and
    // saving the earlier copy would undo that.
    header = g.DMXML.vendaAtual.header();
    secondPhase(header, pv, fields, customer, g.config.Estabelecimento);
    // Needs the discount and surcharge left by the first phase, and must precede the save, because
    // it changes only this copy of the header.
    adjustToPreSale(g, header, pv, fields);
    g.DMXML.vendaAtual.saveHeader(header);
}

} // namespace

PreSaleEnd copyPreSale(Checkout& checkout, const data::PreSale& preSale, bool isGrouped)
{
    station::TG& g = checkout.g;
    const data::PreVenda& pv = preSale.header;
    const QString number = QString::number(pv[PRE_NUMERO]);
    const CopyFields fields = fieldsFor(g.fiscalMode().rules(), isGrouped);
    // The NFC-e's single copy looks the pre-sale up by its day, which a comanda's order may lack.
    if (fields.needsDay && pv[PRE_DT_EMISSAO].isZero()) {
        station::DestravarTecladoGeral(g);
        station::GravaLog(g, u"003 - ERRO PV/DAV: Erro ao Iniciar processamento da PV, Data da Pré Venda vazia "_s);
        g.prompts.ExibeMensagemSimples(u"Data da Pré Venda inválida, realize uma nova consulta"_s);
        return PreSaleEnd::Nothing;
    }
    station::TravarTecladoGeral(g);
    // An open sale is reused, which is how the later comandas of a group join the first.
    if (!checkout.isOpen())
        openForPreSale(checkout, pv);
    checkout.step(u"PV... %1 Aguarde. Registrando Pré Venda/DAV..."_s.arg(number));
    g.prompts.showWait(u"Aguarde. Registrando Pré Venda/DAV. "_s);
    try {
        QuietView quiet(checkout.view);
        // The replay runs on a checkout of its own with the quiet view. Its state and tip are
        // handed back only after the batch has succeeded, so an exception leaves the caller's
        // values as they were.
        Checkout copying{checkout};
        Checkout replay{g,
                        quiet,
                        copying.state,
                        copying.isNumberingRefused,
                        copying.mayOnlyCancel,
                        copying.hasOwnTip,
                        copying.LimiteSangriaAtingido};
        // Both header phases and the items belong to one batch, and the handler below takes over
        // if any step in it throws.
        g.DMXML.vendaAtual.batch([&] { copyIntoSale(checkout, replay, preSale, fields, isGrouped); });
        checkout.state = replay.state;
        checkout.hasOwnTip = replay.hasOwnTip;
    } catch (const std::exception& error) {
        cancelAfterFailure(checkout, number, messageOf(error));
        g.prompts.showWait({});
        // The quiet view swallowed the painting, so the list is shown afresh here, as it is after
        // a successful copy.
        checkout.view.AtualizaListaItens(listedItems(g));
        return PreSaleEnd::Nothing;
    }
    g.prompts.showWait({});
    station::DestravarTecladoGeral(g);
    // Set only once the copy has succeeded. In a group the seller of the last comanda stays.
    g.venda.Vendedor.Codigo = pv[PRE_CODIGO_VENDEDOR];
    checkout.view.AtualizaListaItens(listedItems(g));
    return endOfCopy(checkout, preSale);
}

namespace {

/// The one end of every stop of F6, and of its failures: the step and the log line.
void noteStop(Checkout& checkout, const PreSaleWindows& windows, const QString& reason)
{
    station::TG& g = checkout.g;
    station::DestravarTecladoGeral(g);
    const data::Venda& header = g.DMXML.vendaAtual.header();
    // Without an open sale the log shows 0 and no day, so that numbers of a sale already closed
    // are not reported as this one's.
    const QString number = QString::number(checkout.isOpen() ? header[VEN_NUMERO_PREVENDA] : 0);
    const QString day =
        checkout.isOpen() && header[VEN_NUMERO_PREVENDA] != 0 ? header[VEN_DT_EMISSAO].dateText() : QString();
    checkout.step(u"003 - ERRO PV/DAV: %1 Ao processar PV. Cupom/Data/ZOZ/DAV %2 %3 %1 %4"_s.arg(
        number, g.venda.NumeroCupom, day, reason));
    station::GravaLog(g, u"001 - ERRO:   Ao processar PV.  "_s + windows.messageLine() + u' ' + reason);
}

// The checks run before a window opens: the connection, then a sale without live items, then a
// sale not tied to another pre-sale. Each failed check leaves by exception, so the routes at the
// end can rely on all three.
PreSaleEnd registerComandas(Checkout& checkout, data::PreSaleStore& store, const PreSaleWindows& windows)
{
    station::TG& g = checkout.g;
    checkout.step(u"PV... Verificando Conexão BD.."_s);
    if (!g.DM.VerificaConexaoBanco()) {
        checkout.step(u"001 - ERRO:  PV... Verificando Conexão BD.."_s);
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"Opção não disponível o servidor ZOZ está Off-Line"_s);
        throw Abort();
    }
    // A cancelled item is no item of the sale's any more.
    if (!g.DMXML.vendaAtual.sale().liveItems().empty() && checkout.isOpen()) {
        station::DestravarTecladoGeral(g);
        g.prompts.ExibeMensagemSimples(u"Para Selecionar a Pré Venda/DAV, não pode haver itens informados no Cupom."_s);
        throw Abort();
    }
    VerificaPreVendaVinculada(checkout);
    // The numbers of an earlier group must not stay with a sale that comes from the lookup or from
    // a single comanda.
    g.venda.ComandasAgrupadas.clear();
    // Grouping counts only where comandas are in use: with Comanda off, AgruparComanda is not
    // consulted.
    if (!g.config.Comanda)
        return fromLookup(checkout, windows);
    if (!g.config.AgruparComanda)
        return singleComanda(checkout, store);
    return groupedComandas(checkout, store, windows);
}

} // namespace

// Runs the registration and notes its outcome once, whichever way it stops. Payment and ItemEntry
// return without a note; Nothing and exceptions go through noteStop, and exceptions are then
// thrown on to the caller.
PreSaleEnd RegistraComandas(Checkout& checkout, data::PreSaleStore& store, const PreSaleWindows& windows)
{
    try {
        if (const PreSaleEnd end = registerComandas(checkout, store, windows); end != PreSaleEnd::Nothing)
            return end;
    } catch (const Abort&) {
        // No reason is passed for an Abort, because the operator was told where it was raised.
        noteStop(checkout, windows, {});
        throw;
    } catch (const std::exception& error) {
        noteStop(checkout, windows, messageOf(error));
        throw;
    }
    noteStop(checkout, windows, {});
    return PreSaleEnd::Nothing;
}

void VerificaPreVendaVinculada(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const data::Venda& header = g.DMXML.vendaAtual.header();
    if (!checkout.isOpen() || !isFromPreSale(header))
        return;
    const QString number = QString::number(header[VEN_NUMERO_PREVENDA]);
    checkout.step(u"PV... %1 Verificando se a PV já esta aberta.."_s.arg(number));
    std::optional<data::PreVenda> pv;
    try {
        pv = data::PreSaleStore(g.DM).find(header[VEN_NUMERO_PREVENDA], header[VEN_TIPO_REGISTRO]);
    } catch (const platform::Error& error) {
        // Selling goes on while the central database cannot be asked.
        checkout.step(u"003 - ERRO PV/DAV: PV... Verificando se a PV %1 já esta aberta.."_s.arg(number) +
                      error.message());
        return;
    }
    // A pre-sale that is not found becomes an empty row, whose flags are not N, so the sale is
    // refused just as for one that is in use.
    const data::PreVenda row = pv.value_or(data::PreVenda());
    // Both flags must be N for the linked pre-sale to count as free; if either differs, the
    // operation is blocked.
    if (row[PRE_IMPRIMIU] == u"N" && row[PRE_CONFIRMOU_IMPRESSAO] == u"N")
        return;
    station::DestravarTecladoGeral(g);
    refuse(g.prompts,
           u"Este cupom já está vinculado a Pré Venda/DAV número %1. Operação Bloqueada."_s.arg(
               QString::number(header[VEN_NR_PV_DAV])),
           u"PK da Pré Venda/Dav: "_s + number);
}

// Brings the header's pre-sale number in line with the central database. Errors are shown and
// logged but not passed on, so a lost connection does not interrupt the caller.
void refreshPreSaleNumber(Checkout& checkout)
{
    station::TG& g = checkout.g;
    const data::Venda& header = g.DMXML.vendaAtual.header();
    if (!isFromPreSale(header))
        return;
    try {
        const auto pv = data::PreSaleStore(g.DM).find(header[VEN_NUMERO_PREVENDA], header[VEN_TIPO_REGISTRO]);
        // The header is saved only if the number differs, and through a changed copy, since the
        // current one is held by const reference. A pre-sale that is not found leaves it
        // untouched.
        if (pv && (*pv)[PRE_NUMERO_PREVENDA_DAV] != header[VEN_NR_PV_DAV])
            g.DMXML.vendaAtual.saveHeader(data::Venda(header).set(VEN_NR_PV_DAV, (*pv)[PRE_NUMERO_PREVENDA_DAV]));
    } catch (const platform::Error& error) {
        g.prompts.ExibeMensagemSimples(u"Erro ao Atualizar a Pré Venda/DAV "_s + error.message());
        station::GravaLog(
            g, u"001 - ERRO:  %1  Erro ao conectar a tabela de Pré Venda %2. NFC-e/Série: %3/%4"_s.arg(
                   QString::number(header[VEN_NUMERO_PREVENDA]), error.message(), g.venda.NumeroCupom, g.sessao.Caixa));
        station::TravarTecladoGeral(g);
    }
}

} // namespace sale
