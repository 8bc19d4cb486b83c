/*
 * Drives the card screen of the file exchange: a key checks its own conditions, runs one session
 * step with the keys held, and shows what the `PassoCartao` reports. While a step runs, the
 * session calls back into the screen for messages, questions and the CNC dialog, and the keys
 * return until the operator answers. `remaining_` carries what is still to charge from the
 * calculation to the closing. `confirmEnabled_`, together with F11's button, tells the closing
 * whether an answer is still pending. A step that ends the screen passes through `finish`, which
 * clears that state before the window closes.
 */
#include "sale/tef/tef_dialup_screen.h"

#include "data/tdmxml.h"
#include "dialogs/tef_dialup_windows.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "sale/mode.h"
#include "sale/tef/transactions_grid.h"
#include "station/access.h"
#include "station/fiscal_mode.h"
#include "station/tef.h"
#include "station/tg.h"
#include "ui_tef_dialup_screen.h"
#include "widgets/application.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace sale {
namespace {

using namespace tef::dialup;

// Chooses which of the three handlers a key of the table in `bindKeys` runs.
enum class Operacao { Administrativa, Cartao, Cheque };

struct Tecla {
    Qt::Key tecla;
    QAbstractButton* botao;
    int gerenciador;
    Operacao operacao;
};

// The handlers that ask this do nothing while Enter is down, so a press carried over from an
// earlier window starts no operation.
bool enterHeld()
{
    return widgets::Application::instance().EnterPressionado();
}

} // namespace

Tfrm_TEFArquivos::Tfrm_TEFArquivos(SessaoArquivosTEF& sessao, Currency original)
    : Form(widgets::frontWindow()), sessao_(sessao), g_(sessao.g), ui_(std::make_unique<Ui::TefDialupScreen>())
{
    ui_->setupUi(this);
    ui_->btnConfirmaOperacao->hide();
    showValues(original);
    headTransactionsGrid(*ui_->grd_TEF);
    warnOfLongOperations();
    // From here the session's messages come to this screen; the destructor takes the pointer back.
    sessao_.visao = this;
    bindKeys();
    // A value for which the calculation gives no result stops the handling of the exit with
    // `Abort`.
    onExit(ui_->curedt_ValorTransacaoTEF, [this] {
        if (!CalculaValoresTEF(ui_->curedt_ValorTransacaoTEF->value()))
            throw Abort();
    });
    // Recovery waits for the show rather than running here, since it may need the screen for its
    // messages.
    onShow([this] { prepare(); });
    onClose([this] { closing(); });
}

// An administrative showing leaves the coupon field empty, and that has effects later: the
// calculation is told that no coupon is linked, and the caption goes without its COO. An original
// of 50.00 starts with 50.00 to charge and nothing in cash.
void Tfrm_TEFArquivos::showValues(Currency original)
{
    const data::VendaAtual& venda = g_.DMXML.vendaAtual;
    if (sessao_.modo != ModoTEF::Administrativo && venda.exists())
        ui_->edDoctoVinculado->setText(venda.header()[VEN_NUMERO]);
    ui_->lbl_DoctoVinculado->setText(u' ' + documentOf(g_) + u' ');
    ui_->edDoctoVinculado->setPlaceholderText(documentOf(g_));
    ui_->curedt_ValorOriginalTEF->setValue(original);
    ui_->curedt_ValorTransacaoTEF->setValue(original);
    ui_->curedt_ValorDinheiroTEF->setValue({});
}

void Tfrm_TEFArquivos::warnOfLongOperations()
{
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui_->btnPedidoAutorizacaoCartao),
                                    static_cast<QAbstractButton*>(ui_->btn_ChequeEletronico),
                                    static_cast<QAbstractButton*>(ui_->btnPedidoAutorizacaoCartaoHipercard),
                                    static_cast<QAbstractButton*>(ui_->btn_ChequePapelRedecard),
                                    static_cast<QAbstractButton*>(ui_->btn_ChequePapel)})
        button->setToolTip(u"ATENÇÃO !!! Está operação pode levar alguns minutos."_s);
    ui_->btnModoAdministrativo->setToolTip(u"ATENÇÃO !!! Está operação pode levar alguns minutos. Funções "
                                           u"Administrativas: RedeCard - Cielo - American Express"_s);
    ui_->btnModoAdministrativoCheque->setToolTip(u"ATENÇÃO !!! Está operação pode levar alguns minutos. Funções "
                                                 u"Administrativas: Banco 24 horas - Cheque Eletrônico"_s);
}

// `HabilitaBotoesTEF` reverses both halves, the buttons and the keyboard lock, so the two are used
// as a pair around a message.
void Tfrm_TEFArquivos::holdKeys()
{
    DesabilitaBotoesTEF();
    station::TravarTecladoGeral(g_);
}

// Runs `step` with the keys off and hands back its result. The guard unlocks the keyboard even
// when the step throws, but it does not enable the buttons again: the caller does that, or leaves
// them off on purpose.
template <typename Step>
auto Tfrm_TEFArquivos::during(Step&& step)
{
    holdKeys();
    // Lets the disabled buttons be painted, and events already queued be handled, before the step
    // occupies the thread.
    QCoreApplication::processEvents();
    const auto release = qScopeGuard([this] { station::DestravarTecladoGeral(g_); });
    return step();
}

void Tfrm_TEFArquivos::MensagemTEF(const QString& texto, const QString& titulo)
{
    // The operator answers with the keys back; the step then goes on without them.
    HabilitaBotoesTEF();
    g_.prompts.ExibeMensagemSimples(texto, titulo);
    holdKeys();
}

// The keys are held again before the answer goes back, because the session continues its step with
// it.
bool Tfrm_TEFArquivos::PerguntaTEF(const QString& texto, const QString& titulo)
{
    HabilitaBotoesTEF();
    const bool sim = g_.prompts.confirm(texto, titulo);
    holdKeys();
    return sim;
}

void Tfrm_TEFArquivos::ExibeMensagemTEF(const QStringList& lines)
{
    // The keys stay off while the message shows, as they are through the step.
    dialogs::TEFExibeMensagem(lines);
}

std::optional<DadosCNC> Tfrm_TEFArquivos::DialogoCNC(const DadosCNC& dados, bool cancelar)
{
    HabilitaBotoesTEF();
    dialogs::Tfrm_CNC dialog(g_.prompts, dados, cancelar, g_.clock.today().date());
    dialog.exec();
    holdKeys();
    // The dialog object is still alive after `exec`, so its data can be read once the keys are
    // held again.
    return dialog.dados();
}

void Tfrm_TEFArquivos::bindKeys()
{
    bindKey(Qt::Key_F1, [this] { FocaControle(ui_->curedt_ValorTransacaoTEF); });
    // Despite the button's name, F2 takes the rest in cash and then has the vouchers of the cards
    // already in printed.
    bindKey(Qt::Key_F2, ui_->btn_Reimpressao, [this] { finishInCash(); });
    // Each of F3 to F10 is one manager's operation.
    const std::array<Tecla, 8> teclas{{
        {Qt::Key_F3, ui_->btnModoAdministrativo, TefDial, Operacao::Administrativa},
        {Qt::Key_F4, ui_->btnModoAdministrativoCheque, TefDisc, Operacao::Administrativa},
        {Qt::Key_F5, ui_->btnModoAdministrativoHipercard, HiperTef, Operacao::Administrativa},
        {Qt::Key_F6, ui_->btnPedidoAutorizacaoCartao, TefDial, Operacao::Cartao},
        {Qt::Key_F7, ui_->btn_ChequeEletronico, TefDisc, Operacao::Cartao},
        {Qt::Key_F8, ui_->btnPedidoAutorizacaoCartaoHipercard, HiperTef, Operacao::Cartao},
        {Qt::Key_F9, ui_->btn_ChequePapelRedecard, TefDial, Operacao::Cheque},
        {Qt::Key_F10, ui_->btn_ChequePapel, TefDisc, Operacao::Cheque},
    }};
    for (const Tecla& tecla : teclas) {
        // `tecla` is captured by value: the table is local and is gone by the time a key is
        // pressed.
        bindKey(tecla.tecla, tecla.botao, [this, tecla] {
            switch (tecla.operacao) {
            case Operacao::Administrativa:
                return administrative(tecla.gerenciador, tecla.botao);
            case Operacao::Cartao:
                return card(tecla.gerenciador, tecla.botao);
            case Operacao::Cheque:
                return cheque(tecla.gerenciador, tecla.botao);
            }
        });
    }
    // F11 and F12 test for a held Enter here, while F3 to F10 do it inside their handlers.
    bindKey(Qt::Key_F11, ui_->btnNaoConfirmaOperacao, [this] {
        if (!enterHeld())
            notConfirm();
    });
    bindKey(Qt::Key_F12, ui_->btn_CancelarTransacaoPendente, [this] {
        if (!enterHeld())
            cancelAll();
    });
    // Escape moves the focus on and does not close the screen, so cards cannot be abandoned with
    // it.
    bindKey(Qt::Key_Escape, [this] { focusNextChild(); });
}

Tfrm_TEFArquivos::~Tfrm_TEFArquivos()
{
    // The session outlives the screen. With the pointer cleared it sends its later messages
    // through the station instead of calling a destroyed window.
    sessao_.visao = nullptr;
}

void Tfrm_TEFArquivos::prepare()
{
    // The managers' keys are compact: one line each, F3 32 pixels high and F6 35.
    for (QAbstractButton* button : managerButtons())
        button->setStyleSheet(u"padding-top: 4px; padding-bottom: 4px;"_s);
    ui_->btnModoAdministrativo->setFixedHeight(32);
    ui_->btnPedidoAutorizacaoCartao->setFixedHeight(35);
    QString caption = u"TEF - Transferência Eletrônica de Fundos"_s;
    if (!ui_->edDoctoVinculado->text().isEmpty())
        caption += u" - COO: "_s + ui_->edDoctoVinculado->text();
    setWindowTitle(caption);
    ui_->lbl_MensagemOperador->setText(u"TEF ATIVADO"_s);
    // With no manager installed, the recovery is skipped, since there is nobody to exchange files
    // with.
    if (algumGerenciadorInstalado()) {
        ui_->lbl_MensagemCliente->clear();
        sessao_.recupera();
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
    }
    // Stands outside the branch above, so the mode sets the keys even with no manager installed;
    // the handlers check for the manager when a key is pressed.
    DesabilitaBotoesTEF();
    HabilitaBotoesTEF();
    // Keeps the index inside the three-button arrays below: -1 would give 0 and 5 would give 2.
    const int manager = std::clamp(sessao_.gerenciador(), 0, 2);
    // The focus goes to the first case that fits: the last manager's administrative key when those
    // are open, a cheque key when cards are closed, the last manager's card key when one card pays
    // the sale, and otherwise the value, which may then be split among cards.
    if (ui_->btnModoAdministrativo->isEnabled()) {
        FocaControle(std::array<QWidget*, 3>{ui_->btnModoAdministrativo, ui_->btnModoAdministrativoCheque,
                                             ui_->btnModoAdministrativoHipercard}[size_t(manager)]);
    } else if (!ui_->btnPedidoAutorizacaoCartao->isEnabled()) {
        FocaControle(ui_->btn_ChequePapelRedecard->isEnabled() ? ui_->btn_ChequePapelRedecard : ui_->btn_ChequePapel);
    } else if (!g_.config.PermiteMultiplosCartoes) {
        FocaControle(std::array<QWidget*, 3>{ui_->btnPedidoAutorizacaoCartao, ui_->btn_ChequeEletronico,
                                             ui_->btnPedidoAutorizacaoCartaoHipercard}[size_t(manager)]);
    } else {
        ui_->curedt_ValorTransacaoTEF->setEnabled(true);
        FocaControle(ui_->curedt_ValorTransacaoTEF);
    }
}

std::array<QAbstractButton*, 6> Tfrm_TEFArquivos::managerButtons() const
{
    return {ui_->btnModoAdministrativo,          ui_->btnModoAdministrativoCheque,
            ui_->btnModoAdministrativoHipercard, ui_->btnPedidoAutorizacaoCartao,
            ui_->btn_ChequeEletronico,           ui_->btnPedidoAutorizacaoCartaoHipercard};
}

// F11's button is left out on purpose of this list: when a CNF is not taken, `card` returns with
// these controls off and F11 is the way on.
void Tfrm_TEFArquivos::DesabilitaBotoesTEF()
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->btnModoAdministrativo, ui_->btnModoAdministrativoCheque, ui_->btnModoAdministrativoHipercard,
             ui_->btnPedidoAutorizacaoCartao, ui_->btn_ChequeEletronico, ui_->btnPedidoAutorizacaoCartaoHipercard,
             ui_->btn_ChequePapelRedecard, ui_->btn_ChequePapel, ui_->btn_CancelarTransacaoPendente,
             ui_->btn_Reimpressao, ui_->curedt_ValorTransacaoTEF})
        control->setEnabled(false);
}

// Opens what the mode allows, moves the focus and unlocks the keyboard. Because the focus changes
// on each call, callers that want it elsewhere set it afterwards.
void Tfrm_TEFArquivos::HabilitaBotoesTEF()
{
    const BotoesArquivos botoes =
        HabilitaBotoesArquivos(sessao_.modo, g_.sessao.SAT, g_.config.PermiteMultiplosCartoes);
    DesabilitaBotoesTEF();
    ui_->btnModoAdministrativo->setEnabled(botoes.f3);
    ui_->btnModoAdministrativoCheque->setEnabled(botoes.f4);
    ui_->btnModoAdministrativoHipercard->setEnabled(botoes.f5);
    ui_->btnPedidoAutorizacaoCartao->setEnabled(botoes.f6);
    ui_->btn_ChequeEletronico->setEnabled(botoes.f7);
    ui_->btnPedidoAutorizacaoCartaoHipercard->setEnabled(botoes.f8);
    ui_->btn_ChequePapelRedecard->setEnabled(botoes.f9);
    ui_->btn_ChequePapel->setEnabled(botoes.f10);
    ui_->btn_CancelarTransacaoPendente->setEnabled(botoes.f12);
    ui_->btn_Reimpressao->setEnabled(botoes.f2);
    ui_->curedt_ValorTransacaoTEF->setEnabled(botoes.valor);
    // The first open control in this order takes the focus: with F3 closed and F6 and F9 open, it
    // is F6.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui_->btnModoAdministrativo, ui_->btnPedidoAutorizacaoCartao, ui_->btnModoAdministrativoHipercard,
             ui_->btn_ChequePapelRedecard, ui_->btn_ChequePapel, ui_->btnPedidoAutorizacaoCartaoHipercard,
             ui_->curedt_ValorTransacaoTEF}) {
        if (control->isEnabled()) {
            FocaControle(control);
            break;
        }
    }
    station::DestravarTecladoGeral(g_);
}

// Hands the screen's widgets to the calculation shared under the same name. An empty `typed` is
// what callers pass to refresh the values from the rows, without a value from the operator.
std::optional<Currency> Tfrm_TEFArquivos::CalculaValoresTEF(Currency typed)
{
    return sale::CalculaValoresTEF(g_,
                                   {*ui_->grd_TEF, *ui_->curedt_ValorOriginalTEF, *ui_->curedt_ValorDinheiroTEF,
                                    *ui_->lbl_ValorOriginal, *ui_->lbl_ValorDinheiro, *ui_->lbl_ValorTransacao,
                                    *ui_->lbl_ValorRestante},
                                   !ui_->edDoctoVinculado->text().isEmpty(), typed, remaining_);
}

bool Tfrm_TEFArquivos::requireManager(int manager)
{
    // The manager's folder is its installation; the printer always answers.
    return gerenciadorInstalado(manager);
}

// With the field closed by the mode, the focus stays where `HabilitaBotoesTEF` put it.
void Tfrm_TEFArquivos::focusValue()
{
    if (ui_->curedt_ValorTransacaoTEF->isEnabled())
        FocaControle(ui_->curedt_ValorTransacaoTEF);
}

// Nothing reaches a manager until the held Enter, the installation and the refusal have been
// checked. The result is then read in order: screen ended, not approved, not written, not
// confirmed, and last the ordinary case with the next card to charge.
void Tfrm_TEFArquivos::card(int manager, QAbstractButton* button)
{
    if (enterHeld() || !requireManager(manager))
        return;
    const Currency value = ui_->curedt_ValorTransacaoTEF->value();
    if (const auto refusal = sessao_.recusaCartao(ui_->edDoctoVinculado->text(), value)) {
        // For a sale that has ended, charging again makes no sense, so the focus goes to F12,
        // which cancels the cards. Otherwise the operator gets the value back to correct.
        if (refusal->vendaEncerrada) {
            station::DestravarTecladoGeral(g_);
            FocaControle(ui_->btn_CancelarTransacaoPendente);
        } else {
            HabilitaBotoesTEF();
            CalculaValoresTEF({});
            focusValue();
        }
        // Leaves by `Abort`, so the charge below is not reached; that is why the keys and the
        // focus are put right before it.
        station::refuse(g_.prompts, refusal->texto);
    }
    button->setEnabled(false);
    // Set before the step together with F11's button: the closing takes an answer as pending when
    // both are on.
    confirmEnabled_ = true;
    ui_->btnNaoConfirmaOperacao->setEnabled(true);
    ui_->lbl_MensagemOperador->clear();
    const PassoCartao step = during([&] { return sessao_.cobraCartao(manager, ui_->edDoctoVinculado->text(), value); });
    ui_->lbl_MensagemOperador->setText(step.textoOperador);
    // Tested before the approval, because a step may be approved and still end the screen, by
    // paying the whole sale or by a voucher that failed.
    if (step.fim != FimTela::Aberta)
        return finish(step.fim);
    if (!step.aprovado) {
        CalculaValoresTEF({});
        HabilitaBotoesTEF();
        focusValue();
        return;
    }
    // The session has already undone this card, so the values are simply worked out again from the
    // rows.
    if (!step.gravado) {
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        return;
    }
    confirmEnabled_ = false;
    // A CNF that was not taken leaves only F11 open.
    if (!step.confirmado)
        return;
    HabilitaBotoesTEF();
    // Proposes the rest as the next card: with 100.00 to pay and 60.00 just charged, the field
    // shows 40.00.
    ui_->curedt_ValorTransacaoTEF->setValue(remaining_);
    // Comes after `HabilitaBotoesTEF`, which may have closed the field or given the focus to a
    // button.
    if (g_.config.PermiteMultiplosCartoes) {
        ui_->curedt_ValorTransacaoTEF->setEnabled(true);
        FocaControle(ui_->curedt_ValorTransacaoTEF);
    }
}

// Follows the steps of `card`, but a consultation charges nothing, so there is no row to check and
// no rest to propose. An answered one ends the screen; what follows `finish` serves a cheque that
// was not answered.
void Tfrm_TEFArquivos::cheque(int manager, QAbstractButton* button)
{
    if (enterHeld() || !requireManager(manager))
        return;
    const Currency value = ui_->curedt_ValorTransacaoTEF->value();
    if (const auto refusal = sessao_.recusaCheque(value)) {
        HabilitaBotoesTEF();
        focusValue();
        station::refuse(g_.prompts, refusal->texto);
    }
    button->setEnabled(false);
    confirmEnabled_ = true;
    ui_->btnNaoConfirmaOperacao->setEnabled(true);
    const PassoCartao step =
        during([&] { return sessao_.consultaCheque(manager, ui_->edDoctoVinculado->text(), value); });
    ui_->lbl_MensagemOperador->setText(step.textoOperador);
    if (step.fim != FimTela::Aberta)
        return finish(step.fim);
    if (step.aprovado)
        confirmEnabled_ = false;
    HabilitaBotoesTEF();
    // The button was disabled above, and it has to be enabled before it can take the focus for
    // another try.
    button->setEnabled(true);
    FocaControle(button);
}

// A held Enter stops the operation, except for HiperTef where the fiscal mode's rules allow it:
// with that rule on, F5 goes ahead and F3 still returns. The screen stays open whatever the step
// reports, as no sale is being paid by it.
void Tfrm_TEFArquivos::administrative(int manager, QAbstractButton* button)
{
    if ((enterHeld() && !(manager == HiperTef && g_.fiscalMode().rules().startsHiperTefUnderHeldEnter)) ||
        !requireManager(manager))
        return;
    ui_->lbl_MensagemOperador->clear();
    const PassoCartao step = during([&] { return sessao_.administrativa(manager); });
    ui_->lbl_MensagemOperador->setText(step.textoOperador);
    HabilitaBotoesTEF();
    button->setEnabled(true);
    FocaControle(button);
}

// Called by the session in the middle of a step. When the calculation gives nothing, the last
// known rest is the answer.
Currency Tfrm_TEFArquivos::MostraValoresTEF()
{
    return CalculaValoresTEF({}).value_or(remaining_);
}

void Tfrm_TEFArquivos::finish(FimTela fim)
{
    // Cleared before `end`, so that the closing finds nothing pending and does not undo the same
    // answer twice.
    ui_->btnNaoConfirmaOperacao->setEnabled(false);
    confirmEnabled_ = false;
    // Any result other than `Concluida` rejects the dialog, so the caller does not take the cards
    // as payment.
    end(fim == FimTela::Concluida ? Accepted : Rejected);
}

void Tfrm_TEFArquivos::notConfirm()
{
    finish(during([&] { return sessao_.desfazTudo(); }).fim);
}

// The calculation comes first and may decline, in which case nothing has changed. The call is
// qualified because this method hides the function of the same name.
void Tfrm_TEFArquivos::finishInCash()
{
    const std::optional<Currency> done = sale::finishInCash(
        g_, *ui_->curedt_ValorOriginalTEF, *ui_->curedt_ValorTransacaoTEF, *ui_->curedt_ValorDinheiroTEF);
    if (!done)
        return;
    // The rest is now in cash. It has to be zero before the screen closes, since the closing
    // passes it to `fechaTela`, which cancels the confirmed cards while something remains to
    // charge. With 60.00 on a card and 40.00 in cash, the 60.00 is kept.
    remaining_ = {};
    const PassoCartao step = during([&] { return sessao_.emDinheiro(); });
    if (step.fim != FimTela::Aberta)
        return finish(step.fim);
    HabilitaBotoesTEF();
    focusValue();
}

// Nothing is cancelled until three gates are passed: a manager installed, the manager's password
// when the configuration asks for it, and the operator's confirmation. Stopping at either of the
// last two returns the focus to the value.
void Tfrm_TEFArquivos::cancelAll()
{
    if (!algumGerenciadorInstalado())
        return;
    if (g_.config.SenhaCancelamentoVenda && !station::SolicitaSenhaGerente(g_)) {
        focusValue();
        return;
    }
    if (!g_.prompts.confirm(u"Será CANCELADO O Cupom Fiscal e Todas as Transações TEF. Confirma ?"_s,
                            u"Confirmação"_s)) {
        focusValue();
        return;
    }
    finish(during([&] { return sessao_.cancelaTodas(); }).fim);
}

void Tfrm_TEFArquivos::end(int result)
{
    // Marks the close as the screen's own, which lets it through even with Alt held. The mark is
    // taken back when `done` returns or throws.
    const QScopedValueRollback ending(ending_, true);
    done(result);
}

void Tfrm_TEFArquivos::closing()
{
    // Alt+F4 leaves the screen and its cards as they are; only its own keys end it.
    if (!ending_ && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier))
        throw Abort();
    // Both have to be on: `finish` turns them off, so a screen ended by its own step leaves
    // nothing to undo here.
    const bool pending = ui_->btnNaoConfirmaOperacao->isEnabled() && confirmEnabled_;
    during([&] { sessao_.fechaTela(pending, remaining_); });
    // Cleared after the session has finished, so a second close does not repeat the undoing, while
    // an exception above leaves the answer marked as pending.
    if (pending) {
        ui_->btnNaoConfirmaOperacao->setEnabled(false);
        confirmEnabled_ = false;
    }
}

} // namespace sale
