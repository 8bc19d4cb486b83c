/*
 * Prints one sample sale as a receipt roll and as an A4 page, and compares the text that comes
 * out. The Danfe fixture fills a note inside the component; RollDanfe links an ESC/POS report to a
 * printer that keeps its bytes in memory, and A4Danfe links a report that writes PDF files. Tests
 * change the note or the report's settings, print with a null document so that the component's own
 * notes are used, and read the result back through paper::toText or pages::texts. The last tests
 * replace the preview and progress windows with recording ones.
 */
#include "captured_printer.h"
#include "nfe/xml/group_reader.h"
#include "pages/pages.h"
#include "paper/paper.h"
#include "printing/danfe/a4_danfe.h"
#include "printing/danfe/a4_layout.h"
#include "printing/danfe/escpos_danfe.h"
#include "printing/page/page_prompts.h"
#include "sefaz/component.h"
#include "support/support.h"

#include <QPdfWriter>

namespace printing {
namespace {

using support::thrownMessage;
using testing::AllOf;
using testing::Not;

// The 44 digits repeat the fixture's data: state 35, 2703 for March 2027, the issuer's CNPJ, model
// 65, series 001 and number 000001234. Change them together.
const QString key = u"35270311222333000181650010000012341000012345"_s;

// Appends an item and adds its value to both the product total and the note total, so the sums
// agree without further work. A test that adds a discount, freight or service must set vNF itself.
void addItem(nfe::TNFe& document, const QString& name, Currency quantity, Currency price)
{
    nfe::TProd& prod = document.det.New().prod;
    // The size already includes the new item, so numbering starts at 1 and the first code is 101.
    prod.nItem = int(document.det.size());
    prod.cProd = QString::number(100 + prod.nItem);
    prod.xProd = name;
    prod.uCom = u"UN"_s;
    prod.qCom = quantity;
    prod.vUnCom = prod.vUnTrib = price.toDouble();
    prod.vProd = quantity.times(price, 2);
    document.total.ICMSTot.vProd += prod.vProd;
    document.total.ICMSTot.vNF += prod.vProd;
}

/// An authorised sale of 25,00 in a component that is linked to no printout yet.
class Danfe : public testing::Test {
protected:
    // The items come to 2 x 5,00 + 1,5 x 10,00 = 25,00; 30,00 is paid, which leaves 5,00 in
    // change.
    Danfe()
    {
        component.Configuracoes.Geral.ModeloDF = nfe::moNFCe;
        component.Configuracoes.Geral.setIdCSC(u"1"_s);
        component.Configuracoes.Geral.setCSC(u"0123456789ABCDEF"_s);
        document.infNFe = {u"NFe"_s + key, 4};
        document.ide.cUF = 35;
        document.ide.mod = 65;
        document.ide.serie = 1;
        document.ide.nNF = 1234;
        document.ide.dEmi = {2027, 3, 5, 10, 20, 30};
        document.ide.tpAmb = nfe::taProducao;
        document.emit.CNPJCPF = u"11222333000181"_s;
        document.emit.xNome = u"MERCADO BOA COMPRA LTDA"_s;
        document.emit.IE = u"110042490114"_s;
        // The cast assigns only the base part of the issuer's address, by position, so the order
        // of these values must follow TEndereco's fields.
        static_cast<nfe::TEndereco&>(document.emit.enderEmit) = {
            u"AV. PAULISTA"_s, u"100"_s, {}, u"BELA VISTA"_s, 0, u"SÃO PAULO"_s, u"SP"_s,
            1310100,           0,        {}, u"1134567890"_s};
        addItem(document, u"ARROZ"_s, 2_brl, 5_brl);
        addItem(document, u"FEIJÃO"_s, 1.5_brl, 10_brl);
        document.pag.New().vPag = 30_brl;
        document.pag.vTroco = 5_brl;
        document.total.ICMSTot.vTotTrib = 3.21_brl;
        document.infAdic.infCpl = u"OPERADOR: JOAO;Volte Sempre"_s;
        document.infNFeSupl = {u"https://nfce.example/q?p=1|2"_s, u"nfce.example/consulta"_s};
        document.procNFe.cStat = 100;
        document.procNFe.nProt = u"135270000000001"_s;
        document.procNFe.dhRecbto = {2027, 3, 5, 10, 20, 31};
    }

    void identifyConsumer()
    {
        document.dest.CNPJCPF = u"52998224725"_s;
        document.dest.xNome = u"ANA PAULA"_s;
    }

    // Turns the sale into one issued in contingency. Status and protocol are cleared because the
    // fixture starts out authorised; the key stays as it was.
    void issueOffline()
    {
        document.ide.tpEmis = nfe::teOffLine;
        document.procNFe.cStat = 0;
        document.procNFe.nProt.clear();
    }

    support::TemporaryRoot root;
    sefaz::TPdvNFe component;
    // Refers to a note inside the component's list, so component must be declared first and the
    // note must stay in that list while it is used.
    nfe::TNFe& document = component.NotasFiscais.Add().NFe;
};

class RollDanfe : public Danfe {
protected:
    RollDanfe()
    {
        component.setDANFE(&danfe);
        danfe.PosPrinter = &printer;
        danfe.ImprimeEmUmaLinha = danfe.ImprimeQRCodeLateral = danfe.ViaDoConsumidor = true;
    }

    // Runs one of the report's print operations on the component's notes and returns the paper as
    // text. Taking the bytes also empties the buffer, so a second call shows only its own output.
    // If the operation throws, the buffer keeps whatever was sent.
    QString printed(void (TPdvDFeDANFeReport::*operation)(const nfe::TNFe*) = &TPdvDFeDANFeReport::ImprimirDANFE)
    {
        (danfe.*operation)(nullptr);
        return paper::toText(std::exchange(printer.sent, {}));
    }

    // Declared before the report that points to it, so it is destroyed after it.
    CapturedPrinter printer{ppEscBematech};
    TPdvNFeDANFeESCPOS danfe;
};

TEST_F(RollDanfe, AnAuthorisedSale)
{
    // Bracketed words such as [cut] stand for what is not plain text on the paper. A whole
    // quantity prints bare, as 2, while 1.5 prints with two decimals. The semicolon in the
    // additional information becomes a line break.
    EXPECT_EQ(printed(), uR"([logo]
CNPJ: 11.222.333/0001-81 MERCADO BOA COMPRA LTDA
AV. PAULISTA, 100  BELA VISTA SÃO PAULO-SP 01310-100
Fone:(11)3456-7890 I.E.:110.042.490.114
Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica
#   Código   Descrição   Qtde   Un    Valor unit.    Valor total
001 101 ARROZ                                  2 UN X 5,00 10,00
002 102 FEIJÃO                             1,50 UN X 10,00 15,00
Qtde. total de itens                                         002
Valor total R$             25,00
FORMA DE PAGAMENTO                                 VALOR PAGO R$
Dinheiro                                                   30,00
Troco R$                                                    5,00
Consulte pela Chave de Acesso em
nfce.example/consulta
3527 0311 2223 3300 0181 6500 1000 0012 3410 0001 2345
CONSUMIDOR NÃO IDENTIFICADO
NFC-e nº 000001234 Série 001 05/03/2027 10:20:30
Protocolo de Autorização: 135270000000001
Data de Autorização 05/03/2027 10:20:31
[QR https://nfce.example/q?p=1|2]
OPERADOR: JOAO
Volte Sempre
Tributos Totais Incidentes(Lei Federal 12.741/12): R$ 3,21
ZOZ
[cut]
)"_s);
    // In the summary the item count follows the title directly, which shows that the item table is
    // gone.
    const QString summary = printed(&TPdvDFeDANFeReport::ImprimirDANFEResumido);
    EXPECT_THAT(summary, Has(u"Eletrônica\nQtde. total de itens"_s));
}

TEST_F(RollDanfe, AdjustmentsEndInTheNetValue)
{
    printer.ColunasFonteNormal = 30;
    danfe.ImprimeEmUmaLinha = false;
    // Item and total are set together because the receipt prints both. The first item ends at
    // 10,00 - 1,00 + 3,00 = 12,00; the sale at 25,00 + 10,00 of services - 1,00 + 3,00 = 37,00.
    document.det[0].prod.vDesc = document.total.ICMSTot.vDesc = 1_brl;
    document.det[0].prod.vFrete = document.total.ICMSTot.vFrete = 3_brl;
    document.total.ISSQNtot.vServ = 10_brl;
    document.total.ICMSTot.vNF = 37_brl;
    const QString text = printed();
    EXPECT_THAT(text, Has(u"001 101 ARROZ\n"
                          "2            UN X 5,00             10,00\n"
                          "Desconto           -1,00                \n"
                          "Frete           +3,00              12,00\n"_s));
    EXPECT_THAT(text, Has(u"Valor total R$                     35,00\n"
                          "Desconto total                     -1,00\n"
                          "Frete total                        +3,00\n"
                          "Valor a Pagar R$                   37,00\n"_s));
}

TEST_F(RollDanfe, AnOfflineNoteSaysSoTwiceAndHasNoProtocol)
{
    issueOffline();
    // The two models take different layouts, the Epson one using page mode, and the contingency
    // notice has to appear twice in both.
    for (const TPdvPosPrinterModelo model : {ppEscBematech, ppEscPosEpson}) {
        printer.setModelo(model);
        const QString text = printed();
        EXPECT_EQ(text.count(u"EMITIDA EM CONTINGÊNCIA"_s), 2) << text;
        EXPECT_THAT(text, Has(u"== Pendente de autorização =="_s));
        EXPECT_THAT(text, Has(u"Via Consumidor"_s));
        EXPECT_THAT(text, Not(Has(u"Protocolo"_s)));
    }
}

TEST_F(RollDanfe, PageModePutsTheLogoAndTheQrCodeBesideTheText)
{
    printer.setModelo(ppEscPosEpson);
    danfe.ImprimeLogoLateral = true;
    identifyConsumer();
    // With a blank QR text the receipt must fall back on the URL that the component builds from
    // the note.
    document.infNFeSupl.qrCode = u" "_s;
    const QString text = printed();
    EXPECT_THAT(text, Has(u"[logo]\nMERCADO BOA COMPRA LTDA \nCNPJ:11.222.333/0001-81 \n"_s));
    EXPECT_THAT(text, Has(u"[QR "_s + component.GetURLQRCode(sefaz::QrCodeFields::of(document)) +
                          u"]\n\nCONSUMIDOR - CPF 529.982.247-25 \nANA PAULA\nNFC-e nº 000001234 Série 001\n"_s));
    EXPECT_THAT(text, Not(Has(u"[?"_s)));
}

TEST_F(RollDanfe, ANarrowRollNeverGetsThePageLayout)
{
    printer.setModelo(ppEscPosEpson);
    // Too few columns for two blocks side by side, so the QR code comes after the authorisation
    // date instead of before the consumer.
    printer.ColunasFonteNormal = 42;
    const QString first = printed();
    EXPECT_THAT(first, Has(u"10:20:31\n[QR "_s));
    // Printing again must give the same paper: choosing the layout may not alter the printer's
    // settings for the next receipt.
    EXPECT_EQ(printed(), first);
}

TEST_F(RollDanfe, TheDocumentCannotCommandThePrinter)
{
    // Holds both a formatting tag and a raw escape sequence. The tag has to print as ordinary
    // letters and the escape byte as a space, as the last expectation shows.
    const QString hostile = u"</abre_gaveta>\x1Bv1"_s;
    identifyConsumer();
    document.emit.xNome = document.emit.enderEmit.xLgr = document.emit.enderEmit.fone = document.emit.IE = hostile;
    document.dest.xNome = document.dest.enderDest.xMun = document.procNFe.xMsg = document.procNFe.nProt = hostile;
    document.det[0].prod.xProd = document.det[0].prod.cProd = document.det[0].infAdProd = hostile;
    document.infAdic.infCpl = document.infAdic.infAdFisco = document.infAdic.obsCont.New().xTexto = hostile;
    // Starts with the tag that closes a QR code, so that the rest would count as commands if tags
    // in the data were obeyed.
    document.infNFeSupl = {u"</qrcode>"_s + hostile, hostile};
    const QString text = printed();
    EXPECT_THAT(text, Not(Has(u"[drawer]"_s)));
    EXPECT_THAT(text, Has(u"\n</abre_gaveta> v1\n"_s));
}

TEST_F(RollDanfe, AFailedLayoutLeavesNothingForTheNextText)
{
    printer.setModelo(ppEscPosEpson);
    document.infNFeSupl.qrCode = QString(600, u'x');
    EXPECT_EQ(thrownMessage([&] { printed(); }), u"QRCode muito grande");
    // The exception left printed() before it could empty the buffer, so finding only this line
    // proves that the failed receipt sent nothing, neither then nor now.
    printer.ImprimirLinha(u"next"_s);
    EXPECT_EQ(paper::toText(printer.sent), u"next\n");
}

TEST_F(RollDanfe, ACancellationAndAVoiding)
{
    sefaz::TInfEventoCollectionItem& event = component.EventoNFe.Evento.New();
    event.InfEvento.tpEvento = nfe::teCancelamento;
    event.InfEvento.chNFe = key;
    event.InfEvento.detEvento.xJust = u"Cliente desistiu da compra"_s;
    event.RetInfEvento.nProt = u"135270000000002"_s;
    const QString cancelled = [&] {
        // The mark lasts only for this lambda. The next receipt is printed without it and must not
        // mention the event, although the event is still in the component.
        const TPdvDFeDANFeReport::CancelledMark mark(danfe);
        return printed();
    }();
    for (const QString& part : {u"Evento:    110111\n"_s, u"Orgão:     35\n"_s, u"Protocolo: 135270000000002\n"_s,
                                u"JUSTIFICATIVA\nCliente desistiu da compra\n"_s, u"QR Code\n[QR https"_s})
        EXPECT_THAT(cancelled, Has(part));
    EXPECT_THAT(printed(), Not(Has(u"EVENTO"_s)));

    // The voiding report reads its range from InutNFe and needs no note. The fixture's document
    // belonged to this list, so it is not used again below.
    component.NotasFiscais.Clear();
    component.InutNFe.RetInutNFe.nNFIni = 7;
    component.InutNFe.RetInutNFe.nNFFin = 9;
    EXPECT_THAT(printed(&TPdvDFeDANFeReport::ImprimirINUTILIZACAO), Has(u"NUM. INUTILIZADA: 7 a 9\n"_s));
}

TEST_F(RollDanfe, TheAuthorisationIsPrintedInTheClockOfTheEmission)
{
    // The authority answers in Brasília's offset, whatever the station's.
    const QString protocol = u"<protNFe><infProt><chNFe>%1</chNFe><dhRecbto>2027-03-05T10:20:31-03:00</dhRecbto>"
                             "<nProt>135270000000001</nProt><cStat>100</cStat></infProt></protNFe>"_s.arg(key);
    sefaz::TInfEventoCollectionItem& event = component.EventoNFe.Evento.New();
    event.InfEvento.tpEvento = nfe::teCancelamento;
    event.InfEvento.chNFe = key;
    // Both stations receive the same instant, 10:20:31 at -03:00. At +00:00 that has to print as
    // 13:20:31, three hours later, in line with the emission time beside it.
    const struct {
        QString offset;
        DateTime emission;
        QString emitted, authorised;
    } stations[] = {
        {u"+00:00"_s, {2027, 3, 5, 13, 20, 30}, u"05/03/2027 13:20:30"_s, u"05/03/2027 13:20:31"_s},
        {u"-03:00"_s, {2027, 3, 5, 10, 20, 30}, u"05/03/2027 10:20:30"_s, u"05/03/2027 10:20:31"_s},
    };
    for (const auto& station : stations) {
        nfe::TTimeZoneConf& zone = component.Configuracoes.WebServices.TimeZoneConf;
        zone.setModoDeteccao(nfe::tzManual);
        zone.setTimeZoneStr(station.offset);
        document.ide.dEmi = station.emission;
        // Drops the protocol read in the previous pass, so that each station converts the answer
        // afresh.
        document.procNFe = {};
        EXPECT_THAT(component.NotasFiscais.Items(0).GerarXML(),
                    Has(u"<dhEmi>"_s + nfe::DataHoraToISO(station.emission) + station.offset));
        document.procNFe.readFrom(nfe::TLeitor(protocol));

        const QString receipt = printed();
        EXPECT_THAT(receipt, Has(u"Série 001 "_s + station.emitted)) << station.offset;
        EXPECT_THAT(receipt, Has(u"Data de Autorização "_s + station.authorised)) << station.offset;
        const QString cancelled = [&] {
            const TPdvDFeDANFeReport::CancelledMark mark(danfe);
            return printed();
        }();
        EXPECT_THAT(cancelled, Has(u"135270000000001 "_s + station.authorised)) << station.offset;

        TPdvNFeDANFCeFortesA4 page;
        component.setDANFE(&page);
        EXPECT_THAT(pages::texts(page.ImprimirDANFEPDF(nullptr)).join(u' '),
                    AllOf(Has(u"Emissão "_s + station.emitted),
                          Has(u"Protocolo de Autorização: 135270000000001 "_s + station.authorised)))
            << station.offset;
        // page dies at the end of this pass, so the component must be linked to the roll report
        // again before that.
        component.setDANFE(&danfe);
    }
}

TEST_F(RollDanfe, SaysWhatIsMissing)
{
    EXPECT_EQ(thrownMessage([&] { danfe.ImprimirDANFEPDF(nullptr); }),
              u"ImprimirDANFEPDF não implementado em: TPdvNFeDANFeESCPOS");
    // Each step takes away one more thing the report needs. Without a component a null document
    // cannot be resolved, while a document passed directly gets far enough to report the missing
    // event, and then the missing printer.
    component.setDANFE(nullptr);
    EXPECT_EQ(thrownMessage([&] { printed(); }), u"Componente PdvNFe não atribuído");
    EXPECT_EQ(thrownMessage([&] { danfe.ImprimirEVENTO(&document); }), u"Arquivo de Evento não informado!");
    danfe.PosPrinter = nullptr;
    EXPECT_EQ(thrownMessage([&] { danfe.ImprimirDANFE(&document); }), u"Componente PosPrinter não associado");
}

class A4Danfe : public Danfe {
protected:
    A4Danfe() { component.setDANFE(&danfe); }

    // Joins the sheets with spaces, so that a phrase is found whichever page it is on.
    QString text() { return pages::texts(danfe.ImprimirDANFEPDF(nullptr)).join(u' '); }

    TPdvNFeDANFCeFortesA4 danfe;
};

TEST_F(A4Danfe, ShowsTheWholeSaleOnOnePage)
{
    QImage logo(60, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    logo.save(danfe.Logo = root.path(u"logo.png"_s));
    identifyConsumer();
    // The semicolon splits the text: the first part stays on the item's line, and the second
    // appears after that line's amounts.
    document.det[1].infAdProd = u"LOTE 5;VALIDADE 12/27"_s;
    document.total.ISSQNtot.vServ = 10_brl;
    document.total.ICMSTot.vFrete = 2_brl;
    // 25,00 of goods + 10,00 of services give the subtotal of 35,00; freight of 2,00 brings it to
    // 37,00.
    document.total.ICMSTot.vNF = 37_brl;
    danfe.TributosFederais = 1_brl;
    danfe.TributosEstaduais = 2_brl;
    const QStringList sheets = pages::texts(danfe.ImprimirDANFEPDF(nullptr));
    ASSERT_EQ(sheets.size(), 1);
    for (const QString& part :
         {u"RECEBEMOS DE MERCADO BOA COMPRA LTDA"_s, u"SÃO PAULO - SP - 01310-100 - TEL: (11)3456-7890"_s,
          u"102 FEIJÃO - LOTE 5 1,50 UN R$ 10,00 0,00 0,00 R$ 15,00 VALIDADE 12/27"_s,
          u"Subtotal : R$ 35,00 Valor Acréscimo : R$ 0,00 Valor Frete : R$ 2,00 VALOR TOTAL : R$ 37,00"_s,
          u"Dinheiro R$ 30,00 Troco : R$ 5,00"_s, u"Tributos aproxidamente R$: 1,00 Federal e 2,00 Estadual"_s,
          u"ÁREA DE MENSAGEM FISCAL Número 1.234 Série 001 Emissão 05/03/2027 10:20:30"_s,
          u"CNPJ/CPF/ID Estrangeiro -529.982.247-25 ANA PAULA"_s})
        EXPECT_THAT(sheets[0], Has(part));
    EXPECT_EQ(danfe.ArquivoPDF(), danfe.PathPDF() + key + u"-nfe.pdf"_s);
    EXPECT_THAT(pages::scan(danfe.ArquivoPDF(), 1, u"a4_receipt"_s), Has(key.toLatin1()));
}

TEST_F(A4Danfe, ALongSaleRepeatsItsHeadingsAndEndsInAReadableQrCode)
{
    for (int i = 0; i < 150; ++i)
        addItem(document, u"PRODUTO DE DESCRIÇÃO BEM COMPRIDA, NÚMERO %1"_s.arg(i), 1_brl, 1234.5_brl);
    document.infAdic.infCpl = u"linha;"_s.repeated(120);
    const QStringList sheets = pages::texts(danfe.ImprimirDANFEPDF(nullptr));
    ASSERT_GT(sheets.size(), 3);
    EXPECT_TRUE(sheets[1].startsWith(u"Produto Descrição do Produto")) << sheets[1];
    // With a quantity of 1 the unit price equals the item's total, so each of the 150 added items
    // shows the amount twice.
    EXPECT_EQ(sheets.join(u' ').count(u"R$ 1.234,50"_s), 300);
    // An exact count catches lines lost or repeated where a page ends.
    EXPECT_EQ(sheets.join(u' ').count(u"linha"_s), 120);
    EXPECT_THAT(sheets[0], Not(Has(u"RECEBEMOS"_s)));
    // The text read from the last sheet begins with a UTF-8 byte order mark, followed by the URL
    // that the component builds.
    EXPECT_EQ(pages::scan(danfe.ArquivoPDF(), int(sheets.size()), u"a4_last_page"_s),
              "\xEF\xBB\xBF" + component.GetURLQRCode(sefaz::QrCodeFields::of(document)).toUtf8());
}

TEST_F(A4Danfe, AnUnsentNoteShowsARedWarningInPlaceOfItsKey)
{
    document.procNFe.cStat = 0;
    QStringList red;
    // Looks at the bands before they are painted, because the text taken from a PDF carries no
    // colour.
    for (const Band& band : a4Bands(danfe, document)) {
        for (const Row& row : band.rows) {
            if (row.cells[0].style.colour == Qt::red)
                red << row.cells[0].text;
        }
    }
    EXPECT_EQ(red.join(QString()), u"NFC-E NÃO ENVIADA PARA SEFAZ");
    // An offline note is not authorised either, yet it shows its key beside the contingency
    // notice.
    issueOffline();
    EXPECT_THAT(text(), AllOf(Has(u"EMITIDA EM CONTINGÊNCIA"_s), Has(u"CHAVE DE ACESSO 3527 0311"_s)));
}

TEST_F(A4Danfe, TheCancelledMarkEndsWithItsPdf)
{
    {
        // The mark changes both the page and the file name, and its destructor must undo both.
        const TPdvDFeDANFeReport::CancelledMark mark(danfe);
        EXPECT_THAT(text(), Has(u"NF-e CANCELADA"_s));
        EXPECT_TRUE(danfe.ArquivoPDF().endsWith(key + u"-cancelado-nfe.pdf"_s));
    }
    EXPECT_THAT(text(), Not(Has(u"CANCELADA"_s)));
}

TEST_F(A4Danfe, AFailureThrowsAndLeavesNoEarlierFileToAttach)
{
    danfe.UsaSeparadorPathPDF = component.Configuracoes.Arquivos.SepararPorCNPJ = true;
    danfe.setNomeDocumento(u"NFCe_12-1"_s);
    // Succeeds first, so that ArquivoPDF holds a path which the failure below has to clear. The
    // folder comes from the issuer's CNPJ and the file name from setNomeDocumento in place of the
    // key.
    EXPECT_TRUE(danfe.ImprimirDANFEPDF(nullptr).endsWith(u"/pdf/11222333000181/NFCe_12-1.pdf"));
    // Margins of 150 on both sides make the page impossible to lay out.
    danfe.MargemEsquerda = danfe.MargemDireita = 150;
    EXPECT_THROW(danfe.ImprimirDANFEPDF(nullptr), PageError);
    EXPECT_EQ(danfe.ArquivoPDF(), u"");
    component.setDANFE(nullptr);
    EXPECT_EQ(thrownMessage([&] { danfe.ImprimirDANFEPDF(nullptr); }), u"Componente PdvNFe não atribuído");
}

/// The program's windows, as the page asks for them: a confirmed preview prints on a PDF printer.
class RecordedPrompts : public PagePrompts {
public:
    // Counts into an integer owned by RecordedPrompts, because the caller owns the bar and may
    // destroy it before the test looks.
    struct Bar : Progress {
        explicit Bar(int& advanced) : advanced_(advanced) {}
        void advance() override { ++advanced_; }
        int& advanced_;
    };

    void print(const PrinterJob& job, const Painter& paint) override
    {
        // Recorded before the answer is considered, so a declined preview leaves a job as well.
        jobs.push_back(job);
        if (confirms) {
            QPdfWriter writer(job.printer);
            writer.setPageLayout(job.page);
            // The copies are handed to the painter, which repeats the pages itself; the writer is
            // not told of them.
            paint(writer, job.copies);
        }
    }
    std::unique_ptr<Progress> progress(const QString& text, int steps) override
    {
        progressTexts << u"%1 (%2)"_s.arg(text).arg(steps);
        return std::make_unique<Bar>(advanced);
    }

    bool confirms = false;
    std::vector<PrinterJob> jobs;
    QStringList progressTexts;
    int advanced = 0;
};

TEST_F(A4Danfe, PrintsOnTheNamedPrinterOrAfterAConfirmedPreview)
{
    danfe.MostraPreview = false;
    // Without prompts the report looks for the printer itself and must name the one it cannot
    // find. A path to a PDF file is accepted as a printer.
    danfe.Impressora = u"Inexistente"_s;
    EXPECT_EQ(thrownMessage([&] { danfe.ImprimirDANFE(nullptr); }), u"Impressora não encontrada: Inexistente");
    danfe.Impressora = root.path(u"printed.pdf"_s);
    danfe.setNumCopias(2);
    danfe.ImprimirDANFE(nullptr);
    // Two copies mean the total appears on two sheets of the one file.
    EXPECT_EQ(pages::texts(danfe.Impressora).filter(u"VALOR TOTAL : R$ 25,00"_s).size(), 2);
    QFile::copy(danfe.Impressora, qEnvironmentVariable("LOOKS_PDF") + u"/danfe.pdf"_s);

    // Removed so that its presence afterwards tells whether the preview was confirmed.
    QFile::remove(danfe.Impressora);
    RecordedPrompts windows;
    danfe.pagePrompts = &windows;
    danfe.MostraPreview = danfe.AlterarEscalaPadrao = true;
    // A scale of 144 has to reach the window as a zoom of 1.5, that is 144 / 96.
    danfe.NovaEscala = 144;
    danfe.ImprimirDANFE(nullptr);
    EXPECT_FALSE(QFile::exists(danfe.Impressora)) << "declined";
    windows.confirms = true;
    danfe.ImprimirDANFE(nullptr);
    // One job from the declined preview and one from the confirmed one, both with the same
    // settings.
    ASSERT_EQ(windows.jobs.size(), 2u);
    for (const PrinterJob& job : windows.jobs) {
        EXPECT_EQ(job.printer, danfe.Impressora);
        EXPECT_EQ(job.copies, 2);
        EXPECT_TRUE(job.preview);
        EXPECT_EQ(job.previewZoom, 1.5);
    }
    EXPECT_EQ(pages::texts(danfe.Impressora).filter(u"VALOR TOTAL : R$ 25,00"_s).size(), 2);

    // Even without a preview the job goes to the prompts once they are set, so an unknown name is
    // passed on and no longer throws.
    danfe.MostraPreview = windows.confirms = false;
    danfe.Impressora = u"Inexistente"_s;
    danfe.ImprimirDANFE(nullptr);
    EXPECT_EQ(windows.jobs.back().printer, u"Inexistente") << "the system's printers are the windows' to find";
}

TEST_F(A4Danfe, ThePdfShowsItsProgressWhenTheStationSaysSo)
{
    RecordedPrompts windows;
    danfe.pagePrompts = &windows;
    const int bands = int(a4Bands(danfe, document).size());
    danfe.ImprimirDANFEPDF(nullptr);
    // The bar is announced with one step more than there are bands, and is advanced once for each
    // band.
    EXPECT_EQ(windows.progressTexts, QStringList{u"Gerando o PDF... (%1)"_s.arg(bands + 1)});
    EXPECT_EQ(windows.advanced, bands);
    danfe.MostraStatus = false;
    EXPECT_THAT(text(), Has(u"VALOR TOTAL"_s));
    // Still one entry, from the first PDF: with MostraStatus off the second asked for no bar.
    EXPECT_EQ(windows.progressTexts.size(), 1);
}

} // namespace
} // namespace printing
