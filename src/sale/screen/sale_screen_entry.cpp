#include "platform/error.h"
#include "platform/number_format.h"
#include "sale/fields.h"
#include "sale/flow/side_keys.h"
#include "sale/items/entry.h"
#include "sale/presale/presale.h"
#include "sale/screen/sale_screen.h"
#include "station/log.h"
#include "station/tg.h"
#include "ui_sale_screen.h"
#include "widgets/application.h"

#include <QScopeGuard>

namespace sale {
namespace {

/// The values of "Foco da Tela de Venda".
enum Foco { NoCodigo = 1, NaQuantidade, NaQuantidadeAposItem };

} // namespace

void Tfrm_Venda::bindFields()
{
    typeInCapitals(ui_->msk_CodigoItem);
    ui_->curedt_Qtd->setDecimals(g_.config.CasasDecimaisQuantidade);
    ui_->curedt_Qtd->setSigned(true);
    onExit(ui_->msk_CodigoItem, [this] { leaveCode(); });
    onExit(ui_->curedt_Qtd, [this] { leaveQuantity(); });
    onEnter(ui_->curedt_Qtd, [this] { ui_->msk_CodigoItem->clear(); });
    if (g_.config.CodigoBarrasMenorQue8)
        bindKey(Qt::Key_Escape, [this] { showEntryMode(!readsBarcode_); });
}

void Tfrm_Venda::connectDevices()
{
    try {
        if (g_.config.UtilizaBalanca)
            scale_.emplace(g_.config);
        scaleWatch_.isOn = scale_ && g_.config.MonitoraBalanca;
    } catch (const platform::Error& error) {
        g_.prompts.ExibeMensagemSimples(u"Erro ao configurar o PdvBAL, para ler o peso da balança. "_s +
                                        error.message());
    }
    if (g_.config.LeitorLigadoNaSerial) {
        reader_.emplace(g_.config, [this] { takeScans(); });
        reportReader(readerWatch_.report(*reader_));
    }
}

void Tfrm_Venda::reportReader(const std::optional<QString>& notice)
{
    if (!notice)
        return;
    notice_ = *notice;
    if (!notice_.isEmpty())
        station::GravaLog(g_, u"001 - ERRO:  "_s + notice_);
    refresh();
}

void Tfrm_Venda::watchReader()
{
    if (reader_ && !isBusy())
        reportReader(readerWatch_.watch(*reader_, ticks_));
}

/// Whatever is scanned during the action is dropped, also where the station queues its codes.
void Tfrm_Venda::withoutReader(const widgets::Handler& action)
{
    isReaderOff_ = true;
    const auto switchOn = qScopeGuard([this] {
        takeScans();
        isReaderOff_ = false;
    });
    action();
}

void Tfrm_Venda::leaveCode()
{
    if (QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::AltModifier))
        return ui_->msk_CodigoItem->clear();
    perform([this] {
        if (!sellTypedCode() && !FocaControle(ui_->curedt_Qtd))
            focusCode();
    });
}

/// False when no code is typed.
bool Tfrm_Venda::sellTypedCode()
{
    const QString code = typedCode(g_.config, ui_->msk_CodigoItem->text());
    ui_->msk_CodigoItem->setText(code);
    if (!code.isEmpty())
        sell(code);
    return !code.isEmpty();
}

void Tfrm_Venda::sell(const QString& code)
{
    // A weight stands for one item only. After a refusal the code stays selected, so that the next scan replaces it.
    auto refused = qScopeGuard([this] {
        if (isWeighed_)
            resetQuantity();
        focusCode();
    });
    try {
        if (!g_.config.AgruparComanda)
            VerificaPreVendaVinculada(checkout_);
        enterItem(checkout_, {.codigo = code, .quantidade = ui_->curedt_Qtd->value(), .isBarcode = readsBarcode_});
    } catch (const QuantityRefused&) {
        resetQuantity();
        throw;
    } catch (const EntryHalted&) {
        if (FocaControle(ui_->curedt_Qtd))
            refused.dismiss();
        throw;
    }
    refused.dismiss();
    ui_->msk_CodigoItem->clear();
    resetQuantity();
    DefineTipoCodigo();
    SelecionaFocoVenda();
    if (g_.config.FocoTelaVenda == NaQuantidadeAposItem && !FocaControle(ui_->curedt_Qtd))
        focusCode();
}

void Tfrm_Venda::pickProduct()
{
    if (const QString code = lookUpProduct(checkout_); !code.isEmpty()) {
        ui_->msk_CodigoItem->setText(code);
        showEntryMode(false);
    }
}

void Tfrm_Venda::leaveQuantity()
{
    if (const auto refusal = quantityRefusal(ui_->curedt_Qtd->value())) {
        resetQuantity();
        station::refuse(g_.prompts, *refusal);
    }
}

void Tfrm_Venda::resetQuantity()
{
    isWeighed_ = false;
    ui_->curedt_Qtd->setValue(1_brl);
    ui_->curedt_Qtd->setEnabled(g_.config.PermiteInformarQtd);
}

void Tfrm_Venda::focusCode()
{
    FocaControle(ui_->msk_CodigoItem);
    ui_->msk_CodigoItem->selectAll();
}

void Tfrm_Venda::SelecionaFocoVenda()
{
    const station::ConfiguracaoPDV& config = g_.config;
    if (config.InformaCodigoBarras && config.TipoLeitorEnter != u"A" && config.TipoLeitorEnter != u"D")
        return;
    if (config.FocoTelaVenda != NaQuantidade || !FocaControle(ui_->curedt_Qtd))
        focusCode();
}

void Tfrm_Venda::showEntryMode(bool isBarcode)
{
    const bool hasModes = g_.config.CodigoBarrasMenorQue8;
    readsBarcode_ = hasModes && isBarcode;
    ui_->msk_Tipo_Codigo->setVisible(hasModes);
    ui_->msk_Tipo_Codigo->setText(!hasModes ? QString() : readsBarcode_ ? u"B"_s : u"P"_s);
    ui_->lbl_CodigoItem->setText(readsBarcode_ ? u"Código de &Barra"_s : u"&Produto"_s);
}

void Tfrm_Venda::DefineTipoCodigo()
{
    showEntryMode(g_.config.InformaCodigoBarras);
}

void Tfrm_Venda::takeScans()
{
    if (!reader_)
        return;
    const bool isBehindDialog = isBusy() && QApplication::activeModalWidget() != this;
    if (isReaderOff_ || (isBehindDialog && !g_.config.LeitorFila))
        reader_->discard();
    while (!isBusy() && reader_->hasCode()) {
        ui_->msk_CodigoItem->setText(*reader_->takeCode());
        run([this] { perform([this] { sellTypedCode(); }); });
    }
}

void Tfrm_Venda::showWeight(const Weighing& weighing)
{
    notice_ = u"Peso: "_s + MostraCaracteresControle(weighing.answer);
    showItem(u"Peso"_s, platform::formatNumber(weighing.weight, u"######0.000"));
    ui_->curedt_Qtd->setValue(weighing.weight);
    FocaControle(ui_->msk_CodigoItem);
    ui_->curedt_Qtd->setEnabled(false);
    isWeighed_ = true;
}

void Tfrm_Venda::monitorScale()
{
    if (!scaleWatch_.isOn || isBusy())
        return;
    const ScaleReading reading = pollWatched(*scale_, scaleWatch_);
    if (!reading.failure.isEmpty())
        run([&] { g_.prompts.ExibeMensagemSimples(reading.failure); });
    if (!reading.weighing)
        return;
    if (reading.weighing->weight.isPositive())
        showWeight(*reading.weighing);
    else if (isWeighed_)
        resetQuantity();
    refresh();
}

std::optional<Currency> Tfrm_Venda::weigh()
{
    if (!scale_)
        return {};
    const ScaleReading reading = weighItem(*scale_, scaleWatch_, g_.config.MonitoraBalanca);
    if (reading.weighing) {
        showWeight(*reading.weighing);
        return reading.weighing->weight;
    }
    if (!reading.advice.isEmpty())
        g_.prompts.ExibeMensagemSimples(reading.advice);
    showItem({});
    resetQuantity();
    g_.prompts.ExibeMensagemSimples(reading.failure);
    SelecionaFocoVenda();
    throw Abort();
}

} // namespace sale
