/*
 * Runs the checkout window from its opening to its close and binds its keys to the rules of the
 * sale. Sale and dialog keys go through `perform`, which contains a failure and then redraws the
 * screen. Showing the window runs `prepare`, which connects the devices and, once the station is
 * identified, starts the timer; its ticks then serve the lamp, the scans, the reader and the scale
 * until `checkClose` stops them. `pay` takes the sale through payment, and either resumes it or
 * leaves it.
 */
#include "sale/screen/sale_screen.h"

#include "data/sale/document_state.h"
#include "data/tdmxml.h"
#include "issuing/identity.h"
#include "issuing/nfce/issue.h"
#include "issuing/nfce/setup.h"
#include "sale/customer/customer_dialog.h"
#include "sale/flow/ending.h"
#include "sale/flow/opening.h"
#include "sale/flow/sat_device.h"
#include "sale/flow/side_keys.h"
#include "sale/guards.h"
#include "sale/items/cancellation.h"
#include "sale/payment/payment.h"
#include "sale/presale/presale.h"
#include "station/fiscal_mode.h"
#include "station/start.h"
#include "station/tef.h"
#include "station/tg.h"
#include "ui_sale_screen.h"
#include "widgets/application.h"
#include "widgets/key_row.h"
#include "widgets/theme.h"

#include <QScopeGuard>

namespace sale {
namespace {

// About four ticks a second, so `ticks_` grows by some 240 a minute; whatever counts time by it
// depends on this value.
constexpr std::chrono::milliseconds tickInterval(250);

/// Keeps the flag set for as long as the result lives.
auto raised(std::atomic<bool>& flag)
{
    flag = true;
    // The caller must keep the result in a named variable, or the flag falls again at once. It
    // also falls when an exception leaves the scope.
    return qScopeGuard([&flag] { flag = false; });
}

} // namespace

Tfrm_Venda::Tfrm_Venda(station::TG& g, QWidget* parent)
    : ScreenForm(parent), g_(g), checkout_{g, *this}, preSales_(g.DM), ui_(std::make_unique<Ui::SaleScreen>())
{
    ui_->setupUi(this);
    widgets::KeyRow::replaceLayoutOf(*ui_->pan_Teclas);
    fillScreen();
    adaptToSettings();
    bindFields();
    bindKeys();
    onShow([this] { perform([this] { prepare(); }); });
    onClose([this] { checkClose(); });
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    // A withdrawal may have been made in another program meanwhile.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // A running timer tells that `prepare` got past its checks and that the window has not
        // been closed.
        if (state == Qt::ApplicationActive && timer_.isActive() && !checkout_.isOpen())
            run([this] { showCashLimit(); });
    });

    LimpaTelaVenda(checkout_);
    DefineTipoCodigo();
    resetQuantity();
    refresh();
}

Tfrm_Venda::~Tfrm_Venda() = default;

void Tfrm_Venda::adaptToSettings()
{
    ui_->mVendaEnviar->hide();
    ui_->lbl_Loja->setText(g_.DMXML.establishment().value_or(data::Estabelecimento())[ESR_DESCRICAO]);
    ui_->btn_LerPeso->setEnabled(g_.config.UtilizaBalanca);
    // `checkPreSales` may throw `Abort`, which must not escape the constructor: the checkout opens
    // even without the central database.
    widgets::guard([this] { checkPreSales(); });
    if (!g_.sessao.SAT)
        return;
    ui_->btn_AbrirCupom->setText(u"F5\nIniciar CF-e"_s);
    ui_->btn_PreCFe->setText(u"F10\n Pré CF-e"_s);
    ui_->btn_PreCFe->setToolTip(u"Impime o Pré CF-e"_s);
    ui_->btn_ConsultarNFe->hide();
    ui_->btn_Gaveta->hide();
    buildSatMenu();
}

void Tfrm_Venda::bindKeys()
{
    bindKey(Qt::Key_F1, ui_->btn_LerPeso, [this] { perform([this] { weigh(); }); });
    bindDialogKey(Qt::Key_F2, ui_->btn_ConsultaPreco, [this] { pickProduct(); });
    bindDialogKey(Qt::Key_F3, ui_->btn_ConsultaCH,
                  [this] { consultCheques(checkout_, [this] { showOpenCheques(g_, this); }); });
    bindDialogKey(Qt::Key_F4, ui_->btn_InformaCliente, [this] {
        // The key and the button have each a text for an idle screen.
        if (!checkout_.isOpen() && !ui_->btn_InformaCliente->underMouse())
            refuseKey(Qt::Key_F4, u" O Cupom não está aberto."_s);
        // Reached with a sale open or the mouse over the button, because `refuseKey` does not
        // return.
        informCustomer(checkout_, [this] { Tfrm_InformaCliente(g_, this).exec(); });
    });
    bindSaleKey(Qt::Key_F5, ui_->btn_AbrirCupom, [this] {
        DefineTipoCodigo();
        showSatText(false);
        if (!sellTypedCode())
            startSale(checkout_);
    });
    // F6 acts while shown; `importPreSale` does nothing where the shop has no pre-sales.
    bindKey(
        Qt::Key_F6, ui_->btn_Seleciona_PreVenda, [this] { perform([this] { importPreSale(); }); },
        [this] { perform([this] { importPreSale(); }); });
    bindSaleKey(Qt::Key_F7, ui_->btn_CancelarItem, [this] {
        requireEnterReleased(g_, u"Tecle F7 para Cancelar um dos Itens do Cupom."_s);
        // Comes before anything is changed: its `Abort` leaves both the typed code and the items
        // as they were.
        VerificaPreVendaVinculada(checkout_);
        ui_->msk_CodigoItem->clear();
        cancelItem(checkout_);
    });
    bindKey(Qt::Key_F8, ui_->btn_Fechar, [this] { reject(); });
    bindSaleKey(Qt::Key_F9, ui_->btn_CancelarCupom, [this] {
        requireEnterReleased(g_, u"Tecle F9 para Cancelar o Cupom."_s);
        ui_->msk_CodigoItem->clear();
        CancelaVenda(checkout_);
        resetQuantity();
    });
    bindSaleKey(Qt::Key_F10, ui_->btn_PreCFe, [this] {
        ui_->msk_CodigoItem->clear();
        printPreCoupon(checkout_);
    });
    bindSaleKey(Qt::Key_F11, ui_->btn_ConsultarNFe, [this] {
        ui_->msk_CodigoItem->clear();
        ConsultaNFCe(checkout_);
        resetQuantity();
        showCashLimit();
    });
    bindSaleKey(Qt::Key_F12, ui_->btn_FecharCupom, [this] { pay(); });
    bindClick(ui_->btn_Gaveta, [this] { perform([this] { openDrawer(checkout_); }); });
}

// The handler holds its own copy of `action`, since it runs long after this call. `perform`
// returns even when the action fails, so the focus is settled either way; a disabled button leads
// to `refuseKey` instead.
void Tfrm_Venda::bindSaleKey(Qt::Key key, QAbstractButton* button, const widgets::Handler& action)
{
    const auto actAndFocus = [this, action] {
        perform(action);
        // A code that was refused waits in its field.
        if (ui_->msk_CodigoItem->text().isEmpty())
            SelecionaFocoVenda();
    };
    bindKey(key, button, actAndFocus, [this, key] { refuseKey(key); });
}

void Tfrm_Venda::bindDialogKey(Qt::Key key, QAbstractButton* button, const widgets::Handler& action)
{
    bindKey(key, button, [this, action] {
        // The dialog runs without the reader, and the focus then goes back to the code field
        // whatever the outcome.
        perform([&] { withoutReader(action); });
        focusCode();
    });
}

/// However the action ends, the screen then shows the state that it left.
void Tfrm_Venda::perform(const widgets::Handler& action)
{
    // Cleared before the action, so that a notice the action itself leaves is still there for
    // `refresh` to show.
    notice_.clear();
    widgets::guard(action);
    refresh();
}

void Tfrm_Venda::refuseKey(Qt::Key key, const QString& reason)
{
    RegistraLogVenda(u"Venda: Pressionou %1 com o botão desabilitado.."_s.arg(QKeySequence(key).toString()));
    station::refuse(g_.prompts, u"Opção não disponível no momento."_s + reason);
}

void Tfrm_Venda::prepare()
{
    focusCode();
    SelecionaFocoVenda();
    connectDevices();
    if (g_.fiscalMode().rules().checksCertificateAtOpening) {
        g_.DM.Seleciona_Caminho_Retaguarda();
        if (!issuing::VerificaValidadeCertificado(g_, true).isEmpty())
            RegistraLogVenda(u"001 - ERRO:   Verificando data do certificado..."_s);
    }
    // Without an identified station or a register number, the timer never starts. Where the device
    // names the station the window closes too; otherwise it stays open, idle.
    if (!widgets::guard([this] { requireIdentifiedStation(checkout_); }) || !station::NumeroCaixa(g_)) {
        if (g_.fiscalMode().rules().namesStationByDevice)
            reject();
        return;
    }
    // Started ahead of the steps below, so a failure in one of them does not stop the ticks.
    timer_.start(tickInterval);
    widgets::guard([this] { showCashLimit(); });
    station::PreparaTEF(g_);
    g_.fiscalMode().configure(g_);
    DefineTipoCodigo();
}

void Tfrm_Venda::checkClose()
{
    // Keeps Alt+F4 from closing the window.
    if (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)
        throw Abort();
    // An idle screen lets go even of an unfinished sale: what keeps it from opening may need the settings.
    if (checkout_.isOpen() && g_.DMXML.vendaAtual.isOpen()) {
        const QString message = u"A Venda deve ser Finalizada ou Cancelada."_s;
        station::refuse(g_.prompts, message, message);
    }
    // Reached only when the close is accepted, since a refusal throws. The timer stops first
    // because its ticks use the reader and the scale.
    timer_.stop();
    reader_.reset();
    scale_.reset();
}

void Tfrm_Venda::tick()
{
    ++ticks_;
    showLamp();
    takeScans();
    watchReader();
    monitorScale();
}

void Tfrm_Venda::pay()
{
    const auto closing = raised(g_.FechamentoEmAndamento);
    // A code still in its field is sold before the sale is checked, so that it counts in what is
    // paid. An offline copy skips this.
    if (!data::isOfflineCopy(data::documentState(g_.DMXML.vendaAtual.header())))
        sellTypedCode();
    requirePayableSale(checkout_);
    // A scan still waiting stops the closing here, because payment would otherwise go ahead
    // without that product.
    if (reader_ && reader_->hasCode())
        return;
    preparePayment(checkout_);
    // `perform` refreshes only after `pay` ends, so the prepared sale must be drawn now to be seen
    // behind the payment.
    refresh();

    PaymentEnd end{};
    withoutReader([&] {
        // Raised inside the call, so the flag has fallen by the time `withoutReader` returns.
        const auto paying = raised(g_.PagamentoAberto);
        end = takePayment(g_, this);
    });
    RegistraLogVenda({});
    resetQuantity();
    if (end == PaymentEnd::CameBack)
        return resumeSale(checkout_);
    // Read before `leaveSale` and stored after it, so that nothing reset on leaving can take the
    // change off the screen.
    const Currency change = g_.venda.Troco;
    leaveSale(checkout_);
    change_ = change;
    showCashLimit();
}

} // namespace sale
