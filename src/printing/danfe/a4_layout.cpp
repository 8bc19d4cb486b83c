/*
 * Lays out an NFC-e as a list of bands, from the counterfoil at the top to the QR code at the
 * bottom. `a4Bands` builds a `Page` over the settings and the document and calls its sections in
 * printing order. Each section returns its own bands, or none when it has nothing to show, and
 * changes neither settings nor document. Positions are horizontal offsets within `a4BandWidth`,
 * while most heights are only minimums.
 */
#include "printing/danfe/a4_layout.h"

#include "nfe/access_key.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "printing/images.h"
#include "printing/text_layout.h"

using platform::isBlank;
using platform::labelled;

namespace printing {
namespace {

using Bands = std::vector<Band>;
using enum Band::Border;

constexpr int inset = 6;
constexpr TextStyle small{8};
constexpr TextStyle smallRight{8, Qt::AlignRight};
constexpr TextStyle smallCentred{8, Qt::AlignHCenter};
constexpr TextStyle heading{8, Qt::AlignHCenter, true};
constexpr TextStyle centred{10, Qt::AlignHCenter};
constexpr TextStyle centredBold{10, Qt::AlignHCenter, true};

QString reais(Currency amount)
{
    return FormatarValorBR(u"R$ ,0.00;R$ -,0.00", amount);
}

Row line(const QString& text, const TextStyle& style, int minimumHeight = 0)
{
    return {{{text, inset, a4BandWidth - 2 * inset, style}}, minimumHeight};
}

/// A label and its value, at the right margin.
Row figure(const QString& label, const QString& value, bool bold = false)
{
    const TextStyle style{10, Qt::AlignRight, bold};
    // The label ends at 590 and the value starts at 596, so the two right-aligned columns keep a
    // gap of 6 on every such row.
    return {{{label, 0, 590, style}, {value, 596, a4BandWidth - 596, style, false}}};
}

QStringList linesOf(QString text)
{
    // Semicolons in the document's free texts stand for line breaks: "a;b" is split as two lines.
    return splitLines(text.replace(u';', u'\n'));
}

QImage logoOf(const QString& logo)
{
    QImage picture;
    // The setting may hold a file path, the picture's own bytes or those bytes in Base64, tried in
    // that order. If none can be read the picture stays null, and `issuer` then gives its room to
    // the text.
    if (!logo.isEmpty() && !picture.load(platform::mapPath(logo)) && !picture.loadFromData(logo.toLatin1()))
        picture.loadFromData(QByteArray::fromBase64(logo.toLatin1()));
    return picture;
}

QString issuerAddress(const nfe::TEndereco& address)
{
    QString text = address.xLgr + u", "_s + address.nro;
    // Empty parts are skipped together with their separator, so a missing complement does not
    // leave two dashes in a row.
    for (const QString& part : {address.xCpl, address.xBairro, address.xMun, address.UF}) {
        if (!part.isEmpty())
            text += u" - "_s + part;
    }
    if (address.CEP != 0)
        text += u" - "_s + ZerosEsquerda(address.CEP, 8).insert(5, u'-');
    if (!address.fone.isEmpty())
        text += u" - TEL: "_s + withoutLiteralMarks(FormatarFone(address.fone));
    return text;
}

// The settings and the document with the values its sections share. It holds references, so both
// must outlive it. The fields after `document` are initialised from it in order of declaration,
// and so must stay below it.
struct Page {
    const TPdvNFeDANFCEClass& settings;
    const nfe::TNFe& document;
    const nfe::TICMSTot& total = document.total.ICMSTot;
    const QString number = FormatarValorBR(u",0", Currency(document.ide.nNF));
    const QString series = platform::IntToStrZero(document.ide.serie, 3);

    Bands counterfoil() const;
    Bands issuer() const;
    Row itemRow(const QStringList& texts, bool bold) const;
    Bands items() const;
    Bands totals() const;
    Bands payments() const;
    QString taxLine() const;
    Bands taxes() const;
    Bands taxpayerMessage() const;
    QString fiscalTitle() const;
    Bands fiscalArea() const;
    Bands consumer() const;
    Bands footer() const;
};

/// For the customer to sign and tear off.
Bands Page::counterfoil() const
{
    // Without a customer's name there is nobody to sign, and the tear-off band is left out along
    // with the counterfoil.
    if (isBlank(document.dest.xNome))
        return {};
    constexpr int side = 600;
    constexpr int signature = 140;
    // Builds a row in two parts: text in the wide left part, and a cell right of `side` that
    // carries the NFC-e heading, number or series.
    const auto beside = [](const QString& text, const QString& right, const TextStyle& style, int height) {
        return Row{{{text, inset, side - 2 * inset, {7}}, {right, side, a4BandWidth - side, style}}, height};
    };
    Row fields = beside(u"DATA DE RECEBIMENTO"_s, u" Série "_s + series, centred, 32);
    // A third cell in the last row, to the right of the upright rule at `signature`. It runs from
    // 146 to 546 and so stays within the left part.
    fields.cells.push_back({u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s, signature + inset, 400, {7}});
    Band band{{beside(u"RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO"_s.arg(
                          document.emit.xNome),
                      u"NFC-e"_s, centredBold, 24),
               beside(u"EMISSÃO: %1  -  DEST. / REM.: %2  -  VALOR TOTAL: R$ %3"_s.arg(
                          document.ide.dEmi.dateText(), document.dest.xNome, FormatarValorBR(total.vNF)),
                      u"Nº "_s + number, centredBold, 26),
               fields},
              Frame};
    // These rules have fixed places that follow from the row heights above. The first two rows
    // take at least 24 + 26 = 50, so the level rule lies at 51; with the third they take 82, and
    // the upright rules end at 88. Change the heights and the rules together.
    band.lines = {{side, 0, side, 88}, {0, 51, side, 51}, {signature, 51, signature, 88}};
    return {band, {{}, TearOff}};
}

Bands Page::issuer() const
{
    const nfe::TEmit& emit = document.emit;
    Band band{{}, Frame};
    band.picture = logoOf(settings.Logo);
    if (!band.picture.isNull())
        band.pictureBox = {inset, 3, 75, 70};
    // With a logo the box ends at 80, so the text starts at 80 + 1 + 6 = 87. Without one the box
    // is an empty rectangle whose right edge is -1, and the same sum gives 6, the plain inset.
    const int left = band.pictureBox.right() + 1 + inset;
    const int width = a4BandWidth - left - inset;
    if (settings.ImprimeNomeFantasia)
        band.rows.push_back({{{emit.xFant, left, width, {11, Qt::AlignHCenter, true}}}});
    band.rows.push_back({{{emit.xNome, left, width, centred}}, 22});
    // Three cells side by side. Beside a logo the first runs from 87 to 257, just short of the
    // second at 260, so there is no room to widen it.
    band.rows.push_back({{{u"CNPJ: "_s + FormatarCNPJ(emit.CNPJCPF), left, 170, small},
                          {labelled(u"Inscrição Municipal: "_s, emit.IM), 260, 220, smallRight},
                          {labelled(u"Inscrição Estadual: "_s, emit.IE), 490, a4BandWidth - 490 - inset, smallRight}},
                         18});
    band.rows.push_back({{{issuerAddress(emit.enderEmit), left, width, smallCentred}}});
    return {band,
            {{line(u"DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"_s, centredBold),
              line(u"Não permite aproveitamento de crédito de ICMS"_s, centredBold)},
             Underline}};
}

Row Page::itemRow(const QStringList& texts, bool bold) const
{
    // One entry for each column, in the order of the texts passed to `itemRow`. Numbers are
    // aligned right, the code and the description left. The two adjustment columns are the
    // discount and the surcharge.
    static constexpr struct {
        int left, width;
        bool isNumber = true;
        bool isAdjustment = false;
    } columns[] = {{0, 106, false},       {112, 202, false},     {320, 91}, {417, 72},
                   {497, 63, true, true}, {569, 70, true, true}, {648, 70}};
    Row row;
    // The texts may be fewer than the columns, as for an extra detail line that fills only the
    // first two, but never more than the seven entries.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const auto& column = columns[i];
        const Qt::Alignment alignment = column.isNumber ? Qt::AlignRight : Qt::AlignLeft;
        // Hidden adjustment columns leave their place empty. The other cells keep their own
        // offsets, so headings and values remain aligned either way.
        if (!column.isAdjustment || settings.ImprimeDescAcrescItem)
            row.cells.push_back(
                {texts[i], column.left, column.width, {bold ? 7 : 8, alignment, bold}, !column.isNumber});
    }
    return row;
}

Bands Page::items() const
{
    const QStringList headings = {u"Produto"_s,  u"Descrição do Produto"_s, u"Quantidade"_s, u"Vlr.Unitário"_s,
                                  u"Desconto"_s, u"Acrésc/Frete"_s,         u"Valor Total"_s};
    Bands bands = {{{itemRow(headings, true)}, Underline, Band::Kind::ColumnHeader}};
    for (const nfe::TDetCollectionItem& det : document.det) {
        const nfe::TProd& prod = det.prod;
        // The first line of the item's additional text joins the description and the others get
        // rows of their own. "Azul;Tamanho M" on the product "Camisa" gives "Camisa - Azul", with
        // "Tamanho M" below it.
        const QStringList details = linesOf(det.infAdProd);
        const QString description = details.isEmpty() ? prod.xProd : prod.xProd + u" - "_s + details.first();
        Band band{{itemRow({prod.cProd, description, settings.TextoQuantidade(true, prod.qCom) + u' ' + prod.uCom,
                            u"R$ "_s + settings.TextoValorUnitario(prod.vUnCom), FormatarValorBR(prod.vDesc),
                            FormatarValorBR(prod.vFrete + prod.vSeg + prod.vOutro), reais(prod.vProd)},
                           false)},
                  None,
                  Band::Kind::Detail};
        // These rows go into the item's own band and not into new ones, with an empty first text
        // so that the detail falls under the description.
        for (const QString& detail : details.mid(1))
            band.rows.push_back(itemRow({{}, detail}, false));
        bands.push_back(band);
    }
    // An empty band whose border draws the line that closes the list.
    bands.push_back({{}, Underline});
    return bands;
}

Bands Page::totals() const
{
    // The services are items of the page too: without them the subtotal would not add up to the total, nor match the
    // roll receipt's.
    Band band{{figure(u"Quantidade Total de Itens:"_s, FormatarValorBR(u",0", Currency(document.det.size()))),
               figure(u"Subtotal :"_s, reais(total.vProd + document.total.ISSQNtot.vServ), true)},
              Underline};
    if (total.vDesc.isPositive())
        band.rows.push_back(figure(u"Valor Desconto :"_s, reais(total.vDesc)));
    if ((total.vFrete + total.vSeg + total.vOutro).isPositive())
        band.rows.push_back(figure(u"Valor Acréscimo :"_s, reais(total.vSeg + total.vOutro)));
    if (total.vFrete.isPositive())
        band.rows.push_back(figure(u"Valor Frete :"_s, reais(total.vFrete)));
    band.rows.push_back(figure(u"VALOR TOTAL :"_s, reais(total.vNF), true));
    return {band};
}

Bands Page::payments() const
{
    Band band{{figure(u"Forma de Pagamento"_s, u"Valor Pago"_s, true)}, Underline};
    for (const nfe::TpagCollectionItem& payment : document.pag)
        band.rows.push_back(figure(nfe::FormaPagamentoToDescricao(payment.tPag, payment.xPag), reais(payment.vPag)));
    if (const Currency change = settings.change(document); change.isPositive())
        band.rows.push_back(figure(u"Troco :"_s, reais(change), true));
    return {band};
}

QString Page::taxLine() const
{
    // Only the heading is given here, since `taxes` adds the separate amounts as rows below it.
    if (settings.ImprimeTributos == trbSeparadamente)
        return u"Você pagou aproximadamente : "_s;
    if (settings.ImprimeTributos == trbNenhum || !settings.approximateTaxes().isPositive())
        return {};
    // Decides where the comma and the "e" go. With state and municipal taxes both present the
    // words read "Federal, ... Estadual e ... municipal"; with just one of them the "e" follows
    // "Federal" directly. Amounts that are not positive are left out with their word.
    const bool bothLocal = settings.TributosEstaduais.isPositive() && settings.TributosMunicipais.isPositive();
    QString text = u"Tributos aproxidamente R$:"_s;
    for (const auto& [amount, word] :
         {std::pair(settings.TributosFederais, bothLocal ? u" Federal, "_s : u" Federal e "_s),
          {settings.TributosEstaduais, bothLocal ? u" Estadual e "_s : u" Estadual"_s},
          {settings.TributosMunicipais, u" municipal"_s}}) {
        if (amount.isPositive())
            text += u' ' + FormatarValorBR(amount) + word;
    }
    return text;
}

Bands Page::taxes() const
{
    Band band{{line(taxLine(), small)}};
    if (settings.ImprimeTributos == trbSeparadamente) {
        const bool state = settings.TributosEstaduais.isPositive();
        QString paidFor = u"pelos produtos/serviços :"_s;
        // The closing label is narrowed only when there is a federal tax and exactly one of the
        // other two: with the state tax it speaks of products, with the municipal tax of services.
        // In the other cases it names both.
        if (settings.TributosFederais.isPositive() && state != settings.TributosMunicipais.isPositive())
            paidFor = state ? u"pelos produtos :"_s : u"pelos serviços :"_s;
        // With the services, as in the subtotal: the municipal tax is theirs.
        const Currency paid = total.vProd + document.total.ISSQNtot.vServ - total.vDesc + total.vOutro + total.vFrete;
        // The last row shows what is left of `paid` once the approximate taxes are taken off: 100
        // paid with 30 in taxes gives 70.
        band.rows.insert(band.rows.end(), {figure(u"Tributos Federais :"_s, reais(settings.TributosFederais)),
                                           figure(u"Tributos Estaduais :"_s, reais(settings.TributosEstaduais)),
                                           figure(u"Tributos Municipais :"_s, reais(settings.TributosMunicipais)),
                                           figure(paidFor, reais(paid - settings.approximateTaxes()))});
    }
    QStringList source;
    if (total.vTotTrib.isPositive())
        source << u"Informação dos Tributos Totais (Lei Federal 12.741/2012 ) "_s + reais(total.vTotTrib);
    if (!isBlank(settings.OrigemTributos))
        source << u"Fonte : "_s + settings.OrigemTributos + u"  "_s + settings.ChaveOrigemTributos + u' ';
    // The row is added even when there is no source to name, but then asks for no minimum height.
    band.rows.push_back(line(source.join(u' '), smallRight, source.isEmpty() ? 0 : 20));
    return {band};
}

Bands Page::taxpayerMessage() const
{
    if (isBlank(document.infAdic.infCpl))
        return {};
    QStringList texts;
    // The named remarks come before the general text, and each of their lines becomes a row. Their
    // setting does not affect `infCpl`, which is printed regardless.
    for (const nfe::TobsItem& entry : document.infAdic.obsCont) {
        if (settings.ImprimeInfContr)
            texts << linesOf(entry.xCampo + u": "_s + entry.xTexto);
    }
    Band band{{line(u"ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE"_s, heading, 16)}, Frame};
    for (const QString& text : texts + linesOf(document.infAdic.infCpl))
        band.rows.push_back(line(text, small, 13));
    return {band};
}

QString Page::fiscalTitle() const
{
    // Any emission type other than the normal one counts as contingency. Together with the test
    // environment this gives four titles, and both test titles say that the document has no fiscal
    // value.
    const bool contingency = document.ide.tpEmis != nfe::teNormal;
    if (document.ide.tpAmb != nfe::taHomologacao)
        return contingency ? u"EMITIDA EM CONTINGÊNCIA"_s : u"ÁREA DE MENSAGEM FISCAL"_s;
    return contingency ? u"EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL"_s
                       : u"EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"_s;
}

Bands Page::fiscalArea() const
{
    const TextStyle warning{10, Qt::AlignHCenter, true, false, Qt::red};
    // A normal emission with status 0 has no answer yet, and the red notice then takes the place
    // of the access key. A contingency document keeps its key even without an answer.
    const bool unsent = document.ide.tpEmis == nfe::teNormal && document.procNFe.cStat == 0;
    return {{{line(fiscalTitle(), centredBold, 20),
              line(u"Número %1 Série %2 Emissão %3"_s.arg(number, series, DataHoraBR(document.ide.dEmi)), centred),
              line(u"Consulte pela Chave de Acesso em "_s + settings.consultationAddress(document), smallCentred, 20),
              line(u"CHAVE DE ACESSO"_s, heading),
              unsent ? line(u"NFC-E NÃO ENVIADA PARA SEFAZ"_s, warning)
                     : line(nfe::FormatarChaveAcesso(platform::SomenteNumeros(document.infNFe.Id)), centred),
              line(settings.DocumentoCancelado() ? u"NF-e CANCELADA"_s : QString(), warning),
              line(document.procNFe.xMsg, smallCentred)},
             Frame}};
}

Bands Page::consumer() const
{
    const nfe::TDest& dest = document.dest;
    // A foreign identity goes before CNPJ or CPF. The customer counts as unidentified only when
    // both fields are empty, and the name is then left out as well.
    QString id = dest.idEstrangeiro;
    if (id.isEmpty() && !dest.CNPJCPF.isEmpty())
        id = isCpf(dest.CNPJCPF) ? FormatarCPF(dest.CNPJCPF) : FormatarCNPJ(dest.CNPJCPF);
    const QString identity =
        id.isEmpty() ? u"CONSUMIDOR NÃO IDENTIFICADO"_s : u"CNPJ/CPF/ID Estrangeiro -"_s + id + u' ' + dest.xNome;
    const nfe::TEndereco& a = dest.enderDest;
    // `simplified` closes the gaps that empty parts leave in the join: a missing complement
    // between "10" and "Centro" gives "10 Centro" with a single blank.
    const QString address = QStringList{a.xLgr, a.nro, a.xCpl, a.xBairro, a.xMun}.join(u' ').simplified();
    return {{{line(u"CONSUMIDOR"_s, heading, 16), line(identity, centred), line(address, smallCentred)}, Frame}};
}

Bands Page::footer() const
{
    constexpr int captionHeight = 22;
    constexpr int codeSize = 170;
    const nfe::TProcNFe& answer = document.procNFe;
    // Without a reception time the moment stays empty, so that no zero date is printed after the
    // protocol.
    const QString moment = answer.dhRecbto.isZero() ? QString() : DataHoraBR(authorisedAt(document));
    // The first row holds only the caption but reserves 22 + 170 + 8 = 200 in height. The QR code
    // is drawn into that space, from 22 to 192, and without it would cover the protocol row.
    Band band{{line(u"Consulta via leitor de QR Code"_s, centred, captionHeight + codeSize + 8),
               line(u"Protocolo de Autorização: "_s + answer.nProt + u' ' + moment, heading, 20),
               line(platform::orIfBlank(settings.Sistema, u"ZOZ"_s), {7, Qt::AlignRight, true, true})}};
    band.picture = sharpened(DesenharQRCode(settings.freshQrCodeText(document), QrEncoding::Utf8WithBom));
    band.pictureBox = {0, captionHeight, a4BandWidth, codeSize};
    return {band};
}

} // namespace

// `Page` lives only during this call and borrows both arguments. The order of the list is the
// order on the page, so a new section has to be added at its place there; having the method alone
// prints nothing.
std::vector<Band> a4Bands(const TPdvNFeDANFCEClass& settings, const nfe::TNFe& document)
{
    const Page page{settings, document};
    Bands bands;
    for (const auto section : {&Page::counterfoil, &Page::issuer, &Page::items, &Page::totals, &Page::payments,
                               &Page::taxes, &Page::taxpayerMessage, &Page::fiscalArea, &Page::consumer, &Page::footer})
        std::ranges::move((page.*section)(), std::back_inserter(bands));
    return bands;
}

} // namespace printing
