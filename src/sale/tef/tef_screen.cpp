#include "sale/tef/tef_screen.h"

#include "data/tdmxml.h"
#include "platform/number_format.h"
#include "printing/images.h"
#include "sale/tef/transactions_grid.h"
#include "station/tg.h"
#include "ui_tef_screen.h"
#include "widgets/application.h"

#include <QHeaderView>
#include <QPainter>

namespace sale {

Tfrm_TEF::Tfrm_TEF(SessaoTEF& sessao, Currency original)
    : Form(widgets::frontWindow()), sessao_(sessao), g_(sessao.g), ui_(std::make_unique<Ui::TefScreen>())
{
    ui_->setupUi(this);
    const data::VendaAtual& venda = g_.DMXML.vendaAtual;
    if (sessao.modo != ModoTEF::Administrativo && venda.exists())
        ui_->edDoctoVinculado->setText(venda.header()[VEN_NUMERO]);
    ui_->curedt_ValorOriginalTEF->setValue(original);
    ui_->curedt_ValorTransacaoTEF->setValue(original);
    ui_->curedt_ValorDinheiroTEF->setValue({});
    ui_->pQRCode->hide();
    ui_->grd_TEF->setColumnCount(11);
    ui_->grd_TEF->setHorizontalHeaderLabels({u"Autorização"_s, u"Cartão"_s, u"Parcelas"_s, u"Desconto"_s, u"Valor"_s,
                                             u"Data"_s, u"Hora"_s, u"Status"_s, u"Código Cartão"_s, u"NSU"_s,
                                             u"Nome da Rede"_s});
    ui_->grd_TEF->horizontalHeader()->setStretchLastSection(true);

    sessao.host.mensagem = [this](tef::TPdvTEFDOperacaoMensagem operation, const QString& text) {
        showMessage(operation, text);
    };
    sessao.host.qrCode = [this](const QString& data) { showQrCode(data); };
    sessao.host.interrupcao = [this] { return std::exchange(abortRequested_, false); };
    sessao.host.impressora.subtotal = [this] { return ui_->curedt_ValorOriginalTEF->value(); };

    bindKey(Qt::Key_F1, [this] { FocaControle(ui_->curedt_ValorTransacaoTEF); });
    bindKey(Qt::Key_F3, ui_->btnModoAdministrativo, [this] { administrative(); });
    bindKey(Qt::Key_F6, ui_->btnPedidoAutorizacaoCartao, [this] { cardKey(); });
    bindKey(Qt::Key_F2, ui_->btn_Reimpressao, [this] { finishInCash(); });
    bindKey(Qt::Key_F11, ui_->btnNaoConfirmaOperacao, [this] { closeScreen(); });
    // While the library waits, F12 is the request to stop it.
    bindKey(Qt::Key_F12, ui_->btn_CancelarTransacaoPendente, [this] { abortRequested_ = true; });
    passWhileBusy(Qt::Key_F12, [this] {
        if (ui_->btn_CancelarTransacaoPendente->isEnabled())
            abortRequested_ = true;
    });
    bindKey(Qt::Key_Escape, [this] { focusNextChild(); });
    onExit(ui_->curedt_ValorTransacaoTEF, [this] {
        if (!CalculaValoresTEF(ui_->curedt_ValorTransacaoTEF->value()))
            throw Abort();
    });
    onShow([this] { prepare(); });
}

Tfrm_TEF::~Tfrm_TEF()
{
    sessao_.host.mensagem = nullptr;
    sessao_.host.qrCode = nullptr;
    sessao_.host.interrupcao = nullptr;
    sessao_.host.impressora.subtotal = [] { return Currency(); };
}

void Tfrm_TEF::prepare()
{
    QString caption = u"TEF - Transferência Eletrônica de Fundos"_s;
    if (!ui_->edDoctoVinculado->text().isEmpty())
        caption += u" - COO: "_s + ui_->edDoctoVinculado->text();
    showMessage(tef::TPdvTEFDOperacaoMensagem::opmExibirMsgOperador, u"TEF ATIVADO"_s);
    HabilitaBotoesTEF();
    sessao_.prepara();
    const auto& cliSiTef = sessao_.tef.TEFCliSiTef();
    setWindowTitle(caption + u". IP: "_s + cliSiTef.EnderecoIP + u" Id Loja: "_s + cliSiTef.CodigoLoja +
                   u" Id Terminal: "_s + cliSiTef.NumeroTerminal);
    CalculaValoresTEF({});
    sessao_.host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Livre;
    if (!sessao_.tef.Inicializado(tef::gpCliSiTef))
        throw tef::EPdvTEFDErro(u"TEF não inicializado."_s);
    FocaControle(ui_->btnModoAdministrativo->isEnabled()      ? static_cast<QWidget*>(ui_->btnModoAdministrativo)
                 : ui_->curedt_ValorTransacaoTEF->isEnabled() ? static_cast<QWidget*>(ui_->curedt_ValorTransacaoTEF)
                                                              : ui_->btnPedidoAutorizacaoCartao);
}

void Tfrm_TEF::HabilitaBotoesTEF()
{
    const BotoesTEF botoes = sale::HabilitaBotoesTEF(sessao_.modo, g_.sessao.SAT, g_.config.PermiteMultiplosCartoes);
    ui_->btnModoAdministrativo->setEnabled(botoes.administrativo);
    ui_->btnPedidoAutorizacaoCartao->setEnabled(botoes.cartao);
    ui_->btn_CancelarTransacaoPendente->setEnabled(botoes.cancelar);
    ui_->btn_Reimpressao->setEnabled(botoes.dinheiro);
    ui_->curedt_ValorTransacaoTEF->setEnabled(botoes.valor);
    ui_->btnNaoConfirmaOperacao->setEnabled(true);
    station::DestravarTecladoGeral(g_);
}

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
    using enum tef::TPdvTEFDOperacaoMensagem;
    if (!sessao_.tef.Inicializado(tef::gpCliSiTef)) {
        FocaControle(ui_->btnNaoConfirmaOperacao);
        station::refuse(g_.prompts, u"TEFD não inicializado."_s);
    }
    const Currency value = ui_->curedt_ValorTransacaoTEF->value();
    if (!value.isPositive()) {
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        FocaControle(ui_->curedt_ValorTransacaoTEF);
        station::refuse(g_.prompts, u"Informe o Valor da Transação."_s);
    }
    sessao_.host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Venda;
    ui_->btnPedidoAutorizacaoCartao->setEnabled(false);
    ui_->btnNaoConfirmaOperacao->setEnabled(false);
    ui_->btn_CancelarTransacaoPendente->setEnabled(true);
    abortRequested_ = false;
    const size_t before = sessao_.tef.RespostasPendentes().size();
    bool approved = false;
    try {
        approved = sessao_.tef.CRT(value, u"02"_s, ui_->edDoctoVinculado->text().trimmed());
    } catch (const tef::EPdvTEFErro& error) {
        // The card is undone by now; its sale must not keep a row of it, nor of another card of its document.
        sessao_.desfazCartoes(error.message());
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        return;
    }
    if (!approved) {
        if (sessao_.tef.RespostasPendentes().size() < before)
            sessao_.desfazCartoes(u"As transações TEF da venda foram desfeitas."_s);
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        FocaControle(ui_->curedt_ValorTransacaoTEF->isEnabled() ? static_cast<QWidget*>(ui_->curedt_ValorTransacaoTEF)
                                                                : ui_->btnPedidoAutorizacaoCartao);
        return;
    }
    if (!sessao_.gravaTransacao(value)) {
        HabilitaBotoesTEF();
        CalculaValoresTEF({});
        return;
    }
    CalculaValoresTEF({});
    confirm();
}

void Tfrm_TEF::confirm()
{
    sessao_.TEFConfirmado = true;
    if (remaining_.isZero()) {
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
    const Currency done = SomaTransacoesTEF(g_.DMXML.vendaAtual.sale().tef);
    const Currency cash = platform::Arredonda(ui_->curedt_ValorOriginalTEF->value() - done);
    if (!cash.isPositive() || !done.isPositive())
        return;
    if (!g_.prompts.confirm(u"Finalizar Venda ?"_s, u"Confirmação"_s)) {
        ui_->curedt_ValorDinheiroTEF->setValue({});
        return;
    }
    ui_->curedt_ValorTransacaoTEF->setValue({});
    ui_->curedt_ValorDinheiroTEF->setValue(cash);
    g_.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) {
        sale.header.set(VEN_VLR_DINHEIRO, sale.header[VEN_VLR_DINHEIRO] + cash).set(VEN_VLR_CARTAO, done);
    });
    remaining_ = {};
    confirm();
}

void Tfrm_TEF::administrative()
{
    if (sessao_.host.impressora.estado != tef::TPdvTEFDImpressoraVirtual::Estado::Livre)
        station::refuse(g_.prompts, u"Estado do Simulador ECF deve ser Livre"_s);
    ui_->btn_CancelarTransacaoPendente->setEnabled(true);
    abortRequested_ = false;
    try {
        sessao_.tef.ADM();
    } catch (const tef::EPdvTEFErro& error) {
        g_.prompts.ExibeMensagem(error.message());
    }
    sessao_.host.impressora.estado = tef::TPdvTEFDImpressoraVirtual::Estado::Livre;
    HabilitaBotoesTEF();
    FocaControle(ui_->btnModoAdministrativo);
}

void Tfrm_TEF::closeScreen()
{
    reject();
}

void Tfrm_TEF::showMessage(tef::TPdvTEFDOperacaoMensagem operation, const QString& text)
{
    using enum tef::TPdvTEFDOperacaoMensagem;
    ui_->lbl_Status2->clear();
    ui_->lbl_Status3->clear();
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
    const QImage code = printing::DesenharQRCode(data, printing::QrEncoding::Utf8);
    // Two modules of quiet zone, the code's own one and one more.
    QImage framed(code.width() + 2, code.height() + 2, QImage::Format_RGB32);
    framed.fill(Qt::white);
    QPainter(&framed).drawImage(1, 1, code);
    const int side = std::max(ui_->pQRCode->height(), 200);
    ui_->pQRCode->setPixmap(QPixmap::fromImage(framed.scaled(side, side, Qt::KeepAspectRatio, Qt::FastTransformation)));
    ui_->pQRCode->show();
}

} // namespace sale
