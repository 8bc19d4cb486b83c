/*
 * Repairs a stored sale with tools that share one signature, so that `reparos` can hand them out
 * as menu entries with a plain function pointer. A tool that changes a sale reads the row afresh
 * or passes the listed rows on, asks for confirmation or input, and writes; most run their changes
 * through `writeAll`, in one transaction. Its result tells the caller whether to search the list
 * again: true after a change, false when the user gave up or nothing in the list needs reloading.
 * Refusals leave a tool as an exception, so the lines after a check can rely on it. The number
 * tools share `numeroCorrigido`, `existsNumber` and `renumber`, which keep number format,
 * duplicates and dependent rows consistent.
 */
#include "history/repairs.h"

#include "data/sale/document_changes.h"
#include "data/sale/document_state.h"
#include "data/sale/registro_venda.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/cancellation.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "station/access.h"
#include "station/log.h"
#include "station/start.h"
#include "station/tg.h"

namespace history {

using namespace data;
using station::TG;

namespace {

const QString processed = u"Processamento realizado com sucesso."_s;
const QString failed = u"Erro ao processar os dados, contate o suporte !"_s;

// The history picks the texts and the menu. The rules that depend on the kind of document test the
// row itself with `isSatDocument`.
bool isSat(Historia historia)
{
    return historia == Historia::SAT;
}

// Throws when the password is not accepted, so a tool needs no test of its own after the call.
void requirePassword(TG& g)
{
    if (!station::SolicitaSenhaGerente(g))
        throw Abort();
}

/// The row as stored now, refused while the local files hold it: their next save would undo the repair.
Venda storedRow(TG& g, const Venda& row)
{
    requireStored(g, row);
    // The selected row comes from a list that may be older than the database. Tools compute and
    // write from the copy returned here, not from the selection.
    const std::optional<Venda> stored = g.DM.read().find(row.sameKey());
    if (!stored)
        station::refuse(g.prompts, u"A venda %1-%2 não foi encontrada."_s.arg(row[VEN_NUMERO], row[VEN_SERIE]));
    // `refuse` leaves by throwing, so the value is present here.
    return *stored;
}

/// Common frame: the changes in one transaction; a failure rolls all of them back and says so.
void writeAll(TG& g, const std::function<void(Transaction&)>& changes, bool withError = false)
{
    try {
        // The callers' work runs inside this call. What follows `writeAll` in a tool, such as the
        // log entry and the success message, is reached only when the write went through.
        g.DM.write(changes);
    } catch (const platform::Error& error) {
        // `withError` adds the error's own text to the general message; `corrigeTotalItens` is the
        // tool that asks for it.
        station::refuse(g.prompts, withError ? failed + u' ' + error.message() : failed);
    }
}

/// The live items' totals with their surcharges and discounts; nothing when every item is cancelled.
std::optional<Currency> itemsSum(Transaction& t, const Venda& row)
{
    const RegistroVenda sale = Seleciona_Venda(t, row);
    // An empty result keeps "no live item" apart from a sum that happens to be zero, so that
    // `corrigeValor` can refuse the first and offer the second.
    if (sale.liveItems().empty())
        return std::nullopt;
    return sale.itemsTotal();
}

/// The header's totals from a new item sum, computed here: one statement would read the old values of what it sets.
Venda withItemsSum(Venda header, Currency sum)
{
    // Surcharges add; the down payment and the discount subtract. Items of 100.00 with a surcharge
    // of 5.00, a down payment of 20.00 and a discount of 10.00 give 100.00 + 5.00 - (20.00 +
    // 10.00) = 75.00.
    const Currency total = sum + header[VEN_VLR_ACRESCIMO] - (header[VEN_VLR_ENTRADA] + header[VEN_VLR_DESCONTO]);
    header.set(VEN_VLR_ITENS, sum).set(VEN_VLR_TOTAL, total);
    // A SAT row keeps its `VEN_VLR_TOTAL_IF` and `VEN_W22_VCFELEI12741` as stored. For the others
    // the first follows the new total and the second is rebuilt from the three tax columns.
    if (!isSatDocument(header))
        header.set(VEN_VLR_TOTAL_IF, total)
            .set(VEN_W22_VCFELEI12741, header[VEN_VLR_TOTAL_TRIBUTOS] + header[VEN_VLR_TOTAL_TRIBUTOS_ESTAD] +
                                           header[VEN_VLR_TOTAL_TRIBUTOS_MUNIC]);
    // The header came in by value, so the caller's row is unchanged and can still serve as the
    // "before" of an update.
    return header;
}

// Corrects the header alone: the item totals are taken as stored and summed. When the item totals
// are wrong themselves, `corrigeTotalItens` is the tool that recomputes them first.
bool corrigeValor(TG& g, Historia historia, const Venda& selected, const std::vector<Venda>&)
{
    requirePassword(g);
    const Venda row = storedRow(g, selected);
    Transaction reading = g.DM.read();
    const std::optional<Currency> sum = itemsSum(reading, row);
    if (!sum)
        station::refuse(g.prompts, isSat(historia) ? u"Valor Total dos Itens não encontrado"_s
                                                   : u"Valor total dos itens não encontrado"_s);
    const QString question =
        isSat(historia) ? u"Confirma o Valor Total dos Itens: %1 ?"_s : u"Confirma o valor total dos itens: %1 ?"_s;
    // The user confirms the sum computed from the stored items, and the same sum is written below
    // without reading the items again, so the amount stored is the amount shown.
    if (!g.prompts.confirm(question.arg(platform::formatDecimal(*sum)), u"Confirmação"_s))
        return false;
    writeAll(g, [&](Transaction& t) { t.update(row, withItemsSum(row, *sum)); });
    g.prompts.ExibeMensagem(processed);
    return true;
}

// Recomputes each item from its unit price and quantity, then the header from the items. Here the
// confirmation shows no amount, as the sums are made later, inside the transaction.
bool corrigeTotalItens(TG& g, Historia, const Venda& selected, const std::vector<Venda>&)
{
    requirePassword(g);
    if (!g.prompts.confirm(u"Confirma a Atualização do Vlr. Total dos Itens/Vlr. do Cupom do Cupom Fiscal ?"_s,
                           u"Confirmação"_s))
        return false;
    const Venda row = storedRow(g, selected);
    writeAll(
        g,
        [&](Transaction& t) {
            // The sale is read in the transaction that writes it. `before` stays untouched because
            // `writeChanges` needs both states.
            const RegistroVenda before = Seleciona_Venda(t, row);
            RegistroVenda after = before;
            // Cancelled items are recomputed too, although they do not count in the header's sum.
            // A unit price of 2.50 and a quantity of 3 give an item total of 7.50.
            for (ItemVenda& item : after.items)
                item.set(ITV_VLR_TOTAL, item[ITV_VLR_UNITARIO].times(item[ITV_QTD]));
            // With every item cancelled there is nothing to sum, and the header keeps its stored
            // totals while the item lines are still corrected.
            if (!after.liveItems().empty())
                after.header = withItemsSum(after.header, after.itemsTotal());
            writeChanges(t, before, after);
        },
        true);
    g.prompts.ExibeMensagem(processed);
    return true;
}

/// A number correction forgets the key and protocols: a note that the authority or the device holds must keep them.
void requireNumberMayChange(TG& g, const Venda& row)
{
    const DocumentState state = documentState(row);
    // An unknown outcome counts like an authorised one: the request may have been accepted, and
    // the number would then already be registered.
    if (isAuthorised(state) || isCancelled(state) || isOutcomeUnknown(state))
        station::refuse(g.prompts, u"O número do documento %1-%2 já está registrado na SEFAZ ou no SAT e não pode "
                                   "ser alterado."_s.arg(row[VEN_NUMERO], row[VEN_SERIE]));
}

/// The whole sale under `number`; without `withRows` the header alone.
void renumber(Transaction& t, const Venda& row, const QString& number, bool withRows)
{
    // `before` keeps the old number, under which the rows are stored, and `after` receives the new
    // one. Both are needed, since the number takes part in finding the sale.
    const RegistroVenda before = Seleciona_Venda(t, row);
    RegistroVenda after = before;
    after.header.set(VEN_NUMERO, number);
    // For a document that is not SAT the key, the received file's path and what `numberForgotten`
    // clears belong to the old number. A SAT row keeps them, as only its stored number is being
    // put right.
    if (!isSatDocument(row))
        changes::numberForgotten(after.header).set(VEN_CAMINHO_XML_RECEBIDO, {}).set(VEN_A05_ID, {});
    // Reached with false from `moverContador`, when the user declines to change the items. The
    // items' rows are then left as they are.
    if (!withRows) {
        t.update(before.header, after.header);
        return;
    }
    // The order matters: the header must already hold the new number when the keys are stamped,
    // and the keys must be stamped before the changes are written.
    stampKeys(after);
    writeChanges(t, before, after);
}

bool existsNumber(TG& g, const Venda& row, const QString& number)
{
    // A number is taken within one company, establishment and series. The same number in another
    // series is no duplicate.
    Where<Venda> where = VEN_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
                         VEN_NUMERO == number && VEN_SERIE == row[VEN_SERIE];
    // SAT numbers must be unique only within an emission date. A CF-e 000123 from another day does
    // not block 000123 today, whereas an NFC-e 000123 of the same series blocks it whatever its
    // date.
    if (isSatDocument(row))
        where = where && VEN_DT_EMISSAO == row[VEN_DT_EMISSAO];
    return g.DM.read().count(where) > 0;
}

void logRenumbering(TG& g, const QString& old, const QString& number)
{
    // The entry is filed under the new number; the old one survives only in its text.
    station::GravaLog(g, u"022 - AVISO: Alterou o número do CF-e de: %1 para: %2"_s.arg(old, number),
                      {.cupom = number});
}

/// S: a duplicate number offers to cancel the selected coupon, which was the zeroed twin of another.
bool cancelDuplicate(TG& g, const Venda& row)
{
    if (!g.prompts.confirm(u"Já existe outro CF-e com o número informado. Deseja cancelar esse CF-e ?"_s,
                           u"Confirmação"_s))
        return false;
    try {
        // The selected row is cancelled, not the one that already holds the number. The final
        // `false` goes with a cancellation that has no document behind it, as in `cancelKeyless`;
        // the cancellation made by the device passes true.
        recordGivingBack(
            g, row, [](Venda& twin) { changes::cancelledWithoutDocument(twin); }, false);
    } catch (const platform::Error&) {
        station::refuse(g.prompts, failed);
    }
    station::GravaLog(
        g,
        u"022 - AVISO: Cancelou o Cupom: %1 atráves da rotina de alterar o número do CF-e na tela de "
        "consulta. Motivo: Foi gerado dois cupons iguais e um deles estava com número zerado"_s.arg(row[VEN_NUMERO]),
        {.cupom = row[VEN_NUMERO]});
    g.prompts.ExibeMensagem(processed);
    return true;
}

// Asks for the right number and moves the whole sale to it. A number already taken ends
// differently by kind: a SAT coupon may be cancelled as a duplicate, an NFC-e is refused.
bool corrigeNumero(TG& g, Historia historia, const Venda& selected, const std::vector<Venda>&)
{
    if (isSatDocument(selected)) {
        const std::optional<qint64> number = platform::parseInteger(selected[VEN_NUMERO].trimmed());
        // A sale still among the local headers is not turned away by this test, even with a sound
        // number. It goes on to `storedRow`, which has the check for local files.
        const bool inProgress = std::ranges::any_of(g.DMXML.vendaAtual.localHeaders(),
                                                    [&](const Venda& local) { return local.hasKeyOf(selected); });
        // For SAT only a lost number may be corrected: "000123" is refused here, while "000000" or
        // a text that is not a number goes on. The test comes before the password, so nobody is
        // asked for it in vain.
        if (number && selected[VEN_NUMERO] != u"000000" && !inProgress)
            station::refuse(g.prompts, u"O Número do CF-e não está incorreto."_s);
    }
    requirePassword(g);
    const Venda row = storedRow(g, selected);
    // The CF-e keeps its key: the device numbered it, and only the stored number was lost.
    if (!isSatDocument(row))
        requireNumberMayChange(g, row);
    // The SAT prompt also gets the row's `VEN_B06_NCFE`, the number kept beside `VEN_NUMERO`, to
    // help restore the lost one.
    const std::optional<QString> typed =
        isSat(historia) ? g.prompts.input(u"ZOZ"_s, u"Informe o Número Correto do CF-e:"_s, row[VEN_B06_NCFE])
                        : g.prompts.input(u"ZOZ NFC-e"_s, u"Informe o Número Correto do CF-e:"_s);
    if (!typed)
        return false;
    std::optional<QString> number;
    try {
        number = numeroCorrigido(*typed, isSat(historia) ? u"O Número do Cupom deve conter 6 dígitos."_s
                                                         : u"O Número da NFC-e deve conter 6 dígitos."_s);
    } catch (const platform::Error& error) {
        station::refuse(g.prompts, error.message());
    }
    // A text that is not a number, or a negative one, ends the tool without a message and without
    // a change. Only a number that is too long is refused with a text.
    if (!number)
        return false;
    // Must precede the write: two sales under the same number and series would no longer be told
    // apart by the lookups that use them.
    if (existsNumber(g, row, *number)) {
        if (isSatDocument(row))
            return cancelDuplicate(g, row);
        station::refuse(g.prompts, u"Já existe outro CF-e com o número informado"_s);
    }
    const QString question = isSat(historia) ? u"Confirma a alteração do número: %1 para o número: %2 ?"_s
                                             : u"Confirma a alteração do Número De: %1 Para o Número: %2 ?"_s;
    if (!g.prompts.confirm(question.arg(row[VEN_NUMERO], *number), u"Confirmação"_s))
        return false;
    // The items and other rows of the sale move with the header here without asking;
    // `moverContador` leaves that choice to the user.
    writeAll(g, [&](Transaction& t) { renumber(t, row, *number, true); });
    logRenumbering(g, row[VEN_NUMERO], *number);
    g.prompts.ExibeMensagem(processed);
    return true;
}

// Gives the sale the number held in its own `VEN_CONTADOR` instead of a typed one. After that it
// follows the path of `corrigeNumero`, with the same checks and the same `renumber`.
bool moverContador(TG& g, Historia, const Venda& selected, const std::vector<Venda>&)
{
    requirePassword(g);
    requireStored(g, selected);
    // Same steps as `storedRow`, written out because a missing row gets a message of its own.
    const std::optional<Venda> found = g.DM.read().find(selected.sameKey());
    if (!found)
        station::refuse(g.prompts, u"Contador não encontrado para NFC-e selecionada"_s);
    const Venda row = *found;
    // Zero means there is no counter to move, so the tool ends with nothing changed and nothing
    // said.
    if (row[VEN_CONTADOR] == 0)
        return false;
    std::optional<QString> number;
    try {
        // A counter of 1234 becomes "001234"; 1234567 has seven digits, throws, and is refused
        // with the message given here.
        number = numeroCorrigido(QString::number(row[VEN_CONTADOR]), u"O Número da NFC-e deve conter 6 dígitos."_s);
    } catch (const platform::Error& error) {
        station::refuse(g.prompts, error.message());
    }
    requireNumberMayChange(g, row);
    if (existsNumber(g, row, *number))
        station::refuse(g.prompts, u"Já existe outro CF-e com o número informado"_s);
    if (!g.prompts.confirm(u"Confirma a alteração do Número De: %1 Para o Número: %2 ?"_s.arg(row[VEN_NUMERO], *number),
                           u"Confirmação"_s))
        return false;
    // Declining does not stop the repair: the header is still renumbered, and only the items' side
    // is left out.
    const bool withItems = g.prompts.confirm(u"Deseja alterar os Itens ?"_s, u"Confirmação"_s);
    writeAll(g, [&](Transaction& t) { renumber(t, row, *number, withItems); });
    logRenumbering(g, row[VEN_NUMERO], *number);
    g.prompts.ExibeMensagem(processed);
    return true;
}

// Moves a sale from a series that starts with "P" to the series of this station's register. The
// series is part of the link between the sale and its dependent rows, so each table that refers to
// it is updated in the same transaction.
bool alteraSerie(TG& g, Historia, const Venda& selected, const std::vector<Venda>&)
{
    requirePassword(g);
    const QString old = selected[VEN_SERIE];
    if (!old.startsWith(u'P'))
        station::refuse(g.prompts, u"Opção não disponível para Documento com Série diferente de: P"_s);
    const Venda row = storedRow(g, selected);
    const QString serie = g.sessao.Caixa;
    const QString number = row[VEN_NUMERO];
    // The conflict test also compares the device's identifier, so a sale with the same number and
    // series from another one does not count.
    if (const std::optional<Venda> other = g.DM.read().find(
            VEN_CODIGO_EMPRESA == row[VEN_CODIGO_EMPRESA] && VEN_CODIGO_ESTAB == row[VEN_CODIGO_ESTAB] &&
            VEN_NUMERO == number && VEN_SERIE == serie && VEN_NR_SERIE_IMPRESSORA_FISCAL == g.sessao.Identificador))
        station::refuse(g.prompts,
                        u"Já exite NFC-e com Número: %1 e Série: %2 informada."_s.arg(number, (*other)[VEN_SERIE]));
    if (!g.prompts.confirm(
            u"Confirma a Alteração da Série da NFC-e: %1-%2 Para NFC-e: %1-%3 ?"_s.arg(number, old, serie),
            u"Confirmação"_s))
        return false;
    // The old identifying values are kept apart, because the updates below must still find the
    // dependent rows by them once the header has changed.
    const QString printer = row[VEN_NR_SERIE_IMPRESSORA_FISCAL];
    const qint64 company = row[VEN_CODIGO_EMPRESA];
    const QString establishment = row[VEN_CODIGO_ESTAB];
    writeAll(g, [&](Transaction& t) {
        changeStored(t, row, [&](Venda& restored) {
            // Besides the series, the export mark goes back to "N", as in `marcaNaoEnviada`, so
            // that the sale counts as not sent. `VEN_NR_MD5_TXT` receives the emission date as
            // digits: 5 March 2024 gives "05032024".
            changes::seriesRestored(restored, serie)
                .set(VEN_EXPORTOU_RETAGUARDA, u"N"_s)
                .set(VEN_NR_MD5_TXT, row[VEN_DT_EMISSAO].format(u"ddmmyyyy"));
        });
        // The filters use the old series and set the new one. Leaving out one of these tables
        // would leave its rows pointing at a series under which the sale no longer exists.
        t.update(LOG_CODIGO_EMPRESA == company && LOG_CODIGO_ESTAB == establishment && LOG_NUMERO_CUPOM == number &&
                     LOG_SERIE == old && LOG_NUMERO_IMPRESSORA_FISCAL == printer,
                 {LOG_SERIE.to(serie)});
        t.update(ITV_CODIGO_EMPRESA == company && ITV_CODIGO_ESTAB == establishment && ITV_NUMERO_CUPOM == number &&
                     ITV_SERIE_CUPOM == old && ITV_NUMERO_SERIE_IF == printer,
                 {ITV_SERIE_CUPOM.to(serie)});
        t.update(PAR_CODIGO_EMPRESA == company && PAR_CODIGO_ESTAB == establishment && PAR_NUMERO_VENDA == number &&
                     PAR_SERIE_VENDA == old && PAR_NUMERO_SERIE_IF == printer,
                 {PAR_SERIE_VENDA.to(serie)});
        // This table is also matched by the sale's date, in addition to the number, series and
        // printer.
        t.update(MCA_CODIGO_EMPRESA == company && MCA_CODIGO_ESTAB == establishment && MCA_NUMERO_VENDA == number &&
                     MCA_SERIE_VENDA == old && MCA_DT_VENDA == row[VEN_DT_EMISSAO] && MCA_NUMERO_SERIE_IF == printer,
                 {MCA_SERIE_VENDA.to(serie)});
        // This filter and the next match without the printer's serial number, unlike the four
        // above.
        t.update(TEF_CODIGO_EMPRESA == company && TEF_CODIGO_ESTAB == establishment && TEF_NUMERO_VENDA == number &&
                     TEF_SERIE_VENDA == old,
                 {TEF_SERIE_VENDA.to(serie)});
        t.update(GIV_CODIGO_EMPRESA == company && GIV_CODIGO_ESTAB == establishment && GIV_NUMERO_CUPOM == number &&
                     GIV_SERIE_CUPOM == old,
                 {GIV_SERIE_CUPOM.to(serie)});
    });
    station::GravaLog(g, u"022 - AVISO: Série da NFC-e alterada com sucesso. NFC-e: "_s + number, {.cupom = number});
    // Runs after the commit so that the moved sale is counted. The numbers are stored as text and
    // are compared as integers; one that cannot be read counts as 0.
    qint64 highest = 0;
    for (const Venda& sale : g.DM.read().select(VEN_CODIGO_EMPRESA == g.sessao.Empresa &&
                                                VEN_CODIGO_ESTAB == g.sessao.Estabelecimento && VEN_SERIE == serie))
        highest = std::max(highest, platform::parseInteger(sale[VEN_NUMERO]).value_or(0));
    // With 000120 and 000457 in the series the generator is set to 457. When no usable number is
    // found it keeps its value.
    if (highest > 0)
        g.DM.setGenerator(u"GEN_VEN_CONTADOR"_s, highest);
    g.prompts.ExibeMensagem(u"Alteração da Série realizada com sucesso"_s);
    return true;
}

// Sets only the export mark, leaving the rest of the sale alone. The connection and the register's
// number are checked before the password is asked.
bool marcaNaoEnviada(TG& g, Historia, const Venda& selected, const std::vector<Venda>&)
{
    if (!station::VerificaConexaoBanco(g))
        station::refuse(g.prompts, u"Sem Conexão com o Banco de Dados."_s);
    if (!station::NumeroCaixa(g))
        throw Abort();
    requirePassword(g);
    const Venda row = storedRow(g, selected);
    if (!g.prompts.confirm(u"A NFC-e: %1-%2 será atualizada. Confirma ?"_s.arg(row[VEN_NUMERO], row[VEN_SERIE]),
                           u"Confirmação"_s))
        return false;
    try {
        // Written without `writeAll` because the failure message names the column and carries the
        // error's text.
        g.DM.write([&](Transaction& t) { t.update(row.sameKey(), {VEN_EXPORTOU_RETAGUARDA.to(u"N"_s)}); });
    } catch (const platform::Error& error) {
        station::refuse(g.prompts, u"Erro ao Atualizar o campo VEN_EXPORTOU_RETAGUARDA "_s + error.message());
    }
    g.prompts.ExibeMensagem(u"Registro Atualizado com sucesso. "_s);
    return true;
}

// `selected` supplies the number for the question and the kind of document; the repair itself is
// given all the listed sales.
bool liberaExportacao(TG& g, Historia, const Venda& selected, const std::vector<Venda>& listed)
{
    requirePassword(g);
    if (!g.prompts.confirm(u"Liberar a Venda: %1 para Exportação ?"_s.arg(selected[VEN_NUMERO]), u"Confirmação"_s))
        return false;
    // Each history lists the sales of its own kind.
    if (!g.DMXML.repairSummarySales(listed, isSatDocument(selected) ? u"S"_s : u"N"_s))
        station::refuse(g.prompts, u"Erro ao Liberar Venda para Retaguarda."_s);
    g.prompts.ExibeMensagem(processed);
    return true;
}

// Works on the listed rows, so it ignores the selected one and asks for neither password nor
// confirmation.
bool recalcula(TG& g, Historia, const Venda&, const std::vector<Venda>& listed)
{
    // The notice is tied to this object's lifetime and so spans the whole recalculation.
    const station::Waiting waiting(g.prompts, u"Recalculando Cupons.."_s);
    g.DMXML.repairSummarySales(listed, u"S"_s);
    // False means that the list is not searched again after the recalculation.
    return false;
}

// Adds the buyer's number to a note issued offline, which is possible only while it has not been
// sent, cancelled or voided. Each of these states is tested apart to give its own message.
bool informaCPF(TG& g, Historia, const Venda& selected, const std::vector<Venda>&)
{
    const Venda row = storedRow(g, selected);
    if (!wasIssuedOffline(row))
        station::refuse(g.prompts, u"Atenção !!! Para informar o CNPJ/CPF a NFC-e deve ser do tipo 9"_s);
    if (holdsProtocol(row))
        station::refuse(g.prompts, u"A NFC-e já foi Enviada"_s);
    if (holdsCancellation(row))
        station::refuse(g.prompts, u"A NFC-e já foi Cancelada"_s);
    if (holdsVoiding(row))
        station::refuse(g.prompts, u"A NFC-e já foi Inutilizada"_s);
    const std::optional<QString> typed =
        g.prompts.input(u"Entrada de Dados"_s, u"Informe o CNPJ/CPF para NFC-e"_s, u" "_s);
    // Leaving the prompt throws here, where the number tools return false.
    if (!typed)
        throw Abort();
    // The check comes before the write, so a number that fails validation never reaches the row.
    if (!platform::ValidaCPFCNPJ(*typed))
        station::refuse(g.prompts, u"CNPJ/CPF inválido"_s);
    writeAll(g, [&](Transaction& t) { t.update(row.sameKey(), {VEN_CNPJ_CIC.to(*typed)}); });
    return true;
}

} // namespace

std::optional<QString> numeroCorrigido(const QString& typed, const QString& tooLong)
{
    const std::optional<qint64> number = platform::parseInteger(typed.trimmed());
    // Zero is accepted and becomes "000000"; only negative numbers and unreadable texts give
    // nothing. Surrounding blanks have already been trimmed.
    if (!number || *number < 0)
        return std::nullopt;
    const QString text = platform::IntToStrZero(*number, 6);
    // Padding only lengthens: 42 becomes "000042", but 1234567 keeps its seven digits and is
    // caught by this test rather than cut.
    if (text.size() > 6)
        throw platform::Error(tooLong);
    return text;
}

// Each entry gives the text, the restriction to the administrator, the tool and, for some, the
// texts for a missing selection. In the NFC-e list the two entries open to other users are the
// tools that ask for no password, so a change to that flag should be weighed together with the
// tool's own checks.
std::vector<Reparo> reparos(Historia historia, const QString& caixa)
{
    if (isSat(historia))
        return {
            {u"Corrige Número do Cupom Fiscal ( CF-e )"_s, true, corrigeNumero},
            {u"Corrige Valor do Cupom Fiscal"_s, true, corrigeValor},
            {u"Corrige Valor Total dos Itens/Valor do Cupom Fiscal "_s, true, corrigeTotalItens},
            {u"Liberar Venda para Exportação (Venda/Itens da Venda/Parcelas...)"_s, true, liberaExportacao},
        };
    return {
        {u"Corrige Valor da NFC-e"_s, true, corrigeValor},
        {u"Corrige Valor Total dos Itens/Valor da NFC-e"_s, true, corrigeTotalItens},
        {u"Corrige Número da NFC-e"_s, true, corrigeNumero},
        {u"Alterar Série da NFC-e para "_s + caixa, true, alteraSerie},
        {u"Mover Número do Contador de NFC-e para Número da NFC-e"_s, true, moverContador},
        {u"Marcar Venda como Não Enviada para o Banco de Dados Centralizado"_s,
         true,
         marcaNaoEnviada,
         {u"Selecione a NFC-e que será Atualizada."_s, u"Não existe NFC-e selecionada para Atualização. "_s, true,
          true}},
        {u"Marcar Todas as Venda Selecionadas para Exportação para o Banco de Dados Centralizado  (Venda/Itens da "
         "Venda/Parcelas...)"_s,
         true,
         liberaExportacao,
         {u"A Venda deve ser selecionada."_s, u"A Venda deve ser selecionada."_s}},
        {u"Recalcular Todos os Cupons Selecionados"_s, false, recalcula},
        {u"Informar CNPJ/CFP para NFC-e"_s, false, informaCPF},
    };
}

} // namespace history
