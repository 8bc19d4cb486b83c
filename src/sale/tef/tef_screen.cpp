/*
 * Takes card payments and administrative operations of a TEF session on one screen, which is kept
 * and used again from sale to sale. `run` ties the session to the screen, hangs the callbacks on
 * its host, resets the controls and stays in `exec` until the screen closes. Showing it runs
 * `prepare`, which starts the library and places the focus. A card goes through `runOperation`,
 * `cardKey` and `charge` to `confirm`, which accepts the screen when nothing remains and otherwise
 * reopens it for the rest. `remaining_`, `paid_` and `abortRequested_` carry the state between
 * these steps.
 */
#include "sale/tef/tef_screen.h"

#include "data/tdmxml.h"
#include "dialogs/tef_windows.h"
#include "platform/number_format.h"
#include "printing/images.h"
#include "sale/mode.h"
#include "sale/tef/transactions_grid.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"
#include "ui_tef_screen.h"
#include "widgets/application.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

namespace sale {

Tfrm_TEF::Tfrm_TEF(station::TG& g, QWidget* parent) : Form(parent), g_(g), ui_(std::make_unique<Ui::TefScreen>())
{
    ui_->setupUi(this);
    // The library's messages come and go at each of its commands: with their two lines kept, a message paints itself
    // again, and not the grid that the panel's growing and shrinking would move. The room is what two lines take in
    // the label itself, its margins included: twice the font's line spacing falls short of it.
    for (QLabel* label : {ui_->lbl_MensagemOperador, ui_->lbl_MensagemCliente}) {
        // The style and its font must be applied first, or the size hint below would be measured
        // with another font.
        label->ensurePolished();
        label->setText(u"X\nX"_s);
        label->setMinimumHeight(label->sizeHint().height());
        label->clear();
    }
    headTransactionsGrid(*ui_->grd_TEF);
    // Recorded once, after the two message labels were emptied, so that `reset` brings them back
    // empty and wipes whatever captions the previous use left.
    for (QLabel* label : findChildren<QLabel*>())
        builtTexts_.emplace_back(label, label->text());
    for (QWidget* control : findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) || qobject_cast<QLineEdit*>(control))
            builtEnabled_.emplace_back(control, control->isEnabled());
    }
    bindKeys();
    // Runs inside `exec`, hence after `reset`: `prepare` counts on the document number and the
    // amounts being in their fields.
    onShow([this] { prepare(); });
    onClose([this] { closing(); });
}

// Gives back the screen already among the owner's direct children, or builds it on the first call.
// The owner, as its Qt parent, deletes it; callers must not.
Tfrm_TEF& Tfrm_TEF::keptBy(station::TG& g, QWidget& owner)
{
    // By its type: the screen declares no meta-object of its own, which `findChild` would go by.
    for (QObject* child : owner.children()) {
        if (auto* kept = dynamic_cast<Tfrm_TEF*>(child))
            return *kept;
    }
    return *new Tfrm_TEF(g, &owner);
}

// `sessao_` is valid only during this call, so the methods that use it must not run outside it.
// The guard detaches the session even when `exec` ends by an exception.
void Tfrm_TEF::run(SessaoTEF& sessao, Currency original)
{
    sessao_ = &sessao;
    answerLibrary();
    // The session ends with the closing: nothing of it may reach the screen after that.
    const auto detach = qScopeGuard([this] {
        sessao_->host.mensagem = nullptr;
        sessao_->host.qrCode = nullptr;
        sessao_->host.interrupcao = nullptr;
        sessao_->host.espera = nullptr;
        // Left callable, unlike the callbacks above: a subtotal asked for later is zero and no
        // longer reads this screen.
        sessao_->host.impressora.subtotal = [] { return Currency(); };
        // Last, since the lines above still go through the pointer.
        sessao_ = nullptr;
    });
    reset(original);
    exec();
}

// Puts back the texts and enabled states recorded by the constructor, then fills in this session's
// values. It reads the session's mode, so `sessao_` must be set already.
void Tfrm_TEF::reset(Currency original)
{
    abortRequested_ = false;
    // A value left over from an earlier paid sale would make `closing` return at once and leave
    // the session confirmed.
    paid_ = false;
    remaining_ = {};
    for (const auto& [label, text] : builtTexts_)
        label->setText(text);
    for (const auto& [control, enabled] : builtEnabled_)
        control->setEnabled(enabled);
    const data::VendaAtual& venda = g_.DMXML.vendaAtual;
    // Empty in administrative mode or without an open sale. That emptiness matters later: it
    // leaves the COO out of the title and tells `CalculaValoresTEF` that there is no document.
    ui_->edDoctoVinculado->setText(
        sessao_->modo != ModoTEF::Administrativo && venda.exists() ? venda.header()[VEN_NUMERO] : QString());
    ui_->curedt_ValorOriginalTEF->setValue(original);
    ui_->curedt_ValorTransacaoTEF->setValue(original);
    ui_->curedt_ValorDinheiroTEF->setValue({});
    ui_->lbl_DoctoVinculado->setText(u' ' + documentOf(g_) + u' ');
    ui_->pQRCode->clear();
    ui_->pQRCode->hide();
    ui_->grd_TEF->clearSelection();
    ui_->grd_TEF->setRowCount(0);
}

void Tfrm_TEF::answerLibrary()
{
    sessao_->host.mensagem = [this](tef::TPdvTEFDOperacaoMensagem operation, const QString& text) {
        showMessage(operation, text);
    };
    sessao_->host.qrCode = [this](const QString& data) { showQrCode(data); };
    // Reading the request also consumes it: after one F12 the first poll gets true and the next
    // one false, so a single press does not stop a later wait as well.
    sessao_->host.interrupcao = [this] { return std::exchange(abortRequested_, false); };
    sessao_->host.espera = [this](const QString& codigo) {
        if (codigo == u"23" && !abortRequested_)
            ui_->lbl_Status3->setText(u"Tecle \"F12\" para cancelar."_s);
    };
    // The field is read at each call, not when the callback is installed.
    sessao_->host.impressora.subtotal = [this] { return ui_->curedt_ValorOriginalTEF->value(); };
}

void Tfrm_TEF::bindKeys()
{
    bindKey(Qt::Key_F1, [this] { FocaControle(ui_->curedt_ValorTransacaoTEF); });
    bindKey(Qt::Key_F3, ui_->btnModoAdministrativo, [this] { runOperation([this] { administrative(); }); });
    bindKey(Qt::Key_F6, ui_->btnPedidoAutorizacaoCartao, [this] { runOperation([this] { cardKey(); }); });
    bindKey(Qt::Key_F2, ui_->btn_Reimpressao, [this] { finishInCash(); });
    bindKey(Qt::Key_F11, ui_->btnNaoConfirmaOperacao, [this] { closeScreen(); });
    // While the library waits, F12 is the request to stop it.
    bindKey(Qt::Key_F12, ui_->btn_CancelarTransacaoPendente, [this] { abortRequested_ = true; });
    // The same request for the time an operation keeps the screen busy. The button's state is
    // tested here, so F12 counts only where the cancelling key is on.
    passWhileBusy(Qt::Key_F12, [this] {
        if (ui_->btn_CancelarTransacaoPendente->isEnabled())
            abortRequested_ = true;
    });
    bindKey(Qt::Key_Escape, [this] { focusNextChild(); });
    bindClick(ui_->btn_QrCode, [this] { testQrCode(); });
    onReturn(ui_->btn_QrCode, [this] { testQrCode(); });
    // With both operation keys off there is nothing to charge, and the focus moves on to the
    // cancelling key. Otherwise the field offers what remains, selected so that typing replaces
    // it.
    onEnter(ui_->curedt_ValorTransacaoTEF, [this] {
        if (!ui_->btnModoAdministrativo->isEnabled() && !ui_->btnPedidoAutorizacaoCartao->isEnabled()) {
            FocaControle(ui_->btn_CancelarTransacaoPendente);
            return;
        }
        ui_->curedt_ValorTransacaoTEF->setValue(remaining_);
        ui_->curedt_ValorTransacaoTEF->selectAll();
    });
    // An empty result means the typed amount was not accepted; the exception then skips the focus
    // move.
    onExit(ui_->curedt_ValorTransacaoTEF, [this] {
        if (!CalculaValoresTEF(ui_->curedt_ValorTransacaoTEF->value()))
            throw Abort();
        PosicionaFocoTEF();
    });
}

Tfrm_TEF::~Tfrm_TEF() = default;

void Tfrm_TEF::prepare()
{
    QString caption = u"TEF - Transferência Eletrônica de Fundos"_s;
    if (!ui_->edDoctoVinculado->text().isEmpty())
        caption += u" - COO: "_s + ui_->edDoctoVinculado->text();
    setWindowTitle(caption);
    showMessage(tef::TPdvTEFDOperacaoMensagem::opmExibirMsgOperador, u"TEF ATIVADO"_s);
    prepareButtons();
    // The focus is placed before the error goes on. If the library is not initialised,
    // `focusOnActivation` throws its own error and the rethrow is not reached.
    try {
        sessao_->prepara();
    } catch (const tef::EPdvTEFErro&) {
        focusOnActivation();
        throw;
    }
    const auto& cliSiTef = sessao_->tef.TEFCliSiTef();
    setWindowTitle(caption + u". IP: "_s + cliSiTef.EnderecoIP + u" Id Loja: "_s + cliSiTef.CodigoLoja +
                   u" Id Terminal: "_s + cliSiTef.NumeroTerminal);
    // Zero typed: only the figures are redone. This comes before the focus, because entering the
    // value field copies `remaining_` into it.
    CalculaValoresTEF({});
    // `administrative` refuses to start in any other state.
    sessao_->host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Livre;
    focusOnActivation();
}

void Tfrm_TEF::prepareButtons()
{
    const bool card = sessao_->modo == ModoTEF::Cartao;
    ui_->btnModoAdministrativo->setEnabled(!card);
    ui_->btnPedidoAutorizacaoCartao->setEnabled(card);
    ui_->btn_CancelarTransacaoPendente->setEnabled(false);
    ui_->btn_Reimpressao->setEnabled(false);
    ui_->btnNaoConfirmaOperacao->setEnabled(true);
    ui_->btnConfirmaOperacao->setEnabled(true);
    ui_->curedt_ValorTransacaoTEF->setEnabled(card);
}

// Without an initialised library, the first control of the list that takes the focus gets it, and
// the error is thrown after that.
void Tfrm_TEF::focusOnActivation()
{
    if (!sessao_->tef.Inicializado(tef::gpCliSiTef)) {
        for (QWidget* control : std::initializer_list<QWidget*>{
                 ui_->btnModoAdministrativo, ui_->curedt_ValorTransacaoTEF, ui_->btnPedidoAutorizacaoCartao}) {
            if (FocaControle(control))
                break;
        }
        throw tef::EPdvTEFDErro(u"TEF não inicializado."_s);
    }
    sessao_->host.rastrear(u"Inicializar"_s);
    if (FocaControle(ui_->btnModoAdministrativo) || !ui_->btnPedidoAutorizacaoCartao->isEnabled())
        return;
    // The value field is passed over here and keeps the amount that `reset` put in it.
    if (!g_.config.PermiteMultiplosCartoes) {
        FocaControle(ui_->btnPedidoAutorizacaoCartao);
        return;
    }
    ui_->curedt_ValorTransacaoTEF->setEnabled(true);
    FocaControle(ui_->curedt_ValorTransacaoTEF);
}

void Tfrm_TEF::PosicionaFocoTEF()
{
    if (!FocaControle(ui_->btnModoAdministrativo) && !FocaControle(ui_->btnPedidoAutorizacaoCartao))
        FocaControle(ui_->btnNaoConfirmaOperacao);
}

// The field check comes first: if it throws, the operation has not started and "Aguarde" was never
// switched on.
void Tfrm_TEF::runOperation(const std::function<void()>& operation)
{
    checkFocusedField();
    // "Aguarde" holds the focus while the operation runs, and is offered at no other time.
    ui_->btn_Aguarde->setEnabled(true);
    const auto rest = qScopeGuard([this] { ui_->btn_Aguarde->setEnabled(false); });
    FocaControle(ui_->btn_Aguarde);
    operation();
}

void Tfrm_TEF::HabilitaBotoesTEF()
{
    // The qualified name picks the free function; unqualified, the method itself would hide it.
    // The confirming and leaving keys are not part of its answer, so callers set those themselves.
    const BotoesTEF botoes = sale::HabilitaBotoesTEF(
        sessao_->modo, g_.fiscalMode().rules().opensCardScreenCancelAndCash, g_.config.PermiteMultiplosCartoes);
    ui_->btnModoAdministrativo->setEnabled(botoes.administrativo);
    ui_->btnPedidoAutorizacaoCartao->setEnabled(botoes.cartao);
    ui_->btn_CancelarTransacaoPendente->setEnabled(botoes.cancelar);
    ui_->btn_Reimpressao->setEnabled(botoes.dinheiro);
    ui_->curedt_ValorTransacaoTEF->setEnabled(botoes.valor);
    if (!FocaControle(ui_->btnModoAdministrativo) && !FocaControle(ui_->btnPedidoAutorizacaoCartao))
        FocaControle(ui_->curedt_ValorTransacaoTEF);
    station::DestravarTecladoGeral(g_);
}

// Called once a card is approved, before it is recorded, so that no key starts another operation
// during the write. `HabilitaBotoesTEF` releases the keyboard lock taken here.
void Tfrm_TEF::DesabilitaBotoesTEF()
{
    for (QWidget* control : std::initializer_list<QWidget*>{ui_->btnModoAdministrativo, ui_->btnPedidoAutorizacaoCartao,
                                                            ui_->btn_CancelarTransacaoPendente, ui_->btn_Reimpressao,
                                                            ui_->curedt_ValorTransacaoTEF})
        control->setEnabled(false);
    station::TravarTecladoGeral(g_);
}

// Callers that only want the figures redone pass zero and ignore the result; the exit of the value
// field passes the typed amount and heeds it.
std::optional<Currency> Tfrm_TEF::CalculaValoresTEF(Currency typed)
{
    return sale::CalculaValoresTEF(g_,
                                   {*ui_->grd_TEF, *ui_->curedt_ValorOriginalTEF, *ui_->curedt_ValorDinheiroTEF,
                                    *ui_->lbl_ValorOriginal, *ui_->lbl_ValorDinheiro, *ui_->lbl_ValorTransacao,
                                    *ui_->lbl_ValorRestante},
                                   !ui_->edDoctoVinculado->text().isEmpty(), typed, remaining_);
}

void Tfrm_TEF::cardKey()
{
    if (!sessao_->tef.Inicializado(tef::gpCliSiTef)) {
        FocaControle(ui_->btnNaoConfirmaOperacao);
        station::refuse(g_.prompts, u"TEFD não inicializado."_s);
    }
    sessao_->host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Venda;
    ui_->btnPedidoAutorizacaoCartao->setEnabled(false);
    ui_->btnConfirmaOperacao->setEnabled(true);
    ui_->btnNaoConfirmaOperacao->setEnabled(true);
    ui_->btn_CancelarTransacaoPendente->setEnabled(true);
    const Currency value = ui_->curedt_ValorTransacaoTEF->value();
    // Zero is turned away like a negative amount. The keys and the focus are put back before the
    // refusal, so the amount can be corrected at once.
    if (!value.isPositive()) {
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        ui_->btnPedidoAutorizacaoCartao->setEnabled(true);
        FocaControle(ui_->curedt_ValorTransacaoTEF);
        station::refuse(g_.prompts, u"Informe o Valor da Transação."_s);
    }
    // No leaving while the library works. Each outcome of `charge` has to set this key again, and
    // the handler below does so for exceptions.
    ui_->btnNaoConfirmaOperacao->setEnabled(false);
    try {
        charge(value);
    } catch (...) {
        // A write that failed on the way, the card undone by then, must not leave the screen without a way out.
        ui_->btnNaoConfirmaOperacao->setEnabled(true);
        HabilitaBotoesTEF();
        throw;
    }
}

void Tfrm_TEF::charge(Currency value)
{
    // An F12 left from an earlier operation would otherwise stop this one at its first poll.
    abortRequested_ = false;
    const size_t before = sessao_->tef.RespostasPendentes().size();
    bool approved = false;
    // Whatever the library waited for is over.
    const auto waited = qScopeGuard([this] { ui_->lbl_Status3->clear(); });
    try {
        approved = sessao_->tef.CRT(value, u"02"_s, ui_->edDoctoVinculado->text().trimmed());
    } catch (const tef::EPdvTEFErro& error) {
        // The card is undone by now; its sale must not keep a row of it, nor of another card of its document.
        sessao_->desfazCartoes(error.message());
        ui_->btnNaoConfirmaOperacao->setEnabled(true);
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        return;
    }
    if (!approved) {
        // Fewer pending answers than before means that earlier cards were undone too: with 2
        // before and 0 now, their rows must go. With 1 before and 1 now, only this card failed and
        // the other stays.
        if (sessao_->tef.RespostasPendentes().size() < before)
            sessao_->desfazCartoes(u"As transações TEF da venda foram desfeitas."_s);
        CalculaValoresTEF({});
        for (QWidget* control : std::initializer_list<QWidget*>{ui_->btnPedidoAutorizacaoCartao,
                                                                ui_->btnNaoConfirmaOperacao, ui_->btn_Reimpressao})
            control->setEnabled(true);
        if (!FocaControle(ui_->curedt_ValorTransacaoTEF))
            FocaControle(ui_->btnPedidoAutorizacaoCartao);
        return;
    }
    DesabilitaBotoesTEF();
    // On failure `confirm` is not reached: the screen stays open with its keys and figures
    // restored.
    if (!sessao_->gravaTransacao(value)) {
        ui_->btnNaoConfirmaOperacao->setEnabled(true);
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        return;
    }
    // Must precede `confirm`, which judges by `remaining_` whether the sale is paid.
    CalculaValoresTEF({});
    confirm();
    ui_->btnConfirmaOperacao->setEnabled(true);
    ui_->btn_Reimpressao->setEnabled(true);
    ui_->btnNaoConfirmaOperacao->setEnabled(false);
}

// Of 100,00 with a card of 60,00, 40,00 remain: the screen reopens with 40,00 offered. A second
// card of 40,00 leaves zero, and the screen is accepted.
void Tfrm_TEF::confirm()
{
    ui_->btnConfirmaOperacao->setEnabled(false);
    sessao_->TEFConfirmado = true;
    if (remaining_.isZero()) {
        // Set before `accept`, or `closing` would take the sale for unpaid and withdraw the
        // confirmation.
        paid_ = true;
        accept();
        return;
    }
    HabilitaBotoesTEF();
    ui_->curedt_ValorTransacaoTEF->setValue(remaining_);
    if (g_.config.PermiteMultiplosCartoes) {
        ui_->curedt_ValorTransacaoTEF->setEnabled(true);
        FocaControle(ui_->curedt_ValorTransacaoTEF);
    } else {
        FocaControle(ui_->btnPedidoAutorizacaoCartao);
    }
}

void Tfrm_TEF::finishInCash()
{
    if (!sale::finishInCash(g_, *ui_->curedt_ValorOriginalTEF, *ui_->curedt_ValorTransacaoTEF,
                            *ui_->curedt_ValorDinheiroTEF))
        return;
    // Cash covers the rest, so zero is set by hand and `confirm` takes its paid branch.
    remaining_ = {};
    confirm();
    ui_->btnConfirmaOperacao->setEnabled(true);
    ui_->btnNaoConfirmaOperacao->setEnabled(false);
}

void Tfrm_TEF::administrative()
{
    if (sessao_->host.impressora.estado != tef::TPdvTEFDImpressoraVirtual::Estado::Livre)
        station::refuse(g_.prompts, u"Estado do Simulador ECF deve ser Livre"_s);
    // Needed before `ADM`, since F12 is ignored while this key is off.
    ui_->btn_CancelarTransacaoPendente->setEnabled(true);
    abortRequested_ = false;
    try {
        sessao_->tef.ADM();
    } catch (const tef::EPdvTEFErro& error) {
        // Shown and not passed on, so that the state and the key are still restored below.
        g_.prompts.ExibeMensagem(error.message());
    }
    sessao_->host.rastrear(u"Administrativo TEF"_s);
    sessao_->host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Livre;
    ui_->btnModoAdministrativo->setEnabled(true);
    FocaControle(ui_->btnModoAdministrativo);
}

void Tfrm_TEF::closeScreen()
{
    reject();
}

// A paid screen closes without further tests. Otherwise a closing with Alt held, as by Alt+F4, is
// aborted.
void Tfrm_TEF::closing()
{
    if (paid_)
        return;
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)
        throw Abort();
    // Cards confirmed before the screen is left with a value still to charge do not pay the sale: the closing
    // undoes them rather than issue it with the whole card value.
    sessao_->TEFConfirmado = false;
}

void Tfrm_TEF::showMessage(tef::TPdvTEFDOperacaoMensagem operation, const QString& text)
{
    using enum tef::TPdvTEFDOperacaoMensagem;
    // Clearing a label lays the panel out and paints it again even when the label is empty already, and most
    // messages find both status lines empty.
    for (QLabel* status : {ui_->lbl_Status2, ui_->lbl_Status3}) {
        if (!status->text().isEmpty())
            status->clear();
    }
    // Showing and removing the customer's message both write to the customer's label; the text of
    // any other operation goes to the operator's.
    if (operation == opmExibirMsgCliente || operation == opmRemoverMsgCliente)
        ui_->lbl_MensagemCliente->setText(text);
    else
        ui_->lbl_MensagemOperador->setText(text);
}

void Tfrm_TEF::showQrCode(const QString& data)
{
    if (data.isEmpty()) {
        ui_->pQRCode->hide();
        return;
    }
    // At least 200 pixels: a label 120 high still gets a code of 200, one 300 high gets 300.
    ui_->pQRCode->setPixmap(dialogs::qrCodePixmap(data, std::max(ui_->pQRCode->height(), 200)));
    ui_->pQRCode->show();
}

void Tfrm_TEF::testQrCode()
{
    dialogs::Tfrm_TEFEixbeQrCode window;
    window.ExibirQrCode(u"***TESTE DE GERAAO DE QRCODE***"_s);
    window.exec();
}

} // namespace sale
