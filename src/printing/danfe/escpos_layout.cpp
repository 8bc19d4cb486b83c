/*
 * Builds the sale, event and voiding receipts as lists of text lines with the printer's formatting
 * tags inside; nothing is printed here. Paper takes the column width and font tags from the
 * settings and the printer, and Sections adds the document, so that each part of a receipt is a
 * method returning its own lines. The three functions at the end choose the parts and join them in
 * printing order. The printer must be active beforehand, since the widths are read from it. Some
 * lines carry no tags and rely on those before them, so moving a part can change its look.
 */
#include "printing/danfe/escpos_layout.h"

#include "nfe/access_key.h"
#include "platform/text.h"
#include "printing/pos_printer.h"
#include "printing/receipt_blocks.h"
#include "printing/text_layout.h"
#include "sefaz/messages/event.h"
#include "sefaz/messages/voiding.h"

using platform::isBlank;

namespace printing {
namespace {

/// The dot where the text starts beside the logo or the QR code.
constexpr int lateralSplit = 270;

const QString rule = u"</linha_simples>"_s;
const QString notValid = u"HOMOLOGAÇÃO - SEM VALOR FISCAL"_s;

QString trimmed(const QString& value)
{
    return literal(value.trimmed());
}

QString bold(const QString& text)
{
    return u"<n>"_s + text + u"</n>"_s;
}

QString withAmount(const QString& label, Currency amount, QStringView mask = {})
{
    // The bar separates the columns that JustificarColunas spreads over the width, so the result
    // still has to be justified.
    return label + u'|' + FormatarValorBR(mask, amount);
}

QString accessKey(const nfe::TNFe& document)
{
    // The Id carries letters before the key, so just its digits are formatted.
    return nfe::FormatarChaveAcesso(platform::SomenteNumeros(document.infNFe.Id));
}

// Pads the labels to labelWidth so that the values line up. At least one field is needed, because
// the tags for font and alignment go into the first line.
QStringList labelledLines(int labelWidth, std::initializer_list<std::pair<QString, QString>> fields)
{
    QStringList lines;
    for (const auto& [label, value] : fields)
        lines << CompletarDireita(label, labelWidth) + literal(value);
    lines.first().prepend(u"</fn></ae>"_s);
    return lines << rule;
}

QStringList titledText(const QString& title, const QString& text)
{
    return {u"</fn></ce>"_s + bold(title), u"</fn></ae>"_s + literal(text)};
}

/// What all three printouts measure by.
struct Paper {
    // The members below are initialised in the order of declaration: condensed has to precede left
    // and centre, which contain it. Both references must outlive the object.
    const TPdvNFeDANFeESCPOS& settings;
    const TPdvPosPrinter& printer;
    // Empty when the condensed font is not supported, so lines can add it without asking; width
    // then counts normal columns.
    const QString condensed = settings.SuportaCondensado ? u"<c>"_s : QString();
    const QString left = u"</ae>"_s + condensed;
    const QString centre = u"</ce>"_s + condensed;
    const int width = settings.SuportaCondensado ? printer.ColunasFonteCondensada() : printer.ColunasFonteNormal;

    // A logo or QR code beside the text needs page mode: the condensed font, at least 48 normal
    // columns and a printer that supports the mp tag.
    bool ModoPaginaDisponivel() const
    {
        // Not the columns in force, which are those of whatever font the previous receipt ended in.
        return settings.SuportaCondensado && printer.ColunasFonteNormal > 47 && printer.supports(u"<mp>");
    }
    // Beside the logo or QR code the text has half the columns: 32 of 64.
    QString wrapped(const QString& text, bool lateral = false) const
    {
        return QuebrarLinhas(text, lateral ? width / 2 : width);
    }
    QString justified(const QString& text) const { return JustificarColunas(text, width); }

    QStringList SecaoRodape() const
    {
        QStringList lines;
        for (const QString& text : {settings.Sistema, settings.Site}) {
            if (!text.isEmpty())
                lines << centre + wrapped(literal(text));
        }
        return lines << receiptEnd(printer);
    }
};

// Where the contingency notice stands, which decides its width, font and filler.
enum class Place { Title, AboveQrCode, BesideQrCode };

// Derives from Paper so that the parts use its widths and tags directly. The document is held by
// reference and must outlive the object.
struct Sections : Paper {
    const nfe::TNFe& document;

    QStringList SecaoEmitente() const;
    QStringList lateralIssuer() const;
    QStringList SecaoTitulo() const;
    QStringList SecaoContingencia(Place) const;
    QStringList SecaoItens() const;
    QStringList itemAdjustments(const nfe::TProd&) const;
    QStringList SecaoTotais() const;
    QStringList SecaoPagamentos() const;
    QStringList SecaoConsultaChave() const;
    QString TextoQRCode() const;
    QStringList SecaoConsumidor(bool lateral) const;
    QStringList SecaoIdentificacao(bool lateral) const;
    QStringList SecaoMensagensFiscais() const;
    QString SecaoQRCode() const { return qrCodeTags(TextoQRCode(), printer.ConfigQRCode.LarguraModulo); }
    QStringList labelledQrCode() const;
    QStringList consumerAndQrCode() const;
    QStringList SecaoObservacoes() const;
    QStringList SecaoTributos() const;
    QStringList SecaoEvento(const sefaz::TInfEventoCollectionItem&) const;

    bool showsTradeName() const { return settings.ImprimeNomeFantasia && !isBlank(document.emit.xFant); }
    QString issuerAddress() const
    {
        const nfe::TEndereco& a = document.emit.enderEmit;
        return addressLine({a.xLgr, a.nro, a.xCpl, a.xBairro, a.xMun, a.UF});
    }
};

QStringList Sections::SecaoEmitente() const
{
    // The setting alone is not enough: without page mode the logo goes above the centred text.
    if (ModoPaginaDisponivel() && settings.ImprimeLogoLateral)
        return lateralIssuer();
    const nfe::TEmit& emit = document.emit;
    const nfe::TEndereco& a = emit.enderEmit;
    const QString registration = FormatarIE(emit.IE, a.UF);

    QStringList lines = {u"</zera></ce></logo>"_s};
    if (showsTradeName())
        lines << centre + bold(literal(emit.xFant));
    lines << centre + wrapped(u"CNPJ: "_s + FormatarCNPJ(emit.CNPJCPF) + u' ' + bold(literal(emit.xNome)));
    // A single arg call fills the seven places in one pass, so a percent sign and digit inside an
    // address are not taken for a place.
    lines << condensed + wrapped(u"%1, %2 %3 %4 %5-%6 %7"_s.arg(trimmed(a.xLgr), trimmed(a.nro), trimmed(a.xCpl),
                                                                trimmed(a.xBairro), trimmed(a.xMun), trimmed(a.UF),
                                                                FormatarCEP(a.CEP)));
    const QString contact = a.fone.isEmpty()
                                ? u"I.E.: "_s + registration
                                : wrapped(u"Fone:"_s + bold(FormatarFone(a.fone)) + u" I.E.:"_s + registration);
    return lines << u"</ce></fn>"_s + condensed + contact;
}

QStringList Sections::lateralIssuer() const
{
    const nfe::TEmit& emit = document.emit;
    const QString& phone = emit.enderEmit.fone;
    QString text = condensed;
    if (showsTradeName())
        text += wrapped(bold(literal(emit.xFant) + u' '), true);
    text += wrapped(bold(literal(emit.xNome)) + u" CNPJ:"_s + FormatarCNPJ(emit.CNPJCPF) + u" IE:"_s +
                        FormatarIE(emit.IE, emit.enderEmit.UF),
                    true);
    const QString address = issuerAddress() + u' ' + (isBlank(phone) ? QString() : bold(FormatarFone(phone)));
    return lateralLogo(printer, text + u'\n' + wrapped(address.trimmed(), true), lateralSplit, 250);
}

QStringList Sections::SecaoTitulo() const
{
    const QString title = centre + bold(wrapped(u"Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s));
    return QStringList{title} + SecaoContingencia(Place::Title);
}

QStringList Sections::SecaoContingencia(Place place) const
{
    const bool lateral = place == Place::BesideQrCode;
    QStringList lines;
    if (document.ide.tpAmb == nfe::taHomologacao)
        lines << centre + bold(wrapped(u"EMITIDA EM AMBIENTE DE "_s + notValid, lateral));
    // The test environment's notice stands in either case; the contingency one is dropped once the
    // document has a protocol, because it is no longer pending.
    if (document.ide.tpEmis == nfe::teNormal || !document.procNFe.nProt.isEmpty())
        return lines;

    const auto notice = [](int columns) { return bold(QuebrarLinhas(u"EMITIDA EM CONTINGÊNCIA"_s, columns)); };
    const QString pending = u"Pendente de autorização"_s;
    const int normal = printer.ColunasFonteNormal;
    // Page mode guarantees at least 48 normal columns, so half is 24 or more and the notice's 23
    // characters fit on one line.
    if (lateral)
        return lines << u"</ce></fn>"_s + notice(normal / 2) << centre + bold(pending);
    // From 46 normal columns the notice is printed expanded and wrapped to that font's own
    // columns; narrower paper keeps the normal font.
    lines << u"</ce></fn>"_s +
                 (normal < 46 ? notice(normal) : u"<e>"_s + notice(printer.ColunasFonteExpandida()) + u"</e>"_s);
    return lines << condensed + bold(Centralizar(u' ' + pending + u' ', width, place == Place::Title ? u'=' : u' '));
}

QStringList Sections::SecaoItens() const
{
    QStringList lines = {left + justified(u"#|Código|Descrição|Qtde|Un|Valor unit.|Valor total"_s)};
    for (const nfe::TDetCollectionItem& det : document.det) {
        const nfe::TProd& prod = det.prod;
        const ItemLine item{ZerosEsquerda(prod.nItem, 3),
                            literal(settings.CodigoImpresso(prod.cEAN, prod.cProd)),
                            literal(settings.itemDescription(det)),
                            settings.TextoQuantidade(false, prod.qCom),
                            trimmed(prod.uCom),
                            settings.TextoValorUnitario(prod.vUnCom),
                            FormatarValorBR(prod.vProd)};
        QStringList own =
            settings.ImprimeEmUmaLinha ? QStringList{itemOnOneLine(item, width)} : itemOnTwoLines(item, width);
        // Added before the loop that prefixes the lines, so that adjustments get the same
        // alignment and font as the item.
        if (settings.ImprimeDescAcrescItem)
            own += itemAdjustments(prod);
        for (const QString& line : own)
            lines << left + line;
        // itemDescription adds this text under infDescricao alone, so it is not printed twice.
        if (settings.ExibeInforAdicProduto == infSeparadamente && !isBlank(det.infAdProd))
            lines << condensed + literal(det.infAdProd);
    }
    return lines;
}

/// The item's net value stands at the end of the last of them.
QStringList Sections::itemAdjustments(const nfe::TProd& prod) const
{
    const Currency surcharge = prod.vSeg + prod.vOutro;
    QStringList lines;
    const auto add = [&](const QString& label, QStringView mask, Currency amount) {
        // Zero and negative amounts give no line; the sign printed comes from the mask.
        if (amount.isPositive())
            lines << label + CompletarEsquerda(FormatarValorBR(mask, amount), 15);
    };
    add(u"Desconto "_s, u"-,0.00", prod.vDesc);
    add(u"Frete "_s, u"+,0.00", prod.vFrete);
    add(u"Acréscimo "_s, u"+,0.00", surcharge);
    if (!lines.isEmpty()) {
        // The net value is worked out anew from quantity and unit price. For 2 at 10,00 with a
        // discount of 3,00 and freight of 1,50, it is 20,00 + 1,50 - 3,00 = 18,50, and it ends the
        // freight line, the last one added.
        const Currency gross = Currency::fromDouble(prod.qCom.toDouble() * prod.vUnCom);
        lines.last() = withAmount(lines.last(), gross + surcharge + prod.vFrete - prod.vDesc);
    }
    // Justified after the net value is attached, because its bar marks the column to push to the
    // right.
    for (QString& line : lines)
        line = justified(line);
    return lines;
}

QStringList Sections::SecaoTotais() const
{
    const nfe::TICMSTot& total = document.total.ICMSTot;
    const auto emphasised = [&](const QString& text) -> QString {
        // Expanded text is laid out in half the width, 24 columns of 48, because its characters
        // are twice as wide. Below 46 columns it stays in the font in force.
        return left + (width >= 46 ? u"<e>"_s + JustificarColunas(text, width / 2) + u"</e>"_s : justified(text));
    };
    QStringList adjustments;
    const auto add = [&](const QString& label, QStringView mask, Currency amount) {
        // With item adjustments printed as well, the word total tells the document's sums from
        // theirs.
        const QString suffix = settings.ImprimeDescAcrescItem ? u" total"_s : QString();
        if (amount.isPositive())
            adjustments << condensed + justified(withAmount(label + suffix, amount, mask));
    };
    add(u"Desconto"_s, u"-,0.00", total.vDesc);
    add(u"Acréscimo"_s, u"+,0.00", total.vOutro + total.vSeg);
    add(u"Frete"_s, u"+,0.00", total.vFrete);

    const QString goods = withAmount(u"Valor total R$"_s, total.vProd + document.total.ISSQNtot.vServ);
    QStringList lines = {condensed +
                         justified(u"Qtde. total de itens|"_s + ZerosEsquerda(std::ssize(document.det), 3))};
    // Without adjustments the goods total stands for the amount to pay, so it is emphasised and
    // vNF is not printed. With goods of 100,00 and a discount of 10,00, the goods and the discount
    // get plain lines and vNF, here 90,00, the emphasised one.
    if (adjustments.isEmpty())
        return lines << emphasised(goods);
    return lines << condensed + justified(goods) << adjustments
                 << emphasised(withAmount(u"Valor a Pagar R$"_s, total.vNF));
}

QStringList Sections::SecaoPagamentos() const
{
    QStringList lines = {condensed + justified(u"FORMA DE PAGAMENTO | VALOR PAGO R$"_s)};
    for (const nfe::TpagCollectionItem& payment : document.pag)
        lines << condensed + justified(withAmount(literal(settings.DescricaoPagamento(payment)), payment.vPag));
    if (const Currency change = settings.change(document); change.isPositive())
        lines << condensed + justified(withAmount(u"Troco R$"_s, change));
    return lines;
}

QStringList Sections::SecaoConsultaChave() const
{
    return {centre + bold(u"Consulte pela Chave de Acesso em"_s),
            centre + wrapped(literal(settings.consultationAddress(document))), centre + wrapped(accessKey(document))};
}

QString Sections::TextoQRCode() const
{
    // The text stored in the document wins, so the receipt shows the same code that the document
    // carries. Building a new one needs the linked component and throws without it.
    return isBlank(document.infNFeSupl.qrCode) ? settings.freshQrCodeText(document) : document.infNFeSupl.qrCode;
}

QStringList Sections::SecaoConsumidor(bool lateral) const
{
    const nfe::TDest& dest = document.dest;
    // A foreign identification or a CNPJ or CPF is required; a name alone leaves the consumer
    // unidentified.
    if (dest.idEstrangeiro.isEmpty() && dest.CNPJCPF.isEmpty())
        return {condensed + u"CONSUMIDOR NÃO IDENTIFICADO"_s};

    QString identity = u"Id. Estrangeiro "_s + literal(dest.idEstrangeiro);
    if (dest.idEstrangeiro.isEmpty())
        identity =
            isCpf(dest.CNPJCPF) ? u"CPF "_s + FormatarCPF(dest.CNPJCPF) : u"CNPJ "_s + FormatarCNPJ(dest.CNPJCPF);
    QStringList lines = {centre + bold(wrapped(u"CONSUMIDOR - "_s + identity, lateral)) + u' ',
                         wrapped(trimmed(dest.xNome), lateral)};

    const nfe::TEndereco& a = dest.enderDest;
    QStringList parts;
    // A house number means nothing without its street, so it is dropped then. When the parts are
    // all blank, joining and trimming leaves an empty text and no address line.
    for (const QString& part : {a.xLgr, isBlank(a.xLgr) ? QString() : a.nro, a.xCpl, a.xBairro, a.xMun, a.UF})
        parts << trimmed(part);
    if (const QString address = parts.join(u' ').trimmed(); !address.isEmpty())
        lines << condensed + wrapped(address, lateral);
    return lines;
}

QStringList Sections::SecaoIdentificacao(bool lateral) const
{
    const nfe::TIde& ide = document.ide;
    const nfe::TProcNFe& answer = document.procNFe;
    const QChar separator = lateral ? u'\n' : u' ';
    // Number 123 of series 1 gives NFC-e nº 000000123 Série 001. The closing bold tag at the end
    // matches the opening one that is put before the wrapped text below.
    QString identity = u"NFC-e nº "_s + ZerosEsquerda(ide.nNF, 9) + u" Série "_s + ZerosEsquerda(ide.serie, 3) +
                       separator + DataHoraBR(ide.dEmi) + u"</n>"_s;
    // The copy's name moves to the next line whole.
    if (answer.nProt.isEmpty())
        identity += separator + (settings.ViaDoConsumidor ? u"Via\u00A0Consumidor"_s : u"Via\u00A0Empresa"_s);

    // The no-break spaces must survive until the wrap is done and are turned into ordinary ones
    // for the printer afterwards.
    QStringList lines = {centre + u"<n>"_s + wrapped(identity, lateral).replace(QChar::Nbsp, u' ')};
    const auto add = [&](const QString& label, const QString& value) {
        lines << condensed + wrapped(bold(label) + separator + value, lateral);
    };
    // An offline receipt without a protocol skips these lines; other kinds of emission print the
    // label even while the protocol is empty.
    if (ide.tpEmis != nfe::teOffLine || !answer.nProt.isEmpty()) {
        add(u"Protocolo de Autorização:"_s, trimmed(answer.nProt));
        if (!answer.dhRecbto.isZero())
            add(u"Data de Autorização"_s, DataHoraBR(authorisedAt(document)));
    }
    lines.last() += u"</fn>"_s;
    return lines;
}

QStringList Sections::SecaoMensagensFiscais() const
{
    QStringList lines;
    if (!isBlank(document.infAdic.infAdFisco))
        lines << condensed + literalLines(document.infAdic.infAdFisco.trimmed());
    if (!isBlank(document.procNFe.xMsg))
        lines << condensed + trimmed(document.procNFe.xMsg);
    return lines;
}

// Protocol and time are those of the document's authorisation, not of the event, whose own stand
// in SecaoEvento. Without a reception time the protocol stands alone.
QStringList Sections::labelledQrCode() const
{
    const nfe::TProcNFe& answer = document.procNFe;
    const QString moment = answer.dhRecbto.isZero() ? QString() : DataHoraBR(authorisedAt(document));
    return {u"</fn>"_s + rule,
            u"</ce>Consulta via leitor de QR Code"_s,
            SecaoQRCode(),
            condensed + u"Protocolo de Autorização"_s,
            condensed + trimmed(answer.nProt) + u' ' + moment + u"</fn>"_s,
            rule};
}

QStringList Sections::consumerAndQrCode() const
{
    const bool lateral = ModoPaginaDisponivel() && settings.ImprimeQRCodeLateral;
    QStringList text = SecaoConsumidor(lateral) + SecaoIdentificacao(lateral) + SecaoMensagensFiscais() +
                       SecaoContingencia(lateral ? Place::BesideQrCode : Place::AboveQrCode);
    if (!lateral)
        return text << SecaoQRCode();
    // Beside the code the lines become one block joined by line breaks, because lateralQrCode
    // takes a single text; otherwise the code follows below them.
    return QStringList{u" "_s} + lateralQrCode(printer, TextoQRCode(), u'\n' + text.join(u'\n'), lateralSplit,
                                               printer.ConfigQRCode.LarguraModulo);
}

QStringList Sections::SecaoObservacoes() const
{
    QStringList lines;
    for (const nfe::TobsItem& entry : document.infAdic.obsCont) {
        // The setting governs the obsCont entries; infCpl below prints whenever it is filled in.
        if (settings.ImprimeInfContr)
            lines << condensed + literalLines(entry.xCampo.trimmed() + u": "_s + entry.xTexto.trimmed());
    }
    if (!isBlank(document.infAdic.infCpl))
        lines << condensed + literalLines(document.infAdic.infCpl);
    return lines;
}

QStringList Sections::SecaoTributos() const
{
    const Currency total = document.total.ICMSTot.vTotTrib;
    QString text;
    // Separate amounts need a positive sum in the settings; without it the document's vTotTrib is
    // used. With 1,00 federal, 2,00 state and 0,50 municipal, the total shown is 3,50.
    if (settings.ImprimeTributos == trbSeparadamente && settings.approximateTaxes().isPositive()) {
        text = u"Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 Municipal R$ %4"_s
                   .arg(FormatarValorBR(settings.approximateTaxes()), FormatarValorBR(settings.TributosFederais),
                        FormatarValorBR(settings.TributosEstaduais), FormatarValorBR(settings.TributosMunicipais));
    } else if (settings.ImprimeTributos != trbNenhum && total.isPositive()) {
        text = u"Tributos Totais Incidentes(Lei Federal 12.741/12): R$ "_s + FormatarValorBR(total);
    } else {
        return {};
    }
    return {condensed + wrapped(text)};
}

QStringList Sections::SecaoEvento(const sefaz::TInfEventoCollectionItem& item) const
{
    const nfe::TIde& ide = document.ide;
    QStringList lines = {u"</fn></ce><n>Nota Fiscal para Consumidor Final</n>"_s,
                         u"Número: "_s + ZerosEsquerda(ide.nNF, 9) + u" Série: "_s + ZerosEsquerda(ide.serie, 3),
                         u"Emissão: "_s + DataHoraBR(ide.dEmi) + u"</n>"_s};
    if (const Currency total = document.total.ICMSTot.vNF; total.isPositive())
        lines << u"Valor Documento: R$ "_s + FormatarValorBR(total) + u"</n>"_s;
    lines << u" "_s << condensed + u"CHAVE ACESSO"_s << accessKey(document) << rule << u"</fn><n>EVENTO</n>"_s;

    const sefaz::TInfEvento& event = item.InfEvento;
    const sefaz::TRetInfEvento& answer = item.RetInfEvento;
    // The width is one more than the longest label, 10 characters, so a space precedes each value.
    // An environment other than production is marked as having no fiscal value, and the
    // registration's time is shown in the event's offset to agree with its emission.
    return lines +
           labelledLines(11, {{u"Evento:"_s, event.TipoEvento()},
                              {u"Descrição:"_s, event.DescEvento()},
                              {u"Orgão:"_s, QString::number(event.orgao())},
                              {u"Ambiente:"_s, answer.tpAmb == nfe::taProducao ? u"PRODUCAO"_s : notValid},
                              {u"Emissão:"_s, DataHoraBR(event.dhEvento)},
                              {u"Sequencia:"_s, QString::number(event.nSeqEvento)},
                              {u"Versão:"_s, event.VersaoEvento},
                              {u"Status:"_s, answer.xMotivo},
                              {u"Protocolo:"_s, answer.nProt},
                              {u"Registro:"_s, DataHoraBR(nfe::inOffset(answer.dhRegEvento, answer.dhRegEventoOffset,
                                                                        event.dhEventoOffset))}});
}

// A justification wins over a correction, and an event with neither adds no lines. The opening
// rule separates the text from the consumer's lines, which come before it.
QStringList SecaoJustificativa(const sefaz::TDetEvento& details)
{
    if (!details.xJust.isEmpty())
        return QStringList{rule} + titledText(u"JUSTIFICATIVA"_s, details.xJust);
    if (!details.xCorrecao.isEmpty())
        return QStringList{rule} + titledText(u"CORREÇÃO"_s, details.xCorrecao);
    return {};
}

QStringList SecaoInutilizacao(const sefaz::TRetInutNFe& voiding)
{
    const auto number = [](int value) { return QString::number(value); };
    // Eighteen columns hold the longest label, NUM. INUTILIZADA:, and a space.
    return QStringList{u"</fn></ce><n>INUTILIZAÇÃO</n>"_s} +
           labelledLines(18, {{u"ÓRGÃO:"_s, number(voiding.cUF)},
                              {u"AMBIENTE:"_s, voiding.tpAmb == nfe::taProducao ? u"PRODUÇÃO"_s : notValid},
                              {u"ANO:"_s, number(voiding.ano)},
                              {u"MODELO:"_s, number(voiding.mod)},
                              {u"SERIE:"_s, number(voiding.serie)},
                              {u"NUM. INUTILIZADA:"_s, number(voiding.nNFIni) + u" a "_s + number(voiding.nNFFin)},
                              {u"STATUS:"_s, number(voiding.cStat) + u" - "_s + voiding.xMotivo},
                              {u"NÚM. PROTOCOLO:"_s, voiding.nProt + u' ' + DataHoraBR(voiding.dhRecbto)}});
}

} // namespace

QStringList saleReceipt(const TPdvNFeDANFeESCPOS& settings, const TPdvPosPrinter& printer, const nfe::TNFe& document,
                        bool resumido)
{
    const Sections s{{settings, printer}, document};
    QStringList lines = s.SecaoEmitente() + s.SecaoTitulo();
    // Either the setting or a summary receipt leaves out the items; the totals still give their
    // count.
    if (settings.ImprimeItens && !resumido)
        lines += s.SecaoItens();
    return lines << s.SecaoTotais() << s.SecaoPagamentos() << s.SecaoConsultaChave() << s.consumerAndQrCode()
                 << s.SecaoObservacoes() << s.SecaoTributos() << s.SecaoRodape();
}

QStringList eventReceipt(const TPdvNFeDANFeESCPOS& settings, const TPdvPosPrinter& printer, const nfe::TNFe& document,
                         const sefaz::TEventoNFe& events)
{
    const Sections s{{settings, printer}, document};
    QStringList middle = s.SecaoConsumidor(false);
    // Without an event the receipt still prints, with the issuer, the consumer and the QR code.
    // Events after the first are ignored.
    if (!events.Evento.empty()) {
        const sefaz::TInfEventoCollectionItem& first = events.Evento.front();
        middle = s.SecaoEvento(first) + middle + SecaoJustificativa(first.InfEvento.detEvento);
    }
    return s.SecaoEmitente() + middle + s.labelledQrCode() + s.SecaoRodape();
}

QStringList voidingReceipt(const TPdvNFeDANFeESCPOS& settings, const TPdvPosPrinter& printer, const nfe::TNFe* issuer,
                           const sefaz::TRetInutNFe& voiding)
{
    const Paper paper{settings, printer};
    QStringList lines = {paper.centre + bold(paper.wrapped(u"INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"_s)),
                         u"</ae> Não possui valor fiscal, simples representação do fato indicado abaixo."_s,
                         u"CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA"_s, rule};
    // Paper is enough for the rest; Sections needs a document and so is made just when there is an
    // issuer to print.
    if (issuer)
        lines << Sections{paper, *issuer}.SecaoEmitente() << rule;
    lines << SecaoInutilizacao(voiding);
    if (!voiding.xJust.isEmpty())
        lines << titledText(u"JUSTIFICATIVA"_s, voiding.xJust) << rule;
    return lines << paper.SecaoRodape();
}

} // namespace printing
