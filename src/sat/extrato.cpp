/*
 * Lays out the receipt of a SAT sale or of its cancellation as lines of text with printer tags,
 * and prints them. Each request builds a new `Layout`, whose sections append to `lines_` in the
 * order in which they appear on paper. Font and alignment tags stay in force for the lines that
 * follow, so a section may depend on the tag that opened it, and each width must belong to the
 * font in use. The printer supplies the column counts and says which tags it supports, so a layout
 * needs one even when nothing is printed. `print` therefore activates the printer first and only
 * then asks for the lines.
 */
#include "sat/extrato.h"

#include "nfe/access_key.h"
#include "nfe/validation.h"
#include "platform/documents.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "printing/pos_printer.h"
#include "printing/receipt_blocks.h"
#include "printing/text_layout.h"
#include "sat/cfe/cfe.h"
#include "sat/cfe/cfe_canc.h"
#include "sat/error.h"

namespace sat {
namespace {

using platform::isBlank;
using printing::FormatarComTag;
using printing::FormatarValorBR;
using printing::JustificarColunas;
using printing::literal;
using printing::QuebrarLinhas;

/// In dots: where the text beside the logo or the QR code starts, and the height of the logo.
constexpr int lateralSplit = 290;
constexpr int logoHeight = 230;
// An access key has 44 digits and is split into two halves of 22 where it does not fit on one
// line.
constexpr int halfKey = 22;

QString trimmedLiteral(const QString& value)
{
    return literal(value.trimmed());
}

QString serialText(const Identification& ide)
{
    return FormatarValorBR(u"000,000,000", Currency(ide.nserieSAT));
}

QString emissionText(const Identification& ide)
{
    return printing::DataHoraBR(ide.DataHoraEmissao, u"DD/MM/YYYY - hh:nn:ss");
}

// `addLateralQrCode` finds the serial label by its exact text to emphasise it, so the wording must
// be the same in both places.
QString deviceLines(const Identification& ide)
{
    return u"No.Série do SAT:"_s + serialText(ide) + u'\n' + emissionText(ide);
}

/// The text of a document's QR code, which the tax authority's app checks.
QString CalcularConteudoQRCode(const QString& chave, DateTime dataHora, Currency valor, const QString& documento,
                               const QString& assinatura)
{
    // The reader tells the fields apart by position, so an unidentified consumer still takes up a
    // place and leaves two bars side by side.
    const QStringList fields{chave, dataHora.format(u"yyyymmddhhnnss"), platform::formatPlain(valor, 2),
                             documento.trimmed(), assinatura};
    return fields.join(u'|');
}

// Works for a sale and for a cancellation, as both have these members. A cancellation thus gets a
// code with its own key, time and signature.
QString qrCodeOf(const auto& document)
{
    return CalcularConteudoQRCode(document.infCFe.Id, document.ide.DataHoraEmissao, document.total.vCFe,
                                  document.dest.CNPJCPF, document.ide.assinaturaQRCODE);
}

/// One receipt in the making. `cancellation` is null on the receipt of a sale.
class Layout {
public:
    // Keeps references only, so the settings, printer and documents must outlive the layout. The
    // widths and the choice of a side QR code are fixed here; without support for `<mp>` the QR
    // code falls back to its own place below the barcode.
    Layout(const TPdvSATExtratoESCPOS& settings, const printing::TPdvPosPrinter& printer, const TCFe& cfe,
           const TCFeCanc* cancellation)
        : settings_(settings), printer_(printer), cfe_(cfe), cancellation_(cancellation),
          width_(printer.ColunasFonteCondensada()),
          lateralQrCode_(settings.ImprimeQRCode && settings.ImprimeQRCodeLateral && printer.supports(u"<mp>"))
    {
    }

    // To be called once per `Layout`, since `lines_` is never cleared. A summarised receipt leaves
    // out the items but keeps totals and payments.
    QStringList sale(bool resumido)
    {
        SecaoCabecalhoSAT();
        if (!resumido)
            SecaoItensSAT();
        SecaoTotaisSAT();
        SecaoPagamentosSAT();
        SecaoObsFiscoSAT();
        SecaoEntregaSAT();
        SecaoObsContribuinteSAT(resumido);
        SecaoRodapeSAT();
        SecaoFinalSAT();
        return lines_;
    }

    // `cfe_` is the cancelled sale here: its heading, total, key and codes come first, followed by
    // those of the cancellation document. Needs a non-null `cancellation_`.
    QStringList cancellation()
    {
        SecaoCabecalhoSAT();
        lines_ << u"</ae></fn><n>TOTAL R$</n> "_s + FormatarValorBR(cfe_.total.vCFe);
        SecaoRodapeSAT();
        SecaoCancelamentoSAT();
        SecaoFinalSAT();
        return lines_;
    }

private:
    QString wrapped(const QString& text) const { return QuebrarLinhas(text, width_); }
    // Width of the text beside a logo or QR code: a printer with 64 condensed columns leaves 64 /
    // 2 - 2 = 30.
    QString wrappedToColumn(const QString& text) const { return QuebrarLinhas(text, width_ / 2 - 2); }
    // The bar separates the label from the value, and `JustificarColunas` spreads the two over the
    // condensed width. The line must therefore be printed under `<c>`.
    QString justified(const QString& label, Currency value, QStringView mask = {}) const
    {
        return JustificarColunas(label + u'|' + FormatarValorBR(mask, value), width_);
    }

    void SecaoCabecalhoSAT();
    void addIssuer();
    void addConsumer();
    void SecaoItensSAT();
    void addItem(const TDetCollectionItem& item);
    QStringList adjustmentsOf(const TDetCollectionItem& item) const;
    void SecaoTotaisSAT();
    void SecaoPagamentosSAT();
    void SecaoObsFiscoSAT();
    void SecaoEntregaSAT();
    void SecaoObsContribuinteSAT(bool resumido);
    void SecaoRodapeSAT();
    QString saleColumn() const;
    void SecaoCancelamentoSAT();
    QString keyText(const QString& key) const;
    void addBarcode(const QString& key, bool fitsInOne);
    void addLateralQrCode(const QString& qrText, const QString& column);
    void addQrCode(const QString& qrText, bool withMessage);
    void SecaoFinalSAT();

    const TPdvSATExtratoESCPOS& settings_;
    const printing::TPdvPosPrinter& printer_;
    const TCFe& cfe_;
    const TCFeCanc* cancellation_;
    // Columns of the condensed font. Lines in the normal or expanded font take their widths from
    // `printer_` instead.
    const int width_;
    const bool lateralQrCode_;
    QStringList lines_;
};

void Layout::SecaoCabecalhoSAT()
{
    addIssuer();
    const bool test = cfe_.ide.tpAmb == nfe::taHomologacao;
    // A test receipt shows number 000000 whatever the document says. Otherwise a cancellation
    // shows its own number, not that of the sale.
    const int number = test ? 0 : cancellation_ ? cancellation_->ide.nCFe : cfe_.ide.nCFe;
    lines_ << u"</ce><c><n>EXTRATO No. <e>%1</e> do CUPOM FISCAL ELETRÔNICO - SAT</n>"_s.arg(
        printing::ZerosEsquerda(number, 6));
    if (cancellation_)
        lines_ << u"</ce></fn><n>CANCELAMENTO</n>"_s << u"<c><n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>"_s;
    if (test) {
        const QString row(printer_.ColunasFonteNormal, u'>');
        lines_ << u"</ce></fn>"_s << u" = T E S T E ="_s << u" "_s << row << row << row << u" "_s;
    }
    // With a side QR code the consumer is named in the column beside it, by `saleColumn`, and
    // would otherwise be printed twice.
    if (!lateralQrCode_)
        addConsumer();
}

void Layout::addIssuer()
{
    const TEmit& emit = cfe_.emit;
    // The names are bound by position, so they must follow the declaration order of the address
    // members. The state is not among them and is derived from `ide.cUF`.
    const auto& [xLgr, nro, xCpl, xBairro, xMun, CEP] = emit.enderEmit;
    const QString address = printing::addressLine({xLgr, nro, xCpl, xBairro, xMun, nfe::CodigoParaUF(cfe_.ide.cUF)}) +
                            u' ' + printing::FormatarCEP(CEP);
    const QString tradeName = literal(emit.xFant);
    const QString name = literal(emit.xNome);

    if (settings_.ImprimeLogoLateral && !printer_.ConfigLogo.IgnorarLogo && printer_.supports(u"<mp>")) {
        const QString names = isBlank(tradeName) ? name : tradeName + u'\n' + name;
        // The text is wrapped before the tag goes in, so the tag's characters do not count towards
        // the width. The emphasis falls on the trade name, or on the company name if there is
        // none.
        const QString text =
            FormatarComTag(wrappedToColumn(names + u'\n' + address), platform::orIfBlank(tradeName, name), u"<n>"_s);
        lines_ << printing::lateralLogo(printer_, u"</ae><c>"_s + text, lateralSplit, logoHeight);
    } else {
        lines_ << u"</zera></ce></logo>"_s << u"<n>%1</n>"_s.arg(tradeName) << u"<c>"_s + name << wrapped(address);
    }

    QString registrations = u"</ce><c>CNPJ:%1 IE:%2"_s.arg(printing::FormatarCNPJ(emit.CNPJ), trimmedLiteral(emit.IE));
    // A municipal registration of "0" counts as none.
    if (!emit.IM.isEmpty() && emit.IM != u"0")
        registrations += u" IM:"_s + trimmedLiteral(emit.IM);
    lines_ << registrations;
}

void Layout::addConsumer()
{
    const TDest& dest = cfe_.dest;
    const qsizetype before = lines_.size();
    // With the setting on, a blank document prints as "CONSUMIDOR NÃO IDENTIFICADO"; with it off,
    // both the rule and the line are left out.
    if (settings_.ImprimeCPFNaoInformado || !isBlank(dest.CNPJCPF)) {
        const QString document = platform::formatCpfCnpj(dest.CNPJCPF);
        lines_ << u"</ae><c></linha_simples>"_s
               << u"CPF/CNPJ do Consumidor: "_s + platform::orIfBlank(document, u"CONSUMIDOR NÃO IDENTIFICADO"_s);
    }
    if (!isBlank(dest.xNome))
        lines_ << u"Razão Social/Nome: "_s + literal(dest.xNome);
    // The closing rule is drawn only if something was added above, and never on a cancellation.
    if (lines_.size() > before && !cancellation_)
        lines_ << u"</linha_simples>"_s;
}

void Layout::SecaoItensSAT()
{
    lines_ << u"</ae><c>"_s + JustificarColunas(u"#|COD|DESC|QTD|UN|VL UN R$|(VL TR R$)*|VL ITEM R$"_s, width_)
           << u"</linha_simples>"_s;
    // `item` must stay a reference: the last item is recognised by its address, and a copy would
    // never match. Only an item with adjustments, and with another item after it, is followed by a
    // blank line.
    for (const TDetCollectionItem& item : cfe_.det) {
        addItem(item);
        const QStringList adjustments = adjustmentsOf(item);
        lines_ << adjustments;
        if (!adjustments.isEmpty() && &item != &cfe_.det.back())
            lines_ << u" "_s;
    }
}

void Layout::addItem(const TDetCollectionItem& item)
{
    const TProd& prod = item.prod;
    const Currency taxes = item.imposto.vItem12741;
    const printing::TCasasDecimais& decimals = settings_.CasasDecimais;
    // A whole quantity such as 2 prints without decimals, while 1.5 goes through the configured
    // mask. Fuel is shown with three decimals in its unit price, whatever the settings say.
    // Without a positive tax amount a blank stands before the total and keeps the columns apart.
    const printing::ItemLine line{
        .number = printing::ZerosEsquerda(item.nItem, 3),
        .code = trimmedLiteral(settings_.ImprimeCodigoEan ? platform::orIfBlank(prod.cEAN, prod.cProd) : prod.cProd),
        .description = trimmedLiteral(prod.xProd),
        .quantity =
            prod.qCom.isWhole() ? QString::number(prod.qCom.units()) : FormatarValorBR(decimals.MaskqCom, prod.qCom),
        .unit = trimmedLiteral(prod.uCom),
        .unitPrice = FormatarValorBR(prod.ItemCombustivel ? u",0.000"_s : decimals.MaskvUnCom, prod.vUnCom),
        .total = FormatarValorBR(prod.vProd),
        .beforeTotal = taxes.isPositive() ? u" (%1) "_s.arg(FormatarValorBR(taxes)) : u" "_s,
    };
    const QStringList texts = settings_.ImprimeEmUmaLinha ? QStringList{printing::itemOnOneLine(line, width_)}
                                                          : printing::itemOnTwoLines(line, width_);
    // Each line carries its own tags, because what was printed before it may have left another
    // font or alignment.
    for (const QString& text : texts)
        lines_ << u"</ae><c>"_s + text;
}

// Returns the lines instead of appending them, so that the caller can see whether there were any.
QStringList Layout::adjustmentsOf(const TDetCollectionItem& item) const
{
    QStringList lines;
    const auto addIfPositive = [&](const QString& label, QStringView mask, Currency value) {
        if (value.isPositive())
            lines << u"</ae><c>"_s + justified(label, value, mask);
    };
    // The setting governs discounts, surcharges and their apportioned shares only; the ISSQN
    // deduction below prints whenever it is positive.
    if (settings_.ImprimeDescAcrescItem) {
        addIfPositive(u"desconto sobre item"_s, u"-,0.00", item.prod.vDesc);
        addIfPositive(u"acréscimo sobre item"_s, u"+,0.00", item.prod.vOutro);
        addIfPositive(u"rateio de desconto sobre subtotal"_s, u"-,0.00", item.prod.vRatDesc);
        addIfPositive(u"rateio de acréscimo sobre subtotal"_s, u"+,0.00", item.prod.vRatAcr);
    }
    if (const TISSQN& issqn = item.imposto.ISSQN; issqn.vDeducISSQN.isPositive()) {
        lines << u"</ae><c>"_s + justified(u"dedução para ISSQN"_s, issqn.vDeducISSQN, u"-,0.00")
              << u"</ae><c>"_s + justified(u"base de cálculo ISSQN"_s, issqn.vBC);
    }
    return lines;
}

void Layout::SecaoTotaisSAT()
{
    const TTotal& total = cfe_.total;
    const auto [discount, surcharge] = total.DescAcrEntr;
    // Net effect of the item adjustments: a surcharge of 2.00 and a discount of 5.00 give -3.00.
    // Equal amounts cancel out and get no line.
    const Currency onItems = total.ICMSTot.vOutro - total.ICMSTot.vDesc;

    lines_ << u"</ae><c> "_s;
    // The gross total appears only when there is an adjustment to explain the difference from the
    // final total.
    if (!onItems.isZero() || !discount.isZero() || !surcharge.isZero())
        lines_ << justified(u"Total Bruto de Itens"_s, total.ICMSTot.vProd);
    if (!onItems.isZero()) {
        // The sign comes from the mask, so the value is passed without one; -3.00 goes in as 3.00
        // with the minus mask.
        lines_ << justified(u"Total de descontos/acréscimos sobre item"_s, onItems.abs(),
                            onItems.isNegative() ? u"-,0.00" : u"+,0.00");
    }
    if (discount.isPositive())
        lines_ << justified(u"Desconto sobre subtotal"_s, discount, u"-,0.00");
    if (surcharge.isPositive())
        lines_ << justified(u"Acréscimo sobre subtotal"_s, surcharge, u"+,0.00");
    // The expanded font has its own column count, and `width_` would make the line too long for
    // the paper.
    lines_ << u"</ae></fn><e>%1</e>"_s.arg(
        JustificarColunas(u"TOTAL R$|"_s + FormatarValorBR(total.vCFe), printer_.ColunasFonteExpandida()));
}

void Layout::SecaoPagamentosSAT()
{
    const auto add = [this](const QString& label, Currency value) {
        // Payments are set in the normal font, so `width_` does not apply here.
        lines_ << JustificarColunas(label + u'|' + FormatarValorBR(value), printer_.ColunasFonteNormal);
    };
    lines_ << u"</ae></fn> "_s;
    for (const TMPCollectionItem& payment : cfe_.pgto)
        add(nfe::CodigoMPToDescricao(payment.cMP), payment.vMP);
    if (cfe_.pgto.vTroco.isPositive())
        add(u"Troco R$"_s, cfe_.pgto.vTroco);
}

void Layout::SecaoObsFiscoSAT()
{
    const bool simples = cfe_.emit.cRegTrib == nfe::RTSimplesNacional;
    if (simples || !cfe_.infAdic.obsFisco.empty())
        lines_ << u"</ae><c> "_s;
    if (simples)
        lines_ << u"ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional"_s;
    for (const TobsFiscoCollectionItem& note : cfe_.obsFisco)
        lines_ << literal(note.xCampo + u'-' + note.xTexto);
}

void Layout::SecaoEntregaSAT()
{
    const auto& [xLgr, nro, xCpl, xBairro, xMun, UF] = cfe_.entrega;
    // The state is left out of the test, so a delivery address with nothing but a state prints
    // nothing.
    if (isBlank(QString(xLgr + nro + xCpl + xBairro + xMun)))
        return;
    // Adds the separator only to a part that has text, so a missing complement or district leaves
    // no extra blank.
    const auto followedByBlank = [](const QString& part) { return isBlank(part) ? QString() : part.trimmed() + u' '; };
    const QString label = u"ENDEREÇO DE ENTREGA:"_s;
    const QString address = xLgr.trimmed() + u' ' + (isBlank(nro) ? QString() : u", "_s + nro.trimmed()) + u' ' +
                            followedByBlank(xCpl) + followedByBlank(xBairro) + xMun.trimmed() + u'-' + UF;
    lines_ << u"</ae><c> "_s << FormatarComTag(wrapped(label + u' ' + literal(address)), label, u"<n>"_s);
}

void Layout::SecaoObsContribuinteSAT(bool resumido)
{
    const QString message = cfe_.infAdic.infCpl.trimmed();
    const Currency taxes = cfe_.total.vCFeLei12741;
    // The total needs both the setting and a positive amount. With no message either, the whole
    // section is skipped, heading included.
    const bool withTaxes = settings_.ImprimeMsgOlhoNoImposto && taxes.isPositive();
    if (message.isEmpty() && !withTaxes)
        return;

    lines_ << u"</ae></fn> "_s << u"OBSERVAÇÕES DO CONTRIBUINTE"_s;
    if (!message.isEmpty())
        lines_ << u"<c>"_s + wrapped(printing::literalLines(message));
    // This note belongs to the bracketed amounts on the item lines, so a summarised receipt goes
    // without it. With a side QR code, `saleColumn` adds it instead.
    if (!resumido && !lateralQrCode_)
        lines_ << u"<c>*Valor aproximado dos tributos do item"_s;
    if (withTaxes) {
        const QString line = u"Valor aproximado dos tributos deste cupom R$|<n>%1</n>"_s.arg(FormatarValorBR(taxes));
        lines_ << u"<c>"_s + JustificarColunas(line, width_) << u"(conforme Lei Fed. 12.741/2012)"_s;
    }
}

void Layout::SecaoRodapeSAT()
{
    // With a side QR code the serial number and time stand in the column beside it, so only a
    // blank line goes here.
    if (lateralQrCode_) {
        lines_ << u" "_s;
    } else {
        if (!cancellation_)
            lines_ << u"</fn></linha_simples>"_s;
        lines_ << u"</ce></fn>SAT No. <n>%1</n>"_s.arg(serialText(cfe_.ide)) << emissionText(cfe_.ide);
    }

    // Keeps the digits alone, so a letter prefix in `Id` does not reach the printed key or the
    // barcode.
    const QString key = platform::SomenteNumeros(cfe_.infCFe.Id);
    // On fewer than 44 condensed columns the key takes two lines of 22 digits.
    if (key.size() > width_)
        lines_ << key.left(halfKey) << key.mid(halfKey, halfKey);
    else
        lines_ << u"</ce><c>"_s + keyText(key);
    // A whole key needs its 44 digits plus two columns of margin: 48 normal columns are enough, 42
    // are not.
    addBarcode(key, printer_.ColunasFonteNormal - 2 >= key.size());

    if (lateralQrCode_)
        addLateralQrCode(qrCodeOf(cfe_), saleColumn());
    else if (settings_.ImprimeQRCode)
        addQrCode(qrCodeOf(cfe_), !cancellation_);
}

QString Layout::saleColumn() const
{
    QStringList consumer{platform::formatCpfCnpj(cfe_.dest.CNPJCPF), trimmedLiteral(cfe_.dest.xNome)};
    // Drops whichever of document and name is empty, so the joined text never begins or ends with
    // a stray dash.
    consumer.removeAll(QString());
    if (consumer.isEmpty() && settings_.ImprimeCPFNaoInformado)
        consumer << u"NÃO IDENTIFICADO"_s;

    QString text = consumer.isEmpty() ? QString() : u"Consumidor: %1\n"_s.arg(consumer.join(u" - "));
    text += deviceLines(cfe_.ide) + u'\n';
    if (!settings_.MsgAppQRCode.isEmpty())
        text += u'\n' + settings_.MsgAppQRCode + u'\n';
    if (!cancellation_ && settings_.ImprimeMsgOlhoNoImposto)
        text += u"\n*Valor aproximado dos tributos do item"_s;
    return text;
}

// Reads `cancellation_` unchecked, so it may run only for a cancellation receipt.
void Layout::SecaoCancelamentoSAT()
{
    const Identification& ide = cancellation_->ide;
    lines_ << u"</fn></linha_simples>"_s << u"</ce><n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>"_s;
    if (!lateralQrCode_)
        lines_ << u"SAT No. <n>%1</n>"_s.arg(serialText(ide)) << emissionText(ide);

    const QString key = platform::SomenteNumeros(cancellation_->infCFe.Id);
    lines_ << u"<c>"_s + keyText(key);
    // Passes true without comparing columns, so in automatic mode the printer's support for the
    // dense barcode alone decides.
    addBarcode(key, true);

    if (lateralQrCode_)
        addLateralQrCode(qrCodeOf(*cancellation_), deviceLines(ide));
    else if (settings_.ImprimeQRCode)
        addQrCode(qrCodeOf(*cancellation_), true);
}

QString Layout::keyText(const QString& key) const
{
    // Grouping adds characters: on 48 columns a key can fit as 44 plain digits when its grouped
    // form does not, and then it is printed ungrouped.
    const QString grouped = nfe::FormatarChaveAcesso(key);
    return grouped.size() > width_ ? key : grouped;
}

void Layout::addBarcode(const QString& key, bool fitsInOne)
{
    // Only the numeric subset of Code 128 is dense enough for a whole key.
    const bool dense = printer_.supports(u"<code128c>");
    const QString barcode = dense ? u"<code128c>%1</code128c>"_s : u"<code128>%1</code128>"_s;
    const TAutoSimNao inOne = settings_.ImprimeChaveEmUmaLinha;
    // `rSim` forces a single barcode even where it may not fit, and automatic mode needs both
    // density and room. Anything else prints two barcodes of 22 digits, an even count that suits
    // the digit pairs of Code 128 C.
    if (inOne == TAutoSimNao::rSim || (inOne == TAutoSimNao::rAuto && dense && fitsInOne))
        lines_ << barcode.arg(key);
    else
        lines_ << barcode.arg(key.left(halfKey)) << barcode.arg(key.mid(halfKey, halfKey));
}

void Layout::addLateralQrCode(const QString& qrText, const QString& column)
{
    // Wrapping comes first here too. The labels must match those written by `saleColumn` and
    // `deviceLines`, and one that is absent, such as the consumer's on a cancellation, has nothing
    // to mark.
    QString text = wrappedToColumn(column);
    for (const QString& label : {u"Consumidor:"_s, u"No.Série do SAT:"_s})
        text = FormatarComTag(text, label, u"<n>"_s);
    lines_ << printing::lateralQrCode(printer_, qrText, u"</ce><c>"_s + text, lateralSplit);
}

void Layout::addQrCode(const QString& qrText, bool withMessage)
{
    lines_ << printing::qrCodeTags(qrText);
    if (withMessage && !settings_.MsgAppQRCode.isEmpty())
        lines_ << u"</ce><c>"_s + wrapped(settings_.MsgAppQRCode);
}

void Layout::SecaoFinalSAT()
{
    QStringList credits{settings_.Sistema.trimmed(), settings_.Site};
    // Empty credits are dropped, and if both are empty the rule above them goes as well.
    credits.removeAll(QString());
    if (!credits.isEmpty())
        lines_ << u"</linha_simples>"_s << u"</ce><c>"_s + wrapped(literal(credits.join(u" - ")));
    // Has to stay last, so that the reset comes after everything that still needs the current font
    // and alignment.
    lines_ << printing::receiptEnd(printer_) << u"</reset>"_s;
}

} // namespace

QStringList TPdvSATExtratoESCPOS::saleLines(const TCFe& cfe, bool resumido) const
{
    // The `Layout` is gone when the statement ends, so its references cannot outlive the arguments
    // and no lines carry over to another receipt.
    return Layout(*this, printer(), cfe, nullptr).sale(resumido);
}

QStringList TPdvSATExtratoESCPOS::cancellationLines(const TCFe& cfe, const TCFeCanc& cfeCanc) const
{
    // `cfe` is the sale being cancelled and `cfeCanc` the document that cancels it; passing the
    // latter switches the shared sections to their cancellation form.
    return Layout(*this, printer(), cfe, &cfeCanc).cancellation();
}

// Every path to the printer goes through here, so a missing one gives an error message instead of
// a null dereference, even when only the lines are wanted.
printing::TPdvPosPrinter& TPdvSATExtratoESCPOS::printer() const
{
    if (!PosPrinter)
        throw EPdvSATErro(u"Componente PosPrinter não associado"_s);
    return *PosPrinter;
}

// Takes a function instead of finished lines, because `Layout` reads the column counts when it is
// built.
void TPdvSATExtratoESCPOS::print(const std::function<QStringList()>& layOut)
{
    // Some printers tell their columns only when they are activated.
    printer().Ativar();
    // `layOut` runs at this point, after activation. Calling it earlier could wrap the text to the
    // wrong width.
    printer().printReceipt(layOut(), NumCopias());
}

} // namespace sat
