#include "data/schema/upgrade.h"
#include "issuing/nfce/issue.h"
#include "issuing/sat/issue.h"
#include "lane/lane.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "sefaz/component.h"
#include "servers/firebird_server.h"
#include "widgets/theme.h"

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {

using namespace demo::produto;
using namespace std::chrono_literals;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

/// While it lives, SQLite's writes to the file whose name ends so fail as on a full disk.
class RefusedWrites {
public:
    // The suffix is stored before the hook goes in, because a write may reach the hook as soon as
    // it is installed. system_ has its initialiser, so it is already set when this body runs.
    explicit RefusedWrites(const QString& ending)
    {
        ending_ = ending.toStdString();
        EXPECT_EQ(system_->xSetSystemCall(system_, "pwrite64", reinterpret_cast<sqlite3_syscall_ptr>(&refused)),
                  SQLITE_OK);
    }
    // A null pointer makes SQLite put its own default back. The hook applies to the whole process,
    // so leaving it in place would carry the failure into later tests.
    ~RefusedWrites() { system_->xSetSystemCall(system_, "pwrite64", nullptr); }

private:
    // Has to match the signature of pwrite64, since SQLite calls it through a cast pointer. SQLite
    // reads -1 with ENOSPC as a full disk; writes to other files go through to the real call.
    static ssize_t refused(int file, const void* bytes, size_t size, off64_t at)
    {
        if (support::fileNameOf(file).ends_with(ending_)) {
            errno = ENOSPC;
            return -1;
        }
        return pwrite64(file, bytes, size, at);
    }

    // Static because the hook is a plain function with no object to ask. Two live instances would
    // therefore share one suffix, and the first to be destroyed would end the refusal for both.
    static inline std::string ending_;
    sqlite3_vfs* system_ = sqlite3_vfs_find(nullptr);
};

class SaleFlow : public testing::Test, public lane::Lane {
protected:
    using Lane::Lane;

    // Runs the whole dialogue to its end: F9, the manager's password, the question that names the
    // coupon number, then the confirmation. It needs an open sale with nothing awaiting a query.
    void cancelSale()
    {
        cashier.press(Qt::Key_F9);
        giveManagerPassword();
        cashier.expectQuestion(g.venda.NumeroCupom + u" será Cancelada"_s, true);
        cashier.expectMessage(u"com sucesso"_s);
    }
    // Checks the refusal twice, on the screen and in the current sale, so an opening that shows
    // its message but still leaves a sale behind is caught.
    void expectNoOpening(const QString& message)
    {
        cashier.press(Qt::Key_F5);
        cashier.expectMessage(message);
        EXPECT_FALSE(isSelling());
        EXPECT_FALSE(g.DMXML.vendaAtual.isOpen());
    }
    void issueBehindTheScreen()
    {
        // Calls the issuing function directly instead of pressing keys, so the document exists at
        // the other end without the screen having handled the result. g.sessao.SAT picks which of
        // the two functions runs.
        cashier.start([&] {
            EXPECT_TRUE(g.sessao.SAT ? issuing::GerarXMLVenda_SAT(g) : issuing::GerarXMLVenda_NFCe(g));
            station::DestravarTecladoGeral(g);
        });
    }
    /// An authorised NFC-e, as a power cut before the answer leaves it.
    void loseTheAnswer()
    {
        startSale();
        scan(arroz);
        putCashIn();
        // Copied before issuing, because issuing changes the header and the test needs the earlier
        // state to go back to.
        const data::RegistroVenda unsent = g.DMXML.vendaAtual.sale();
        issueBehindTheScreen();
        editHeader([&](data::Venda& row) {
            // The exchange puts the header from before issuing back and hands over the issued one.
            // Just the document key and the XML mark are then carried across, with the
            // transmission date and the uncertainty flag added. The authority thus holds an
            // authorised document that the station knows it sent but has no answer for.
            const data::Venda sent = std::exchange(row, unsent.header);
            row.set(VEN_A05_ID, sent[VEN_A05_ID]).set(VEN_XML_GERADO, sent[VEN_XML_GERADO]);
            row.set(VEN_DT_TRANSMISSAO, clock.today()).set(VEN_ENVIO_INCERTO, u"S"_s);
        });
    }
    void setLastIssued(const QString& number) { change<data::ImpFiscal>({}, {IMP_CRO.to(number)}); }
    void editHeader(const std::function<void(data::Venda&)>& edit)
    {
        g.DMXML.vendaAtual.edit([&](data::RegistroVenda& sale) { edit(sale.header); });
    }
    // The amount is exactly the price of one arroz, so a sale of that single item is paid in full
    // without change. That is why tests that finish such a sale expect a cash balance of 10.00.
    void putCashIn()
    {
        editHeader([](auto& row) { row.set(VEN_NATUREZA_OP, u"01"_s).set(VEN_VLR_DINHEIRO, 10_brl); });
    }
};

class SatSaleFlow : public SaleFlow {
protected:
    SatSaleFlow() : SaleFlow(shop::satMode) {}

    void choose(const QString& caption)
    {
        const QList<QAction*> menu = cashier.front()->actions();
        // The caption is compared whole, including any doubled space inside it. A failed ASSERT
        // leaves this helper but not the calling test.
        const auto action = std::ranges::find(menu, caption, &QAction::text);
        ASSERT_NE(action, menu.end()) << caption;
        cashier.start([&] { (*action)->trigger(); });
    }
};

class SaleFlowOnServer : public SaleFlow {
protected:
    SaleFlowOnServer() : SaleFlow({.onServer = true}) {}
};

TEST_F(SaleFlow, KeysAreAvailableOnlyInTheirState)
{
    // The screen is open but no sale is, so these keys must be refused as unavailable. F4 and the
    // customer button do react, but answer that a coupon has to be open.
    openScreen();
    for (const Qt::Key key : {Qt::Key_F7, Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12}) {
        cashier.pressUnavailable(key);
        cashier.expectMessage(u"Opção não disponível no momento."_s);
    }
    cashier.press(Qt::Key_F4);
    cashier.expectMessage(u"O Cupom não está aberto."_s);
    cashier.click(u"btn_InformaCliente"_s);
    cashier.expectMessage(u"o Cupom deve estar aberto"_s);

    startSale();
    cashier.pressUnavailable(Qt::Key_F5);
    cashier.expectMessage(u"Opção não disponível no momento."_s);
    for (const auto& [key, message] : {std::pair(Qt::Key_F12, u"Não existe Produto(s)"_s),
                                       {Qt::Key_F11, u"Ainda não houve tentativa"_s},
                                       {Qt::Key_F8, u"A Venda deve ser Finalizada ou Cancelada."_s}}) {
        cashier.press(key);
        cashier.expectMessage(message);
    }
    // With Return held down, F9 must bring up a hint and not start a cancellation. The key is
    // released before the message is read, so it does not stay down for the steps that follow.
    cashier.hold(Qt::Key_Return);
    cashier.press(Qt::Key_F9);
    cashier.release(Qt::Key_Return);
    cashier.expectMessage(u"Tecle F9 para Cancelar o Cupom."_s);

    cancelSale();
    // The window manager answers Alt+F4 with a request to close.
    cashier.start([&] {
        // Sends both halves of Alt+F4, the key press and the close request. The screen has to
        // survive them together; F8 is what ends it, and that works here because the sale was
        // cancelled first.
        QWidget* screen = cashier.front();
        QTest::keyPress(screen->windowHandle(), Qt::Key_F4, Qt::AltModifier);
        screen->close();
        QTest::keyRelease(screen->windowHandle(), Qt::Key_F4, Qt::AltModifier);
    });
    EXPECT_FALSE(cashier.isFinished());
    cashier.press(Qt::Key_F8);
    EXPECT_TRUE(cashier.isFinished());
}

TEST_F(SaleFlow, AnOpeningNeedsItsSettingsItsCashAndItsDocument)
{
    g.config.BloquearVendaSangriaPendente = true;
    g.config.InformaCpfCnpjAbertura = g.config.ExigirCpfCnpjValidoAbertura = true;
    // Several obstacles are set up at once and removed one at a time. The messages therefore also
    // fix the order of the checks: the contingency e-mail, then the cash limit, then the
    // customer's document.
    g.DMXML.moveCash(demo::limiteDinheiro);
    const QString user = std::exchange(g.config.EmailContingencia.User, {});
    openScreen();
    EXPECT_EQ(cashier.text(u"lbl_Sangria"_s), u"REALIZAR SANGRIA"_s);
    expectNoOpening(u"e-mail da NFC-e de Contingência"_s);
    g.config.EmailContingencia.User = user;
    expectNoOpening(u"Favor Realizar Sangria"_s);
    // One cent out is enough: the balance was exactly at the limit, and that already counts as too
    // much.
    g.DMXML.moveCash({}, 0.01_brl);
    // Demanded but not asked for, no document comes.
    g.config.InformaCpfCnpjAbertura = false;
    expectNoOpening(u"O CNPJ/CPF do Cliente deve ser informado"_s);
    g.config.InformaCpfCnpjAbertura = true;

    // An invalid number and an empty entry each stop the opening, so F5 is pressed anew every
    // round. The third number has valid check digits and gets through; it is stored as
    // 52998224725, without its punctuation.
    for (const auto& [typed, message] : {std::pair(u"123"_s, u"CNPJ/CPF inválido"_s),
                                         {QString(), u"O CNPJ/CPF do Cliente deve ser informado"_s},
                                         {u"529.982.247-25"_s, u"HOMOLOGAÇÃO"_s}}) {
        cashier.press(Qt::Key_F5);
        cashier.expectInput(u"CNPJ/CPF:"_s, typed);
        cashier.expectMessage(message);
    }
    EXPECT_EQ(storedSale().header[VEN_CNPJ_CIC], u"52998224725"_s);
    EXPECT_EQ(cashier.text(u"lbl_Sangria"_s), u"SANGRIA EM DIA"_s);
}

TEST_F(SaleFlow, TheScreenWarnsOfAnExpiredCertificateWhateverTheSetting)
{
    g.config.VerificarDataCertificado = false;
    // Some sixty years ahead, to be past the end of the certificate. The window still opens after
    // both messages, so the expiry warns without blocking.
    advance(std::chrono::days(365 * 60));
    cashier.start([this] { sale::Tfrm_Venda(g).exec(); });
    cashier.expectMessage(u"CERTIFICADO DIGITAL VENCIDO"_s);
    cashier.expectMessage(u"O Certificado Digital é Válido até"_s);
    cashier.expectWindow<sale::Tfrm_Venda>();
}

TEST_F(SaleFlow, ANumberIsNeverAtOrBelowTheLastIssued)
{
    g.config.Ambiente = g.config.producao;
    // With the generator at 40 the next number is 41. A last issued number of 42 lies above it and
    // stops the opening. A last issued number of 41 equals it, so the screen offers 42 instead and
    // the sale opens with 000042.
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, 40);
    setLastIssued(u"000042"_s);
    openScreen();
    expectNoOpening(u"000042 está Maior que o Número da Próxima NFC-e 000041"_s);

    setLastIssued(u"000041"_s);
    cashier.press(Qt::Key_F5);
    cashier.expectQuestion(u"será ajustado para: 42 Confirma"_s, true);
    cashier.expectMessage(u"será gerada com o número: 000042"_s);
    EXPECT_EQ(header()[VEN_NUMERO], u"000042"_s);
}

TEST_F(SaleFlow, AGapInTheNumberingStopsTheOpeningButAnUnsentSaleIsSentFirst)
{
    sell(arroz);
    putCashIn();
    // Marks the sale as closed without sending it, which is how the screen finds it when it opens.
    editHeader([](auto& row) { row.set(VEN_VENDA_ENCERRADA, u"S"_s); });
    const data::Venda closed = header();
    // Puts the next number far beyond the gap of 10 that the message allows. The same F5 that is
    // refused for this must first have sent the waiting sale, which shows in its released mark and
    // in the cash.
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, 500);
    openScreen();
    expectNoOpening(u"não pode ser maior que 10"_s);

    EXPECT_EQ(g.DM.read().find(closed.sameKey()).value()[VEN_LIBERADA], u"S"_s);
    EXPECT_EQ(g.DMXML.moveCash(), 10_brl);
    EXPECT_TRUE(cashier.find(u"btn_CancelarCupom"_s).isEnabled());
}

TEST_F(SaleFlow, AfterACrashTheSaleComesBackWithItsNumberCustomerAndLiveItems)
{
    startSale();
    for (const demo::Product& product : {arroz, camiseta, biscoito})
        scan(product);
    askToCancelItem(u"1"_s);
    cashier.expectQuestion(u"0001-ARROZ TIPO 1 1KG"_s, true);
    cashier.expectMessage(u"O Produto : 0001 foi cancelado com sucesso."_s);
    editHeader(
        [](auto& row) { row.set(VEN_CODIGO_CLIENTE, demo::cliente::carlos.code).set(VEN_NOME_CLIENTE, u"CARLOS"_s); });
    const QString number = header()[VEN_NUMERO];
    // Index 1 is the second line, so this keeps camiseta and biscoito and leaves out the cancelled
    // arroz.
    const QStringList live = listed().mid(1, 2);

    crashAndReopen();
    EXPECT_THAT(cashier.text(u"pan_Quantidade"_s), Has(u"venda não finalizada"_s));
    takeOverSale();
    EXPECT_EQ(g.venda.NumeroCupom, number);
    EXPECT_EQ(listed(), live);
    EXPECT_EQ(total(), u"48,89"_s);
    EXPECT_EQ(cashier.text(u"lbl_Mensagem1"_s), u"000004-CARLOS"_s);
    // Two lines are listed after the restart, yet the new item is number 4. The cancelled item
    // still counts, so numbering cannot be derived from the visible list.
    scan(cafe);
    EXPECT_THAT(listed().last(), Has(u"0004 - "_s));
    EXPECT_EQ(items().back()[ITV_VLR_UNITARIO], 15_brl) << "the customer's own price";
}

TEST_F(SaleFlow, AnUnfinishedCourtesyCanOnlyBeCancelled)
{
    sell(arroz);
    editHeader([](auto& row) { row.set(VEN_CORTESIA, u"S"_s); });
    // The sale can be taken over, but closing stays disabled, which leaves cancellation as the way
    // out.
    takeOverSale();
    cashier.expectMessage(u"Favor cancelar o Cupom."_s);
    EXPECT_FALSE(cashier.find(u"btn_FecharCupom"_s).isEnabled());
}

TEST_F(SaleFlow, ACancelledItemStaysRenumberedInBothStores)
{
    startSale();
    for (const demo::Product& product : {arroz, feijao, camiseta})
        scan(product);
    askToCancelItem(u"3"_s);
    cashier.expectQuestion(u"CAMISETA BÁSICA .Grade: M"_s, true);
    cashier.expectMessage(u"foi cancelado com sucesso."_s);
    EXPECT_EQ(listed().last(), u"**** CANCELADO ITEM: 0003"_s);
    EXPECT_EQ(total(), u"18,50"_s);

    ASSERT_TRUE(g.DMXML.vendaAtual.XML_Venda_Ler());
    // The database and the current sale must agree on the cancelled third item, whose printed code
    // turns from 3 into 1003. Camiseta is sold by size, so its grid row has to carry the same code
    // or it would no longer match its item.
    for (const data::RegistroVenda& sale : {storedSale(), g.DMXML.vendaAtual.sale()}) {
        EXPECT_EQ(sale.items.at(2)[ITV_CODIGO_IMP], u"1003"_s);
        EXPECT_EQ(sale.items.at(2)[ITV_CANCELADO], u"S"_s);
        EXPECT_EQ(sale.grid.at(0)[GIV_CODIGO_IMP], u"1003"_s);
    }
    // A second cancellation of item 3 and an entry that is not a number are both turned away
    // before the confirmation question appears.
    for (const auto& [typed, message] :
         {std::pair(u"3"_s, u"já foi cancelado"_s), {u"a"_s, u"só pode conter números"_s}}) {
        askToCancelItem(typed);
        cashier.expectMessage(message);
    }
    EXPECT_THAT(log(), Contains(Has(u"038 - Cancelou o Item/Venda: "_s + camiseta.code)));
}

TEST_F(SaleFlowOnServer, AnItemIsCancelledOffLineAndTheDatabaseGetsItWithTheSale)
{
    startSale();
    scan(arroz);
    // From here the cancellation and the next scan have the local sale alone to work on. The total
    // of 8.50 is feijao by itself, as arroz no longer counts.
    server->stop();
    askToCancelItem(u"1"_s);
    cashier.expectQuestion(u"será Cancelado"_s, true);
    cashier.expectMessage(u"O Produto : 0001 foi cancelado com sucesso."_s);
    scan(feijao);
    EXPECT_EQ(total(), u"8,50"_s);

    server->start();
    ASSERT_EQ(g.DMXML.VerificaConexao(), data::Connectivity::Online);
    // This scan after reconnecting must leave the database with everything done off line as well:
    // arroz cancelled with code 1001, feijao, and cafe itself, three items in total. Arroz is
    // looked up by its code so that the check does not depend on row order.
    scan(cafe);
    const data::RegistroVenda stored = storedSale();
    const auto rice = std::ranges::find(stored.items, arroz.code, [](const auto& item) { return item[ITV_CODIGO]; });
    ASSERT_NE(rice, stored.items.end());
    EXPECT_EQ(std::tuple((*rice)[ITV_CANCELADO], (*rice)[ITV_CODIGO_IMP]), std::tuple(u"S"_s, u"1001"_s));
    EXPECT_EQ(stored.items.size(), 3U);
}

TEST_F(SaleFlow, ACancelledSaleGivesItsNumberToTheNext)
{
    startSale();
    scan(arroz);
    const QString number = header()[VEN_NUMERO];
    cashier.press(Qt::Key_F9);
    giveManagerPassword();
    // Answering no after the password must leave the sale running, so the password alone cancels
    // nothing.
    cashier.expectQuestion(u"A Pré NFC-e "_s + number, false);
    EXPECT_TRUE(isSelling());

    cancelSale();
    EXPECT_FALSE(isSelling());
    EXPECT_THAT(listed(), IsEmpty());
    startSale();
    EXPECT_EQ(header()[VEN_NUMERO], number);
    EXPECT_EQ(total(), u"0,00"_s);
}

TEST_F(SaleFlow, ANumberThatACrashKeptFromBeingGivenBackIsTheNextSalesAgain)
{
    startSale();
    scan(arroz);
    const QString number = header()[VEN_NUMERO];
    cancelSale();
    // As when the station died between the cancellation's commit and the number's return.
    g.DM.setGenerator(data::GEN_VEN_CONTADOR, number.toInt());
    startSale();
    EXPECT_EQ(header()[VEN_NUMERO], number);
}

TEST_F(SaleFlow, ASaleOfAnotherDayWorksOnlyNearItsTimeOfDay)
{
    startSale();
    // The sale opened at 10:00:00. On the next day an item is accepted at 10:15:00 and refused one
    // second later, so the time of day is compared and exactly 15 minutes still passes. The total
    // stays at 10.00, and cancelling remains possible.
    advance(24h + 15min);
    scan(arroz);
    advance(1s);
    scan(feijao);
    cashier.expectMessage(u"A Data\\Hora da Venda 05/03/2027, 10:00:00 está diferente"_s);
    EXPECT_EQ(total(), u"10,00"_s);
    cancelSale();
}

TEST_F(SaleFlow, ATransmittedSaleWaitsForItsQuery)
{
    loseTheAnswer();
    const data::Venda waiting = header();
    crashAndReopen();
    takeOverSale();

    // Until the query has settled the sale, neither a scan nor any of these keys may change it,
    // since the authority may already hold the document.
    scan(feijao);
    cashier.expectMessage(u"Realize a Consulta \"F11\""_s);
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F7, Qt::Key_F9, Qt::Key_F12}) {
        cashier.press(key);
        cashier.expectMessage(u"Realize a Consulta \"F11\""_s);
    }
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"NFC-e Autorizada Protocolo: "_s + authority.documents().at(0).protocol);
    EXPECT_FALSE(isSelling());
    EXPECT_EQ(g.DM.read().find(waiting.sameKey()).value()[VEN_STATUS_NFCE], u"100"_s);
    EXPECT_EQ(g.DMXML.moveCash(), 10_brl);
}

TEST_F(SaleFlow, AQueriedSaleStaysOnTheScreenUntilItIsSavedAndSent)
{
    loseTheAnswer();
    const data::Venda waiting = header();
    {
        // Refuses just the write-ahead log of the current sale, so the commit of the query's
        // result fails. The screen must not announce an authorisation it could not save, and the
        // header must be unchanged. The block's end lets writes through again.
        const RefusedWrites refused(u"Venda.cds-wal"_s);
        cashier.press(Qt::Key_F11);
        EXPECT_THAT(cashier.expectMessage({}), testing::Not(Has(u"Autorizada"_s)));
        EXPECT_TRUE(isSelling());
        EXPECT_EQ(header(), waiting);
    }

    const auto alterSales = [&](const QString& clause) {
        g.DM.write([&](data::Transaction& t) { t.execute(u"ALTER TABLE PDV_VENDA "_s + clause); });
    };
    // Now the local save works but the database rejects the row as soon as it is marked released.
    // The authorisation is announced, the sale stays on the screen, and scanning feijao repeats
    // the error without adding the item.
    alterSales(u"ADD CONSTRAINT REFUSE CHECK (VEN_LIBERADA <> 'S')"_s);
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"NFC-e Autorizada"_s);
    cashier.expectMessage(u"Erro Durante a Atualização da Retaguarda"_s);
    scan(feijao);
    cashier.expectMessage(u"Erro Durante a Atualização da Retaguarda"_s);
    EXPECT_TRUE(isSelling());

    alterSales(u"DROP CONSTRAINT REFUSE"_s);
    // With the constraint gone the same key finishes the sale. The total is 10.00 and not 18.50,
    // so feijao never got in, and the cash is booked once despite the failed attempts.
    cashier.press(Qt::Key_F11);
    EXPECT_FALSE(isSelling());
    EXPECT_EQ(g.DM.read().find(waiting.sameKey()).value()[VEN_VLR_TOTAL], 10_brl);
    EXPECT_EQ(g.DMXML.moveCash(), 10_brl);
}

TEST_F(SaleFlow, AQueryThatFindsTheSaleCancelledEndsItWithoutCash)
{
    loseTheAnswer();
    const data::Venda waiting = header();
    // Cancels the document at the authority without the screen knowing. The event needs the
    // document's key and the protocol of its authorisation, so it can only be built after
    // loseTheAnswer has issued the sale.
    sefaz::TInfEvento& event = g.NFe.EventoNFe.Evento.New().InfEvento;
    event.chNFe = waiting[VEN_A05_ID];
    event.CNPJ = g.emitente.CNPJ;
    event.dhEvento = clock.now();
    event.tpEvento = nfe::teCancelamento;
    event.detEvento.xJust = u"CLIENTE DESISTIU DA COMPRA"_s;
    event.detEvento.nProt = authority.documents().at(0).protocol;
    ASSERT_TRUE(g.NFe.EnviarEvento(1));

    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"NFC-e Cancelada Protocolo: "_s + authority.documents().at(0).cancellationProtocol);
    EXPECT_FALSE(isSelling());
    EXPECT_EQ(g.DM.read().find(waiting.sameKey()).value()[VEN_VENDA_CANCELADA], u"S"_s);
    EXPECT_EQ(g.DMXML.moveCash(), 0_brl);
}

TEST_F(SaleFlow, AQueryThatFindsNothingReleasesTheSale)
{
    startSale();
    scan(arroz);
    // The key of a document that never left.
    editHeader(
        [&](data::Venda& row) { row.set(VEN_DT_TRANSMISSAO, clock.today()).set(VEN_NR_MD5_TXT, u"48210937"_s); });
    // The header claims a transmission, but nothing was sent, so the query comes back without a
    // protocol. The sale must then be free again: the next scan raises the total to 18.50.
    cashier.press(Qt::Key_F11);
    cashier.expectMessage(u"Protoloco de autorização não retornado pela SEFAZ. Motivo: "_s);
    EXPECT_EQ(header()[VEN_A05_ID].size(), 44);
    scan(feijao);
    EXPECT_EQ(total(), u"18,50"_s);
}

TEST_F(SaleFlow, TheSideKeysLookUpPrintAndOpenTheDrawer)
{
    g.config.ImprimirPreNFCe = true;
    g.config.Gaveta = u"ECF"_s;
    openScreen();
    cashier.click(u"btn_Gaveta"_s);
    giveManagerPassword();
    // The drawer hangs on the printer, so the proof that it was opened is the ESC p command
    // arriving there. With a sale open the same button is refused.
    EXPECT_TRUE(printer.waitFor("\x1Bp"));

    startSale();
    cashier.click(u"btn_Gaveta"_s);
    cashier.expectMessage(u"NFC-e Aberta."_s);
    cashier.press(Qt::Key_F2);
    cashier.expectWindow(u"Consulta Preço do Produto"_s);
    cashier.enter(u"LEITE INT"_s);
    // The lookup only fills in the code; the Return below is what adds the item to the sale.
    EXPECT_EQ(cashier.text(u"msk_CodigoItem"_s), leite.code);
    cashier.press(Qt::Key_Return);
    cashier.press(Qt::Key_F10);
    EXPECT_THAT(takePrinted(), testing::AllOf(Has(u"PRE CUPOM: "_s + header()[VEN_NUMERO]), Has(u"LEITE"_s)));
}

TEST_F(SaleFlow, ThePanelShowsThePhotoOrElseTheLogo)
{
    g.config.ExibirFotoProdutos = g.config.PermiteExpandirLogotipo = true;
    g.config.CaminhoFotos = root.path(u"fotos/"_s);
    // The setting is in capitals while the files are saved as .png, so the lookup has to cope with
    // the difference in case.
    g.config.ExtensaoFotos = u"PNG"_s;
    platform::makeFolder(g.config.CaminhoFotos);
    for (const auto& [name, colour] : {std::pair(u"logotipo"_s, Qt::blue), {arroz.code, Qt::red}}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(g.config.CaminhoFotos + name + u".png"_s));
    }
    const auto shown = [&] {
        QWidget& picture = cashier.find(u"img_Foto"_s);
        // The images are one solid colour, so the centre pixel identifies the picture however it
        // is scaled. Feijao has no photo and falls back to the blue logo.
        return picture.grab().toImage().pixelColor(picture.rect().center());
    };
    startSale();
    scan(arroz);
    EXPECT_EQ(shown(), Qt::red);
    scan(feijao);
    EXPECT_EQ(shown(), Qt::blue);
}

TEST_F(SaleFlow, TheListPaintedRowByRowLooksAsIfPaintedWhole)
{
    startSale();
    QWidget& list = cashier.find(u"memo_Itens"_s);
    const QRect area(list.mapTo(list.window(), QPoint()), list.size());
    const auto isCurrent = [&] {
        // Pending paint events are handled first; otherwise the screen could still show the
        // previous state and the comparison would fail for no good reason.
        cashier.start([] { QCoreApplication::processEvents(); });
        // Compares what the window system really shows with a fresh rendering of the same area, so
        // rows left stale by partial painting stand out. Both go to one pixel format, since
        // differing formats would make equal pictures unequal.
        const QImage shown = list.screen()->grabWindow(list.window()->winId()).copy(area).toImage();
        return shown.convertToFormat(QImage::Format_RGB32) ==
               list.window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    };
    for (int n = 0; n < 14; ++n) {
        // Cycles through the codes 20 to 31, so the thirteenth item is code 20 again.
        cashier.enter(QString::number(20 + n % 12));
        EXPECT_TRUE(isCurrent()) << "item " << n;
    }
    askToCancelItem(u"11"_s);
    cashier.expectQuestion(u"será Cancelado"_s, true);
    cashier.expectMessage(u"foi cancelado"_s);
    EXPECT_TRUE(isCurrent());
    cancelSale();
    EXPECT_TRUE(isCurrent());
}

TEST_F(SaleFlow, NothingIsClippedOnASmallOrALargeScreen)
{
    const auto look = [&](const QString& name) {
        for (const auto skin : {widgets::Skin::Dark, widgets::Skin::Light}) {
            widgets::applySkin(skin);
            for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
                cashier.start([&] {
                    // Any maximised state is cleared first, because the window would otherwise not
                    // take the requested size.
                    cashier.front()->setWindowState({});
                    cashier.front()->resize(size);
                });
                cashier.snapshot(u"sale_%1_%2_%3"_s.arg(name).arg(size.width()).arg(static_cast<int>(skin)));
                for (const QWidget* control :
                     cashier.front()->findChildren<QWidget*>(QRegularExpression(u"^(btn|dbedt)_"_s)))
                    EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName();
                // A window whose contents need more room than asked for would grow past the size,
                // so equality shows that the layout really fits.
                EXPECT_EQ(cashier.front()->size(), size);
            }
        }
    };
    openScreen();
    look(u"0"_s);
    startSale();
    cashier.type(arroz.barcode + u"\n2123456015003\n"_s + biscoito.barcode + u'\n');
    look(u"3"_s);
    // The snapshot names are item counts. Three items are typed above and 55 follow, making 58;
    // cancelling number 56 keeps its line, and camiseta and cafe bring the count to 60.
    for (int n = 0; n < 55; ++n)
        cashier.enter(QString::number(20 + n % 12));
    askToCancelItem(u"56"_s);
    cashier.expectQuestion(u"será Cancelado"_s, true);
    cashier.expectMessage(u"foi cancelado"_s);
    scan(camiseta);
    typeQuantity(u"999"_s);
    scan(cafe);
    look(u"60"_s);
}

TEST_F(SatSaleFlow, TheScreenNeedsItsDeviceAndShowsItsSteps)
{
    g.config.MostrarMensagens = true;
    g.sessao.Identificador.clear();
    // A blocked device ends the screen right after the message. Once the block is lifted, a sale
    // opens normally.
    device.change([](auto& switches) { switches.block = sat_device::Block::Sefaz; });
    cashier.start([&] { sale::Tfrm_Venda(g).exec(); });
    cashier.expectMessage(u"BLOQUE"_s);
    EXPECT_TRUE(cashier.isFinished());

    device.change([](auto& switches) { switches.block = sat_device::Block::None; });
    startSale();
    scan(arroz);
    EXPECT_EQ(cashier.text(u"lbl_Passo"_s), u"Finaliza processo de venda do item "_s + arroz.barcode);
    EXPECT_THAT(log(), Contains(Has(u"Abrindo CF-e. Cupom Aberto com SUCESSO"_s)));
    cashier.pressUnavailable(Qt::Key_F11);
    cancelSale();
    EXPECT_FALSE(isSelling());
}

TEST_F(SatSaleFlow, ASaleThatTheDeviceIssuedUnheardIsFinishedAndNotChanged)
{
    startSale();
    scan(arroz);
    putCashIn();
    const data::Venda unsent = header();
    issueBehindTheScreen();
    // Restores the header from before issuing and keeps just the session number, as if the device
    // had issued the coupon and its reply was lost. The following scan must find that coupon and
    // finish the sale, with no second coupon and without feijao.
    editHeader([&](data::Venda& row) { (row = unsent).set(VEN_SAT_NR_SESSAO, device.coupons().at(0).session); });

    scan(feijao);
    cashier.expectMessage({});
    EXPECT_FALSE(isSelling());
    EXPECT_EQ(device.coupons().size(), 1);
    EXPECT_EQ(g.DMXML.moveCash(), 10_brl);
}

TEST_F(SatSaleFlow, TheMenuServesTheDevice)
{
    openScreen();
    choose(u"Iniciar SAT"_s);
    EXPECT_EQ(cashier.text(u"lbl_Mensagem1"_s), u"SAT Inicializado"_s);
    choose(u"Consultar Status Operacional"_s);
    choose(u"Habilitar XML da Venda"_s);
    const QStringList lines = cashier.text(u"mVendaEnviar"_s).split(u'\n');
    ASSERT_EQ(lines.size(), 34) << "the screen asked once as it opened";
    EXPECT_EQ(lines.first(), u"NSERIE.........: 900000001"_s);
    EXPECT_EQ(lines.last(), u"ESTADO_OPERACAO: DESBLOQUEADO"_s);
    cashier.snapshot(u"sale_sat"_s, {1024, 768});
    choose(u"Habilitar  Log SAT"_s);
    EXPECT_THAT(cashier.text(u"mVendaEnviar"_s), Has(u"ConsultarStatusOperacional"_s));
    choose(u"Extrair Log do SAT"_s);
    cashier.expectMessage(u"O Log do SAT foi gravado"_s);

    startSale();
    EXPECT_TRUE(cashier.find(u"mVendaEnviar"_s).isHidden());
    choose(u"Ativar SAT"_s);
    cashier.expectMessage(u"A Venda deve ser Finalizada ou Cancelada."_s);
    scan(arroz);
    putCashIn();
    issueBehindTheScreen();
    // Discards what issuing printed, so the last check sees the reprint from the file alone.
    takePrinted();
    choose(u"Imprimir Extrato Venda"_s);
    cashier.expectWindow<QFileDialog>();
    // The file has to exist before the dialog is accepted, since it is about to be chosen by name.
    // The name field is found by the object name it has in Qt's own dialog.
    platform::writeFile(root.path(u"cfe.xml"_s), device.coupons().at(0).xml);
    cashier.fill(u"fileNameEdit"_s, root.path(u"cfe.xml"_s));
    // QFileDialog makes accept protected, while QDialog has it public, hence the cast to the base
    // class.
    cashier.start([&] { static_cast<QDialog&>(*QApplication::activeModalWidget()).accept(); });
    EXPECT_THAT(takePrinted(), Has(u"ARROZ"_s));
}

} // namespace
