#include "data/sale/rules.h"
#include "data/tdmxml.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/paths.h"
#include "sale/items/item_dialogs.h"
#include "sale/mode.h"
#include "sale/screen/sale_screen.h"
#include "station/fiscal_mode.h"
#include "station/tg.h"
#include "ui_sale_screen.h"
#include "widgets/theme.h"

#include <QFileInfo>

namespace sale {

using platform::formatDecimal;

namespace {

constexpr qsizetype titleWidth = 34;

QString windowTitleOf(const station::EstadoFiscal& fiscal)
{
    const QString banner = u"ZOZ - Frente de Caixa"_s;
    return fiscal.FonteImpostosAproximados.isEmpty()
               ? banner
               : banner + u" - Impostos: "_s + fiscal.FonteImpostosAproximados + u'-' + fiscal.ChaveImpostosAproximados;
}

QString buyerText(const data::Venda& header)
{
    const QString document = platform::formatCpfCnpj(header[VEN_CNPJ_CIC]);
    return header[VEN_NOME_CLIENTE] + (document.isEmpty() ? document : u'\n' + document);
}

} // namespace

void Tfrm_Venda::refresh()
{
    const data::RegistroVenda& sale = g_.DMXML.vendaAtual.sale();
    const bool isOpen = checkout_.isOpen();
    const bool showsChange = !isOpen && change_.isPositive();
    const auto count = std::ranges::count_if(sale.items, [](const auto& item) { return item[ITV_CANCELADO] == u"N"; });

    setWindowTitle(windowTitleOf(g_.fiscal));
    ui_->lbl_Cupom->setText(isOpen ? documentOf(g_) + u" Nº "_s + g_.venda.NumeroCupom : u"CAIXA LIVRE"_s);
    ui_->lbl_QtdItens->setText(!isOpen ? QString() : count == 1 ? u"1 ITEM"_s : u"%1 ITENS"_s.arg(count));
    ui_->lbl_Total->setText(showsChange ? u"TROCO R$"_s : u"TOTAL R$"_s);
    ui_->dbedt_Soma_Vlr_Itens->setText(formatDecimal(isOpen ? sale.header[VEN_VLR_ITENS] : change_));
    ui_->lbl_Operador->setText(u"Caixa %1 · Operador %2"_s.arg(g_.sessao.Caixa, g_.sessao.Operador.Nome));
    ui_->lbl_Cliente->setText(isOpen ? buyerText(sale.header) : QString());
    if (!isOpen && !isWeighed_) {
        showItem(g_.ModoTelaUnica && !g_.sessao.SAT ? u"Emissor de NFC-e"_s : u"CAIXA"_s,
                 g_.DMXML.vendaAtual.isOpen() ? u"Há uma venda não finalizada. Tecle F5 para retomá-la."_s
                                              : u"Passe um produto ou tecle F5 para iniciar."_s);
    }
    ui_->pan_Mensagem->AtualizaRodape(g_, notice_.isEmpty() ? saleScreenLine(g_, isOpen) : notice_);
    enableKeys();
    showLamp();
}

void Tfrm_Venda::enableKeys()
{
    const bool isOpen = checkout_.isOpen();
    ui_->btn_AbrirCupom->setEnabled(!isOpen);
    ui_->btn_CancelarItem->setEnabled(isOpen);
    ui_->btn_CancelarCupom->setEnabled(isOpen || checkout_.isNumberingRefused);
    ui_->btn_PreCFe->setEnabled(isOpen &&
                                (!g_.fiscalMode().rules().preDocumentNeedsSetting || g_.config.ImprimirPreNFCe));
    ui_->btn_ConsultarNFe->setEnabled(isOpen);
    ui_->btn_FecharCupom->setEnabled(isOpen && !checkout_.mayOnlyCancel);
}

void Tfrm_Venda::showItem(const QString& title, const QString& quantity, const QString& total)
{
    ui_->lbl_DescricaoItem->setText(title.left(titleWidth));
    ui_->pan_Quantidade->setText(quantity);
    ui_->lbl_TotalItem->setText(total);
}

void Tfrm_Venda::showPicture(const QString& product)
{
    const station::ConfiguracaoPDV& config = g_.config;
    const auto load = [&](const QString& name) {
        const QString file = name + u'.' + config.ExtensaoFotos;
        const QString path = platform::findIgnoringCase(platform::mapPath(config.CaminhoFotos), file);
        const bool isLoaded = !name.contains(u'/') && ui_->img_Foto->load(path, config.PermiteExpandirLogotipo);
        if (!isLoaded && product.isEmpty() && QFileInfo::exists(path))
            RegistraLogVenda(u"001 - ERRO:   Ao Exibir Logotipo da Empresa.."_s + path);
        return isLoaded;
    };
    hasPicture_ = config.ExibirFotoProdutos && !product.isEmpty() && load(product);
    if (!hasPicture_ && (config.ExibirFotoProdutos || config.ExibirLogotipo)) {
        RegistraLogVenda(u"Verificando caminho do logotipo da Empresa.."_s);
        hasPicture_ = load(u"LOGOTIPO"_s);
    }
    showPanel();
}

void Tfrm_Venda::showPanel()
{
    const bool isFree = ui_->mVendaEnviar->isHidden();
    ui_->img_Foto->setVisible(isFree && hasPicture_);
    ui_->pan_Loja->setVisible(isFree && !hasPicture_);
}

void Tfrm_Venda::showCashLimit()
{
    const Currency limit = checkCashLimit(checkout_);
    ui_->lbl_Sangria->setToolTip(u"Realizar Sangria quando a soma dos Valores: ( Dinheiro +  Cheque a Vista +  Cheque "
                                 "Pré-Datado ) for igual ou superior a  "_s +
                                 formatDecimal(limit));
}

void Tfrm_Venda::showLamp()
{
    const bool isDue = checkout_.LimiteSangriaAtingido;
    const bool isDimmed = !checkout_.isOpen() && ticks_ / 2 % 2 == 1;
    ui_->lbl_Sangria->setText(isDue ? u"REALIZAR SANGRIA"_s : u"SANGRIA EM DIA"_s);
    widgets::setTone(ui_->lbl_Sangria, !isDue     ? widgets::Tone::Neutral
                                       : isDimmed ? widgets::Tone::Warning
                                                  : widgets::Tone::Bad);
}

void Tfrm_Venda::RegistraLogVenda(const QString& step)
{
    if (g_.sessao.SAT)
        ui_->pan_Mensagem->RegistraLogVenda(g_, step);
}

void Tfrm_Venda::AtualizaListaItens(const std::vector<ListedItem>& items)
{
    change_ = {};
    showItem(u"VENDA ABERTA"_s);
    showPicture();
    ui_->memo_Itens->clear();
    for (const ListedItem& item : items)
        ui_->memo_Itens->append(item);
}

void Tfrm_Venda::showSold(const ListedItem& item, const QString& title, const QString& quantityText)
{
    showItem(title, quantityText, u"R$ "_s + item.total.trimmed());
    if (g_.config.ExibirFotoProdutos)
        showPicture(item.codigo);
    ui_->memo_Itens->append(item);
}

void Tfrm_Venda::showCancelled(const QString& orderNumber)
{
    showItem(u"ITEM %1 CANCELADO"_s.arg(orderNumber));
    showPicture();
    ui_->memo_Itens->appendCancellation(orderNumber);
    refresh();
}

void Tfrm_Venda::clearItem()
{
    showItem({});
    ui_->msk_CodigoItem->clear();
}

void Tfrm_Venda::showSatStatus(const QStringList& lines)
{
    ui_->mVendaEnviar->appendPlainText(lines.join(u'\n'));
}

std::optional<QString> Tfrm_Venda::chooseProduct(const std::vector<data::Produto>& products)
{
    return Tfrm_ConProdutoReferencia(products, this).SelecionaProduto();
}

std::optional<data::ItemTipoGrade> Tfrm_Venda::chooseGrid(const QString& kind,
                                                          const std::vector<data::ItemTipoGrade>& entries)
{
    return Tfrm_Grade(kind, entries, this).choose();
}

Currency Tfrm_Venda::askPrice()
{
    return Tfrm_Valor(this).ask();
}

QString Tfrm_Venda::askOrderNumber()
{
    return Tfrm_CancelarItem(this).ask();
}

} // namespace sale
