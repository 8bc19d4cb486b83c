#include "data/tdm.h"
#include "data/tdmxml.h"
#include "dialogs/pre_sale_lookup.h"
#include "platform/number_format.h"
#include "sale/guards.h"
#include "sale/presale/presale.h"
#include "sale/screen/sale_screen.h"
#include "station/tg.h"
#include "ui_sale_screen.h"
#include "widgets/grid.h"

#include <QMessageBox>

namespace sale {

void Tfrm_Venda::checkPreSales()
{
    offersPreSales_.reset();
    ui_->btn_Seleciona_PreVenda->setEnabled(true);
    if (!g_.DM.VerificaConexaoBanco()) {
        // Comandas come without the central database; pre-sales are told of once the station's own answers.
        if (g_.config.Comanda)
            offersPreSales_ = true;
        return;
    }
    bool hasAny = false;
    try {
        g_.prompts.showWait(u"Verificando se o NFC-e Trabalha com PV"_s);
        hasAny = preSales_.hasAny();
        g_.prompts.showWait({});
    } catch (const platform::Error& error) {
        g_.prompts.showWait({});
        g_.prompts.ExibeMensagemSimples(
            u"Erro ao Verificar se o Estabelecimento trabalha com Pré Venda "_s + error.message(), u"ERRO"_s);
        throw Abort();
    }
    offersPreSales_ = hasAny || g_.config.Comanda;
    ui_->btn_Seleciona_PreVenda->setEnabled(*offersPreSales_);
}

void Tfrm_Venda::importPreSale()
{
    requireEnterReleased(g_, u"Tecle F6 para Registrar a Pré Venda/DAV."_s);
    if (!(VerificaTransmissaoAnterior(g_) && VerificaDataVenda(g_)))
        return;
    if (!offersPreSales_)
        checkPreSales();
    if (offersPreSales_ && !*offersPreSales_)
        return;
    const PreSaleWindows windows{
        .choosePreSale =
            [this] {
                dialogs::Tfrm_ConPreVenda lookup(g_, true);
                lookup.onlyPending();
                return lookup.choose();
            },
        .showGroup = [this](const std::vector<data::AgruparComanda>& group) { showGroup(group); },
        .messageLine = [this] { return ui_->pan_Mensagem->line(); },
    };
    RegistraLogVenda(u"Verificando Porta Serial Leitor Código de Barras.."_s);
    PreSaleEnd end = PreSaleEnd::Nothing;
    withoutReader([&] { end = RegistraComandas(checkout_, preSales_, windows); });
    RegistraLogVenda(u"Verificando Porta Serial Leitor Código de Barras.."_s);
    refresh();
    if (end == PreSaleEnd::Nothing) {
        focusCode();
        return;
    }
    if (g_.DMXML.vendaAtual.header()[VEN_CORTESIA] == u"S") {
        showItem(u"**** CORTESIA ****"_s);
        return pay();
    }
    if (end == PreSaleEnd::Payment)
        return pay();
    focusCode();
}

void Tfrm_Venda::showGroup(const std::vector<data::AgruparComanda>& group)
{
    QList<QStringList> rows;
    for (const data::AgruparComanda& row : group)
        rows << QStringList{row[AGR_NR_COMANDA], platform::formatNumber(row[AGR_VLR_TOTAL], u"#,##0.00"),
                            row[AGR_DT_EMISSAO].dateText(), row[AGR_HR_EMISSAO].format(u"hh:nn"), row[AGR_CORTESIA]};
    // Each column as wide as its dates and values, the amount on the right.
    widgets::layOutGrid(*ui_->dbg_Comanda, {1}, 4);
    widgets::fillGrid(*ui_->dbg_Comanda, rows, -1);
    ui_->dbg_Comanda->setVisible(!group.empty());
}

} // namespace sale
