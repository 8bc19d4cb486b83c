/*
 * Plays the manager at the keyboard: sends and voids an off-line note by hand, cancels a note and
 * a SAT coupon, books cash out and in, and has the day's summary printed and mailed. Each stop
 * opens its own Visit, logs in as the manager, drives the screens through its Guide, and then
 * holds what the screens claim against the authority, the device, the mail server, the stored
 * files or the paper. The stops build on sales that earlier visits made in the same shop. Two of
 * them work in whichever station is current, so the caller must have entered the NFC-e one;
 * cancelCoupon enters its own.
 */
#include "tour/office.h"

#include "cashier/cashier.h"
#include "data/tdm.h"
#include "data/tdmxml.h"
#include "history/sat/sat_history_screen.h"
#include "history/screen/history_screen.h"
#include "platform/text.h"
#include "servers/mail_server.h"
#include "shell/menu/menu.h"
#include "tour/album.h"
#include "tour/counter.h"
#include "tour/harder_day.h"
#include "tour/visit.h"

#include <QTreeWidget>

#include <ranges>

namespace tour {
namespace {

using authority::NumberState;

/// The manager's own login, and the menu.
void logInAsManager(Guide& keys)
{
    cashier::logIn(keys, demo::usuario::gerente);
    keys.expectWindow<shell::Tfrm_Menu>();
}

/// Cash, the whole total, while the authority is down. Returns the number of the first attempt, which the copy
/// issued off line follows.
int sellOffLine(Visit& visit)
{
    // Begins and ends at the main menu. The authority is down only for the length of this sale: it
    // is started again below, so that settleByHand can send the copy.
    Guide& keys = visit.keys;
    visit.world.authority.stop();
    keys.press(Qt::Key_F2);
    cashier::enterSale(keys);
    cashier::openSale(keys);
    cashier::scan(keys, demo::produto::biscoito);
    cashier::openPayment(keys);
    keys.press(Qt::Key_F2);
    keys.requireText(u"lbl_StatusSEFAZ"_s, u"OFF-LINE"_s);
    visit.takeReceipt(u"contingency-for-the-history"_s, {u"EMITIDA EM CONTINGÊNCIA"_s});
    keys.press(Qt::Key_F8);
    keys.expectWindow<shell::Tfrm_Menu>();
    visit.world.authority.start();
    // The sale reaches the database on a thread of its own.
    keys.waitUntil([&] { return !visit.program.g.DMXML.isReleasing(); });
    // A first attempt names the copy that replaced it.
    qint64 first = 0;
    // An earlier off-line sale in this shop leaves such a row too, so the highest number is taken
    // as this sale's. With first attempts at 3 and 20 the result is 20, and the copy is 21.
    for (const data::Venda& row : visit.program.g.DM.read().select(VEN_NR_CCF != QString()))
        first = std::max(first, platform::toInteger(row[VEN_NUMERO]));
    // The search starts from 0, so finding no row ends here and not in a wrong number passed on to
    // settleByHand.
    require(first > 0, u"a first attempt replaced by an off-line copy"_s);
    return static_cast<int>(first);
}

// Pads to the six digits that the histories and their messages show: 42 gives "000042". A longer
// number is not cut.
QString numberText(int number)
{
    return QString::number(number).rightJustified(6, u'0');
}

/// What the history's list shows in `column` for the document of that number.
QString shown(const Guide& keys, int numberColumn, const QString& number, int column)
{
    // Goes down the top-level rows and takes the first whose text equals `number` exactly, so the
    // number has to be padded by numberText first.
    const auto& list = keys.find<QTreeWidget>(u"dbg_Cupons"_s);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        if (list.topLevelItem(row)->text(numberColumn) == number)
            return list.topLevelItem(row)->text(column);
    }
    // A document that is not listed fails the step at once, with its number, where an empty text
    // would only look like a wrong status.
    throw platform::Error(u"the history lists no "_s + number);
}

/// The columns of the NFC-e history's list and of the SAT history's.
constexpr int noteNumber = 3;
constexpr int couponNumber = 1;
// This column holds a word, such as "Inutilizada" or "Cancelada"; the SAT list's counterpart holds
// "S" for a cancelled coupon.
constexpr int noteStatus = 0;
constexpr int couponCancelled = 6;

/// Contingency ticked, the first attempt `first` is voided once its copy, which follows it, is sent.
void settleByHand(Visit& visit, int first)
{
    step(u"In the NFC-e history, the manager sends a note issued off line and voids its first number"_s);
    Guide& keys = visit.keys;
    keys.click(u"cb_Contingencia"_s);
    keys.press(Qt::ALT | Qt::Key_L);
    keys.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    keys.expectQuestion(u"Deseja filtrar apenas as NFC-es não envidas para SEFAZ?"_s, false);
    keys.look(u"history-contingency"_s);

    // With the first attempt at 20, the row to send is "000021".
    const QString copy = numberText(first + 1);
    cashier::chooseRow(keys, u"dbg_Cupons"_s, noteNumber, copy);
    keys.click(u"btn_EnviarNFE"_s);
    keys.expectMessage(u"NFCe: %1 .Enviada com Sucesso. Protocolo: "_s.arg(copy));
    keys.expectMessage(u"NFC-e: %1-001 .Enviada com Sucesso"_s.arg(copy));
    // The notice and the question come up once more after the sending, and are answered again
    // before the next row is chosen.
    keys.expectMessage(u"EMITIDA(S) E NÃO TRANSMITIDA(S) PARA SEFAZ"_s);
    keys.expectQuestion(u"Deseja filtrar"_s, false);
    authority::Authority& authority = visit.world.authority;
    // The copy must be the newest live document, under the expected number, and still marked with
    // 9 as issued off line, although it was sent later.
    const authority::Document sent = authority.liveDocuments().back();
    require(sent.number == first + 1 && sent.tpEmis == 9, u"the copy to be authorised"_s);
    visit.requireXml(sent.key);

    cashier::chooseRow(keys, u"dbg_Cupons"_s, noteNumber, numberText(first));
    keys.click(u"btn_InutilizarNFe"_s);
    // The manager is asked again, as the station's settings have it.
    cashier::giveManagerPassword(keys);
    // The "-001" in these messages is the series, the same series 1 under which the authority is
    // asked below.
    keys.expectQuestion(u"A NFC-e número: %1-001 será Inutilizada. Confirma ?"_s.arg(numberText(first)), true);
    keys.expectInput(u"Justificativa"_s, u"nota emitida em contingencia"_s);
    keys.expectMessage(u"Numeração inutilizada com sucesso."_s);
    require(authority.stateOf(1, first) == NumberState::Voided, u"the first number to be voided"_s);
    require(shown(keys, noteNumber, numberText(first), noteStatus) == u"Inutilizada",
            u"the history to show the number voided"_s);
    // The file's name carries the first and the last number of the voided range, nine digits each.
    // Only one number is voided, so it stands there twice: 20 gives "000000020000000020".
    const QString voided = QString::number(first).rightJustified(9, u'0');
    visit.requireFile({u"*"_s + voided + voided + u"-procInutNFe.xml"_s});
    keys.look(u"history-voided"_s);
    // The second click takes the tick off again, so that cancelNote lists the notes without that
    // filter.
    keys.click(u"cb_Contingencia"_s);
}

/// The day's first note, which the customer brought back.
void cancelNote(Visit& visit)
{
    step(u"In the NFC-e history, the manager cancels an authorised note"_s);
    Guide& keys = visit.keys;
    keys.press(Qt::ALT | Qt::Key_L);
    keys.look(u"history"_s);
    // The list of all documents, not just the live ones, begins with the earliest note, which must
    // not have been cancelled before.
    const authority::Document note = visit.world.authority.documents().front();
    const QString number = numberText(note.number);
    cashier::chooseRow(keys, u"dbg_Cupons"_s, noteNumber, number);
    keys.press(Qt::Key_F9);
    cashier::giveManagerPassword(keys);
    keys.expectQuestion(u"A NFC-e número: %1-001 será Cancelada. Confirma ?"_s.arg(number), true);
    keys.look(u"justification"_s);
    keys.expectInput(u"Justificativa"_s, u"cliente desistiu da compra"_s);
    keys.expectMessage(u"NFC-e Cancelada com Sucesso. Protocolo do Cancelamento: "_s);
    // The success message is only the program's word. The authority's record, the history's row,
    // the stored event and the receipt each have to bear it out.
    require(visit.world.authority.stateOf(note.series, note.number) == NumberState::Cancelled,
            u"the note to be cancelled"_s);
    require(shown(keys, noteNumber, number, noteStatus) == u"Cancelada", u"the history to show the note cancelled"_s);
    visit.requireFile({u"*"_s + note.key + u"*-procEventoNFe.xml"_s});
    visit.takeReceipt(u"cancellation"_s, {u"** NFC-e %1-001 CANCELADA **"_s.arg(number)});
    keys.look(u"history-cancelled"_s);
}

/// A withdrawal or a float, from the menu, through its screen's fields.
struct Movement {
    QKeyCombination key;
    // The title is that of the window to wait for; the name labels both the picture and the
    // receipt in the album.
    QString title, name;
    // Object names of the controls with the text for each, in the order of entry. The amount has
    // to come first, because record types it without choosing its field.
    std::vector<std::pair<QString, QString>> fields;
    QStringList receipt;
};

void record(Visit& visit, const Movement& movement)
{
    Guide& keys = visit.keys;
    keys.expectWindow<shell::Tfrm_Menu>();
    keys.press(movement.key);
    cashier::authoriseCashScreen(keys);
    keys.expectWindow(movement.title);
    // The screen comes up with the amount focused, and the manager types it straight away.
    const auto& [amountField, amount] = movement.fields.front();
    // Typed keys go to whatever has the focus, so the amount would land in another field if this
    // did not hold.
    require(keys.focused() == amountField, u"the screen to come up with %1 focused"_s.arg(amountField));
    keys.type(amount);
    keys.requireText(amountField, amount);
    // The first field is already typed; only the others are sought out by name.
    for (const auto& [field, text] : movement.fields | std::views::drop(1))
        keys.fill(field, text);
    keys.look(movement.name);
    keys.press(Qt::Key_F12);
    keys.expectMessage(u"Operação realizada com sucesso !"_s);
    visit.takeReceipt(movement.name, movement.receipt);
    // Back to the menu, where the next movement or the summary begins.
    keys.press(Qt::Key_F8);
}

// The parts must add up to the amount: 30,00 in cash and 20,00 by card make 50,00. The reason is
// typed in small letters and looked for in capitals, as the receipt prints it. printSummary
// expects the same 50,00, so the two change together.
const Movement withdrawal{Qt::CTRL | Qt::Key_F2,
                          u"Sangria"_s,
                          u"withdrawal"_s,
                          {{u"curedt_Sangria"_s, u"50,00"_s},
                           {u"edt_Motivo"_s, u"deposito no banco"_s},
                           {u"curedt_Dinheiro"_s, u"30,00"_s},
                           {u"curedt_Cartao"_s, u"20,00"_s}},
                          {u"**** SANGRIA ****"_s, u"DEPOSITO NO BANCO"_s, u"TOTAL DA SANGRIA:"_s}};
// The 80,00 is looked for again in the printed summary and in the mail.
const Movement cashFloat{Qt::CTRL | Qt::Key_F3,
                         u"Suprimento"_s,
                         u"float"_s,
                         {{u"curedt_Suprimento"_s, u"80,00"_s}, {u"edt_Motivo"_s, u"troco para o caixa"_s}},
                         {u"**** SUPRIMENTO ****"_s, u"TROCO PARA O CAIXA"_s, u"80,00"_s}};

/// What the mail server received, as a reader would see it.
QString letterOf(const platform::MailMessage& message)
{
    // All six texts go into a single arg call, so a "%1" within the subject or the body stays as
    // it is and is not filled in.
    return u"De: %1 <%2>\nPara: %3\nCópia oculta: %4\nAssunto: %5\n\n%6"_s.arg(
        message.fromName, message.from, message.to.join(u", "_s), message.bcc.join(u", "_s), message.subject,
        message.text);
}

void printSummary(Visit& visit, const servers::MailServer& mail, Album& album)
{
    step(u"The manager prints the day's summary, which goes by mail too"_s);
    requireSummaryAgrees(visit, printDaySummary(visit, u"summary"_s,
                                                {u"***** RESUMO DE CAIXA *****"_s, u"(-) Sangria:"_s, u"50,00"_s,
                                                 u"(+) Suprimento:"_s, u"80,00"_s}));
    const std::vector<platform::MailMessage> received = mail.received();
    // Exactly one: a second mail for the same summary fails as surely as none.
    require(received.size() == 1, u"one mail at the mail server, which has %1"_s.arg(received.size()));
    const platform::MailMessage& message = received.front();
    // Kept before it is checked, so that a letter that fails can still be read in the album.
    album.addReceipt(u"summary-mail"_s, letterOf(message));
    require(!message.to.isEmpty() && message.subject.startsWith(u"CAIXA ZOZ - "_s) &&
                message.text.contains(u"R E S U M O   DE   C A I X A"_s) && message.text.contains(u"80,00"_s),
            u"the summary in the mail:\n"_s + letterOf(message));
    // The mailed text passes the same check against the authority's documents as the printed one
    // did.
    requireSummaryAgrees(visit, message.text);
    visit.keys.press(Qt::Key_F8);
}

} // namespace

void keepNoteHistory(Album& album)
{
    Visit visit(album);
    Guide& keys = visit.keys;
    logInAsManager(keys);
    step(u"A sale while the tax authority is down, which the menu's pass will not see to"_s);
    const int first = sellOffLine(visit);
    // The history is opened straight from the menu, with the note still unsent, because
    // settleByHand needs it pending.
    keys.press(Qt::CTRL | Qt::Key_F12);
    keys.expectWindow<history::Tfrm_HistoricoNFCe>();
    settleByHand(visit, first);
    cancelNote(visit);
    keys.press(Qt::Key_F8);
    visit.leave();
}

void closeTheDay(Album& album)
{
    step(u"The manager takes cash out of the drawer"_s);
    // The mail server and its account are ready before the Visit starts the program. Being
    // declared first, the server also outlives the Visit, so it is still there while the program
    // ends.
    const servers::MailServer mail;
    demo::useMailServer(mail.account());
    Visit visit(album);
    Guide& keys = visit.keys;
    logInAsManager(keys);
    record(visit, withdrawal);
    step(u"The manager brings change into the drawer"_s);
    record(visit, cashFloat);
    printSummary(visit, mail, album);
    visit.leave();
}

void cancelCoupon(Album& album)
{
    step(u"In the SAT history, the manager cancels the last coupon"_s);
    album.enterStation(u"sat"_s);
    Visit visit(album);
    Guide& keys = visit.keys;
    logInAsManager(keys);
    keys.press(Qt::CTRL | Qt::Key_F12);
    keys.expectWindow<history::Tfrm_HistoricoECFSAT>();
    keys.press(Qt::ALT | Qt::Key_L);
    keys.look(u"sat-history"_s);

    const auto coupons = visit.world.device.liveCoupons();
    // This is the coupon of the SAT shop's one sale. Another sale there before this stop would
    // break the count, and with it the choice of the coupon to cancel.
    require(coupons.size() == 1, u"one live coupon at the device"_s);
    const QString number = numberText(coupons.front().number);
    cashier::chooseRow(keys, u"dbg_Cupons"_s, couponNumber, number);
    keys.press(Qt::Key_F9);
    cashier::giveManagerPassword(keys);
    keys.expectQuestion(u"O CF-e número: %1 será Cancelado. Confirma ?"_s.arg(number), true);
    keys.expectMessage(u"Cancelamento realizado com Sucesso Chave:"_s);
    keys.expectMessage(u"CF-e Cancelado com sucesso."_s);
    const auto all = visit.world.device.coupons();
    // The device keeps a cancelled coupon in its full list, now with the key of its cancellation,
    // while the list of live ones becomes empty.
    require(visit.world.device.liveCoupons().empty() && !all.front().cancellationKey.isEmpty(),
            u"the device to have cancelled the coupon"_s);
    require(shown(keys, couponNumber, number, couponCancelled) == u"S", u"the history to show the coupon cancelled"_s);
    // The file is named after the cancellation's own key, not the key of the coupon that was sold.
    visit.requireFile({u"ADC"_s + all.front().cancellationKey + u".xml"_s});
    visit.takeReceipt(u"sat-cancellation"_s, {u"CANCELAMENTO"_s});
    keys.look(u"sat-history-cancelled"_s);

    // The receipt above has already been torn off, so the text found next can only come from a
    // second printing.
    keys.click(u"BitBtn3"_s);
    visit.takeReceipt(u"sat-cancellation-reprint"_s, {u"CANCELAMENTO"_s});
    keys.press(Qt::Key_F8);
    visit.leave();
}

} // namespace tour
